#pragma once

#include "foundation/Object.h"
#include "Utilities/ui/VNTViewLayoutProtocol.h"

// A layout participant that does nothing itself; interface files subclass it.
class VNTViewLayout : public kit::Object, public VNTViewLayoutProtocol {
public:
    // Tells the object willUpdate, then didUpdate.
    static void update(VNTViewLayoutProtocol& layout);

    void willUpdate() override {}
    void didUpdate() override {}
    void willTransitionToSize(kit::Size) override {}
};
