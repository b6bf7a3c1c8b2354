#pragma once

#include "Utilities/ui/VNTView.h"

// A view that only decorates: clicks pass through it to the views below.
class VNTDecorationView : public VNTView {
public:
    using VNTView::VNTView;

    kit::Ref<kit::View> hitTest(kit::Point point) override { return nullptr; }
};
