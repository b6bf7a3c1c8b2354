/*
 * Checks that an alert of the model appears as a QMessageBox and that a click, key or close in the
 * box comes back as the alert's response. A modal run blocks the test, so a PersonAtTheBox is set
 * up beforehand and acts from a timer while runModal waits. A sheet returns at once, so those
 * tests wait for the box, act on it and then wait for the completion. Since the box is found by
 * searching the visible top-level widgets, tests that show several alerts wait for one box to go
 * before they present the next.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../qtsupport/OpenedURLs.h"
#include "PresenterTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/Button.h"
#include "qt/QtAlertPresenter.h"

namespace kit::qt::testing {
namespace {

class AlertPresenterTest : public PresenterTest {
protected:
    static QMessageBox* shownBox() {
        // A box with a parent is still a window of its own, so sheets are found here too. Hidden
        // boxes are passed over, as a closed one can remain in Qt's list for a while.
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
    // Acts on the box once it shows, as a person would, from inside the alert's session.
    class PersonAtTheBox {
    public:
        // Must be constructed before runModal, which does not return until the alert is answered.
        // The object has to live until the box is answered, since its destruction ends the timer
        // and with it the search.
        explicit PersonAtTheBox(std::function<void(QMessageBox*)> act) {
            QObject::connect(&look_, &QTimer::timeout, [this, act = std::move(act)] {
                if (auto* box = shownBox()) {
                    // Stopped before acting, because an action may run the event loop itself, as
                    // QTest::qWait does, and another tick would then act a second time.
                    look_.stop();
                    act(box);
                }
            });
            look_.start(10);
        }

    private:
        QTimer look_;
    };
    // Compares the whole title and gives null when no button has it.
    static QAbstractButton* buttonTitled(QMessageBox* box, const QString& title) {
        for (auto* button : box->buttons()) {
            if (button->text() == title) {
                return button;
            }
        }
        return nullptr;
    }
    // The order of adding decides the responses: Delete answers kAlertFirstButtonReturn and Cancel
    // kAlertSecondButtonReturn.
    static Ref<Alert> deleteAlert() {
        auto alert = make<Alert>();
        alert->setMessageText("Delete the link?");
        alert->setInformativeText("People who have the link can no longer download the file.");
        alert->addButtonWithTitle("Delete");
        alert->addButtonWithTitle("Cancel");
        return alert;
    }
};

TEST_F(AlertPresenterTest, ASheetAnsweredInTheQtDialogReachesTheCompletion) {
    auto window = make<Window>(Rect{100, 100, 480, 300});
    QWidget* parent = show(window);
    auto alert = deleteAlert();
    std::optional<ModalResponse> answer;
    // Returns before the alert is answered; the completion writes to a local of the test, so the
    // test waits for it below.
    alert->beginSheetModalForWindow(window, [&](ModalResponse response) { answer = response; });
    // An assertion that ends the test, since the lines below would otherwise use a null box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox() != nullptr; }, 2000));
    QMessageBox* box = shownBox();
    EXPECT_EQ(box->parentWidget(), parent);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "Delete the link?");
    EXPECT_EQ(box->defaultButton(), buttonTitled(box, "Delete"));
    // The model's own panel of the alert gets no window on the screen.
    EXPECT_EQ(presenter().widgetForWindow(alert->window()), nullptr);
    saveScreenshot(box, "alert-sheet");

    QTest::mouseClick(buttonTitled(box, "Cancel"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
    EXPECT_EQ(*answer, kAlertSecondButtonReturn);
    EXPECT_FALSE(alert->isShown());
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
}

TEST_F(AlertPresenterTest, RunModalWaitsForTheUsersButtonAndTheSuppressionChoice) {
    auto alert = deleteAlert();
    alert->setShowsSuppressionButton(true);
    alert->setAlertStyle(AlertStyle::Critical);
    PersonAtTheBox person([](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        // Ticked before the key press, because Return answers the alert and ends the session.
        box->checkBox()->setChecked(true);
        QTest::keyClick(box, Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn);
    // Read after the run has ended, which shows that the tick in Qt's check box reached the
    // model's button.
    EXPECT_EQ(alert->suppressionButton()->state(), kControlStateValueOn);
}

// A box closed by its title bar, Alt+F4 or the window manager (all a close of the widget)
// answers its escape button: the Cancel button, else the last one.
struct ClosedBoxCase {
    const char* name;
    std::vector<std::string> titles;
    // The response stands for the position in titles: the first title answers
    // kAlertFirstButtonReturn, the second kAlertSecondButtonReturn.
    ModalResponse answer;
};

// In the second case Cancel stands between two others, so its expected answer is the second
// response and not that of Help, the last button. In the third no title is Cancel and the last of
// two buttons answers, which is again the second response.
const ClosedBoxCase kClosedBoxCases[] = {
    {"with Cancel", {"Upload", "Cancel"}, kAlertSecondButtonReturn},
    {"Cancel not last", {"Send Unencrypted", "Cancel", "Help"}, kAlertSecondButtonReturn},
    {"without Cancel", {"Restart Now", "Later"}, kAlertSecondButtonReturn},
    {"a single button", {"OK"}, kAlertFirstButtonReturn},
};

// Adds the buttons in the order of the titles, on which the expected answers in kClosedBoxCases
// rest.
Ref<Alert> alertWithButtons(const std::vector<std::string>& titles) {
    auto alert = make<Alert>();
    alert->setMessageText("Question");
    for (const auto& title : titles) {
        alert->addButtonWithTitle(title);
    }
    return alert;
}

TEST_F(AlertPresenterTest, ClosingTheBoxOfAModalAlertAnswersItsEscapeButton) {
    for (const auto& closed : kClosedBoxCases) {
        SCOPED_TRACE(closed.name);
        auto alert = alertWithButtons(closed.titles);
        // Closes the widget without pressing a button, so the response has to come from the box's
        // escape button.
        PersonAtTheBox person([](QMessageBox* box) { box->close(); });
        // A box that does not answer on its close would leave the session waiting for ever.
        QTimer::singleShot(5000, [] { Application::shared()->abortModal(); });
        EXPECT_EQ(alert->runModal(), closed.answer);
        // The box may outlast runModal for a moment; without this wait the next case's timer could
        // find the old box and close that one.
        EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
    }
}

TEST_F(AlertPresenterTest, ASheetClosedByItsTitleBarRunsItsCompletionAndLaterSheetsShow) {
    auto window = make<Window>(Rect{100, 100, 480, 300});
    QWidget* parent = show(window);
    for (const auto& closed : kClosedBoxCases) {
        SCOPED_TRACE(closed.name);
        std::optional<ModalResponse> answer;
        // No variable here holds the alert, so the case also relies on the presentation keeping it
        // alive until it is answered.
        alertWithButtons(closed.titles)->beginSheetModalForWindow(window, [&](ModalResponse response) {
            answer = response;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox() != nullptr; }, 2000));
        EXPECT_EQ(shownBox()->parentWidget(), parent);
        shownBox()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
        EXPECT_EQ(*answer, closed.answer);
        // The window must have let go of the sheet, as the next case attaches another one to the
        // same window.
        EXPECT_EQ(window->attachedSheet(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
    }
}

// Return presses the default button and Escape the escape button, each sent where the person's
// key goes (the box's focused button). A question that made Cancel its default answers Cancel
// to both keys: its other answer needs a click.
struct KeyCase {
    const char* name;
    bool cancelIsDefault;
    Qt::Key key;
    ModalResponse answer;
};

// Qt tells Return on the main keyboard from Enter on the keypad, so the Cancel default is tried
// with both. Cancel is the second button in each case, so making it the default changes which key
// reaches it but not its response.
const KeyCase kKeyCases[] = {
    {"Return, the first button default", false, Qt::Key_Return, kAlertFirstButtonReturn},
    {"Escape, the first button default", false, Qt::Key_Escape, kAlertSecondButtonReturn},
    {"Return, Cancel default", true, Qt::Key_Return, kAlertSecondButtonReturn},
    {"Enter, Cancel default", true, Qt::Key_Enter, kAlertSecondButtonReturn},
    {"Escape, Cancel default", true, Qt::Key_Escape, kAlertSecondButtonReturn},
};

TEST_F(AlertPresenterTest, ReturnAnswersTheDefaultButtonAndEscapeTheCancelButton) {
    for (const auto& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        auto alert = make<Alert>();
        alert->setMessageText("Send your password to \u201cvault.example\u201d without encryption?");
        alert->addButtonWithTitle("Send Unencrypted");
        // The button is kept because setDefaultButton takes the model's button, not its title.
        auto cancel = alert->addButtonWithTitle("Cancel");
        if (c.cancelIsDefault) {
            alert->setDefaultButton(cancel);
        }
        PersonAtTheBox person([&](QMessageBox* box) {
            auto* expected = buttonTitled(box, c.cancelIsDefault ? "Cancel" : "Send Unencrypted");
            EXPECT_EQ(box->defaultButton(), expected);
            EXPECT_EQ(box->escapeButton(), buttonTitled(box, "Cancel"));
            // Key events sent by QTest go straight to the widget named, so the focused one is
            // looked up first; the box itself stands in when nothing has the focus.
            QWidget* focused = box->focusWidget();
            QTest::keyClick(focused ? focused : box, c.key);
        });
        QTimer::singleShot(5000, [] { Application::shared()->abortModal(); });
        EXPECT_EQ(alert->runModal(), c.answer);
        EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
    }
}

// A server's text in an alert (an error's reason) shows as the text it is: markup in it makes
// no link, so a click on it opens no program.
TEST_F(AlertPresenterTest, AServersTextShowsAsItStandsAndAClickOnItOpensNothing) {
    // Created before the alert so that it is in place for the clicks; the schemes are those of the
    // two links below.
    OpenedURLs opened({"file", "https"});
    auto alert = make<Alert>();
    alert->setMessageText("<a href=\"file:///etc/passwd\">Open the report</a>");
    alert->setInformativeText("<a href=\"https://vault.example.invalid/\">vault.example</a>");
    alert->addButtonWithTitle("OK");
    PersonAtTheBox person([&](QMessageBox* box) {
        // Where the first word of each text is drawn, whether the label centres its lines or
        // starts at the top.
        for (auto* label : box->findChildren<QLabel*>()) {
            // The search also returns labels that are hidden or carry no text, which have nothing
            // to click on.
            if (!label->isVisible() || label->text().isEmpty()) {
                continue;
            }
            const auto area = label->contentsRect();
            const int x = area.left() + 10;
            for (const int y : {area.center().y(), area.top() + label->fontMetrics().height() / 2}) {
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
            }
        }
        // Gives anything the clicks have queued time to run before the alert is answered and its
        // box goes.
        QTest::qWait(100);
        // Clicking the text answers nothing, so the run is ended through the model; index 0 is the
        // OK button, hence the first response below.
        alert->userPressButton(0);
    });
    QTimer::singleShot(5000, [] { Application::shared()->abortModal(); });
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(opened.urls().isEmpty()) << opened.urls().front().toString().toStdString();
}

TEST_F(AlertPresenterTest, AnAlertAnsweredInCodeClosesItsBox) {
    auto alert = deleteAlert();
    auto window = make<Window>(Rect{100, 100, 480, 300});
    show(window);
    std::optional<ModalResponse> answer;
    alert->beginSheetModalForWindow(window, [&](ModalResponse response) { answer = response; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox() != nullptr; }, 2000));
    alert->userPressButton(0);
    // Checked without waiting, since the completion runs within userPressButton; the Qt box may
    // take until a later event to close. An answer still unset would compare unequal.
    EXPECT_EQ(answer, kAlertFirstButtonReturn);
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
}

TEST_F(AlertPresenterTest, DetailsThatRepeatTheMessageAreNotShownTwice) {
    auto alert = make<Alert>();
    alert->setMessageText("Host is unreachable: vault.example");
    alert->setInformativeText("Host is unreachable: vault.example");
    alert->addButtonWithTitle("OK");
    auto window = make<Window>(Rect{100, 100, 480, 300});
    show(window);
    alert->beginSheetModalForWindow(window, [](ModalResponse) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox() != nullptr; }, 2000));
    EXPECT_EQ(shownBox()->text(), "Host is unreachable: vault.example");
    // The informative text equals the message here, so it is left empty in the box while the
    // message still shows.
    EXPECT_EQ(shownBox()->informativeText(), "");
    alert->userPressButton(0);
    EXPECT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 2000));
}

}  // namespace
}  // namespace kit::qt::testing
