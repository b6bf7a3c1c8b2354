#pragma once

#include "Utilities/ui/VNTAddSubviewSegue.h"

// Embeds the destination and pops its view in over 0.25 s.
class VNTPopInFastSegue : public VNTAddSubviewSegue {
public:
    using VNTAddSubviewSegue::VNTAddSubviewSegue;

    kit::Ref<VNTAnimationGroup> animateAppearance(const kit::Ref<kit::View>& view) override;
};
