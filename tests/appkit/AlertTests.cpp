/*
 * Runs alerts and file panels without a user by scripting their answers. A provider set on the
 * class is asked when a dialog runs; it may give a response or leave the dialog open, and without
 * a provider a default applies. The tests cover modal runs, a sheet answered by pressing its
 * buttons, and a panel that is reused.
 */
#include <optional>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/Button.h"
#include "appkit/OpenPanel.h"

using namespace kit;
using kit::testing::drainMainLoop;
using kit::testing::InterfaceTest;

namespace {

class AlertTest : public InterfaceTest {
protected:
    // The providers are static and may capture locals of a finished test by reference. They are
    // removed before the base class closes windows and drains the run loop, so that nothing calls
    // them then.
    void TearDown() override {
        Alert::setAnswerProvider(nullptr);
        SavePanel::setAnswerProvider(nullptr);
        InterfaceTest::TearDown();
    }
    // The order of adding sets the indices: Restart is button 0 and Cancel is button 1.
    static Ref<Alert> question() {
        auto alert = make<Alert>();
        alert->setMessageText("Restart required");
        alert->addButtonWithTitle("Restart");
        alert->addButtonWithTitle("Cancel");
        return alert;
    }
};

TEST_F(AlertTest, ScriptedAnswerEndsTheModalRun) {
    std::vector<std::string> asked;
    Alert::setAnswerProvider([&](const Ref<Alert>& alert) -> std::optional<ModalResponse> {
        asked.push_back(alert->messageText());
        return kAlertSecondButtonReturn;
    });
    auto alert = question();
    EXPECT_EQ(alert->runModal(), kAlertSecondButtonReturn);
    EXPECT_EQ(asked, std::vector<std::string>{"Restart required"});
    EXPECT_FALSE(alert->window()->isVisible());
    // The first button answers to Return and the one titled Cancel to Escape, though the test
    // assigned neither key.
    EXPECT_EQ(alert->buttons()[0]->keyEquivalent(), "\r");
    EXPECT_EQ(alert->buttons()[1]->keyEquivalent(), "\x1b");
}

TEST_F(AlertTest, WithoutAScriptTheDefaultButtonAnswers) {
    auto alert = make<Alert>();
    // No button was added, so the alert supplies its own OK button, and the run returns the first
    // button's response.
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn);
    ASSERT_EQ(alert->buttons().size(), 1u);
    EXPECT_EQ(alert->buttons()[0]->title(), "OK");
}

TEST_F(AlertTest, SheetWaitsForTheUserAndCallsItsCompletionOnce) {
    // An empty answer leaves the sheet open, so that the button presses below decide.
    Alert::setAnswerProvider([](const Ref<Alert>&) -> std::optional<ModalResponse> { return std::nullopt; });
    auto window = make<Window>(Rect{0, 0, 300, 200});
    window->makeKeyAndOrderFront();
    std::vector<ModalResponse> answers;
    // Watches the alert without keeping it alive, so the later check proves that something else
    // holds it.
    WeakRef<Alert> weak;
    {
        auto alert = question();
        weak = alert;
        alert->beginSheetModalForWindow(window, [&](ModalResponse r) { answers.push_back(r); });
    }
    drainMainLoop();
    auto alert = weak.lock();
    ASSERT_NE(alert, nullptr);  // a shown alert is held though its caller let go
    EXPECT_EQ(window->attachedSheet(), alert->window());
    EXPECT_TRUE(answers.empty());
    alert->userPressButton(1);
    // A second press after the sheet has ended must not reach the completion again. The locked
    // reference keeps the alert alive for this call.
    alert->userPressButton(0);
    EXPECT_EQ(answers, std::vector<ModalResponse>{kAlertSecondButtonReturn});
    EXPECT_EQ(window->attachedSheet(), nullptr);
}

TEST_F(AlertTest, OpenPanelAnswersTheChosenURLsOrCancels) {
    auto chosen = URL::fileURLWithPath("/tmp/report.pdf");
    SavePanel::setAnswerProvider([&](const Ref<SavePanel>& panel) -> std::optional<SavePanel::Answer> {
        return SavePanel::Answer{kModalResponseOK, {chosen}};
    });
    auto panel = OpenPanel::openPanel();
    EXPECT_EQ(panel->runModal(), kModalResponseOK);
    EXPECT_EQ(panel->urls(), std::vector<URL>{chosen});

    SavePanel::setAnswerProvider(nullptr);
    std::optional<ModalResponse> response;
    // The same panel runs again, now without a script. It must cancel and also drop the file
    // chosen in the first run.
    panel->beginWithCompletionHandler([&](ModalResponse r) { response = r; });
    drainMainLoop();
    EXPECT_EQ(response, kModalResponseCancel);
    EXPECT_TRUE(panel->urls().empty());
}

}  // namespace
