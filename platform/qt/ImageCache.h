#pragma once

#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "appkit/Image.h"

namespace kit::qt {

// The pixels of the model's images: decoded once from their bytes, the system's named
// images taken from the style's standard icons (so they follow the theme), template images
// tinted in the text colour.
class ImageCache {
public:
    static QPixmap pixmap(const Ref<Image>& image, const QSize& size, const QPalette& palette);
    // Draws the image fitted into the rectangle, keeping its aspect ratio.
    static void draw(QPainter& painter, const Ref<Image>& image, const QRectF& rect, const QPalette& palette);
};

}  // namespace kit::qt
