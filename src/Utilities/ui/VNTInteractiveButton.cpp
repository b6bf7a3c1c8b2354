/*
 * Adds two effects to a button: hovering swaps in another title, image and view, and a press shows
 * a picture of the button's done state for a few seconds. That picture is a layer of its own
 * beside the button's layer, so it stays visible while the button is faded out. The button is
 * disabled from the press until the last timed step, and hiding it ends the confirmation early.
 */
#include "Utilities/ui/VNTInteractiveButton.h"

#include "foundation/DispatchQueue.h"
#include "Utilities/ui/CAAnimation+VantoraUtils.h"
#include "Utilities/ui/CALayer+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

namespace {

// The steps of the done confirmation, in seconds from the press.
constexpr double kDoneShowsAfter = 0.2;
// With fades of 0.5 s the picture comes in from 0.2 to 0.7 s and goes out from 3.0 to 3.5 s. The
// button starts to return at 3.35 s, overlapping the last 0.15 s.
constexpr double kDoneHidesAfter = 3.0;
constexpr double kButtonReturnsAfter = 3.35;
constexpr double kDoneFadeDuration = 0.5;

// Runs the step on the main run loop after the delay, while the button lives.
void after(double seconds, const kit::Ref<VNTInteractiveButton>& button,
           std::function<void(const kit::Ref<VNTInteractiveButton>&)> step) {
    kit::WeakRef<VNTInteractiveButton> weakButton = button;
    kit::DispatchQueue::main().after(kit::secondsF(seconds), [weakButton, step = std::move(step)] {
        if (auto button = weakButton.lock()) {
            step(button);
        }
    });
}

}  // namespace

VNTInteractiveButton::~VNTInteractiveButton() {
    // The steps still to come find no button and do nothing, so the picture goes now.
    if (doneLayer_) {
        doneLayer_->removeFromSuperlayer();
    }
}

void VNTInteractiveButton::viewWillMoveToSuperview(const kit::Ref<kit::View>& newSuperview) {
    VNTButton::viewWillMoveToSuperview(newSuperview);
    if (!mouseHover_ && hoverView_) {
        hoverView_->setHidden(true);
    }
}

void VNTInteractiveButton::viewDidHide() {
    VNTButton::viewDidHide();
    // A hidden button is ready for a fade-in when it is shown again.
    if (doneLayer_) {
        doneLayer_->removeFromSuperlayer();
    }
    if (auto own = layer()) {
        own->setOpacity(0);
    }
    setEnabled(true);
}

void VNTInteractiveButton::mouseEntered(const kit::Ref<kit::Event>&) {
    if (!isEnabled()) {
        return;
    }
    mouseHover_ = true;
    // Saved before the hover look replaces them, for mouseExited to put back.
    normalTitle_ = title();
    normalImage_ = image();
    VantoraUtils::fadeInFast(hoverView_);
    if (hoverTitle_) {
        setTitle(*hoverTitle_);
    }
    if (hoverImage_) {
        setImage(hoverImage_);
    }
}

void VNTInteractiveButton::mouseExited(const kit::Ref<kit::Event>&) {
    VantoraUtils::fadeOutFast(hoverView_);
    // An entry ignored while the button was disabled saved nothing, so there is nothing to
    // restore.
    if (mouseHover_) {
        setTitle(normalTitle_);
        setImage(normalImage_);
    }
    mouseHover_ = false;
}

void VNTInteractiveButton::mouseDown(const kit::Ref<kit::Event>& event) {
    // The button's own handling comes first; if it leaves the button disabled, no confirmation
    // follows.
    VNTButton::mouseDown(event);
    animateDoneIfNeeded();
}

void VNTInteractiveButton::animateDoneIfNeeded() {
    if ((!doneImage_ && !doneTitle_) || !isEnabled()) {
        return;
    }
    // A picture of the button in its done state.
    auto savedImage = image();
    auto savedTitle = title();
    auto done = kit::make<kit::Layer>();
    doneLayer_ = done;
    // The button itself takes the done look, is drawn into PDF data and gets its own look back
    // within this call. With only a done image set, the picture has an empty title.
    setImage(doneImage_);
    setTitle(doneTitle_.value_or(""));
    done->setContents(kit::make<kit::Image>(dataWithPDFInsideRect(bounds()), bounds().size));
    setImage(savedImage);
    setTitle(savedTitle);

    VantoraUtils::easeOut(layer(), {VantoraUtils::fadeOut()}, kDoneFadeDuration, "a");
    // Comes after the drawing, so the picture is taken of an enabled button; until the button is
    // enabled again, further presses start no second confirmation.
    setEnabled(false);

    auto self = sharedAs<VNTInteractiveButton>();
    after(kDoneShowsAfter, self, [done](const kit::Ref<VNTInteractiveButton>& button) {
        auto own = button->layer();
        // The frame is read now, so the picture lands where the button is at this moment, not
        // where it was when pressed.
        done->setFrame(own ? own->frame() : kit::Rect());
        done->setOpacity(0);
        if (auto superlayer = own ? own->superlayer() : nullptr) {
            superlayer->addSublayer(done);
        }
        VantoraUtils::easeIn(done, {VantoraUtils::fadeIn()}, kDoneFadeDuration, "b");
    });
    // Captures the layer itself, because doneLayer_ may by then hold the picture of a later press.
    after(kDoneHidesAfter, self, [done](const kit::Ref<VNTInteractiveButton>&) {
        auto fade = VantoraUtils::easeOut(done, {VantoraUtils::fadeOut()}, kDoneFadeDuration, "c");
        fade->setOnEnd([done] { done->removeFromSuperlayer(); });
    });
    after(kButtonReturnsAfter, self, [](const kit::Ref<VNTInteractiveButton>& button) {
        button->setEnabled(true);
        VantoraUtils::easeIn(button->layer(), {VantoraUtils::fadeIn()}, kDoneFadeDuration, "d");
    });
}
