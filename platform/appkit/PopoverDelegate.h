#pragma once

#include "foundation/Notification.h"
#include "foundation/Object.h"

namespace kit {

class Popover;

// Hears a popover open and close. A popover holds its delegate weakly.
class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    virtual bool popoverShouldClose(const Ref<Popover>& popover) { return true; }
    virtual void popoverWillShow(const Notification& notification) {}
    virtual void popoverDidShow(const Notification& notification) {}
    virtual void popoverWillClose(const Notification& notification) {}
    virtual void popoverDidClose(const Notification& notification) {}
};

}  // namespace kit
