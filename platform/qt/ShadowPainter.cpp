#include "qt/ShadowPainter.h"

#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::qt {
namespace {

// Larger shadows than this are not worth their memory.
constexpr int kLargestSide = 4096;

// One pass of a box blur along rows (or columns) of premultiplied pixels: every channel of
// each pixel becomes the mean of the pixels within the reach.
void boxBlur(QImage& image, int reach, bool alongRows) {
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    const int window = 2 * reach + 1;
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(alongRows ? l : i))[alongRows ? i : l];
        };
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = pixel(i);
        }
        int sums[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) {
                return;
            }
            QRgb p = line[std::size_t(i)];
            sums[0] += sign * qAlpha(p);
            sums[1] += sign * qRed(p);
            sums[2] += sign * qGreen(p);
            sums[3] += sign * qBlue(p);
        };
        for (int i = -reach; i < reach; ++i) {
            add(i, 1);
        }
        for (int i = 0; i < length; ++i) {
            add(i + reach, 1);
            pixel(i) = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
            add(i - reach, -1);
        }
    }
}

}  // namespace

void ShadowPainter::paint(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw,
                          const QColor& color, QPointF offset, double blurRadius, std::size_t silhouette) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double radius = std::max(0.0, blurRadius) * ratio;
    const int margin = int(std::ceil(radius)) + 1;
    // The silhouette is made in the device's pixels, around the area as the painter maps it.
    const QTransform toDevice = painter.transform() * QTransform::fromScale(ratio, ratio);
    QRect box = toDevice.mapRect(area).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (box.isEmpty() || color.alpha() == 0 || box.width() > kLargestSide || box.height() > kLargestSide) {
        return;
    }
    // Made once for what it depends on: the silhouette, its size in device pixels, the
    // radius and the colour.
    const QString key = QStringLiteral("vnt-shadow:%1:%2x%3:%4:%5")
                            .arg(silhouette)
                            .arg(box.width())
                            .arg(box.height())
                            .arg(radius)
                            .arg(color.rgba());
    QPixmap cached;
    if (!QPixmapCache::find(key, &cached)) {
        QImage shadow(box.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter shape(&shadow);
            shape.setRenderHints(painter.renderHints());
            shape.setTransform(toDevice * QTransform::fromTranslate(-box.left(), -box.top()));
            draw(shape);
            shape.resetTransform();
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            shape.fillRect(shadow.rect(), color);
        }
        // Three box blurs come close to a Gaussian blur of the radius.
        if (int reach = int(std::lround(radius / 2)); reach > 0) {
            for (int pass = 0; pass < 3; ++pass) {
                boxBlur(shadow, reach, true);
                boxBlur(shadow, reach, false);
            }
        }
        cached = QPixmap::fromImage(shadow);
        QPixmapCache::insert(key, cached);
    }
    cached.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(QPointF(box.topLeft()) / ratio + offset, cached);
    painter.restore();
}

}  // namespace kit::qt
