#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Desktop/MenuBar/VNTMainPanelScene.h"
#include "Desktop/MenuBar/VNTMainPanelWindowController.h"
#include "OffscreenPresenter.h"
#include "ScopedTemporaryHome.h"
#include "VantoraDesktop/StatusImages.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/StatusBar.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/NotificationCenter.h"
#include "qt/QtStatusItemPresenter.h"
#include "qt/ScreenGeometry.h"

namespace {

constexpr const char* kBundle = "com.vantora.tests.menubar";
constexpr const char* kStoryboard = "Main";

// The desktop client's menu-bar panel from its interface file, with its status item in the
// tray of the presenter on Qt's offscreen platform; a click toggles the panel, as the
// application sets it.
class MenuBarTrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OffscreenPresenter::start(); }
    void SetUp() override {
        StatusImages::registerImages();
        VNTMainPanelScene::registerScene(kBundle, kStoryboard);
        VNTPreferences::shared()->setAvailability(VNTPreferences::kAvailabilityMenuBar |
                                                  VNTPreferences::kAvailabilityDock);
        controller = std::dynamic_pointer_cast<VNTMainPanelWindowController>(
            kit::Storyboard::storyboardWithName(kStoryboard, kBundle)
                ->instantiateControllerWithIdentifier(VNTMainPanelScene::kSceneIdentifier));
        ASSERT_TRUE(controller);
        controller->window();
        kit::WeakRef<VNTMainPanelWindowController> weak = controller;
        controller->statusItemView()->setClick([weak] {
            if (auto panel = weak.lock()) {
                panel->toggleVisibility();
            }
        });
        controller->addIconToMenubar();
        tray().sync();
    }
    void TearDown() override {
        controller.reset();
        tray().sync();
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        kit::Storyboard::unregisterStoryboard(kBundle, kStoryboard);
        kit::Application::setShared(nullptr);
    }

    static kit::qt::QtStatusItemPresenter& tray() { return *kit::qt::QtStatusItemPresenter::shared(); }
    // The colour of the tray icon at a point of its picture (top-left origin).
    QColor iconAt(int x, int y) {
        auto* icon = tray().trayIcon(controller->statusItem());
        return icon ? icon->icon().pixmap(24, 24).toImage().pixelColor(x, y) : QColor();
    }
    // Where the panel ends its opening, on the screen in Qt's coordinates, and how long it takes.
    std::pair<QRect, double> panelOpening() {
        const auto& changes = controller->window()->animatedChanges();
        auto last = std::find_if(changes.rbegin(), changes.rend(), [](const auto& c) { return c.key == "frame"; });
        return last == changes.rend()
                   ? std::pair<QRect, double>{}
                   : std::pair{kit::qt::ScreenGeometry::frameToScreen(last->frame), last->duration};
    }

    ScopedTemporaryHome home_;
    kit::Ref<VNTMainPanelWindowController> controller;
};

TEST_F(MenuBarTrayTest, AClickOnTheTrayIconOpensThePanelBelowItAndShiftOpensItSlowly) {
    struct Case {
        const char* name;
        QRect icon;
        QPoint pointer;
        Qt::KeyboardModifiers modifiers;
        int top;
        int centreX;
        double duration;
    };
    for (const Case& c : {Case{"at the icon", QRect(300, 0, 22, 22), QPoint(), Qt::NoModifier, 22, 311, 0.1},
                          Case{"at the pointer", QRect(), QPoint(200, 30), Qt::ShiftModifier, 30, 200, 1.0}}) {
        SCOPED_TRACE(c.name);
        tray().click(controller->statusItem(), c.icon, c.pointer, c.modifiers);
        ASSERT_TRUE(controller->isVisible());
        const auto [frame, duration] = panelOpening();
        EXPECT_EQ(frame.top(), c.top);
        EXPECT_NEAR(frame.center().x(), c.centreX, 1);
        EXPECT_DOUBLE_EQ(duration, c.duration);
        // A second click closes it.
        tray().click(controller->statusItem(), c.icon, c.pointer, Qt::NoModifier);
        EXPECT_FALSE(controller->isVisible());
    }
}

TEST_F(MenuBarTrayTest, TheIconsDotFollowsReachabilityAndThePreferenceShowsOrHidesTheIcon) {
    // The dot in the item's top right corner.
    for (bool reachable : {true, false, true}) {
        SCOPED_TRACE(reachable);
        kit::NotificationCenter::defaultCenter().post(VNTClientNetworkReachabilityChangedNotification, nullptr,
                                                      {{VNTClientNetworkReachableKey, reachable}});
        tray().sync();
        const QColor dot = iconAt(24 - 3, 3);
        EXPECT_EQ(dot.green() > dot.red(), reachable) << dot.name().toStdString();
    }

    auto item = controller->statusItem();
    VNTPreferences::shared()->setAvailability(VNTPreferences::kAvailabilityDock);
    tray().sync();
    EXPECT_EQ(tray().trayIcon(item), nullptr);
    VNTPreferences::shared()->setAvailability(VNTPreferences::kAvailabilityMenuBar);
    tray().sync();
    EXPECT_NE(tray().trayIcon(controller->statusItem()), nullptr);
}

// The status icon's glyph stays readable on the desktop's theme: dark on a light desktop,
// light on a dark one, switching as the person switches the theme.
TEST_F(MenuBarTrayTest, TheIconsGlyphFollowsTheDesktopsTheme) {
    const QPalette original = QApplication::palette();
    const auto glyphLightness = [&] {
        auto* icon = tray().trayIcon(controller->statusItem());
        const QImage picture = icon ? icon->icon().pixmap(24, 24).toImage() : QImage();
        int darkest = 255;
        int lightest = 0;
        for (int y = 8; y < picture.height(); ++y) {  // below the reachability dot
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (pixel.alpha() > 200) {
                    darkest = std::min(darkest, pixel.lightness());
                    lightest = std::max(lightest, pixel.lightness());
                }
            }
        }
        return std::pair{darkest, lightest};
    };
    // How many pixels of the icon, below the reachability dot, stand out on the tray colour.
    const auto contrastingPixels = [&](const QColor& background) {
        auto* icon = tray().trayIcon(controller->statusItem());
        QImage shown(24, 24, QImage::Format_ARGB32);
        shown.fill(background);
        QPainter painter(&shown);
        if (icon) {
            painter.drawPixmap(0, 0, icon->icon().pixmap(24, 24));
        }
        painter.end();
        int standing = 0;
        for (int y = 8; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                standing += std::abs(shown.pixelColor(x, y).lightness() - background.lightness()) > 100 ? 1 : 0;
            }
        }
        return standing;
    };
    for (bool dark : {true, false, true}) {
        SCOPED_TRACE(dark);
        QPalette palette = original;
        palette.setColor(QPalette::Window, dark ? QColor(40, 40, 40) : QColor(240, 240, 240));
        QApplication::setPalette(palette);
        tray().sync();
        const auto [darkest, lightest] = glyphLightness();
        if (dark) {
            EXPECT_GT(lightest, 200);
        } else {
            EXPECT_LT(darkest, 80);
        }
        // The tray's own background follows neither theme: the icon reads on a light and on a
        // dark tray alike.
        for (const QColor background :
             {QColor(Qt::white), QColor(235, 235, 235), QColor(Qt::black), QColor(45, 45, 45)}) {
            SCOPED_TRACE(background.name().toStdString());
            EXPECT_GT(contrastingPixels(background), 20);
        }
    }
    QApplication::setPalette(original);
    tray().sync();
}

}  // namespace
