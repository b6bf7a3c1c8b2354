/*
 * Hands the cell's image to the current graphics context over the full bounds, dimmed when
 * disabled.
 */
#include "appkit/ImageView.h"

#include "appkit/GraphicsContext.h"

namespace kit {

void ImageView::drawRect(const Rect& dirtyRect) {
    auto context = GraphicsContext::current();
    if (context && image()) {
        context->drawImage(image(), bounds(), isEnabled() ? 1.0 : 0.5);
    }
}

}  // namespace kit
