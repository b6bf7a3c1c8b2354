/*
 * Opens the mail compose window with a stand-alone extension handler and checks the placement of
 * the message window and the extension's panel window, and how a session ends. The handler
 * supplies the panel's view and logs the session's callbacks, so a test can compare both with what
 * the window did. Frames are checked in the kit's coordinates, where y grows upward, and once more
 * in Qt's after a flushed frame.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "OffscreenPresenter.h"
#include "ScopedTemporaryHome.h"
#include "VantoraMail/MailComposeWindow.h"
#include "appkit/Application.h"
#include "appkit/Screen.h"
#include "appkit/TextField.h"
#include "services/ExtensionViewController.h"

namespace {

// An extension whose panel is a view of a given size, and which records its session's life.
class RecordingHandler : public kit::ComposeSessionHandler {
public:
    void mailComposeSessionDidBegin(const kit::Ref<kit::ComposeSession>&) override { calls.push_back("began"); }
    void mailComposeSessionDidEnd(const kit::Ref<kit::ComposeSession>&) override { calls.push_back("ended"); }
    kit::Ref<kit::ExtensionViewController> viewControllerForSession(const kit::Ref<kit::ComposeSession>&) override {
        panel = kit::make<kit::ExtensionViewController>();
        // The view's 360 by 180 is the panel's starting size; the growth test later sets the panel
        // window's height itself.
        panel->setView(kit::make<kit::View>(kit::Rect{0, 0, 360, 180}));
        return panel;
    }
    std::vector<std::string> calls;
    // Kept after it is handed out, so that a test can ask which window the panel's view landed in.
    kit::Ref<kit::ExtensionViewController> panel;
};

// Mail's compose window on Qt's offscreen platform.
class MailComposeWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OffscreenPresenter::start(); }
    void TearDown() override {
        for (const auto& window : kit::Window::windows()) {
            window->orderOut();
        }
        kit::Application::setShared(nullptr);
    }
    // Touching edges count as inside, so a window that fills the area exactly passes.
    static bool inside(const kit::Rect& frame, const kit::Rect& area) {
        return frame.minX() >= area.minX() && frame.maxX() <= area.maxX() && frame.minY() >= area.minY() &&
               frame.maxY() <= area.maxY();
    }
    // The widget's frame on the screen, its window manager's frame included where it has one.
    static QRect shownFrame(const kit::Ref<kit::Window>& window) {
        auto* widget = kit::qt::QtPresenter::shared()->widgetForWindow(window);
        // Without a widget the rectangle is null, which no screen contains, so the check on the
        // screen fails instead of passing by accident.
        return widget ? widget->frameGeometry() : QRect();
    }

    ScopedTemporaryHome home_;
    kit::Ref<RecordingHandler> handler = kit::make<RecordingHandler>();
};

TEST_F(MailComposeWindowTest, TheMessagesFieldsShowBesideThePanelInTheMiddleOfTheScreen) {
    auto composed = std::make_shared<MailComposeWindow>(kit::make<kit::ComposeSession>(), handler);
    ASSERT_TRUE(composed->open());
    EXPECT_EQ(handler->calls, std::vector<std::string>{"began"});
    auto window = composed->window();
    EXPECT_EQ(window->title(), "New Message");
    // The fields have different types, so each is converted to a plain view to go through one
    // loop.
    for (const kit::Ref<kit::View>& field :
         {kit::Ref<kit::View>(composed->toField()), kit::Ref<kit::View>(composed->subjectField()),
          kit::Ref<kit::View>(composed->messageView())}) {
        ASSERT_TRUE(field);
        EXPECT_EQ(field->window(), window) << "Mail's window holds the message's fields";
    }
    EXPECT_EQ(handler->panel->view()->window(), composed->panelWindow()) << "the panel has a window of its own";
    EXPECT_EQ(composed->panelWindow()->title(), "Vantora");
    EXPECT_TRUE(window->isKeyWindow());

    const kit::Rect area = kit::Screen::mainScreen()->visibleFrame();
    EXPECT_TRUE(inside(window->frame(), area));
    EXPECT_TRUE(inside(composed->panelWindow()->frame(), area));
    // Centred together: side by side where the screen is wide enough for both.
    const kit::Rect panel = composed->panelWindow()->frame();
    EXPECT_TRUE(window->isPlaced());
    EXPECT_GT(window->frame().minY(), area.minY()) << "not in the screen's corner";
    EXPECT_NEAR(window->frame().midY(), area.midY(), 20);
    // On a narrower screen the two windows cannot stand side by side, so these checks apply only
    // where both widths and the gap fit.
    if (window->frame().width() + MailComposeWindow::kPanelGap + panel.width() <= area.width()) {
        EXPECT_LE(window->frame().maxX(), panel.minX()) << "side by side";
        // The left margin of the message window must equal the panel's right margin: with 100
        // points free on the left, 98 to 102 on the right pass.
        EXPECT_NEAR(window->frame().minX() - area.minX(), area.maxX() - panel.maxX(), 2) << "centred together";
    }
    // With y growing upward, maxY is the top edge; the windows may differ in height and still line
    // up there.
    EXPECT_DOUBLE_EQ(window->frame().maxY(), panel.maxY()) << "their tops level";
}

TEST_F(MailComposeWindowTest, ThePanelsWindowStaysInsideTheScreenAsThePanelGrows) {
    auto composed = std::make_shared<MailComposeWindow>(kit::make<kit::ComposeSession>(), handler);
    ASSERT_TRUE(composed->open());
    auto panelWindow = composed->panelWindow();
    const kit::Rect area = kit::Screen::mainScreen()->visibleFrame();
    // The panel's views size its window as the extension's segues do: the origin kept.
    for (const double height : {area.height() - 40, 420.0, area.height() + 13}) {
        SCOPED_TRACE(height);
        const kit::Rect before = panelWindow->frame();
        // A kept origin makes the window grow upward: on an area from 0 to 800, an origin at 300
        // and a height of 760 would put the top at 1060, so the window has to move down to 40 or
        // lower.
        panelWindow->setFrame({before.origin, {before.width(), height}}, true);
        const kit::Rect after = panelWindow->frame();
        // The height is taken as asked even when it exceeds the area; only the position may be
        // corrected.
        EXPECT_DOUBLE_EQ(after.height(), height);
        if (height <= area.height()) {
            EXPECT_TRUE(inside(after, area));
        } else {
            EXPECT_LE(after.maxY(), area.maxY()) << "too tall: its title stays on the screen";
        }
    }
    // Back to a size meant to fit, since the too tall window of the last round could not lie
    // wholly on the screen.
    panelWindow->setFrame({panelWindow->frame().origin, {360, 420}}, true);
    kit::qt::QtPresenter::shared()->flushFrame();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Returns an assertion result instead of a bool, so that a failure prints the rectangle and
    // the screen's size.
    const auto onScreen = [&](const QRect& shown) {
        return screen.contains(shown) ? ::testing::AssertionSuccess()
                                      : ::testing::AssertionFailure()
                                            << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height() << " outside " << screen.width() << "x" << screen.height();
    };
    EXPECT_TRUE(onScreen(shownFrame(panelWindow))) << "on the screen as well";
    EXPECT_TRUE(onScreen(shownFrame(composed->window())));
}

TEST_F(MailComposeWindowTest, ClosingTheComposeWindowEndsTheSessionAndTakesThePanelAlong) {
    auto composed = std::make_shared<MailComposeWindow>(kit::make<kit::ComposeSession>(), handler);
    ASSERT_TRUE(composed->open());
    // Closes through the window, as its close button would, so the session has to end without a
    // direct call to the handler.
    composed->window()->performClose(nullptr);
    EXPECT_FALSE(composed->isOpen());
    // Comparing the whole list also catches an end that is reported twice or a session that begins
    // again.
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_FALSE(composed->panelWindow()->isVisible());
}

}  // namespace
