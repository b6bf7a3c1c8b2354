#include "qt/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include "appkit/Screen.h"

namespace kit::qt {
namespace {

// The height of the primary screen: the model's y axis starts at its bottom edge.
double primaryHeight() {
    auto* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : Screen::mainScreen() ? Screen::mainScreen()->frame().height() : 0;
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
    if (!screens.empty()) {
        Screen::setScreens(std::move(screens));
    }
}

QRect ScreenGeometry::frameToScreen(const Rect& frame) {
    Rect r = frame.standardized();
    return QRectF(r.minX(), primaryHeight() - r.maxY(), r.width(), r.height()).toRect();
}

Rect ScreenGeometry::frameFromScreen(const QRect& rect) {
    return Rect(rect.x(), primaryHeight() - (rect.y() + rect.height()), rect.width(), rect.height());
}

QRectF ScreenGeometry::windowRectToWidget(const Rect& rect, double contentHeight) {
    Rect r = rect.standardized();
    return QRectF(r.minX(), contentHeight - r.maxY(), r.width(), r.height());
}

Point ScreenGeometry::widgetPointToWindow(QPointF point, double contentHeight) {
    return {point.x(), contentHeight - point.y()};
}

}  // namespace kit::qt
