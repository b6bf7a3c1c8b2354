#pragma once

#include <optional>

#include "appkit/SplitView.h"

// A split view whose divider colour an interface file can set.
class VNTSplitView : public kit::SplitView {
public:
    using kit::SplitView::SplitView;

    // The colour set, else the platform's divider colour.
    kit::Color dividerColor() const override;
    void setDividerColor(std::optional<kit::Color> color) { dividerColor_ = std::move(color); }

private:
    std::optional<kit::Color> dividerColor_;
};
