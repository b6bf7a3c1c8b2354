/*
 * Turns mouse position and the owner's permission into one wanted state, and carries out a change
 * of that state in delayed steps on the main queue. toolsHidden_ holds the state asked for, not
 * what is on screen yet, and animationID_ numbers the requests. A delayed step runs only if both
 * still match what they were when it was scheduled.
 */
#include "Utilities/ui/VNTToolBox.h"

#include "appkit/Button.h"
#include "appkit/Layer.h"
#include "foundation/DispatchQueue.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtilsTracking.h"

namespace {

// Seconds after the request. If a hide follows a show by 0.2 s, the backdrop is already visible
// but the tools never appear, and the backdrop fades 0.15 s later, at 0.35 s.
constexpr double kBackgroundShowsAfter = 0.15;
constexpr double kToolsShowAfter = 0.25;
constexpr double kToolsHideAfter = 0.15;

}  // namespace

void VNTToolBox::awakeFromNib() {
    kit::View::awakeFromNib();
    auto strip = tools();
    // toolsHidden_ starts out false, so a visible strip needs no work here, while a hidden one
    // schedules the hide steps.
    setToolsHidden(isHidden() || (strip && strip->isHidden()));
    if (!canShow_) {
        canShow_ = [] { return true; };
    }
}

void VNTToolBox::setToolsHidden(bool hidden) {
    // A repeated request must not reach _show or _hide, which would raise animationID_ and start
    // the delays over.
    if (hidden == toolsHidden_) {
        return;
    }
    toolsHidden_ = hidden;
    if (hidden) {
        _hide();
    } else {
        _show();
    }
}

void VNTToolBox::viewDidMoveToWindow() {
    kit::View::viewDidMoveToWindow();
    if (window()) {
        return;
    }
    // Scrolled away or closed: hidden at once, with nothing pending.
    setToolsHidden(true);
    animationID_ = 0;
    // setToolsHidden only schedules the hiding, so both views are hidden directly here.
    if (auto strip = tools()) {
        strip->setHidden(true);
    }
    if (auto backdrop = background()) {
        backdrop->setHidden(true);
    }
}

void VNTToolBox::updateVisibility() {
    // Without a tracking view the mouse counts as outside, so the tools hide.
    auto tracker = VantoraUtils::trackingView(sharedAs<kit::View>());
    bool inside = tracker && tracker->mouseInside();
    bool allowed = !canShow_ || canShow_();
    bool show = inside && allowed;
    // The two flags are opposites, so equal values mean a change is due: hidden and wanted, or
    // shown and unwanted.
    if (toolsHidden_ == show) {
        setToolsHidden(!show);
    }
}

void VNTToolBox::afterDelay(double seconds, bool hidden, std::function<void(VNTToolBox&)> step) {
    // Callers raise animationID_ first, so the step carries the number of its own request.
    std::int32_t generation = animationID_;
    // A weak pointer, so a waiting step does not keep a removed tool box alive.
    auto weakSelf = std::weak_ptr<VNTToolBox>(sharedAs<VNTToolBox>());
    kit::DispatchQueue::main().after(kit::secondsF(seconds), [weakSelf, generation, hidden, step = std::move(step)] {
        auto self = weakSelf.lock();
        if (self && self->toolsHidden_ == hidden && self->animationID_ == generation) {
            step(*self);
        }
    });
}

void VNTToolBox::_show() {
    ++animationID_;
    // The tool box itself may be hidden too, and its contents could not be seen then; _hide never
    // hides it again.
    if (isHidden()) {
        if (window()) {
            VantoraUtils::fadeIn(sharedAs<kit::View>());
        } else {
            setHidden(false);
        }
    }
    afterDelay(kBackgroundShowsAfter, false, [](VNTToolBox& box) {
        if (auto backdrop = box.background()) {
            backdrop->setHidden(false);
            VantoraUtils::fadeInFast(backdrop);
        }
    });
    afterDelay(kToolsShowAfter, false, [](VNTToolBox& box) {
        auto strip = box.tools();
        if (!strip) {
            return;
        }
        strip->setHidden(false);
        // The hide step leaves the layer at opacity 0, so unhiding the strip alone would show
        // nothing.
        if (auto layer = strip->layer()) {
            layer->setOpacity(1);
        }
        VantoraUtils::enumerateDescendantsWithClass<kit::Button>(strip, [](const kit::Ref<kit::Button>& button, bool&) {
            auto layer = button->layer();
            if (!layer) {
                return;
            }
            layer->setHidden(false);
            VantoraUtils::makeLayerCentered(button);
            // Animations left from an earlier showing are dropped before the button pops in again.
            layer->removeAllAnimations();
            layer->setOpacity(1);
            VantoraUtils::popInVeryFast(button);
        });
    });
}

void VNTToolBox::_hide() {
    ++animationID_;
    afterDelay(kToolsHideAfter, true, [](VNTToolBox& box) {
        if (auto strip = box.tools()) {
            if (auto layer = strip->layer()) {
                layer->setOpacity(0);
            }
            // The tools vanish in one step while the backdrop fades out.
            strip->setHidden(true);
        }
        VantoraUtils::fadeOutFast(box.background());
    });
}
