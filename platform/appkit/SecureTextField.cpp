/*
 * Draws a row of bullets, as many as the attributed text's length, in the field's text color and
 * the cell's drawing rectangle. The text itself is not passed to the context.
 */
#include "appkit/SecureTextField.h"

#include "appkit/GraphicsContext.h"

namespace kit {

void SecureTextField::drawRect(const Rect& dirtyRect) {
    auto context = GraphicsContext::current();
    if (!context) {
        return;
    }
    std::string bullets;
    for (std::uint64_t i = 0; i < attributedStringValue().length(); ++i) {
        bullets += "\u2022";
    }
    context->setFillColor(textColor());
    context->drawText(bullets, textFieldCell()->drawingRectForBounds(bounds()));
}

}  // namespace kit
