#pragma once

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <cstddef>

#include "appkit/Image.h"

namespace kit::qt {

// The pixels of the model's images: decoded once from their bytes, the system's named
// images taken from the style's standard icons (so they follow the theme), the icons of file
// types from the desktop's icon theme, template images tinted in the text colour. Pixmaps are
// made at the device's pixels, so that a screen at a scale of 2 shows images as sharp as
// their data allows. A decoded image is dropped when its model image is freed, and the least
// recently drawn ones go first when the decoded pixels pass the budget. Scaled pictures are
// kept in Qt's pixmap cache by their source, size, device pixel ratio and tint. Main thread
// only.
class ImageCache {
public:
    // The most decoded pixels kept for images still alive, in bytes.
    static constexpr std::size_t kBudgetBytes = std::size_t(64) << 20;

    // The image fitted into size (device-independent pixels) at the device pixel ratio.
    static QPixmap pixmap(const Ref<Image>& image, const QSize& size, const QPalette& palette,
                          double devicePixelRatio);
    // Draws the image fitted into the rectangle, keeping its aspect ratio, at the painter's
    // device pixels.
    static void draw(QPainter& painter, const Ref<Image>& image, const QRectF& rect, const QPalette& palette);
    // The bytes of decoded pixels held now.
    static std::size_t decodedBytes();
};

}  // namespace kit::qt
