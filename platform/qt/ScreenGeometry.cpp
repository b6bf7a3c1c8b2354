/*
 * Flips y between the two systems by measuring from one origin: modelOrigin for screens and window
 * frames, the content height for points and rectangles inside a window. The screen conversions ask
 * Qt for the primary screen at each call, so they follow a change of it.
 */
#include "qt/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include "appkit/Screen.h"

namespace kit::qt {
namespace {

// The model's origin in Qt's coordinates: the bottom-left corner of the primary screen,
// wherever that screen lies on the desktop (other screens may sit above or left of it).
QPointF modelOrigin() {
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        // Not geometry.bottom(), which QRect puts one pixel higher, at y + height - 1.
        return QPointF(geometry.x(), geometry.y() + geometry.height());
    }
    return QPointF(0, Screen::mainScreen() ? Screen::mainScreen()->frame().height() : 0);
}

}  // namespace

void ScreenGeometry::installScreens() {
    std::vector<Ref<Screen>> screens;
    auto* primary = QGuiApplication::primaryScreen();
    auto qtScreens = QGuiApplication::screens();
    if (primary) {
        qtScreens.removeAll(primary);
        qtScreens.prepend(primary);
    }
    for (auto* screen : qtScreens) {
        screens.push_back(make<Screen>(frameFromScreen(screen->geometry()), frameFromScreen(screen->availableGeometry()),
                                       screen->devicePixelRatio(), screen->name().toStdString()));
    }
    // With no Qt screens the model keeps the ones it has.
    if (!screens.empty()) {
        Screen::setScreens(std::move(screens));
    }
}

QRect ScreenGeometry::frameToScreen(const Rect& frame) {
    Rect r = frame.standardized();
    const QPointF origin = modelOrigin();
    // On a primary screen 1080 high at (0, 0), a frame at y 200 and 400 high gets its top at 1080
    // - 600 = 480.
    return QRectF(origin.x() + r.minX(), origin.y() - r.maxY(), r.width(), r.height()).toRect();
}

Rect ScreenGeometry::frameFromScreen(const QRect& rect) {
    const QPointF origin = modelOrigin();
    return Rect(rect.x() - origin.x(), origin.y() - (rect.y() + rect.height()), rect.width(), rect.height());
}

QRectF ScreenGeometry::windowRectToWidget(const Rect& rect, double contentHeight) {
    Rect r = rect.standardized();
    return QRectF(r.minX(), contentHeight - r.maxY(), r.width(), r.height());
}

Point ScreenGeometry::widgetPointToWindow(QPointF point, double contentHeight) {
    return {point.x(), contentHeight - point.y()};
}

}  // namespace kit::qt
