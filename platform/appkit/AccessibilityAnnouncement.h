#pragma once

#include "foundation/Object.h"

namespace kit {

class View;

// Asks assistive technologies to read out what a view just came to show, such as an error
// under a form, which a screen reader would otherwise only find when the person moves to it.
// Posted as the notice below with the view as its object; the presenter passes it on to the
// desktop's screen reader.
class AccessibilityAnnouncement {
public:
    static constexpr const char* kRequestedNotification = "NSAccessibilityAnnouncementRequestedNotification";

    static void post(const Ref<View>& view);
};

}  // namespace kit
