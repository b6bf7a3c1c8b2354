#pragma once

#include "Utilities/ui/VNTRemoveSubviewSegue.h"

// Fades the source's view out over 0.75 s, then removes the controller.
class VNTFadeOutSlowSegue : public VNTRemoveSubviewSegue {
public:
    using VNTRemoveSubviewSegue::VNTRemoveSubviewSegue;

    void perform() override;
};
