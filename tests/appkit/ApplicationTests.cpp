/*
 * Drives the application, its windows, sheets and Apple event dispatch through their public calls
 * and compares what they report with a recorded log. Before each application test SetUp installs a
 * fresh application as the shared one, and a single recorder serves as delegate of both the
 * application and the windows, so order across the two can be checked in one list. Tests that
 * enter a loop queue their blocks on the main run loop first, since the test's own code is held
 * inside that loop until a block ends it. The Apple event test uses no fixture and works on a
 * manager shared by the whole process.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/AppleEventManager.h"
#include "appkit/Application.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/RunLoop.h"

using namespace kit;
using kit::testing::InterfaceTest;

namespace {

class Delegate : public Object, public ApplicationDelegate, public WindowDelegate {
public:
    std::vector<std::string> log;
    // Read anew on each applicationShouldTerminate call, so a block on the run loop can change the
    // answer between two requests.
    ApplicationTerminateReply reply = ApplicationTerminateReply::Now;
    bool allowClose = true;

    void applicationWillFinishLaunching(const Notification&) override { log.push_back("will launch"); }
    void applicationDidFinishLaunching(const Notification&) override { log.push_back("did launch"); }
    ApplicationTerminateReply applicationShouldTerminate(const Ref<Application>&) override {
        log.push_back("should terminate");
        return reply;
    }
    void applicationWillTerminate(const Notification&) override { log.push_back("will terminate"); }
    bool windowShouldClose(const Ref<Window>&) override { return allowClose; }
    void windowWillClose(const Notification&) override { log.push_back("window will close"); }
    void windowDidBecomeKey(const Notification&) override { log.push_back("key"); }
    void windowDidResignKey(const Notification&) override { log.push_back("resign key"); }
    void windowDidResize(const Notification&) override { log.push_back("resize"); }
};

class ApplicationTest : public InterfaceTest {
protected:
    void SetUp() override {
        Application::setShared(application);
        application->setDelegate(delegate);
    }
    Ref<Application> application = make<Application>();
    Ref<Delegate> delegate = make<Delegate>();
};

// The first request is cancelled, which leaves the loop running so that the second block gets its
// turn and agrees. The delegate is thus asked twice but told of the termination once.
TEST_F(ApplicationTest, RunLaunchesOnceAndTerminateEndsItWhenTheDelegateAgrees) {
    delegate->reply = ApplicationTerminateReply::Cancel;
    RunLoop::main()->perform([&] { application->terminate(); });
    RunLoop::main()->perform([&] {
        delegate->reply = ApplicationTerminateReply::Now;
        application->terminate();
    });
    application->run();
    EXPECT_TRUE(application->isTerminated());
    EXPECT_FALSE(application->isRunning());
    // Launching again must add nothing: the log below still holds one "will launch" and one "did
    // launch".
    application->finishLaunching();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"will launch", "did launch", "should terminate",
                                                       "should terminate", "will terminate"}));
}

TEST_F(ApplicationTest, ModalSessionAnswersTheCodeItWasStoppedWith) {
    auto window = make<Window>();
    // Queued before the modal loop starts, because modalWindow answers the window only while that
    // loop runs.
    RunLoop::main()->perform([&] {
        EXPECT_EQ(application->modalWindow(), window);
        application->stopModalWithCode(kModalResponseOK);
    });
    EXPECT_EQ(application->runModalForWindow(window), kModalResponseOK);
    // Ending the session clears the modal window but leaves the window key.
    EXPECT_EQ(application->modalWindow(), nullptr);
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(ApplicationTest, KeyStatusMovesBetweenWindowsAndTheCloseButtonAsksTheDelegate) {
    auto first = make<Window>();
    auto second = make<Window>();
    // Only the first window has the delegate, so the log shows "key" and "resign key" for it and
    // nothing when the second becomes key.
    first->setDelegate(delegate);
    first->makeKeyAndOrderFront();
    second->makeKeyAndOrderFront();
    EXPECT_EQ(application->keyWindow(), second);
    delegate->allowClose = false;
    // The refused close leaves no log entry, since windowShouldClose answers without recording.
    first->performClose();
    EXPECT_TRUE(first->isVisible());
    delegate->allowClose = true;
    first->performClose();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"key", "resign key", "window will close"}));

    // A borderless window does not take key status when ordered front, so the second window keeps
    // it.
    auto borderless = make<Window>(Rect{0, 0, 10, 10}, kWindowStyleMaskBorderless);
    borderless->makeKeyAndOrderFront();
    EXPECT_EQ(application->keyWindow(), second);
}

TEST_F(ApplicationTest, WindowRecordsEachFrameAndResizesItsContent) {
    auto window = make<Window>(Rect{0, 0, 100, 100});
    window->setDelegate(delegate);
    // This only moves the window: it is recorded as a frame change, but the size stays 100 by 100
    // and no "resize" is logged.
    window->setFrame({10, 10, 100, 100}, false, false);
    window->setFrame({10, 10, 300, 200}, true, true);
    ASSERT_EQ(window->frameChanges().size(), 2u);
    EXPECT_TRUE(window->frameChanges()[1].animate);
    EXPECT_EQ(window->contentView()->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(delegate->log, std::vector<std::string>{"resize"});
}

TEST_F(ApplicationTest, SheetEndsOnceWithItsCode) {
    auto window = make<Window>();
    auto sheet = make<Window>();
    std::vector<ModalResponse> codes;
    window->beginSheet(sheet, [&](ModalResponse code) { codes.push_back(code); });
    EXPECT_EQ(sheet->sheetParent(), window);
    EXPECT_TRUE(sheet->isVisible());
    // The -1 marks a handler that must not run, neither at once nor when the first sheet ends.
    window->beginSheet(make<Window>(), [&](ModalResponse code) { codes.push_back(-1); });  // one sheet at a time
    window->endSheet(sheet, kModalResponseCancel);
    // The sheet has already ended, so this code is dropped and the handler is not called again.
    window->endSheet(sheet, kModalResponseOK);
    EXPECT_EQ(codes, std::vector<ModalResponse>{kModalResponseCancel});
    EXPECT_FALSE(sheet->isSheet());
    EXPECT_FALSE(sheet->isVisible());
}

}  // namespace

namespace {

TEST(AppleEventManagerTest, URLEventReachesTheHandlerOfItsClassAndIdentifier) {
    auto& manager = kit::AppleEventManager::sharedAppleEventManager();
    std::vector<std::string> urls;
    // The handler refers to the local list while the manager outlives the test, so it has to be
    // removed before the test returns.
    manager.setEventHandler(kit::kInternetEventClass, kit::kAEGetURL,
                            [&](const kit::Ref<kit::AppleEventDescriptor>& event, const kit::Ref<kit::AppleEventDescriptor>&) {
                                urls.push_back(event->stringParameter(kit::keyDirectObject).value_or("?"));
                            });
    EXPECT_TRUE(manager.dispatch(kit::AppleEventDescriptor::getURLEvent("vantora://filelnk?&file=/tmp/a")));
    // No handler is set for this pair, so dispatch answers false and the list keeps its single
    // entry.
    EXPECT_FALSE(manager.dispatch(kit::make<kit::AppleEventDescriptor>(kit::fourCharCode("aevt"), kit::fourCharCode("oapp"))));
    manager.removeEventHandler(kit::kInternetEventClass, kit::kAEGetURL);
    EXPECT_FALSE(manager.dispatch(kit::AppleEventDescriptor::getURLEvent("vantora://x")));
    EXPECT_EQ(urls, std::vector<std::string>{"vantora://filelnk?&file=/tmp/a"});
}

}  // namespace
