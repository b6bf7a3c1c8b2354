#pragma once

#include "Utilities/ui/VNTShadowView.h"

// An edge shadow with full colour at the left edge, transparent at the right.
class VNTRightShadowView : public VNTShadowView {
public:
    using VNTShadowView::VNTShadowView;

protected:
    void setup() override;
};
