/*
 * Stops and starts the presenter twice and checks on both sides of each change who serves the
 * field editor, the clipboard, web views, alerts and accessibility. While it is stopped, the model
 * has to manage alone; while it runs, the Qt pieces must answer. The second round shows that a
 * stop also removes what a restart has put in place.
 */
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <optional>

#include "PresenterTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/FieldEditorHost.h"
#include "appkit/Pasteboard.h"
#include "qt/QtFieldEditor.h"
#include "qt/accessibility/AccessibleWindow.h"
#include "services/WebView.h"

namespace kit::qt::testing {
namespace {

// The presenter's platform pieces are in the model exactly while it runs: a stopped presenter
// leaves nothing of them behind, and one started again puts every one of them back.
class PlatformPiecesTest : public PresenterTest {
protected:
    void TearDown() override {
        restartPresenter();  // as the other tests expect it
        PresenterTest::TearDown();
    }
    // Searches the application's top-level widgets, as the alert gives the test no pointer to its
    // box. Hidden boxes are passed over, so null means that no box is on the screen.
    static QMessageBox* shownBox() {
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
    // The order of the buttons fixes the answers: "Replace" is the first button's response and
    // "Cancel" the second's.
    static Ref<Alert> question() {
        auto alert = make<Alert>();
        alert->setMessageText("Replace the file?");
        alert->addButtonWithTitle("Replace");
        alert->addButtonWithTitle("Cancel");
        return alert;
    }
    // Loads a page in a web view made now.
    static void loadPageInNewWebView() {
        make<WebView>()->loadHTMLString("<p>page</p>", *URL::URLWithString("https://files.example.com/"));
    }

    Ref<Pasteboard> board = Pasteboard::generalPasteboard();
    QClipboard* clipboard = QGuiApplication::clipboard();
};

TEST_F(PlatformPiecesTest, AStoppedPresenterGivesEveryPieceBackAndAStartedOnePutsThemInPlaceAgain) {
    int enginesMade = 0;
    // Counts the requests and hands back no engine, so the test needs no real web engine.
    auto countingEngine = [&enginesMade](const Ref<WebView>&) -> std::unique_ptr<WebViewEngine> {
        ++enginesMade;
        return nullptr;
    };
    auto window = make<Window>(Rect{100, 100, 320, 200});
    // The engine count follows the round: it is round - 1 while the presenter is stopped and round
    // once a page has been loaded with it running.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QtPresenter::stop();
        EXPECT_EQ(FieldEditorHost::current(), nullptr);
        // Set directly on Qt's clipboard, so a pasteboard that still wrote through would replace
        // "system" with "model".
        clipboard->setText("system");
        board->clearContents();
        board->setString("model", kPasteboardTypeString);
        EXPECT_EQ(clipboard->text(), "system") << "the pasteboard still writes to the clipboard";
        loadPageInNewWebView();
        EXPECT_EQ(enginesMade, round - 1) << "a web view made after the stop got the engine";
        auto alert = question();
        std::optional<ModalResponse> answer;
        alert->beginSheetModalForWindow(window, [&](ModalResponse response) { answer = response; });
        pump(20);
        EXPECT_EQ(answer, kAlertFirstButtonReturn) << "the alert was not left to the model's own answer";
        EXPECT_EQ(shownBox(), nullptr);

        // The application name given here is the title expected on the message box below, and the
        // engine factory has to be passed again at each start.
        startPresenter({.applicationName = "Vantora Test", .webEngine = countingEngine});
        ASSERT_NE(QtFieldEditor::shared(), nullptr);
        EXPECT_EQ(FieldEditorHost::current(), QtFieldEditor::shared());
        board->clearContents();
        board->setString("model", kPasteboardTypeString);
        EXPECT_EQ(clipboard->text(), "model") << "the pasteboard does not write to the clipboard";
        loadPageInNewWebView();
        EXPECT_EQ(enginesMade, round) << "a web view made while the presenter runs got no engine";
        QWidget* widget = show(window);
        ASSERT_NE(widget, nullptr);
        EXPECT_NE(dynamic_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(widget)), nullptr)
            << "the window's widget is not described as the model's window";
        // Cleared, because it still holds the answer from the stopped half and the wait below
        // would end at once.
        answer.reset();
        alert = question();
        alert->beginSheetModalForWindow(window, [&](ModalResponse response) { answer = response; });
        ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() != nullptr; }, 2000));
        EXPECT_EQ(shownBox()->windowTitle(), "Vantora Test");
        // Rejecting the box, as Escape does, must come back as "Cancel", the second button. That
        // differs from the first button's response given without a presenter.
        shownBox()->reject();
        EXPECT_TRUE(QTest::qWaitFor([&] { pump(5); return answer.has_value(); }, 2000));
        EXPECT_EQ(answer, kAlertSecondButtonReturn);
        // Takes the window off the screen and lets the presenter act on it before the next round
        // stops the presenter.
        window->orderOut();
        presenter().flushFrame();
    }
}

}  // namespace
}  // namespace kit::qt::testing
