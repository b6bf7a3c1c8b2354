/*
 * Paints the background of a custom box, filling the whole bounds whatever part of it is dirty.
 */
#include "appkit/Box.h"

#include "appkit/GraphicsContext.h"

namespace kit {

void Box::drawRect(const Rect& dirtyRect) {
    auto context = GraphicsContext::current();
    if (!context || transparent_ || boxType_ != BoxType::Custom || !fillColor_) {
        return;
    }
    context->setFillColor(fillColor_);
    context->fillRect(bounds());
}

}  // namespace kit
