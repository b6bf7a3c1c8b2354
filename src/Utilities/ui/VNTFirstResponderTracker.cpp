/*
 * Recomputes two focus flags when the view is set and, once awakened, at each window update, and
 * announces them to key-value observers. The notification observer stays from awakeFromNib until
 * the destructor.
 */
#include "Utilities/ui/VNTFirstResponderTracker.h"

#include "appkit/Window.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

VNTFirstResponderTracker::~VNTFirstResponderTracker() {
    if (windowUpdates_) {
        kit::NotificationCenter::defaultCenter().removeObserver(windowUpdates_);
    }
}

void VNTFirstResponderTracker::setView(const kit::Ref<kit::View>& view) {
    view_ = view;
    update();
}

void VNTFirstResponderTracker::awakeFromNib() {
    // A second awakening would overwrite the token, and the first observer could no longer be
    // removed.
    if (windowUpdates_) {
        return;
    }
    // A strong reference in the observer would keep the tracker alive, so the destructor that
    // removes the observer would not run.
    std::weak_ptr<VNTFirstResponderTracker> weakSelf = sharedAs<VNTFirstResponderTracker>();
    windowUpdates_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kWindowDidUpdateNotification, nullptr, [weakSelf](const kit::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->update();
            }
        });
}

void VNTFirstResponderTracker::update() {
    setFlag(isViewFirstResponder_, VantoraUtils::isViewFirstResponder(view_), kIsViewFirstResponderKey);
    setFlag(isViewFirstResponderOrDescendant_, VantoraUtils::isViewFirstResponderOrDescendant(view_),
            kIsViewFirstResponderOrDescendantKey);
}

void VNTFirstResponderTracker::setFlag(bool& flag, bool value, const char* key) {
    willChangeValueForKey(key);
    flag = value;
    didChangeValueForKey(key);
}
