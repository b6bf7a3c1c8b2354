#pragma once

#include "foundation/Object.h"

namespace kit {

class Menu;

// Hears a menu open and close. A menu holds its delegate weakly.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    virtual void menuNeedsUpdate(const Ref<Menu>& menu) {}
    virtual void menuWillOpen(const Ref<Menu>& menu) {}
    virtual void menuDidClose(const Ref<Menu>& menu) {}
};

}  // namespace kit
