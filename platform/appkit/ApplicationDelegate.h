/*
 * Gives each callback a default body, so a delegate overrides only what it cares about. The
 * defaults let the application terminate and accept a reopen, and otherwise do nothing.
 */
#pragma once

#include <string>
#include <vector>

#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

// A forward declaration is enough here and avoids a circular include, since the application's
// header includes this one.
class Application;

// Now is the one reply on which terminate proceeds.
enum class ApplicationTerminateReply { Cancel = 0, Now = 1, Later = 2 };

// Hears the application's life. The application holds its delegate weakly.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillFinishLaunching(const Notification& notification) {}
    virtual void applicationDidFinishLaunching(const Notification& notification) {}
    virtual ApplicationTerminateReply applicationShouldTerminate(const Ref<Application>& application) {
        return ApplicationTerminateReply::Now;
    }
    virtual void applicationWillTerminate(const Notification& notification) {}
    virtual void applicationOpenFiles(const Ref<Application>& application, const std::vector<std::string>& paths) {}
    virtual bool applicationShouldHandleReopen(const Ref<Application>& application, bool hasVisibleWindows) {
        return true;
    }
};

}  // namespace kit
