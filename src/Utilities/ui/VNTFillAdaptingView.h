#pragma once

#include "Utilities/ui/VNTView.h"

// A container that passes the colour it is given to every fill-adaptive view inside it; it
// keeps no colour of its own and paints nothing. Main thread only.
class VNTFillAdaptingView : public VNTView {
public:
    using VNTView::VNTView;

    void setFillColor(std::optional<kit::Color> color) override;
};
