#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <functional>

namespace kit::qt {

// Paints soft drop shadows: the silhouette of what a drawing paints, in the shadow's
// colour, moved by its offset and blurred by its radius, under the drawing itself.
class ShadowPainter {
public:
    // The drawing paints in the painter's coordinates within the area; the shadow goes
    // onto the painter with its clip and opacity. The shadow is blurred in the device's
    // pixels and kept by `silhouette` (a hash of what the drawing paints, apart from where),
    // its size, radius and colour, so that the same shadow is blurred once.
    static void paint(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw,
                      const QColor& color, QPointF offset, double blurRadius, std::size_t silhouette);
};

}  // namespace kit::qt
