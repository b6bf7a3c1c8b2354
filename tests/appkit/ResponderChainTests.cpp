/*
 * Checks the path that actions, keys and focus take from a focused view up to the application's
 * delegate. A helper struct builds one complete chain of view, controller, window, window
 * controller, delegates and application, and its links can be told to answer an action. Whichever
 * link takes an action adds its name to a log shared by the whole file, which building a new chain
 * clears. The tests then send an action, a key or a mouse press and compare the log, the next
 * responders or the first responder.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

// Records which object took an action; "who" names it in the log.
std::vector<std::string> actionLog;

// Lets any responder class with registerAction answer actions by name, and keeps the constructors
// of its base.
template <class Base>
class Answering : public Base {
public:
    using Base::Base;
    std::string who;
    void answer(const std::string& action) {
        // The action is copied into the lambda, but the name is read through the object when the
        // action arrives. The explicit "this" is needed because the base depends on the template
        // parameter.
        this->registerAction(action, [this, action](const Ref<Object>&) { actionLog.push_back(who + ":" + action); });
    }
};

// Accepts the focus, so the tests can make it the first responder and the start of the chain.
class FocusView : public Answering<View> {
public:
    using Answering<View>::Answering;
    bool acceptsFirstResponder() const override { return true; }
};

class Delegate : public Object, public ActionTarget, public WindowDelegate, public ApplicationDelegate {
public:
    std::string who;
    void answer(const std::string& action) {
        registerAction(action, [this, action](const Ref<Object>&) { actionLog.push_back(who + ":" + action); });
    }
};

// A window with a controller's view inside the content view and a focused view inside
// that; every link of the chain can be asked to answer an action.
struct Chain {
    // Clears the log first, since a test may build several chains. The new application becomes the
    // shared one before the window is brought to the front, and the focus is set last, when the
    // view is already inside the window.
    Chain() {
        actionLog.clear();
        application->who = "application";
        Application::setShared(application);
        application->setDelegate(applicationDelegate);
        applicationDelegate->who = "applicationDelegate";
        windowController->who = "windowController";
        windowController->setWindow(window);
        window->setDelegate(windowDelegate);
        windowDelegate->who = "windowDelegate";
        controller->who = "controller";
        controller->setView(root);
        root->who = "root";
        root->addSubview(focus);
        focus->who = "focus";
        window->contentView()->addSubview(root);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(focus);
    }

    Ref<Answering<Application>> application = make<Answering<Application>>();
    Ref<Delegate> applicationDelegate = make<Delegate>();
    Ref<Window> window = make<Window>(Rect{0, 0, 400, 300});
    Ref<Answering<WindowController>> windowController = make<Answering<WindowController>>();
    Ref<Delegate> windowDelegate = make<Delegate>();
    Ref<Answering<ViewController>> controller = make<Answering<ViewController>>();
    Ref<Answering<View>> root = make<Answering<View>>(Rect{0, 0, 200, 100});
    Ref<FocusView> focus = make<FocusView>(Rect{10, 10, 50, 20});
};

// Each test gets its own chain from the second base, built after the first base and before SetUp
// runs.
class ResponderChainTest : public InterfaceTest, public Chain {};

TEST_F(ResponderChainTest, ActionWithoutTargetGoesToTheNearestAnsweringLink) {
    struct Case {
        const char* answeringLinks;  // which links answer "act:"
        const char* taker;
    };
    // The links in each row are listed from the nearest outward, so the expected taker is the
    // first name in its row.
    const Case cases[] = {
        {"focus root controller windowController windowDelegate application applicationDelegate", "focus"},
        {"root controller windowController", "root"},
        {"controller windowController windowDelegate", "controller"},
        {"windowController windowDelegate application", "windowController"},
        {"windowDelegate application applicationDelegate", "windowDelegate"},
        {"application applicationDelegate", "application"},
        {"applicationDelegate", "applicationDelegate"},
    };
    for (const auto& c : cases) {
        Chain chain;  // fresh objects without answers for each case
        // The spaces around the list and around each name make whole words match: without them
        // "application" would also be found in "applicationDelegate".
        std::string links = std::string(" ") + c.answeringLinks + " ";
        auto wants = [&](const std::string& who) { return links.find(" " + who + " ") != std::string::npos; };
        if (wants("focus")) chain.focus->answer("act:");
        if (wants("root")) chain.root->answer("act:");
        if (wants("controller")) chain.controller->answer("act:");
        if (wants("windowController")) chain.windowController->answer("act:");
        if (wants("windowDelegate")) chain.windowDelegate->answer("act:");
        if (wants("application")) chain.application->answer("act:");
        if (wants("applicationDelegate")) chain.applicationDelegate->answer("act:");

        // With no target given, the search starts at the first responder, the focused view.
        EXPECT_TRUE(chain.application->sendAction("act:", nullptr, chain.focus)) << c.answeringLinks;
        EXPECT_EQ(actionLog, std::vector<std::string>{std::string(c.taker) + ":act:"}) << c.answeringLinks;
        // Takes this case's window off the screen before the next case brings up its own.
        chain.window->orderOut();
    }
}

TEST_F(ResponderChainTest, ActionNobodyAnswersIsNotTaken) {
    EXPECT_FALSE(application->sendAction("unknown:", nullptr, focus));
    EXPECT_EQ(application->targetForAction("unknown:"), nullptr);
    EXPECT_TRUE(actionLog.empty());
}

TEST_F(ResponderChainTest, ExplicitTargetTakesTheActionOnlyWhenItAnswersIt) {
    controller->answer("act:");
    root->answer("other:");
    EXPECT_TRUE(application->sendAction("act:", controller, focus));
    // The controller answers "act:" and is root's next responder, yet a given target that does not
    // answer ends the matter.
    EXPECT_FALSE(application->sendAction("act:", root, focus));  // the chain is not searched
    EXPECT_EQ(actionLog, std::vector<std::string>{"controller:act:"});
}

TEST_F(ResponderChainTest, ControllerSitsBetweenItsViewAndTheSuperview) {
    EXPECT_EQ(focus->nextResponder(), root);
    EXPECT_EQ(root->nextResponder(), controller);
    EXPECT_EQ(controller->nextResponder(), window->contentView());
    EXPECT_EQ(window->contentView()->nextResponder(), window);
    // The window's delegate has no place among these links, although the search for an action's
    // target consults it between the window and its controller.
    EXPECT_EQ(window->nextResponder(), windowController);
}

TEST_F(ResponderChainTest, UnhandledKeyPressTravelsUpTheChain) {
    struct KeyCatcher : Answering<ViewController> {
        int keys = 0;
        void keyDown(const Ref<Event>&) override { ++keys; }
    };
    auto catcher = make<KeyCatcher>();
    // Taking over the root view puts the catcher in the controller's place as root's next
    // responder. The key goes to the focused view first and passes root on its way up.
    catcher->setView(root);
    window->sendEvent(Event::keyEvent(EventType::KeyDown, window, {"a", "", 0, 0, false}));
    EXPECT_EQ(catcher->keys, 1);
}

TEST_F(ResponderChainTest, HidingTheFocusedViewGivesFocusBackToTheWindow) {
    // Hides the parent rather than the focused view itself, so the window has to notice that the
    // focus sits inside a hidden subtree.
    root->setHidden(true);
    EXPECT_EQ(window->firstResponder(), window);
}

TEST_F(ResponderChainTest, MouseDownFocusesTheViewUnderTheMouseThatAcceptsFocus) {
    auto other = make<FocusView>(Rect{100, 50, 50, 20});
    root->addSubview(other);
    // Root lies at the window's origin, so the point needs no conversion: (120, 60) falls within x
    // 100 to 150 and y 50 to 70, and outside the view that has the focus now.
    window->sendEvent(Event::mouseEvent(EventType::LeftMouseDown, window, {{120, 60}}));
    EXPECT_EQ(window->firstResponder(), other);
}

}  // namespace
