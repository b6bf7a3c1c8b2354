/*
 * Takes notices from scheduling through delivery to the user's click. A scheduled notice waits in
 * scheduled_ until a main-queue timer passes it to deliverNotification, which asks the delegate,
 * moves the notice to delivered_, and then starts the desktop notice and the sound. mutex_ guards
 * the lists, the delegate and the desktop switch, and is released before the delegate is called,
 * so a delegate may call back into the centre.
 */
#include "services/UserNotificationCenter.h"

#include <algorithm>

#include "foundation/Clock.h"
#include "foundation/DispatchQueue.h"
#include "services/DesktopNotifications.h"
#include "services/Sound.h"

namespace kit {

Ref<UserNotificationCenter> UserNotificationCenter::defaultUserNotificationCenter() {
    // Built once, on first use, so the session bus is looked for a single time; later changes go
    // through setDesktopDeliveryEnabled.
    static auto center = [] {
        auto c = make<UserNotificationCenter>();
        c->desktop_ = DesktopNotifications::sessionBusAvailable();
        return c;
    }();
    return center;
}

Ref<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void UserNotificationCenter::setDelegate(const Ref<UserNotificationCenterDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

bool UserNotificationCenter::desktopDeliveryEnabled() const {
    std::lock_guard lock(mutex_);
    return desktop_;
}

void UserNotificationCenter::setDesktopDeliveryEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    desktop_ = enabled;
}

void UserNotificationCenter::deliverNotification(const Ref<UserNotification>& notification) {
    if (!notification) {
        return;
    }
    auto self = std::static_pointer_cast<UserNotificationCenter>(shared_from_this());
    auto d = delegate();
    // Without a delegate the notice is presented. A refusal suppresses the desktop notice and the
    // sound, but the notice is still kept as delivered and the delegate still hears of it.
    bool present = !d || d->userNotificationCenterShouldPresentNotification(self, notification);
    notification->setPresented(present);
    bool desktop;
    std::string appName;
    {
        std::lock_guard lock(mutex_);
        // Taking it off the scheduled list makes a pending timer for the same notice do nothing,
        // so delivering it early does not deliver it twice.
        std::erase(scheduled_, notification);
        delivered_.push_back(notification);
        desktop = desktop_;
        appName = applicationName_;
    }
    if (present && desktop) {
        // Title "Lunch" with subtitle "Room 4" becomes "Lunch — Room 4"; an empty subtitle leaves
        // the title alone.
        std::string summary = notification->subtitle().empty() ? notification->title()
                                                                : notification->title() + " — " + notification->subtitle();
        std::string body = notification->informativeText();
        // A click on the desktop's notice is the user's click on this one.
        WeakRef<UserNotificationCenter> weakSelf = self;
        // A click can come much later, so the callback owns neither object: once the notice or the
        // centre is gone, the click is ignored.
        WeakRef<UserNotification> weakNotice = notification;
        DispatchQueue::global().async([appName, summary, body, weakSelf, weakNotice] {
            DesktopNotifications::show(appName, summary, body, [weakSelf, weakNotice] {
                auto center = weakSelf.lock();
                auto notice = weakNotice.lock();
                if (center && notice) {
                    center->userActivate(notice);
                }
            });
        });
    }
    if (present && notification->soundName()) {
        // An empty sound name yields no sound object, hence the check.
        if (auto sound = Sound::soundNamed(*notification->soundName())) {
            sound->play();
        }
    }
    if (d) {
        d->userNotificationCenterDidDeliverNotification(self, notification);
    }
}

void UserNotificationCenter::scheduleNotification(const Ref<UserNotification>& notification) {
    if (!notification) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        scheduled_.push_back(notification);
    }
    auto delay = std::chrono::system_clock::duration::zero();
    if (auto date = notification->deliveryDate()) {
        // A date five seconds ago gives -5 s, which is raised to zero. Even then delivery goes
        // through the main queue rather than happening inside this call.
        delay = std::max(delay, *date - std::chrono::system_clock::now());
    }
    WeakRef<UserNotificationCenter> weak = std::static_pointer_cast<UserNotificationCenter>(shared_from_this());
    // The timer keeps the notice alive but not the centre.
    DispatchQueue::main().after(std::chrono::duration_cast<Clock::duration>(delay), [weak, notification] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        {
            // The lock must end before deliverNotification, which takes the same non-recursive
            // mutex. A notice scheduled twice is delivered once: the first timer erases both
            // entries, and the second finds none.
            std::lock_guard lock(self->mutex_);
            if (std::find(self->scheduled_.begin(), self->scheduled_.end(), notification) == self->scheduled_.end()) {
                return;
            }
        }
        self->deliverNotification(notification);
    });
}

std::vector<Ref<UserNotification>> UserNotificationCenter::deliveredNotifications() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

std::vector<Ref<UserNotification>> UserNotificationCenter::scheduledNotifications() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

void UserNotificationCenter::removeDeliveredNotification(const Ref<UserNotification>& notification) {
    std::lock_guard lock(mutex_);
    // Matches by object identity, not by identifier, and removes each entry of that object. A
    // notice already on the desktop is not withdrawn.
    std::erase(delivered_, notification);
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(mutex_);
    delivered_.clear();
}

void UserNotificationCenter::userActivate(const Ref<UserNotification>& notification) {
    // The local strong reference keeps the delegate alive for the length of the call.
    if (auto d = delegate()) {
        d->userNotificationCenterDidActivateNotification(
            std::static_pointer_cast<UserNotificationCenter>(shared_from_this()), notification);
    }
}

}  // namespace kit
