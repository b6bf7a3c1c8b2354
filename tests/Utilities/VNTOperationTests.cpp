/*
 * Drives operations through waiting, running, ending, failing and cancelling, alone and in queues.
 * RecordingOperation notes its starts and its end hooks, and can be held running until a test
 * calls end(). Work starts on a queue's worker while the end hooks run on the main thread, so a
 * test that waits has to keep the main run loop going, through waitUntilCompleted,
 * runLoopUntilFinished or waitFor. State read on both sides is therefore atomic or guarded by a
 * mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Utilities/AsyncBlockOperation.h"
#include "Utilities/NSOperationQueue+VantoraUtils.h"
#include "Utilities/VNTAsyncOperation.h"
#include "Utilities/VNTOperationQueue.h"

namespace {

kit::Ref<kit::Error> failure(long code) { return kit::Error::make("VNTErrorDomain", code); }

// Records its hooks and the thread they ran on; ends from the worker when told to.
class RecordingOperation : public VNTAsyncOperation {
public:
    // With endsAtStart false the operation stays executing after startSafe() returns, until
    // someone calls end(). A null failWith means that it ends without an error.
    explicit RecordingOperation(bool endsAtStart = true, kit::Ref<kit::Error> failWith = nullptr)
        : endsAtStart_(endsAtStart), failWith_(std::move(failWith)) {}

    // The error has to be set before end(), because end() chooses between the successful and the
    // failed hook by it.
    void startSafe() override {
        started = true;
        ++starts;
        setExecuting(true);
        if (failWith_) {
            setError(failWith_);
        }
        if (endsAtStart_) {
            end();
        }
    }
    void operationSuccessful() override { record("successful"); }
    void operationFailed() override { record("failed"); }
    void operationCompleted() override { record("completed"); }

    // Returns a copy made under the lock, since a hook may append from another thread.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::atomic<bool> started{false};
    std::atomic<int> starts{0};
    // Starts true and can only turn false, so a single hook off the main thread is remembered. It
    // also stays true when no hook ran.
    std::atomic<bool> hooksOnMain{true};

private:
    void record(const std::string& event) {
        if (!kit::Thread::isMainThread()) {
            hooksOnMain = false;
        }
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    bool endsAtStart_;
    kit::Ref<kit::Error> failWith_;
    std::mutex mutex_;
    std::vector<std::string> events_;
};

TEST(VNTOperationStatusTest, StatusWords) {
    auto op = kit::make<VNTOperation>();
    EXPECT_EQ(op->status(), "Waiting");
    op->setError(failure(101));
    EXPECT_EQ(op->status(), "Waiting") << "an error alone does not end the operation";
    op->end();
    EXPECT_EQ(op->status(), "Failure");
    // Cancelling replaces the Failure of an operation that has already ended.
    op->cancel();
    EXPECT_EQ(op->status(), "Discard");

    auto ok = kit::make<VNTOperation>();
    ok->end();
    EXPECT_EQ(ok->status(), "Success");
}

TEST(VNTOperationStatusTest, AsyncStatusFollowsOwnFlags) {
    auto op = kit::make<RecordingOperation>(false);
    op->setExecuting(true);
    EXPECT_EQ(op->status(), "Started");
    // The qualified name calls the base class's end() directly and bypasses virtual dispatch. The
    // executing flag set above is not cleared by the test, so the status shows that having ended
    // outranks executing.
    op->VNTOperation::end();  // ended, main-thread steps not yet run
    EXPECT_EQ(op->status(), "Success");
    op->setFinished(true);
    op->cancel();
    EXPECT_EQ(op->status(), "Discard") << "cancelled after it finished";
}

TEST(VNTOperationTest, FirstFailedDependencyErrorIsTakenOver) {
    auto queue = kit::make<VNTOperationQueue>();
    auto first = kit::make<RecordingOperation>(true, failure(1));
    auto second = kit::make<RecordingOperation>(true, failure(2));
    // This one is the first dependency but does not fail, so the search for an error has to go
    // past it to the operation with code 1.
    auto plain = kit::make<kit::BlockOperation>([] {});
    auto dependant = kit::make<RecordingOperation>();
    dependant->addDependency(plain);
    dependant->addDependency(first);
    dependant->addDependency(second);
    for (auto& op : std::vector<kit::Ref<kit::Operation>>{plain, first, second, dependant}) {
        queue->addOperation(op);
    }
    // The dependant never starts, yet it still runs its hooks and completes; otherwise this wait
    // would not return.
    dependant->waitUntilCompleted();
    EXPECT_EQ(dependant->error(), first->error()) << "the same error object, first added wins";
    EXPECT_FALSE(dependant->started) << "no work after a failed dependency";
    EXPECT_EQ(dependant->events(), (std::vector<std::string>{"failed", "completed"}));
    EXPECT_EQ(dependant->status(), "Failure");
}

TEST(VNTOperationTest, CancelledDependencyWithoutErrorPasses) {
    auto queue = kit::make<VNTOperationQueue>();
    auto cancelled = kit::make<RecordingOperation>();
    // Cancelling sets no error, and it is a dependency's error that fails the dependant, so the
    // dependant takes the successful path.
    cancelled->cancel();
    auto dependant = kit::make<RecordingOperation>();
    dependant->addDependency(cancelled);
    queue->addOperation(cancelled);
    queue->addOperation(dependant);
    dependant->waitUntilCompleted();
    EXPECT_EQ(dependant->error(), nullptr);
    EXPECT_EQ(dependant->events(), (std::vector<std::string>{"successful", "completed"}));
}

TEST(VNTOperationTest, EndFromWorkerRunsHooksOnMainAndWaits) {
    auto queue = kit::make<VNTOperationQueue>();
    auto op = kit::make<RecordingOperation>();
    queue->addOperation(op);
    op->waitUntilCompleted();
    EXPECT_TRUE(op->hooksOnMain);
    EXPECT_TRUE(op->isFinished());
    EXPECT_TRUE(op->isCompleted());
    EXPECT_FALSE(op->isExecuting());
}

TEST(VNTOperationTest, EndOnMainRunsHooksBeforeReturning) {
    auto op = kit::make<RecordingOperation>(false);
    // There is no queue here and the test itself runs on the main thread, so the hooks run inside
    // this call and the events can be read right after it.
    op->end();
    EXPECT_EQ(op->events(), (std::vector<std::string>{"successful", "completed"}));
    op->end();
    EXPECT_EQ(op->events().size(), 4u) << "a second end runs the hooks again";
}

TEST(VNTOperationTest, WorkerWaitsForOperationCompletedOnAnotherQueue) {
    auto tasks = kit::make<VNTOperationQueue>();
    auto requests = kit::make<VNTOperationQueue>();
    auto request = kit::make<RecordingOperation>();
    std::atomic<bool> sawCompleted{false};
    tasks->addOperationWithBlock([&] {
        // The worker blocks on an operation of another queue while the main thread sits in
        // runLoopUntilFinished(), which lets the request's main-thread steps run. If the main
        // thread blocked without serving its run loop, neither side would get on.
        requests->addOperation(request);
        request->waitUntilCompleted();
        sawCompleted = request->isCompleted();
    });
    tasks->runLoopUntilFinished();
    EXPECT_TRUE(sawCompleted);
    // Already completed: returns at once, on a worker too.
    std::atomic<bool> again{false};
    tasks->addOperationWithBlock([&] { again = request->waitUntilCompleted() == request; });
    tasks->runLoopUntilFinished();
    EXPECT_TRUE(again);
}

TEST(VNTOperationTest, NonVntOperationGetsNoQueueLinkOrDependencies) {
    class Greedy : public VNTOperation {
    public:
        bool dependsOn(const kit::Ref<kit::Operation>&) override { return true; }
    };
    auto queue = kit::make<VNTOperationQueue>();
    // Suspended, so that no operation runs and leaves the queue before the links and lists are
    // checked.
    queue->setSuspended(true);
    auto first = kit::make<Greedy>();
    auto plain = kit::make<kit::BlockOperation>([] {});
    auto greedy = kit::make<Greedy>();
    queue->addOperation(first);
    queue->addOperation(plain);
    queue->addOperation(greedy);
    EXPECT_EQ(first->queue(), queue);
    EXPECT_TRUE(plain->dependencies().empty());
    // The queue asks dependsOn() about the operations already in it when a new one is added:
    // greedy meets first and plain, while first met an empty queue. Plain is no VNTOperation and
    // cannot be asked, so it gets no dependencies.
    EXPECT_EQ(greedy->dependencies(), (std::vector<kit::Ref<kit::Operation>>{first, plain}));
    EXPECT_EQ(queue->independentOperations(), (std::vector<kit::Ref<kit::Operation>>{first, plain}));
    queue->setSuspended(false);
    queue->runLoopUntilFinished();
}

// Runs the main run loop's due actions until the condition holds; false if it never does (a
// hang guard, not a timing check).
bool waitFor(const std::function<bool()>& condition) {
    // At one millisecond or more per round, the guard gives up after no less than 30 seconds. The
    // condition is asked once more after the loop, so a change made in the last round still
    // counts.
    for (int i = 0; i < 30000 && !condition(); ++i) {
        kit::RunLoop::current()->drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Would depend on every operation it meets in a queue; runs until told to end.
class GreedyOperation : public RecordingOperation {
public:
    GreedyOperation() : RecordingOperation(false) {}
    bool dependsOn(const kit::Ref<kit::Operation>&) override { return true; }
};

using Operations = std::vector<kit::Ref<kit::Operation>>;

// An operation already taken by its home queue, running, or run, is refused by any queue:
// neither its queue link nor its dependencies change, and its home queue runs it once.
TEST(VNTOperationQueueTest, ARefusedOperationStaysAsItWas) {
    struct Case {
        const char* name;
        // Brings the subject into its state; answers its home queue, if any.
        std::function<kit::Ref<VNTOperationQueue>(const kit::Ref<GreedyOperation>&)> setUp;
        // The queue that refuses it: the home queue itself when true.
        bool sameQueue;
    };
    // The block added before the subject becomes its one dependency. The block added after it
    // would become a second one if a repeated add asked dependsOn() again, so the same-queue case
    // would notice.
    const auto suspendedHome = [](const kit::Ref<GreedyOperation>& subject) {
        auto home = kit::make<VNTOperationQueue>();
        home->setSuspended(true);
        home->addOperation(kit::make<kit::BlockOperation>([] {}));
        home->addOperation(subject);
        home->addOperation(kit::make<kit::BlockOperation>([] {}));
        return home;
    };
    const auto runningHome = [](const kit::Ref<GreedyOperation>& subject) {
        auto home = kit::make<VNTOperationQueue>();
        home->addOperation(subject);
        // The subject must be executing before the home queue is handed back, or the case would
        // test a waiting operation instead.
        EXPECT_TRUE(waitFor([&] { return subject->isExecuting(); }));
        return home;
    };
    const std::vector<Case> cases{
        {"waiting in another queue", suspendedHome, false},
        {"waiting in the same queue", suspendedHome, true},
        {"running in another queue", runningHome, false},
        {"started by hand",
         [](const kit::Ref<GreedyOperation>& subject) {
             // The subject does not end at start, so it is left executing with no home queue,
             // which the null reference reports.
             subject->start();
             return kit::Ref<VNTOperationQueue>();
         },
         false},
        {"finished in another queue",
         [&](const kit::Ref<GreedyOperation>& subject) {
             auto home = runningHome(subject);
             // The subject does not end by itself, so end() has to come before the run loop wait,
             // which would otherwise not finish.
             subject->end();
             home->runLoopUntilFinished();
             return home;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto subject = kit::make<GreedyOperation>();
        auto home = c.setUp(subject);
        auto queue = c.sameQueue ? home : kit::make<VNTOperationQueue>();
        // Suspension keeps the queued block in the list. If the subject were wrongly accepted, it
        // would gain that block as a dependency and show up among the operations.
        queue->setSuspended(true);
        auto queued = kit::make<kit::BlockOperation>([] {});
        if (!c.sameQueue) {
            queue->addOperation(queued);
        }
        const auto queueLink = subject->queue();
        const auto dependencies = subject->dependencies();
        const auto listed = queue->operations();
        // This is 0 for a subject that is still waiting and 1 for one that is running or has
        // finished.
        const auto starts = subject->starts.load();

        queue->addOperation(subject);
        ASSERT_EQ(subject->queue().get(), queueLink.get());
        ASSERT_EQ(subject->dependencies(), dependencies);
        ASSERT_EQ(queue->operations(), listed);

        // Its home queue runs it to the end, once.
        if (home) {
            home->setSuspended(false);
        }
        ASSERT_TRUE(waitFor([&] { return subject->starts > 0; }));
        // A second end() would run the hooks again and leave four events instead of two, so a
        // finished subject is not ended here.
        if (!subject->isFinished()) {
            subject->end();
        }
        if (home) {
            home->runLoopUntilFinished();
        }
        EXPECT_TRUE(subject->isCompleted());
        // A waiting subject gives max(0, 1) and a started one max(1, 1), so exactly one start is
        // expected either way.
        EXPECT_EQ(subject->starts.load(), std::max(starts, 1));
        EXPECT_EQ(subject->events(), (std::vector<std::string>{"successful", "completed"}));
        queue->setSuspended(false);
        queue->runLoopUntilFinished();
    }
}

TEST(VNTOperationQueueTest, ChangedAndWakeUpOnEmptyQueue) {
    auto queue = kit::make<VNTOperationQueue>();
    std::atomic<int> changes{0};
    queue->setChanged([&] { ++changes; });
    // Waiting on an empty queue returns without reporting a change, so both changes counted below
    // come from the one operation.
    queue->runLoopUntilFinished();
    EXPECT_TRUE(queue->waitingRunLoops().empty());
    auto op = kit::make<RecordingOperation>();
    queue->addOperation(op);
    queue->runLoopUntilFinished();
    EXPECT_EQ(changes.load(), 2) << "one change for the add, one for the removal";
    EXPECT_TRUE(queue->waitingRunLoops().empty());
}

TEST(VNTOperationQueueTest, CompletedFlagWithoutChangeWakesNobody) {
    kit::RunLoop::current()->drain();
    auto before = kit::RunLoop::current()->pendingCount();  // timers of other tests may wait
    auto op = kit::make<RecordingOperation>(false);
    op->setWaitThread(kit::Thread::current());
    // The flag is already false, so nothing is posted to the waiting thread's run loop. The real
    // change to true posts one action.
    op->setCompleted(false);
    EXPECT_EQ(kit::RunLoop::current()->pendingCount(), before);
    op->setCompleted(true);
    EXPECT_EQ(kit::RunLoop::current()->pendingCount(), before + 1);
    // Runs the posted wake-up so that it does not stay pending for later tests.
    kit::RunLoop::current()->drain();
}

TEST(AsyncBlockOperationTest, FinishesWhenBlockCompletes) {
    auto queue = kit::make<VNTOperationQueue>();
    std::atomic<bool> ran{false};
    VantoraUtils::addOperationWithAsyncBlock(*queue, [&](const kit::Ref<AsyncBlockOperation>& op) {
        ran = true;
        // The thread is detached and may outlast the block, so it captures its own reference to
        // the operation. The queue counts the operation as finished only after complete(), not
        // when the block returns.
        std::thread([op] { op->complete(); }).detach();
    });
    queue->runLoopUntilFinished();
    EXPECT_TRUE(ran);

    // Without a block nobody would call complete(), so the operation has to finish on its own.
    auto empty = AsyncBlockOperation::blockOperationWithBlock(nullptr);
    queue->addOperation(empty);
    queue->runLoopUntilFinished();
    EXPECT_TRUE(empty->isFinished());
}

TEST(NSOperationQueueUtilsTest, CancelOperationsInOrder) {
    auto queue = kit::make<VNTOperationQueue>();
    auto a = kit::make<RecordingOperation>(false);
    auto b = kit::make<RecordingOperation>(false);
    // Neither operation was added to the queue; the list passed in decides what is cancelled.
    VantoraUtils::cancelOperations(*queue, {a, b});
    EXPECT_EQ(a->status(), "Discard");
    EXPECT_EQ(b->status(), "Discard");
}

}  // namespace
