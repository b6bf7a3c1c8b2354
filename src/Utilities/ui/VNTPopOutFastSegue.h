#pragma once

#include "Utilities/ui/VNTRemoveSubviewSegue.h"

// Pops the source's view out over 0.25 s, then removes the controller.
class VNTPopOutFastSegue : public VNTRemoveSubviewSegue {
public:
    using VNTRemoveSubviewSegue::VNTRemoveSubviewSegue;

    void perform() override;
};
