/*
 * Checks small helpers for controls, timers, value transformers, toolbar items, layouts and alert
 * sheets, mostly by letting callbacks append to a log and comparing its order. The action tests
 * put a proxy between a button and its target, so one click reaches two listeners in turn. Timing
 * tests move a manual clock, and the alert tests install an answer provider that replies to a
 * sheet in place of a user. That provider is shared by all alerts, so the fixture clears it after
 * each test.
 */
#include <any>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/Button.h"
#include "Utilities/ui/NSControlActionProxy.h"
#include "Utilities/ui/NSWindow+VantoraUtils.h"
#include "Utilities/ui/VNTCollectionCountTransformer.h"
#include "Utilities/ui/VNTDefferedEvent.h"
#include "Utilities/ui/VNTToolbarItem.h"
#include "Utilities/ui/VNTViewLayout.h"

using vnt::testing::drainMainLoop;

namespace {

// Records the actions it answers.
class Listener : public kit::Object, public kit::ActionTarget {
public:
    // The log is a plain pointer into the test's own vector, so the vector must outlive the
    // clicks. The name tells two listeners apart in one log.
    explicit Listener(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {
        registerAction("heard:", [this](const kit::Ref<kit::Object>&) { log_->push_back(name_ + " heard"); });
        registerAction("clicked:", [this](const kit::Ref<kit::Object>&) { log_->push_back(name_ + " clicked"); });
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// A view on the responder chain that answers an action meant for the chain.
class ChainView : public kit::View {
public:
    explicit ChainView(std::vector<std::string>* log) {
        registerAction("clicked:", [log](const kit::Ref<kit::Object>&) { log->push_back("chain clicked"); });
    }
    // Lets the window accept this view as first responder, which puts it where the search along
    // the chain begins.
    bool acceptsFirstResponder() const override { return true; }
};

using ActionProxyTest = vnt::testing::ManualClockTest;

// The proxy takes over the button's target and action and remembers the previous pair. On a click
// it first sends "heard:" to its own listener and then forwards the remembered action.
TEST_F(ActionProxyTest, ProxyHearsTheActionBeforeTheControlsTarget) {
    std::vector<std::string> log;
    auto owner = kit::make<Listener>(&log, "owner");
    auto second = kit::make<Listener>(&log, "second");
    auto button = kit::Button::buttonWithTitle("Clear", owner, "clicked:");
    auto proxy = NSControlActionProxy::controlActionProxyWithControl(button, second, "heard:");
    EXPECT_EQ(button->target(), proxy);
    EXPECT_EQ(button->action(), "onAction:");
    EXPECT_EQ(proxy->controlTarget(), owner);
    EXPECT_EQ(proxy->controlAction(), "clicked:");

    button->performClick(button);
    EXPECT_EQ(log, (std::vector<std::string>{"second heard", "owner clicked"}));

    owner.reset();  // a target that has gone gets nothing, not the chain
    log.clear();
    button->performClick(button);
    // Releasing the owner here ends its life only if the proxy does not keep it alive. The missing
    // "owner clicked" shows that the proxy holds it weakly.
    EXPECT_EQ(log, std::vector<std::string>{"second heard"});
}

TEST_F(ActionProxyTest, ActionForTheResponderChainStillReachesTheChain) {
    std::vector<std::string> log;
    auto window = kit::make<kit::Window>();
    auto chainView = kit::make<ChainView>(&log);
    window->contentView()->addSubview(chainView);
    window->makeKeyAndOrderFront();
    // An action without a target is offered first to the key window's first responder, so the
    // window has to be key and the view focused before the click.
    window->makeFirstResponder(chainView);

    auto second = kit::make<Listener>(&log, "second");
    // A target that was null from the start means the responder chain. The proxy must keep this
    // case apart from a target that existed and has since gone.
    auto button = kit::Button::buttonWithTitle("Clear", nullptr, "clicked:");
    auto proxy = NSControlActionProxy::controlActionProxyWithControl(button, second, "heard:");
    button->performClick(button);
    EXPECT_EQ(log, (std::vector<std::string>{"second heard", "chain clicked"}));
}

using DefferedEventTest = vnt::testing::ManualClockTest;

// Each perform() restarts the 0.5 s wait. The calls come at 0, 0.3 and 0.6 s, so the single firing
// is due at 1.1 s; waiting from the first call would have fired at 0.5 s.
TEST_F(DefferedEventTest, BurstOfPerformsFiresOnceAfterTheLast) {
    int fired = 0;
    auto event = VNTDefferedEvent::defferedEventWithTimeout(0.5, [&] { ++fired; });
    event->perform();
    advance(0.3);
    event->perform();
    advance(0.3);
    event->perform();
    advance(0.49);
    EXPECT_EQ(fired, 0);  // 1.09 s
    advance(0.01);
    EXPECT_EQ(fired, 1);  // 1.1 s
    // Two more seconds show that the event does not repeat by itself.
    advance(2.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(DefferedEventTest, GoneEventFiresNothing) {
    int fired = 0;
    auto event = VNTDefferedEvent::defferedEventWithTimeout(0.2, [&] { ++fired; });
    event->perform();
    // The pending wait must not keep the event alive, and must not call the block once the event
    // is gone.
    event.reset();
    advance(1.0);
    EXPECT_EQ(fired, 0);
}

TEST(CollectionCountTransformerTest, TellsWhetherTheCollectionHasItems) {
    auto transformer = kit::make<VNTCollectionCountTransformer>();
    EXPECT_TRUE(transformer->allowsReverseTransformation());
    // The cast throws unless the value holds exactly a bool, so each use also checks the result's
    // type.
    auto truth = [](const std::any& value) { return std::any_cast<bool>(value); };

    std::any empty = std::vector<kit::Ref<kit::Object>>{};
    EXPECT_FALSE(truth(transformer->transformedValue(empty)));
    EXPECT_TRUE(truth(transformer->reverseTransformedValue(empty)));

    // The element type differs from the empty collection above, so the transformer has to
    // recognise more than one kind of vector.
    std::any two = std::vector<std::string>{"a", "b"};
    EXPECT_TRUE(truth(transformer->transformedValue(two)));
    EXPECT_FALSE(truth(transformer->reverseTransformedValue(two)));

    // No value at all counts as a collection without items.
    EXPECT_FALSE(truth(transformer->transformedValue(std::any())));
}

using ToolbarItemTest = vnt::testing::ManualClockTest;

TEST_F(ToolbarItemTest, FrozenItemStaysDisabledThroughValidation) {
    std::vector<std::string> log;
    auto target = kit::make<Listener>(&log, "target");
    auto item = kit::make<VNTToolbarItem>("send");
    item->setTarget(target);
    item->setAction("clicked:");
    item->setEnabled(false);
    item->setForbidStateManagment(true);
    // The target answers "clicked:", so ordinary validation would enable the item. The forbid flag
    // has to stop that, and clearing it below lets the same call enable the item.
    item->validate();
    EXPECT_FALSE(item->isEnabled());

    item->setForbidStateManagment(false);
    item->validate();
    EXPECT_TRUE(item->isEnabled());
}

class RecordingLayout : public VNTViewLayout {
public:
    std::vector<std::string> calls;
    void willUpdate() override { calls.push_back("will"); }
    void didUpdate() override { calls.push_back("did"); }
};

TEST(ViewLayoutTest, UpdateTellsWillThenDid) {
    auto layout = kit::make<RecordingLayout>();
    // update() is called on the class and is given the layout to notify, so the overrides above
    // see both calls.
    VNTViewLayout::update(*layout);
    EXPECT_EQ(layout->calls, (std::vector<std::string>{"will", "did"}));
}

class AlertSheetTest : public vnt::testing::ManualClockTest {
protected:
    void TearDown() override {
        // Clearing the provider keeps one test's answers, and the locals its lambda may refer to,
        // out of the next test.
        kit::Alert::setAnswerProvider(nullptr);
        vnt::testing::ManualClockTest::TearDown();
    }
    static void answerWith(kit::ModalResponse response) {
        kit::Alert::setAnswerProvider([response](const kit::Ref<kit::Alert>&) { return response; });
    }
};

// In a negative confirmation Cancel is the first button and therefore the default, so pressing
// Return without reading does no harm. The first-button answer must run the cancel block.
TEST_F(AlertSheetTest, ReturnOnANegativeConfirmationRunsTheCancelSide) {
    auto window = kit::make<kit::Window>();
    window->makeKeyAndOrderFront();
    std::vector<std::string> log;
    kit::Ref<kit::Alert> shown;
    kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        shown = alert;
        return kit::kAlertFirstButtonReturn;  // Return presses the default button
    });
    VantoraUtils::beginNegativeConfirmationSheet(
        window, "Delete the link?", std::nullopt, [&] { log.push_back("ok"); }, [&] { log.push_back("cancel"); });
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});  // the call returned after the answer
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->messageText(), "Delete the link?");
    // A missing informative text becomes an empty string, not a placeholder.
    EXPECT_EQ(shown->informativeText(), "");
    ASSERT_EQ(shown->buttons().size(), 2u);
    EXPECT_EQ(shown->buttons()[0]->title(), "Cancel");
    EXPECT_EQ(shown->buttons()[1]->title(), "OK");
    EXPECT_EQ(window->attachedSheet(), nullptr);
}

TEST_F(AlertSheetTest, CallbackFormGetsTheAnswerAndOtherEndingsRunNeither) {
    auto window = kit::make<kit::Window>();
    std::vector<bool> answers;
    // OK is the second button, so the second-button answer arrives as true and the first-button
    // answer as false.
    answerWith(kit::kAlertSecondButtonReturn);
    VantoraUtils::beginNegativeConfirmationSheet(window, "Sign out?", std::string("details"),
                                                 [&](bool ok) { answers.push_back(ok); });
    answerWith(kit::kAlertFirstButtonReturn);
    VantoraUtils::beginNegativeConfirmationSheet(window, "Sign out?", std::string("details"),
                                                 [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));

    int ran = 0;
    // A sheet can also end without a button being pressed; then neither block may run.
    answerWith(kit::kModalResponseStop);
    VantoraUtils::beginSheetWithHeader(window, "Header", std::nullopt, "Second", [&] { ++ran; }, "First",
                                       [&] { ++ran; });
    EXPECT_EQ(ran, 0);
}

TEST_F(AlertSheetTest, SheetThatCannotAttachReturnsAtOnce) {
    int ran = 0;
    // Both cases leave the sheet nowhere to go: there is no window here, and below the window
    // already has a sheet attached. The blocks count their runs to show that neither answer is
    // assumed.
    VantoraUtils::beginSheetWithHeader(nullptr, "Header", std::nullopt, "Second", [&] { ++ran; }, "First",
                                       [&] { ++ran; });
    auto window = kit::make<kit::Window>();
    window->beginSheet(kit::make<kit::Window>());
    VantoraUtils::beginSheetWithHeader(window, "Header", std::nullopt, "Second", [&] { ++ran; }, "First",
                                       [&] { ++ran; });
    EXPECT_EQ(ran, 0);
}

}  // namespace
