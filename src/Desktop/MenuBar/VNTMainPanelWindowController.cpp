/*
 * Keeps a status item in the menu bar in step with the availability preference, and opens and
 * closes the panel below that item. Requests go through setIsVisible, whose flag lets the window's
 * close and lost-key callbacks repeat a close without effect. The rectangle of the item's view
 * determines both the frame the panel grows to and the place of its arrow. A close fades the panel
 * first and orders it out later, so openCount_ tells the delayed step whether the panel was opened
 * again meanwhile.
 */
#include "Desktop/MenuBar/VNTMainPanelWindowController.h"

#include <cmath>

#include "Desktop/MenuBar/VNTMainPanelBackgroundView.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "appkit/AnimationContext.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/Screen.h"
#include "appkit/StatusBar.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"

namespace {

constexpr const char* kAvailabilityKey = "availability";

bool hasMenuBarBit(std::uint64_t availability) { return (availability & VNTPreferences::kAvailabilityMenuBar) != 0; }

}  // namespace

// Registers the observer here and not in a constructor, because shared_from_this needs an owner
// that already exists. The stored availability is seeded so that the first change has a value to
// compare with.
void VNTMainPanelWindowController::postInit() {
    kit::WindowController::postInit();
    auto preferences = VNTPreferences::shared();
    observedPreferences_ = preferences;
    availabilityBeforeChange_ = preferences->availability();
    // The prior notice lets the change be compared with the value before it.
    preferences->addObserver(shared_from_this(), kAvailabilityKey, nullptr, true);
    statusItemView_ = kit::make<VNTStatusItemView>(
        kit::Rect{0, 0, kStatusItemLength, kit::StatusBar::systemStatusBar()->thickness()});
}

// Passes the raw pointer, since shared_from_this no longer works during destruction. The
// preferences are held weakly and may already be gone.
VNTMainPanelWindowController::~VNTMainPanelWindowController() {
    if (auto preferences = observedPreferences_.lock()) {
        preferences->removeObserver(this, kAvailabilityKey);
    }
    removeIconFromMenubar();
}

void VNTMainPanelWindowController::windowDidLoad() {
    kit::WindowController::windowDidLoad();
    auto window = this->window();
    if (!window) {
        return;
    }
    window->setAcceptsMouseMovedEvents(true);
    window->setLevel(kPanelWindowLevel);
    // A clear, non-opaque window lets what lies behind it show around the arrow and the rounded
    // corners of the background view.
    window->setOpaque(false);
    window->setBackgroundColor(kit::Color::clear());
    window->setDelegate(sharedAs<VNTMainPanelWindowController>());
}

kit::Ref<VNTMainPanelViewController> VNTMainPanelWindowController::panelViewController() {
    return std::dynamic_pointer_cast<VNTMainPanelViewController>(contentViewController());
}

void VNTMainPanelWindowController::setMainController(const kit::Ref<VNTMainViewController>& controller) {
    auto window = this->window();
    auto panel = panelViewController();
    auto container = panel ? panel->containerView() : nullptr;
    // Checks for a loaded view first, so that no view is loaded merely to be detached. The
    // superview test below leaves the view alone if it has since been placed elsewhere, for
    // instance in another window.
    if (mainController_ && mainController_->isViewLoaded()) {
        auto previous = mainController_->view();
        auto superview = previous->superview();
        // Out of the container as well: two main views must not stack up in the panel.
        if (superview && (superview == (window ? window->contentView() : nullptr) || superview == container)) {
            previous->removeFromSuperview();
        }
    }
    if (controller) {
        VantoraUtils::addSubviewAutoresizing(container, controller->view());
        if (auto button = controller->buttonShowMainMenu()) {
            button->setHidden(false);
        }
    }
    mainController_ = controller;
}

void VNTMainPanelWindowController::setIsVisible(bool visible) {
    if (visible == isVisible_) {
        return;
    }
    // Set before the panel is touched: closing can make the window lose key status, and the
    // resulting setIsVisible(false) must find the flag already cleared and return.
    isVisible_ = visible;
    if (visible) {
        openPanel();
    } else {
        closePanel();
    }
}

void VNTMainPanelWindowController::observeValueForKeyPath(const std::string& key, kit::Object* object,
                                                          const kit::KeyValueChange& change, void* context) {
    auto preferences = observedPreferences_.lock();
    if (key != kAvailabilityKey || !preferences || object != preferences.get()) {
        return;
    }
    // A change arrives as two notices. The prior one records the old value; the later one compares
    // the menu-bar bit and adds or removes the icon. A change to other bits leaves the icon as it
    // is.
    if (change.isPrior) {
        availabilityBeforeChange_ = preferences->availability();
        return;
    }
    const std::uint64_t availability = preferences->availability();
    const bool before = hasMenuBarBit(availabilityBeforeChange_);
    availabilityBeforeChange_ = availability;
    if (before == hasMenuBarBit(availability)) {
        return;
    }
    if (hasMenuBarBit(availability)) {
        addIconToMenubar();
    } else {
        removeIconFromMenubar();
    }
}

void VNTMainPanelWindowController::windowDidResize(const kit::Notification& notification) {
    auto window = this->window();
    auto panel = panelViewController();
    auto background = panel && panel->isViewLoaded()
                          ? std::dynamic_pointer_cast<VNTMainPanelBackgroundView>(panel->view())
                          : nullptr;
    if (!window || !background) {
        return;
    }
    const kit::Rect status = statusRectForWindow(window);
    // The arrow's position is relative to the window, so it still points at the item when the
    // panel was pushed left. With the item centred at 1282 and the window at 1068, it is 214, not
    // the middle of a 364-point panel, 182.
    background->setArrowX(long(std::round(status.origin.x + status.size.width / 2) - window->frame().origin.x));
}

