#pragma once

#include <optional>

#include "appkit/BezierPath.h"
#include "appkit/Color.h"
#include "appkit/View.h"

// The panel's background: a rounded rectangle with an arrow on its top edge that points up
// at the status item, filled, with an outline whose inner half is hidden so that only a
// crisp outer edge shows. Main thread only.
class VNTMainPanelBackgroundView : public kit::View {
public:
    static constexpr double kArrowHeight = 8;
    static constexpr double kArrowWidth = 12;
    static constexpr double kCornerRadius = 6;
    static constexpr double kLineWidth = 2;

    using kit::View::View;

    // The arrow tip's position, in points from the view's left edge.
    long arrowX() const { return arrowX_; }
    // Stores and redraws only when the value changes.
    void setArrowX(long value);
    double arrowHeight() const { return kArrowHeight; }
    // The arrow keeps its height.
    void setArrowHeight(double) {}
    double arrowWidth() const { return kArrowWidth; }

    const std::optional<kit::Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<kit::Color> color) { fillColor_ = std::move(color); }
    const std::optional<kit::Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<kit::Color> color) { strokeColor_ = std::move(color); }

    // The outline of the background within the bounds, the arrow's tip first.
    kit::BezierPath backgroundShape() const;
    void drawRect(const kit::Rect& dirtyRect) override;

private:
    long arrowX_ = 0;
    std::optional<kit::Color> fillColor_;
    std::optional<kit::Color> strokeColor_;
};
