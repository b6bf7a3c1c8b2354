/*
 * Completes the base class's success step, then delivers a soundless notification and plays the
 * sent sound. With notifications switched off in the preferences neither happens; when no
 * notification is created, the sound still plays.
 */
#include "Common/API/VNTTargetCompose.h"

#include "Common/Target/Preferences/VNTPreferences.h"
#include "services/Sound.h"
#include "services/UserNotificationCenter.h"

void VNTTargetCompose::operationSuccessful() {
    VNTTargetOperation::operationSuccessful();
    if (!VNTPreferences::shared()->showNotifications()) {
        return;
    }
    if (auto notification = createNotification()) {
        // The sent sound below is the only sound.
        notification->setSoundName(std::nullopt);
        kit::UserNotificationCenter::defaultUserNotificationCenter()->deliverNotification(notification);
    }
    if (auto sound = kit::Sound::soundNamed(kSentSoundName)) {
        sound->play();
    }
}
