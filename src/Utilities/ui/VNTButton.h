#pragma once

#include <optional>

#include "appkit/Button.h"
#include "Utilities/ui/VNTButtonCell.h"

// The client's button: a title colour that survives title changes and an optional
// pointing-hand cursor over the button. Its cell is a VNTButtonCell. Main thread only.
class VNTButton : public kit::Button {
public:
    using kit::Button::Button;

    kit::Ref<kit::Cell> makeCell() const override { return kit::make<VNTButtonCell>(); }
    kit::Ref<VNTButtonCell> cellVNT() const { return std::dynamic_pointer_cast<VNTButtonCell>(cell()); }

    // Applied to the title when the button awakes from its interface file and at each
    // title change.
    const std::optional<kit::Color>& titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<kit::Color> color) { titleColor_ = std::move(color); }
    bool pointingHandCursor() const { return pointingHandCursor_; }
    void setPointingHandCursor(bool value) { pointingHandCursor_ = value; }

    void awakeFromNib() override;
    void setTitle(const std::string& title) override;
    void resetCursorRects() override;

protected:
    // Gives the attributed title the title colour over its whole length, when one is set.
    void updateAttributedTitleFromTitle();

private:
    std::optional<kit::Color> titleColor_;
    bool pointingHandCursor_ = false;
};
