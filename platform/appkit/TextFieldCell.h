#pragma once

#include <optional>
#include <string>

#include "appkit/ActionCell.h"
#include "appkit/Color.h"

namespace kit {

// The state and drawing of a text field: its colours, bezel and placeholder. It draws its
// text in textColor, which subclasses may answer differently (for a disabled state).
class TextFieldCell : public ActionCell {
public:
    virtual std::optional<Color> textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); redraw(); }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = std::move(color); redraw(); }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool value) { drawsBackground_ = value; redraw(); }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool value) { bezeled_ = value; redraw(); }
    bool isBordered() const { return bordered_; }
    void setBordered(bool value) { bordered_ = value; redraw(); }
    bool isEditable() const { return editable_; }
    void setEditable(bool value) { editable_ = value; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool value) { selectable_ = value; }
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string text) { placeholder_ = std::move(text); redraw(); }

    // The text area: the bounds inset by the bezel (2 points on each side when bezeled).
    Rect drawingRectForBounds(const Rect& bounds) const override;
    void drawInteriorWithFrame(const Rect& frame, const Ref<View>& view) override;

private:
    std::optional<Color> textColor_ = Color::named("controlTextColor").value_or(Color::black());
    std::optional<Color> backgroundColor_;
    bool drawsBackground_ = false;
    bool bezeled_ = true;
    bool bordered_ = false;
    bool editable_ = true;
    bool selectable_ = true;
    std::string placeholder_;
};

}  // namespace kit
