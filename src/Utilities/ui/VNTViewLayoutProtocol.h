#pragma once

#include "appkit/Size.h"

// An object that takes part in a layout update: told before and after it, and before the
// view it lays out changes size.
class VNTViewLayoutProtocol {
public:
    virtual ~VNTViewLayoutProtocol() = default;
    virtual void willUpdate() = 0;
    virtual void didUpdate() = 0;
    virtual void willTransitionToSize(kit::Size size) = 0;
};
