#pragma once

#include "Utilities/ui/VNTAddSubviewSegue.h"

// Embeds the destination and fades its view in over 0.75 s.
class VNTFadeInSegue : public VNTAddSubviewSegue {
public:
    using VNTAddSubviewSegue::VNTAddSubviewSegue;

    kit::Ref<VNTAnimationGroup> animateAppearance(const kit::Ref<kit::View>& view) override;
};
