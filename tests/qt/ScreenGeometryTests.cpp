#include <QGuiApplication>
#include <QScreen>

#include "PresenterTestSupport.h"
#include "appkit/Screen.h"
#include "qt/ScreenGeometry.h"

namespace kit::qt::testing {
namespace {

using ScreenGeometryTest = PresenterTest;

// Run with the two screens of offscreen-two-screens.json, neither of which starts at the top
// of the desktop: "upper" at (0, 200), 1200 by 600, and "lower" at (300, 800), 1000 by 700.
TEST_F(ScreenGeometryTest, FramesMapThroughTheDesktopWhateverScreenIsThePrimaryOne) {
    if (QGuiApplication::screens().size() < 2) {
        GTEST_SKIP() << "runs on a desktop of two screens (test_kit_qt_two_screens)";
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    QScreen* other = QGuiApplication::screens().at(QGuiApplication::screens().at(0) == primary ? 1 : 0);
    ScreenGeometry::installScreens();
    const auto& screens = Screen::screens();
    ASSERT_EQ(screens.size(), 2u);
    // The model's origin is the primary screen's bottom-left corner, y upwards.
    const QRect p = primary->geometry();
    const QRect o = other->geometry();
    EXPECT_EQ(screens[0]->frame(), Rect(0, 0, p.width(), p.height()));
    EXPECT_EQ(screens[1]->frame(), Rect(o.x() - p.x(), p.bottom() - o.bottom(), o.width(), o.height()));

    // A window in the middle of each screen, as the model places it, shows there.
    for (QScreen* screen : {primary, other}) {
        const QRect g = screen->geometry();
        const Rect frame(g.center().x() - 150 - p.x(), (p.y() + p.height()) - (g.center().y() + 100), 300, 200);
        const QRect mapped = ScreenGeometry::frameToScreen(frame);
        EXPECT_EQ(mapped, QRect(g.center().x() - 150, g.center().y() - 100, 300, 200)) << screen->name().toStdString();
        EXPECT_EQ(QGuiApplication::screenAt(mapped.center()), screen) << screen->name().toStdString();
        EXPECT_EQ(ScreenGeometry::frameFromScreen(mapped), frame) << screen->name().toStdString();
    }
}

}  // namespace
}  // namespace kit::qt::testing