void VNTMainPanelWindowController::windowWillClose(const kit::Notification& notification) { setIsVisible(false); }

void VNTMainPanelWindowController::windowDidResignKey(const kit::Notification& notification) {
    if (auto window = this->window(); window && window->isVisible()) {
        setIsVisible(false);
    }
}

void VNTMainPanelWindowController::openPanel() {
    auto window = this->window();
    if (!window) {
        return;
    }
    auto contentView = window->contentView();
    auto background = std::dynamic_pointer_cast<VNTMainPanelBackgroundView>(contentView);
    const double arrowHeight = background ? background->arrowHeight() : 0;
    auto screen = kit::Screen::mainScreen();
    const kit::Rect visible = screen ? screen->visibleFrame() : kit::Rect{};
    const kit::Rect status = statusRectForWindow(window);
    const kit::Size size = contentView ? contentView->bounds().size : window->frame().size;

    double x = double(std::roundf(float(status.origin.x + status.size.width * 0.5 - size.width * 0.5)));
    // The status rectangle already lies one item height below the item, so adding that height
    // gives the item's bottom edge, where the panel's top goes. With the item's bottom at 878 and
    // a height of 22, a 432-point panel gets 856 + 22 - 432 = 446.
    const double y = status.origin.y + status.size.height - size.height;
    const double rightLimit = visible.maxX() - arrowHeight;
    if (x + size.width > rightLimit) {
        // Moves the panel left until its right edge meets the limit. With a visible right edge of
        // 1440 the limit is 1432; a 364-point panel at 1100 would end at 1464, so x becomes 1068.
        x -= x + size.width - rightLimit;
    }

    auto application = kit::Application::shared();
    application->activateIgnoringOtherApps(false);
    application->activateIgnoringOtherApps(true);

    ++openCount_;
    window->setAlphaValue(0);
    // Starts transparent at the status rectangle, from which the animation below grows it to its
    // full frame.
    window->setFrame(status, true);
    window->makeKeyAndOrderFront(nullptr);

    auto event = application->currentEvent();
    // Shift must be the sole modifier set within the mask; together with another one from the
    // mask, the panel opens at normal speed.
    const bool shiftClick = event && event->type() == kit::EventType::LeftMouseDown &&
                            (event->modifierFlags() & kSlowOpenModifierMask) == kit::kEventModifierFlagShift;
    const double duration = shiftClick ? kSlowOpenDuration : kOpenDuration;
    kit::AnimationContext::runAnimationGroup([&](kit::AnimationContext& context) {
        context.setDuration(duration);
        window->animateFrame({x, y, size.width, size.height}, true);
        window->animateAlphaValue(1.0);
    });
}

void VNTMainPanelWindowController::closePanel() {
    auto window = this->window();
    if (!window) {
        return;
    }
    kit::AnimationContext::runAnimationGroup([&](kit::AnimationContext& context) {
        context.setDuration(kCloseFadeDuration);
        window->animateAlphaValue(0);
    });
    kit::WeakRef<VNTMainPanelWindowController> weakSelf = sharedAs<VNTMainPanelWindowController>();
    kit::WeakRef<kit::Window> weakWindow = window;
    // Remembers which opening this close belongs to. If the third opening is closed and a fourth
    // follows within the delay, the block holds 3, finds 4 and leaves the window on screen.
    const std::uint64_t closedAfterOpen = openCount_;
    kit::DispatchQueue::global().after(kit::secondsF(kOrderOutDelay), [weakSelf, weakWindow, closedAfterOpen] {
        // The delay ends on a global queue, while the window and openCount_ belong to the main
        // thread. The weak references keep a pending block from prolonging the controller's life;
        // if the controller is gone, a surviving window is still ordered out.
        VantoraUtils::performAction(
            kit::Thread::mainThread(),
            [weakSelf, weakWindow, closedAfterOpen] {
                auto self = weakSelf.lock();
                auto window = weakWindow.lock();
                // A panel opened again since this close stays on screen.
                if (window && (!self || self->openCount_ == closedAfterOpen)) {
                    window->orderOut();
                    if (self && self->didOrderOut_) {
                        self->didOrderOut_();
                    }
                }
            },
            false);
    });
}

void VNTMainPanelWindowController::addIconToMenubar() {
    if (statusItem_) {
        return;  // one status item at most
    }
    statusItem_ = kit::StatusBar::systemStatusBar()->statusItemWithLength(kStatusItemLength);
    statusItem_->setView(statusItemView_);
    if (statusItemView_) {
        statusItemView_->setStatusItem(statusItem_);
    }
}

void VNTMainPanelWindowController::removeIconFromMenubar() {
    if (!statusItem_) {
        return;
    }
    kit::StatusBar::systemStatusBar()->removeStatusItem(statusItem_);
    // Clearing the reference lets addIconToMenubar create a new item later; the item's view is
    // kept and used again.
    statusItem_.reset();
}

kit::Rect VNTMainPanelWindowController::statusRectForWindow(const kit::Ref<kit::Window>& window) const {
    if (!statusItemView_) {
        return {};
    }
    kit::Rect rect = statusItemView_->globalRect();
    // Moved down by its own height, which openPanel counts on when it computes the panel's top.
    // The horizontal position is unchanged, so the item's centre can be taken from it directly.
    rect.origin.y -= rect.size.height;
    return rect;
}
