/*
 * Checks how target view controllers form a chain and what travels along it. Task events and
 * errors climb from a task's controller to the first ancestor that handles them, and a controller
 * without a queue of its own uses and hears the nearest ancestor's queue. Chain builds the mixed
 * hierarchy that several tests share, with a plain view controller in the middle, and two
 * controller subclasses record events or presentations. The fixture installs a target application,
 * which keeps the registry of held queues, as the shared application's delegate and undoes that
 * global state afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeApiOperation.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/StoryboardSegue.h"
#include "Framework/NSViewController+VantoraCommon.h"
#include "Framework/VNTTargetApplication.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTTargetViewController.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using Ref = kit::Ref<VNTTargetViewController>;
using Event = void (VNTTargetViewControllerProtocol::*)(const kit::Ref<VNTTargetOperation>&);

// Records the events and queue changes it hears; passes events on when told to.
class RecordingController : public VNTTargetViewController {
public:
    void targetOperationAdded(const kit::Ref<VNTTargetOperation>& task) override { heard("added", task); }
    void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& task) override { heard("successful", task); }
    void targetOperationFailed(const kit::Ref<VNTTargetOperation>& task) override { heard("failed", task); }
    void targetOperationCompleted(const kit::Ref<VNTTargetOperation>& task) override { heard("completed", task); }
    void targetOperationQueueChanged(const VNTTargetOperationQueue::Operations& operations) override {
        queueChanges.push_back(operations);
    }

    // Left false, an event stops at this controller; true sends it on to the base class, which
    // passes it up the chain.
    bool passOn = false;
    std::vector<std::string> events;
    std::vector<VNTTargetOperationQueue::Operations> queueChanges;

private:
    void heard(const std::string& name, const kit::Ref<VNTTargetOperation>& task) {
        events.push_back(name);
        if (!passOn) {
            return;
        }
        // The calls are qualified so that they reach the base version; an unqualified call would
        // come back to the override above and recurse without end.
        if (name == "added") VNTTargetViewController::targetOperationAdded(task);
        if (name == "successful") VNTTargetViewController::targetOperationSuccessful(task);
        if (name == "failed") VNTTargetViewController::targetOperationFailed(task);
        if (name == "completed") VNTTargetViewController::targetOperationCompleted(task);
    }
};

// Counts the standard presentations it makes instead of showing alerts.
class PresentingController : public VNTTargetViewController {
public:
    // Takes the place of the standard alert: it notes the error and answers false at once, so no
    // modal window blocks the test.
    bool presentError(const kit::Ref<kit::Error>& error) override {
        presented.push_back(error);
        return false;
    }
    std::vector<kit::Ref<kit::Error>> presented;
};

// A target application installed as the application's delegate for the test.
class TargetChainTest : public ::testing::Test {
protected:
    // The application object is a fixture member, built before SetUp runs, and stays alive so that
    // a test can read its queue registry even after removing the delegate.
    void SetUp() override { kit::Application::shared()->setDelegate(application); }
    // Undoes process-wide state. An answer provider may capture a local of the test body by
    // reference, so it must not outlive that test; the final drain runs main-thread steps still
    // queued.
    void TearDown() override {
        kit::Application::shared()->setDelegate(nullptr);
        kit::Alert::setAnswerProvider(nullptr);
        kit::RunLoop::current()->drain();
    }

    // Sets the error by hand on a task that was not run, so the error comes without the retry
    // wrapper that a real run adds.
    static kit::Ref<VNTTargetOperation> failedTask(const std::string& what) {
        auto task = kit::make<VNTTargetOperation>();
        task->setError(VantoraUtils::defaultDomainErrorWithCode(1000, what, "because"));
        return task;
    }

    kit::Ref<VNTTargetApplication> application = kit::make<VNTTargetApplication>();
};

// leaf -(target parent)-> middle -(child of)-> plain view controller -(child of)-> handler
// -(target parent)-> top.
struct Chain {
    // Strong references to the whole chain: the target-parent link is weak, so an upper controller
    // would vanish if nothing else held it.
    Ref leaf = kit::make<VNTTargetViewController>();
    Ref middle = kit::make<VNTTargetViewController>();
    kit::Ref<kit::ViewController> plain = kit::make<kit::ViewController>();
    kit::Ref<RecordingController> handler = kit::make<RecordingController>();
    kit::Ref<RecordingController> top = kit::make<RecordingController>();

    // The upward search has to follow both kinds of link: addChildTargetViewController sets a
    // target parent, addChildViewController the ordinary parent.
    Chain() {
        middle->addChildTargetViewController(leaf);
        plain->addChildViewController(middle);
        handler->addChildViewController(plain);
        top->addChildTargetViewController(handler);
    }
};

TEST_F(TargetChainTest, NextControllerSkipsPlainControllersAndPrefersTheTargetParent) {
    Chain chain;
    EXPECT_EQ(VantoraCommon::nextTargetViewController(chain.leaf), chain.middle);
    // middle has no target parent, so the search takes its ordinary parents: plain is no target
    // controller and is passed over, which leaves handler.
    EXPECT_EQ(VantoraCommon::nextTargetViewController(chain.middle), chain.handler);
    EXPECT_EQ(VantoraCommon::nextTargetViewController(chain.plain), chain.handler);
    EXPECT_EQ(VantoraCommon::nextTargetViewController(chain.handler), chain.top);
    EXPECT_EQ(VantoraCommon::nextTargetViewController(chain.top), nullptr);

    // A target parent wins over the view-controller parent.
    auto other = kit::make<VNTTargetViewController>();
    // middle is still a child of plain, so it now has both kinds of parent.
    other->addChildTargetViewController(chain.middle);
    EXPECT_EQ(VantoraCommon::nextTargetViewController(chain.middle), other);
}

TEST_F(TargetChainTest, EachEventClimbsToTheFirstControllerThatHandlesIt) {
    struct Case {
        const char* name;
        Event event;
    };
    const Case cases[] = {
        {"added", &VNTTargetViewControllerProtocol::targetOperationAdded},
        {"successful", &VNTTargetViewControllerProtocol::targetOperationSuccessful},
        {"failed", &VNTTargetViewControllerProtocol::targetOperationFailed},
        {"completed", &VNTTargetViewControllerProtocol::targetOperationCompleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chain for each case, so that no event of an earlier case is left in the lists.
        Chain chain;
        auto task = kit::make<VNTTargetOperation>();
        (chain.leaf.get()->*c.event)(task);
        // leaf and middle leave the events to the base class, which sends them upwards; handler
        // overrides them and ends the climb, so top hears nothing.
        EXPECT_EQ(chain.handler->events, std::vector<std::string>{c.name});
        EXPECT_TRUE(chain.top->events.empty());

        // A handler that calls the base lets its ancestors see the event too.
        chain.handler->passOn = true;
        (chain.leaf.get()->*c.event)(task);
        EXPECT_EQ(chain.top->events, std::vector<std::string>{c.name});
    }
}

TEST_F(TargetChainTest, EventsOfARunningTaskReachTheHandlerAboveItsController) {
    Chain chain;
    auto queue = kit::make<VNTTargetOperationQueue>();
    auto apiQueue = kit::make<VNTOperationQueue>();
    auto task = kit::make<VNTTargetOperation>();
    task->addOperation(kit::make<FakeApiOperation>(apiQueue, FakeApiOperation::Script{}));
    task->setTargetController(chain.leaf);
    queue->addOperation(task);
    queue->runLoopUntilFinished();
    kit::RunLoop::current()->drain();
    EXPECT_EQ(chain.handler->events, (std::vector<std::string>{"added", "successful", "completed"}));
}

TEST_F(TargetChainTest, AnErrorGoesToTheNearestErrorViewUpTheChain) {
    struct Case {
        const char* name;
        bool onLeaf, onMiddle, onTop;
        bool shown;
    };
    const Case cases[] = {
        {"no error view anywhere", false, false, false, false},
        {"on the controller itself", true, false, true, true},
        {"on an ancestor past a plain controller", false, false, true, true},
        {"on the nearest of two ancestors", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        auto leafView = kit::make<VNTErrorView>();
        auto middleView = kit::make<VNTErrorView>();
        auto topView = kit::make<VNTErrorView>();
        if (c.onLeaf) chain.leaf->setErrorView(leafView);
        if (c.onMiddle) chain.middle->setErrorView(middleView);
        if (c.onTop) chain.top->setErrorView(topView);
        auto task = failedTask("Upload failed");

        // Climbs from leaf to the first controller with an error view. With views on middle and
        // top, middle's takes the error, the climb ends there and top's view stays empty.
        EXPECT_EQ(chain.leaf->presentOperationError(task), c.shown);

        // Only the nearest error view shows the error.
        auto expected = c.onLeaf ? leafView : c.onMiddle ? middleView : c.onTop ? topView : nullptr;
        for (const auto& view : {leafView, middleView, topView}) {
            EXPECT_EQ(view->presentingError(), view == expected ? task->error() : nullptr);
        }
        if (!c.shown) {
            // Every level answers no.
            EXPECT_FALSE(chain.middle->presentOperationError(task));
            EXPECT_FALSE(chain.handler->presentOperationError(task));
            EXPECT_FALSE(chain.top->presentOperationError(task));
        }
    }
}

TEST_F(TargetChainTest, AFailedTaskIsPresentedOnceAfterItsEvents) {
    struct Case {
        const char* name;
        bool errorView;
        // How often the controller's own presentError is expected: the fallback for an error that
        // found no error view.
        std::size_t presentations;
    };
    const Case cases[] = {{"error view on the parent", true, 0}, {"no error view", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = kit::make<VNTTargetViewController>();
        auto view = kit::make<VNTErrorView>();
        if (c.errorView) parent->setErrorView(view);
        auto controller = kit::make<PresentingController>();
        parent->addChildTargetViewController(controller);
        auto apiQueue = kit::make<VNTOperationQueue>();
        auto queue = kit::make<VNTTargetOperationQueue>();
        auto task = kit::make<VNTTargetOperation>();
        auto failure = kit::Error::make(VNTHttpErrorDomain, 500);
        task->addOperation(kit::make<FakeApiOperation>(apiQueue, FakeApiOperation::Script{{}, failure, nullptr}));
        task->setTargetController(controller);
        queue->addOperation(task);
        queue->runLoopUntilFinished();
        // The presentation is queued on the main thread, so it may still be waiting when the queue
        // has finished.
        kit::RunLoop::current()->drain();

        // Zero calls when the parent's view took the error, one otherwise; an assertion, because
        // front() below needs an entry.
        ASSERT_EQ(controller->presented.size(), c.presentations);
        if (c.presentations) {
            EXPECT_EQ(controller->presented.front(), task->error());
        }
        EXPECT_EQ(view->presentingError(), c.errorView ? task->error() : nullptr);
    }
}

TEST_F(TargetChainTest, TheStandardPresentationShowsOneAlertWithTheErrorsTexts) {
    std::vector<std::pair<std::string, std::string>> shown;
    // Answers the alert in place of a user and keeps its texts. The list is captured by reference,
    // so the provider has to be cleared in TearDown.
    kit::Alert::setAnswerProvider([&shown](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        shown.emplace_back(alert->messageText(), alert->informativeText());
        return kit::kAlertFirstButtonReturn;
    });
    auto controller = kit::make<VNTTargetViewController>();
    auto inner = VantoraUtils::defaultDomainErrorWithCode(101, "Upload failed", "Host is unreachable");
    // The recovery wrapper is given no text of its own; the alert still shows the message and
    // reason of the error beneath it.
    auto error = VantoraUtils::errorWithRecovery([] {}, inner);

    EXPECT_FALSE(controller->presentError(error));
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Upload failed", "Host is unreachable"}}));
}

TEST_F(TargetChainTest, AChildWithoutAQueueUsesAndHearsItsAncestorsQueue) {
    Chain chain;
    auto queue = kit::make<VNTTargetOperationQueue>();
    auto otherQueue = kit::make<VNTTargetOperationQueue>();
    // Of the chain, middle alone holds a queue: leaf and child find it by looking upwards.
    chain.middle->setOperationQueue(queue);
    auto child = kit::make<RecordingController>();
    chain.leaf->addChildTargetViewController(child);

    EXPECT_EQ(child->operationQueue(), queue);
    EXPECT_EQ(child->operationQueueNoNil(), queue);
    EXPECT_EQ(child->operationQueueOrNil(), queue);
    // The search goes upwards, so top doesn't see the queue held below it.
    EXPECT_EQ(chain.top->operationQueue(), nullptr);

    // A change of another queue is not heard; one of the ancestor's queue is, with every
    // operation of that queue.
    auto other = kit::make<VNTTargetOperation>();
    otherQueue->addOperation(other);
    otherQueue->runLoopUntilFinished();
    EXPECT_TRUE(child->queueChanges.empty());
    auto task = kit::make<VNTTargetOperation>();
    // Suspended, the queue still holds the task when the change is recorded. The change is heard
    // before addOperation returns, so the checks below need no pumping.
    queue->setSuspended(true);
    queue->addOperation(task);
    ASSERT_FALSE(child->queueChanges.empty());
    EXPECT_EQ(child->queueChanges.back(), VNTTargetOperationQueue::Operations{task});
    EXPECT_TRUE(chain.top->queueChanges.empty());
    queue->setSuspended(false);
    queue->runLoopUntilFinished();
    // The last change reaches the main thread after the list has emptied.
    kit::RunLoop::current()->runUntil([&] { return child->queueChanges.back().empty(); },
                                      kit::Clock::now() + std::chrono::seconds(10));
    EXPECT_TRUE(child->queueChanges.back().empty());

    // An own queue hides the ancestor's.
    child->setOperationQueue(otherQueue);
    EXPECT_EQ(child->operationQueue(), otherQueue);
}

TEST_F(TargetChainTest, TheOwnQueueIsRegisteredWithTheApplicationWhileItIsHeld) {
    auto first = kit::make<VNTTargetOperationQueue>();
    auto second = kit::make<VNTTargetOperationQueue>();
    using Queues = std::vector<kit::Ref<kit::OperationQueue>>;
    auto controller = kit::make<VNTTargetViewController>();
    // Setting a queue registers it, replacing it takes the former one out, and setting null leaves
    // the registry empty.
    controller->setOperationQueue(first);
    EXPECT_EQ(application->queues(), Queues{first});
    controller->setOperationQueue(second);
    EXPECT_EQ(application->queues(), Queues{second});
    controller->setOperationQueue(nullptr);
    EXPECT_TRUE(application->queues().empty());

    // A controller that goes away takes its queue out of the registry.
    controller->setOperationQueue(first);
    auto other = kit::make<VNTTargetViewController>();
    other->setOperationQueue(second);
    // Drops the last reference and destroys the controller. The queue itself lives on in this
    // test, so its absence below comes from the controller's end, not its own.
    controller.reset();
    EXPECT_EQ(application->queues(), Queues{second});
}

TEST_F(TargetChainTest, WithoutATargetApplicationAQueueIsKeptButRegisteredNowhere) {
    // Without the delegate the controller finds no application to register with; it must still
    // keep and return the queue.
    kit::Application::shared()->setDelegate(nullptr);
    auto controller = kit::make<VNTTargetViewController>();
    auto queue = kit::make<VNTTargetOperationQueue>();
    controller->setOperationQueue(queue);
    EXPECT_EQ(controller->application(), nullptr);
    EXPECT_EQ(controller->operationQueue(), queue);
    EXPECT_TRUE(application->queues().empty());
}

TEST_F(TargetChainTest, AnAppearingSegueFromATargetControllerMakesItTheParent) {
    struct Case {
        const char* name;
        bool targetSource;
        bool parentSet;
    };
    const Case cases[] = {{"target controller source", true, true}, {"plain view controller source", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds are held as VNTViewController, so the same performSegue call serves both
        // cases and the kind of the source alone decides the result.
        auto source = c.targetSource ? kit::Ref<VNTViewController>(kit::make<VNTTargetViewController>())
                                     : kit::make<VNTViewController>();
        auto destination = kit::make<VNTTargetViewController>();
        auto segue = kit::StoryboardSegue::segueWithIdentifier("embed", source, destination, [] {});
        source->performSegue(segue, nullptr);
        EXPECT_EQ(destination->parentTargetViewController(),
                  c.parentSet ? std::dynamic_pointer_cast<VNTTargetViewController>(source) : nullptr);
        // The source is not the destination: its own parent stays unset.
        if (auto target = std::dynamic_pointer_cast<VNTTargetViewController>(source)) {
            EXPECT_EQ(target->parentTargetViewController(), nullptr);
        }
    }
}

TEST_F(TargetChainTest, TheParentLinkIsWeak) {
    auto child = kit::make<VNTTargetViewController>();
    {
        auto parent = kit::make<VNTTargetViewController>();
        parent->setOperationQueue(kit::make<VNTTargetOperationQueue>());
        parent->addChildTargetViewController(child);
        EXPECT_NE(child->operationQueue(), nullptr);
    }
    // The link reads as null once the parent is gone, and the queue found through it is lost too.
    EXPECT_EQ(child->parentTargetViewController(), nullptr);
    EXPECT_EQ(child->operationQueue(), nullptr);
}

}  // namespace
