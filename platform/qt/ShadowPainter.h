#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <functional>

namespace kit::qt {

// Paints soft drop shadows: the silhouette of what a drawing paints, in the shadow's
// colour, moved by its offset and blurred by its radius, under the drawing itself.
class ShadowPainter {
public:
    // The drawing paints in the painter's coordinates within the area; the shadow goes
    // onto the painter with its clip and opacity.
    static void paint(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw,
                      const QColor& color, QPointF offset, double blurRadius);
};

}  // namespace kit::qt
