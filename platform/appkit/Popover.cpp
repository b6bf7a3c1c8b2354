/*
 * Shows a view controller's content in a borderless window near an anchor rectangle and takes it
 * down again. A list of the shown popovers owns them while they are open and lets a mouse press
 * find the ones to close. Each change of state is announced before and after, to the notification
 * center first and then to the delegate. Clicks outside lead through performClose, where the
 * delegate can refuse, while close asks nobody.
 */
#include "appkit/Popover.h"

#include <vector>

#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"

namespace kit {
namespace {

std::vector<Ref<Popover>>& shownPopovers() {
    static auto* list = new std::vector<Ref<Popover>>();  // main thread only
    return *list;
}

}  // namespace

void Popover::showRelativeToRect(const Rect& rect, const Ref<View>& view, unsigned preferredEdge) {
    positioningRect_ = rect;
    positioningView_ = view;
    preferredEdge_ = preferredEdge;
    // While already shown, or without a content controller, a call only records the position: no
    // window is made and no notice is sent.
    if (shown_ || !contentViewController_) {
        return;
    }
    postNotice(kPopoverWillShowNotification);
    auto content = contentViewController_->view();
    Rect frame{{0, 0}, content->frame().size};
    if (view && view->window()) {
        // The rectangle goes from the view to its window (null stands for the window) and then to
        // the screen, where the new window is placed.
        Rect anchor = view->window()->convertRectToScreen(view->convertRectToView(rect, nullptr));
        // Centred under the anchor with the tops and bottoms touching: an anchor with middle x 250
        // and lower edge 300 puts an 80 by 120 popover at x = 210, y = 180.
        frame.origin = {anchor.midX() - frame.width() / 2, anchor.minY() - frame.height()};
    }
    window_ = make<Window>(frame, kWindowStyleMaskBorderless);
    window_->setContentViewController(contentViewController_);
    shown_ = true;
    shownPopovers().push_back(std::static_pointer_cast<Popover>(shared_from_this()));
    window_->orderFront();
    postNotice(kPopoverDidShowNotification);
}

void Popover::performClose(const Ref<Object>& sender) {
    // Without a delegate there is nobody to refuse, and the popover closes.
    if (auto d = delegate(); d && !d->popoverShouldClose(std::static_pointer_cast<Popover>(shared_from_this()))) {
        return;
    }
    close();
}

void Popover::close() {
    if (!shown_) {
        return;
    }
    // Keeps the popover alive to the end of the method: the list may hold the last other
    // reference, and the closing notice is still to be posted after the erase.
    auto self = std::static_pointer_cast<Popover>(shared_from_this());
    postNotice(kPopoverWillCloseNotification);
    // Cleared before the window is taken down, so a further close call made during that work
    // returns at once.
    shown_ = false;
    if (window_) {
        window_->orderOut();
        window_->setContentView(nullptr);
        window_.reset();
    }
    std::erase(shownPopovers(), self);
    postNotice(kPopoverDidCloseNotification);
}

void Popover::userClickOutside() {
    // Transient and semitransient popovers are treated alike here.
    if (shown_ && behavior_ != PopoverBehavior::ApplicationDefined) {
        performClose();
    }
}

void Popover::mouseDownInWindow(const Ref<Window>& window) {
    // Closing changes the list: go through a copy.
    auto shown = shownPopovers();
    for (const auto& popover : shown) {
        // A press inside a popover's own window leaves it open, while other shown popovers count
        // it as a click outside.
        if (popover->window_ != window) {
            popover->userClickOutside();
        }
    }
}

void Popover::postNotice(const char* name) {
    auto self = shared_from_this();
    NotificationCenter::defaultCenter().post(name, self);
    auto d = delegate();
    if (!d) {
        return;
    }
    Notification notice{name, self, {}};
    // A std::string, so that the tests below compare the text of the names and not their
    // addresses.
    std::string n = name;
    if (n == kPopoverWillShowNotification) {
        d->popoverWillShow(notice);
    } else if (n == kPopoverDidShowNotification) {
        d->popoverDidShow(notice);
    } else if (n == kPopoverWillCloseNotification) {
        d->popoverWillClose(notice);
    } else if (n == kPopoverDidCloseNotification) {
        d->popoverDidClose(notice);
    }
}

}  // namespace kit
