/*
 * Draws a field's background, then either its text or, when that is empty, its placeholder.
 */
#include "appkit/TextFieldCell.h"

#include "appkit/GraphicsContext.h"

namespace kit {

Rect TextFieldCell::drawingRectForBounds(const Rect& bounds) const {
    // A border insets the text just as a bezel does: bounds of 100 by 22 leave 96 by 18.
    return bezeled_ || bordered_ ? bounds.insetBy(2, 2) : bounds;
}

void TextFieldCell::drawInteriorWithFrame(const Rect& frame, const Ref<View>& view) {
    auto context = GraphicsContext::current();
    if (!context) {
        return;
    }
    context->saveGraphicsState();
    if (drawsBackground_ && backgroundColor_) {
        context->setFillColor(backgroundColor_);
        // The fill covers the whole frame; only the text is inset.
        context->fillRect(frame);
    }
    std::string text = stringValue();
    context->setFillColor(textColor());
    if (!text.empty()) {
        context->drawText(text, drawingRectForBounds(frame));
    } else if (!placeholder_.empty()) {
        context->setFillColor(Color::named("placeholderTextColor").value_or(Color::white(0, 0.25)));
        context->drawText(placeholder_, drawingRectForBounds(frame));
    }
    context->restoreGraphicsState();
}

}  // namespace kit
