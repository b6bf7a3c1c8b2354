#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

#include "Eventually.h"
#include "PresenterTestSupport.h"
#include "appkit/Screen.h"
#include "appkit/WindowDelegate.h"
#include "qt/ScreenGeometry.h"
#include "foundation/NotificationCenter.h"

namespace kit::qt::testing {
namespace {

class Refusing : public WindowDelegate {
public:
    explicit Refusing(bool agrees) : agrees_(agrees) {}
    bool windowShouldClose(const Ref<Window>&) override { return agrees_; }

private:
    bool agrees_;
};

using WindowPresentationTest = PresenterTest;

TEST_F(WindowPresentationTest, OrderedInWindowIsATopLevelWidgetAtItsFrame) {
    auto window = make<Window>(Rect{100, 200, 320, 180});
    window->setTitle("Links");
    auto* widget = show(window);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isWindow());
    EXPECT_EQ(widget->windowTitle(), "Links");
    // The model's origin is the bottom left of the primary screen.
    int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    EXPECT_EQ(widget->geometry(), QRect(100, screenHeight - 200 - 180, 320, 180));
    EXPECT_EQ(presenter().windowForWidget(widget), window);

    window->setTitle("Inbox");
    window->orderOut();
    presenter().flushFrame();
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(presenter().widgetForWindow(window), nullptr);
}

// A panel hung below a tray icon that sits at the bottom right of the screen would open past
// both edges: it opens on the screen's free area instead, and the model knows where.
TEST_F(WindowPresentationTest, ABorderlessPanelPastTheScreensEdgesOpensOnTheScreen) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    auto panel = make<Window>(Rect{double(room.right() - 100), -150, 300, 200}, kWindowStyleMaskBorderless);
    auto* widget = show(panel);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(room.contains(widget->geometry())) << widget->geometry().x() << "," << widget->geometry().y();
    EXPECT_EQ(widget->geometry().size(), QSize(300, 200));
    EXPECT_EQ(ScreenGeometry::frameToScreen(panel->frame()), widget->geometry());
}

// Windows the model made without a place (at the screen's corner, some grown past the
// screen's bottom edge by their content) open centred on the screen, or on the window the
// person works in, always inside the screen's free area with room for the title bar; the
// model learns where.
TEST_F(WindowPresentationTest, AWindowTheModelDidNotPlaceOpensCentredInsideTheScreen) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        Rect frame;
    };
    for (const auto& [name, frame] : std::vector<Case>{
             {"small", {0, 0, 360, 150}},
             {"grown below the screen by its content", {0, -310, 560, 500}},
             {"taller than the screen", {0, 0, 400, double(room.height()) + 200}}}) {
        auto window = make<Window>(Rect{0, 0, frame.width(), 100});
        window->setContentSize(frame.size);  // grows keeping its top edge, as new content does
        ASSERT_FALSE(window->isPlaced()) << name;
        auto* widget = show(window);
        ASSERT_NE(widget, nullptr) << name;
        const QRect shown = widget->geometry();
        EXPECT_GE(shown.top(), room.top()) << name << ": the title bar is off the screen";
        EXPECT_GE(shown.left(), room.left()) << name;
        if (frame.height() <= room.height() - 40) {
            EXPECT_TRUE(room.contains(shown)) << name;
            EXPECT_LE(std::abs(shown.center().x() - room.center().x()), 1) << name;
        }
        EXPECT_EQ(ScreenGeometry::frameToScreen(window->frame()), shown) << name;
        window->orderOut();
        presenter().flushFrame();
    }
    // A window placed by the model keeps its place.
    auto placed = make<Window>(Rect{120, 140, 300, 200});
    EXPECT_EQ(show(placed)->geometry().topLeft(), ScreenGeometry::frameToScreen(placed->frame()).topLeft());
    // A second window opens centred on the active one.
    auto* active = presenter().widgetForWindow(placed);
    QApplication::setActiveWindow(active);
    auto child = make<Window>(Rect{0, 0, 200, 100});
    EXPECT_EQ(show(child)->geometry().center(), active->frameGeometry().center());
}

