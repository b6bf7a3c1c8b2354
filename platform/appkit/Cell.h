#pragma once

#include <any>
#include <string>

#include "appkit/AttributedString.h"
#include "appkit/ControlStateValue.h"
#include "appkit/Font.h"
#include "appkit/NibAwakening.h"
#include "appkit/Rect.h"
#include "foundation/Object.h"

namespace kit {

class View;
class Image;

enum class TextAlignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
// How a cell's surroundings are drawn, so that its contents can contrast with them: the
// emphasized style is a selected row of a key table.
enum class BackgroundStyle { Normal = 0, Emphasized = 1, Raised = 2, Lowered = 3 };

// The value and drawing of a control. A control keeps its value state in its cell; the cell
// draws into the control's bounds through overridable steps.
class Cell : public Object, public NibAwakening {
public:
    Ref<View> controlView() const { return controlView_.lock(); }
    void setControlView(const Ref<View>& view) { controlView_ = view; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; redraw(); }
    ControlStateValue state() const { return state_; }
    void setState(ControlStateValue state) { state_ = state; redraw(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; redraw(); }

    std::string stringValue() const { return value_.string(); }
    void setStringValue(const std::string& text) { value_ = AttributedString(text); redraw(); }
    const AttributedString& attributedStringValue() const { return value_; }
    void setAttributedStringValue(const AttributedString& text) { value_ = text; redraw(); }
    // The text read as a number; 0 when it is none.
    double doubleValue() const;
    void setDoubleValue(double value);

    Ref<Image> image() const { return image_; }
    void setImage(const Ref<Image>& image) { image_ = image; redraw(); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; redraw(); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; redraw(); }
    Ref<Object> formatter() const { return formatter_; }
    void setFormatter(const Ref<Object>& formatter) { formatter_ = formatter; redraw(); }
    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    void setBackgroundStyle(BackgroundStyle style) { backgroundStyle_ = style; redraw(); }
    // The background style as the contents see it; the cell's background style by default.
    virtual BackgroundStyle interiorBackgroundStyle() const { return backgroundStyle_; }
    bool isScrollable() const { return scrollable_; }
    void setScrollable(bool value) { scrollable_ = value; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }

    // Drawing: the frame, then the interior.
    virtual void drawWithFrame(const Rect& frame, const Ref<View>& view);
    virtual void drawInteriorWithFrame(const Rect& frame, const Ref<View>& view) {}
    // Where the title, the image and the drawn contents go within the bounds.
    virtual Rect titleRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect imageRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect drawingRectForBounds(const Rect& bounds) const { return bounds; }

protected:
    // Asks the control view to be drawn again: what the cell shows changed.
    void redraw() const;

private:
    WeakRef<View> controlView_;
    bool enabled_ = true;
    ControlStateValue state_ = kControlStateValueOff;
    bool highlighted_ = false;
    AttributedString value_;
    Ref<Image> image_;
    TextAlignment alignment_ = TextAlignment::Natural;
    Font font_;
    Ref<Object> formatter_;
    BackgroundStyle backgroundStyle_ = BackgroundStyle::Normal;
    bool scrollable_ = false;
    long tag_ = 0;
    std::any representedObject_;
};

}  // namespace kit
