/*
 * Turns a request to read out a view into a notification on the default center.
 */
#include "appkit/AccessibilityAnnouncement.h"

#include "appkit/View.h"
#include "foundation/NotificationCenter.h"

namespace kit {

void AccessibilityAnnouncement::post(const Ref<View>& view) {
    NotificationCenter::defaultCenter().post(kRequestedNotification, view);
}

}  // namespace kit