// A shown window that grows (its origin kept, as the sign-in window does when it asks for
// the password) keeps its top edge on the screen and grows downwards.
TEST_F(WindowPresentationTest, AShownWindowThatGrowsKeepsItsTopEdge) {
    auto window = make<Window>(Rect{200, 300, 360, 150});
    auto* widget = show(window);
    const int top = widget->geometry().top();
    Rect grown = window->frame();
    grown.size.height += 120;
    window->setFrame(grown, true, true);
    presenter().flushFrame();
    EXPECT_EQ(widget->geometry().top(), top);
    EXPECT_EQ(widget->height(), 270);
    EXPECT_EQ(ScreenGeometry::frameToScreen(window->frame()), widget->geometry());
    Rect shrunk = window->frame();
    shrunk.size.height -= 120;
    window->setFrame(shrunk, true);
    presenter().flushFrame();
    EXPECT_EQ(widget->geometry().top(), top);
    EXPECT_EQ(widget->height(), 150);
}

// A resizable window cannot be made smaller than its content's minimum size; one that is
// not resizable keeps its size.
TEST_F(WindowPresentationTest, TheWindowsMinimumSizeBoundsTheUsersResize) {
    auto window = make<Window>(Rect{100, 100, 360, 420});
    window->setContentMinSize({360, 420});
    auto* widget = show(window);
    EXPECT_EQ(widget->minimumSize(), QSize(360, 420 + (widget->height() - 420)));
    widget->resize(200, 150);
    presenter().flushFrame();
    EXPECT_GE(window->frame().width(), 360);
    EXPECT_GE(window->frame().height(), 420);
    auto fixed = make<Window>(Rect{100, 100, 300, 200}, kWindowStyleMaskTitled | kWindowStyleMaskClosable);
    auto* fixedWidget = show(fixed);
    EXPECT_EQ(fixedWidget->minimumSize(), fixedWidget->maximumSize());
}

TEST_F(WindowPresentationTest, CloseButtonGoesThroughTheDelegate) {
    for (bool agrees : {false, true}) {
        auto window = make<Window>();
        auto delegate = std::make_shared<Refusing>(agrees);
        window->setDelegate(delegate);
        auto* widget = show(window);
        widget->close();
        presenter().flushFrame();
        EXPECT_EQ(window->isVisible(), !agrees) << "delegate agrees: " << agrees;
        EXPECT_EQ(widget->isVisible(), !agrees);
        window->orderOut();
    }
}

TEST_F(WindowPresentationTest, UserResizeRunsTheModelsAutoresizing) {
    auto window = make<Window>(Rect{0, 0, 400, 300});
    auto content = make<View>(Rect{0, 0, 400, 300});
    auto stretching = make<View>(Rect{10, 10, 380, 20});
    stretching->setAutoresizingMask(kViewWidthSizable);
    content->addSubview(stretching);
    window->setContentView(content);
    auto* widget = show(window);
    widget->resize(500, 350);
    EXPECT_EQ(window->frame().size, (Size{500, 350}));
    EXPECT_EQ(stretching->frame().width(), 480);
    // The subview stays 10 points above the bottom edge, which is 280 points below the top.
    EXPECT_EQ(presenter().rectInWidget(stretching), QRect(10, 350 - 30, 480, 20));
}

TEST_F(WindowPresentationTest, QtActivationMakesTheKeyWindow) {
    auto first = make<Window>();
    auto second = make<Window>();
    show(first);
    auto* secondWidget = show(second);
    first->makeKeyWindow();
    QApplication::setActiveWindow(secondWidget);
    pump();
    EXPECT_TRUE(second->isKeyWindow());
}

