/*
 * Keeps the settings of a box, and asks for a redraw whenever one is set. The drawing step fills
 * only when the type is Custom, a fill colour is set and the box is not transparent, so a new box
 * fills nothing until it has been given both the type and a colour.
 */
#pragma once

#include <optional>
#include <string>

#include "appkit/Color.h"
#include "appkit/View.h"

namespace kit {

// The values skip 1 and 3, so they cannot serve as indexes.
enum class BoxType { Primary = 0, Separator = 2, Custom = 4 };

// A frame around content, or a separator line; custom boxes fill themselves.
class Box : public View {
public:
    using View::View;

    BoxType boxType() const { return boxType_; }
    void setBoxType(BoxType type) { boxType_ = type; setNeedsDisplay(true); }
    const std::optional<Color>& fillColor() const { return fillColor_; }
    // An empty optional turns the fill off.
    void setFillColor(std::optional<Color> color) {
        fillColor_ = std::move(color);
        setNeedsDisplay(true);
    }
    const std::optional<Color>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { borderColor_ = std::move(color); setNeedsDisplay(true); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); setNeedsDisplay(true); }
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool value) { transparent_ = value; setNeedsDisplay(true); }

    void drawRect(const Rect& dirtyRect) override;

private:
    BoxType boxType_ = BoxType::Primary;
    std::optional<Color> fillColor_;
    std::optional<Color> borderColor_;
    std::string title_;
    bool transparent_ = false;
};

}  // namespace kit
