#pragma once

#include "Utilities/ui/VNTShadowView.h"

// An edge shadow with full colour at the right edge, transparent at the left.
class VNTLeftShadowView : public VNTShadowView {
public:
    using VNTShadowView::VNTShadowView;

protected:
    void setup() override;
};