TEST_F(WindowPresentationTest, TurningToAnotherProgramResignsTheKeyWindow) {
    auto window = make<Window>();
    auto* widget = show(window);
    QApplication::setActiveWindow(widget);
    pump();
    ASSERT_TRUE(window->isKeyWindow());
    int resigned = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        kWindowDidResignKeyNotification, window.get(), [&](const Notification&) { ++resigned; });
    QApplication::setActiveWindow(nullptr);
    pump();
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), nullptr);
    EXPECT_EQ(resigned, 1);
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(WindowPresentationTest, SheetIsAWindowModalChildOfItsParent) {
    auto parent = make<Window>(Rect{0, 0, 500, 400});
    auto sheet = make<Window>(Rect{0, 0, 300, 120});
    auto* parentWidget = show(parent);
    parent->beginSheet(sheet);
    presenter().flushFrame();
    auto* sheetWidget = presenter().widgetForWindow(sheet);
    ASSERT_NE(sheetWidget, nullptr);
    EXPECT_EQ(sheetWidget->parentWidget(), parentWidget);
    EXPECT_EQ(sheetWidget->windowModality(), Qt::WindowModal);
    parent->endSheet(sheet);
}

TEST_F(WindowPresentationTest, GeometryObserverHearsOfMovesAndHiding) {
    auto window = make<Window>(Rect{0, 0, 300, 200});
    auto content = make<View>(Rect{0, 0, 300, 200});
    auto field = make<View>(Rect{20, 20, 100, 22});
    content->addSubview(field);
    window->setContentView(content);
    show(window);
    int calls = 0;
    int id = presenter().addGeometryObserver(field, [&] { ++calls; });
    presenter().flushFrame();
    EXPECT_EQ(calls, 0);
    field->setFrameOrigin({40, 20});
    presenter().flushFrame();
    EXPECT_EQ(calls, 1);
    field->setHidden(true);
    presenter().flushFrame();
    EXPECT_EQ(calls, 2);
    presenter().removeGeometryObserver(id);
}

TEST_F(WindowPresentationTest, ScreensAddedRemovedOrResizedWhileRunningReachTheModel) {
    auto* screen = QGuiApplication::primaryScreen();
    const struct {
        const char* change;
        std::function<void()> tell;
    } changes[] = {
        {"resized", [&] { emit screen->geometryChanged(screen->geometry()); }},
        {"free area changed", [&] { emit screen->availableGeometryChanged(screen->availableGeometry()); }},
        {"added", [&] { emit qGuiApp->screenAdded(screen); }},
        {"removed", [&] { emit qGuiApp->screenRemoved(screen); }},
        {"primary changed", [&] { emit qGuiApp->primaryScreenChanged(screen); }},
    };
    for (const auto& change : changes) {
        Screen::setScreens({make<Screen>(Rect{0, 0, 10, 10}, Rect{0, 0, 10, 10}, 1.0, "stale")});
        change.tell();
        pump(20);
        EXPECT_EQ(Screen::mainScreen()->localizedName(), screen->name().toStdString()) << change.change;
        EXPECT_EQ(Screen::mainScreen()->frame().width(), screen->geometry().width()) << change.change;
    }
}

TEST_F(WindowPresentationTest, AKeyWindowOrderedFrontComesForwardFromBehindAnotherProgram) {
    auto window = make<Window>(Rect{100, 100, 240, 160});
    auto* widget = show(window);
    ASSERT_TRUE(eventually([&] { pump(5); return QApplication::activeWindow() == widget; }, std::chrono::seconds(10)));
    // Another program's window takes the screen; ours stays key within the program.
    QWidget other;
    other.setGeometry(120, 120, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(eventually([&] { pump(5); return QApplication::activeWindow() == &other; }, std::chrono::seconds(10)));
    ASSERT_TRUE(window->isKeyWindow());

    window->makeKeyAndOrderFront();  // a notification of the program was clicked
    EXPECT_TRUE(eventually([&] { pump(5); return QApplication::activeWindow() == widget; }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace kit::qt::testing
