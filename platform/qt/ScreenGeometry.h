#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

#include "appkit/Rect.h"

namespace kit::qt {

// Converts between the model's coordinates (origin at the bottom-left corner of the primary
// screen, y upwards) and Qt's (the virtual desktop's, origin at its top left, y downwards),
// for screens, windows and points in a window. Screens above or left of the primary one
// have a model origin beyond its top or left of zero, as on the platform the model follows.
class ScreenGeometry {
public:
    // Tells the model the screens Qt knows, the primary one first.
    static void installScreens();
    // A window frame of the model as a Qt screen rectangle, and back.
    static QRect frameToScreen(const Rect& frame);
    static Rect frameFromScreen(const QRect& rect);
    // A rectangle in a window's coordinates as one in its widget (contentHeight is the
    // height of the window's content), and a widget point as a point in the window.
    static QRectF windowRectToWidget(const Rect& rect, double contentHeight);
    static Point widgetPointToWindow(QPointF point, double contentHeight);
};

}  // namespace kit::qt
