#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <unistd.h>

#include "PresenterTestSupport.h"
#include "VirtualDisplay.h"
#include "appkit/GraphicsContext.h"

namespace kit::qt::testing {
namespace {

// Fills itself green, so that the screen shows whether it was painted.
class GreenView : public View {
public:
    using View::View;
    void drawRect(const Rect&) override {
        auto context = GraphicsContext::current();
        context->setFillColor(Color(0, 0.8, 0, 1));
        context->fillRect(bounds());
    }
};

// The view another window took while this one was away, given back (as the tray panel does
// with the main window's view).
void handBack(const Ref<Window>& window, const Ref<Window>& borrower) {
    auto view = window->contentView();
    borrower->setContentView(view);
    borrower->orderFront();
    QtPresenter::shared()->flushFrame();
    borrower->orderOut();
    borrower->setContentView(make<View>(Rect{0, 0, 100, 100}));
    window->setContentView(view);
    QtPresenter::shared()->flushFrame();
}

// A window minimised and restored by the window manager (openbox on a display of the test's
// own, driven with xdotool) shows its content again: the screen, not Qt's picture of it.
class RestoredWindowTest : public PresenterTest {
protected:
    static void SetUpTestSuite() {
        if (QtPresenter::shared() || QStandardPaths::findExecutable("openbox").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty()) {
            return;
        }
        display() = VirtualDisplay::startForQt();
        if (!display()) {
            return;
        }
        windowManager().start("openbox", {});
        windowManager().waitForStarted();
        ::usleep(500000);  // openbox takes the display before the first window maps
        PresenterTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        windowManager().kill();
        windowManager().waitForFinished();
    }
    static std::unique_ptr<VirtualDisplay>& display() {
        static std::unique_ptr<VirtualDisplay> shared;
        return shared;
    }
    static QProcess& windowManager() {
        static QProcess process;
        return process;
    }
    void SetUp() override {
        if (!display()) {
            GTEST_SKIP() << "no Xvfb, openbox or xdotool to run a desktop of the test's own";
        }
    }
    static bool pumpUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 300 && !condition(); ++i) {
            pump(10);
        }
        return condition();
    }
    static void xdotool(const QStringList& arguments) {
        QProcess::execute("xdotool", arguments);
    }
    // The share of green pixels in the middle of the widget, as the screen shows it.
    static double greenOnScreen(QWidget* widget) {
        const QRect area(widget->mapToGlobal(QPoint(20, 20)), QSize(widget->width() - 40, widget->height() - 40));
        QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .toImage();
        int green = 0;
        for (int y = 0; y < shown.height(); y += 4) {
            for (int x = 0; x < shown.width(); x += 4) {
                QColor c = shown.pixelColor(x, y);
                green += c.green() > 150 && c.red() < 60 && c.blue() < 60;
            }
        }
        const int samples = ((shown.height() + 3) / 4) * ((shown.width() + 3) / 4);
        return samples ? double(green) / samples : 0;
    }
};

TEST_F(RestoredWindowTest, AWindowRestoredByTheWindowManagerIsPaintedAgain) {
    auto window = make<Window>(Rect{200, 200, 320, 200},
                               kWindowStyleMaskTitled | kWindowStyleMaskClosable | kWindowStyleMaskMiniaturizable);
    window->setContentView(make<GreenView>(Rect{0, 0, 320, 200}));
    QWidget* widget = show(window);
    ASSERT_TRUE(widget);
    ASSERT_TRUE(pumpUntil([&] { return widget->windowHandle()->isExposed(); }));
    ASSERT_TRUE(pumpUntil([&] { return greenOnScreen(widget) > 0.9; })) << "painted as it showed";
    const QString id = QString::number(widget->winId());
    for (int round = 0; round < 2; ++round) {
        xdotool({"windowminimize", id});
        ASSERT_TRUE(pumpUntil([&] { return !widget->windowHandle()->isExposed(); })) << "round " << round;
        pump(200);
        if (round == 1) {
            handBack(window, make<Window>(Rect{600, 200, 320, 200}));
        }
        xdotool({"windowactivate", id});
        ASSERT_TRUE(pumpUntil([&] { return widget->windowHandle()->isExposed(); })) << "round " << round;
        EXPECT_TRUE(pumpUntil([&] { return greenOnScreen(widget) > 0.9; }))
            << "round " << round << ": " << greenOnScreen(widget) << " of the restored window is green";
    }
}

}  // namespace
}  // namespace kit::qt::testing
