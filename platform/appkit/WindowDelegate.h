#pragma once

#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

class Window;

// Hears a window's life; each notice carries the window as its object. A window holds its
// delegate weakly.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(const Ref<Window>& window) { return true; }
    virtual void windowWillClose(const Notification& notification) {}
    virtual void windowDidResize(const Notification& notification) {}
    virtual void windowDidMove(const Notification& notification) {}
    virtual void windowDidBecomeKey(const Notification& notification) {}
    virtual void windowDidResignKey(const Notification& notification) {}
};

}  // namespace kit
