#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "services/UserNotification.h"
#include "services/UserNotificationCenterDelegate.h"

namespace kit {

// Delivers notices to the user. Every delivered notice is kept (until removed) and, when
// desktop delivery is on, also sent to the desktop's notification service on a background
// queue, where a click on it is the user's click on the notice (userActivate, on the main
// thread); a notice with a sound plays it. Desktop delivery is on when a session bus is
// there; tests turn it off.
class UserNotificationCenter : public Object {
public:
    static Ref<UserNotificationCenter> defaultUserNotificationCenter();

    Ref<UserNotificationCenterDelegate> delegate() const;
    void setDelegate(const Ref<UserNotificationCenterDelegate>& delegate);

    void deliverNotification(const Ref<UserNotification>& notification);
    // Delivers the notice at its delivery date, on the main run loop (at once without one).
    void scheduleNotification(const Ref<UserNotification>& notification);
    std::vector<Ref<UserNotification>> deliveredNotifications() const;
    std::vector<Ref<UserNotification>> scheduledNotifications() const;
    void removeDeliveredNotification(const Ref<UserNotification>& notification);
    void removeAllDeliveredNotifications();

    bool desktopDeliveryEnabled() const;
    void setDesktopDeliveryEnabled(bool enabled);
    const std::string& applicationName() const { return applicationName_; }
    void setApplicationName(std::string name) { applicationName_ = std::move(name); }

    // The user clicks a delivered notice.
    void userActivate(const Ref<UserNotification>& notification);

private:
    mutable std::mutex mutex_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    std::vector<Ref<UserNotification>> delivered_;
    std::vector<Ref<UserNotification>> scheduled_;
    bool desktop_ = true;
    std::string applicationName_ = "Vantora";
};

}  // namespace kit
