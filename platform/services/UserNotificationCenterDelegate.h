#pragma once

#include "foundation/Object.h"

namespace kit {

class UserNotification;
class UserNotificationCenter;

// Decides whether delivered notices are shown and hears them delivered and clicked. The
// centre holds its delegate weakly.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual bool userNotificationCenterShouldPresentNotification(const Ref<UserNotificationCenter>& center,
                                                                 const Ref<UserNotification>& notification) {
        return true;
    }
    virtual void userNotificationCenterDidDeliverNotification(const Ref<UserNotificationCenter>& center,
                                                              const Ref<UserNotification>& notification) {}
    virtual void userNotificationCenterDidActivateNotification(const Ref<UserNotificationCenter>& center,
                                                               const Ref<UserNotification>& notification) {}
};

}  // namespace kit
