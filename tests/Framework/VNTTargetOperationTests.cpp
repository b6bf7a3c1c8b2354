/*
 * Drives VNTTargetOperation tasks through a target queue with scripted fake requests and checks
 * the order of controller events, the layers around an error, progress values, retry copies,
 * cancellation and dependencies. The fixture's run() gives a task the recording controller, queues
 * it and pumps the main run loop until its main-thread steps are done, so expectations can follow
 * at once. Requests made by request() share one counter, which tells a test how many were really
 * sent. Tests that look at a waiting task suspend the target queue first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "FakeApiOperation.h"
#include "Framework/NSArray+VantoraCommon.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

// Records the events it receives, in order.
class RecordingController : public VNTTargetViewController {
public:
    void targetOperationAdded(const kit::Ref<VNTTargetOperation>&) override { events.push_back("added"); }
    void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>&) override { events.push_back("successful"); }
    void targetOperationFailed(const kit::Ref<VNTTargetOperation>&) override { events.push_back("failed"); }
    void targetOperationCompleted(const kit::Ref<VNTTargetOperation>&) override { events.push_back("completed"); }
    bool presentOperationError(const kit::Ref<VNTTargetOperation>& task) override {
        events.push_back("present");
        presented = task->error();
        return true;
    }
    std::vector<std::string> events;  // main thread only
    kit::Ref<kit::Error> presented;
};

// Records which request each part-success event named.
class PartRecordingTask : public VNTTargetOperation {
public:
    void operationPartSuccessful(const ApiOperation& operation) override { parts.push_back(operation); }
    std::vector<ApiOperation> parts;

protected:
    // Retry builds its copy through this, so the copy keeps the class. Without the override the
    // cast to PartRecordingTask in the retry test would yield null.
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<PartRecordingTask>(); }
};

class TargetOperationTest : public ::testing::Test {
protected:
    // A script lists the progress steps as {completed, total} pairs, then the error the request
    // ends with, then the error its validation reports. The default script has none of these, and
    // the request succeeds.
    kit::Ref<FakeApiOperation> request(FakeApiOperation::Script script = {}) {
        return kit::make<FakeApiOperation>(apiQueue, std::move(script), enqueued);
    }
    kit::Ref<kit::Error> failure(long code) { return kit::Error::make("VNTHttpErrorDomain", code); }
    // Runs the task on the target queue and pumps the main run loop until it has left it and
    // every queued main-thread step (error presentation) has run.
    void run(const kit::Ref<VNTTargetOperation>& task) {
        // The controller goes in before the task is queued, because "added" is delivered from
        // addOperation itself; set later, it would miss that event.
        task->setTargetController(controller);
        targetQueue->addOperation(task);
        targetQueue->runLoopUntilFinished();
        kit::RunLoop::current()->drain();
    }

    kit::Ref<VNTOperationQueue> apiQueue = kit::make<VNTOperationQueue>();
    kit::Ref<VNTTargetOperationQueue> targetQueue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<RecordingController> controller = kit::make<RecordingController>();
    // Shared with the requests, and with the copies a retry makes of them: the count also rises
    // when a retried request is sent.
    std::shared_ptr<std::atomic<int>> enqueued = std::make_shared<std::atomic<int>>(0);
};

TEST_F(TargetOperationTest, TaskWithoutRequestsSucceeds) {
    auto task = kit::make<VNTTargetOperation>();
    run(task);
    EXPECT_EQ(controller->events, (std::vector<std::string>{"added", "successful", "completed"}));
    EXPECT_EQ(task->status(), "Success");
    // The fixture still holds the controller, so null here means the task itself let go of it on
    // finishing.
    EXPECT_EQ(task->targetControllerStrong(), nullptr);
}

// The requests run in the order they were added. The first succeeds, the second ends with a 500,
// and that ends the run, so the third stays unsent.
TEST_F(TargetOperationTest, FailedRequestStopsTheRunAndWrapsItsError) {
    auto task = kit::make<PartRecordingTask>();
    task->setMessage(VNTStringToken::tokenWithID("send", "Sending message", "Sending %lu messages"));
    auto first = request();
    auto second = request({{}, failure(500), nullptr});
    auto third = request();
    task->addOperation(first);
    task->addOperation(second);
    task->addOperation(third);
    run(task);

    EXPECT_EQ(enqueued->load(), 2) << "the request after the failure is never enqueued";
    EXPECT_EQ(task->failedOperation(), second);
    ASSERT_EQ(task->parts.size(), 1u);
    EXPECT_EQ(task->parts[0], first);
    // Presentation is a separate step queued on the main thread, so it comes after "completed";
    // run() drains the loop to let it happen.
    EXPECT_EQ(controller->events,
              (std::vector<std::string>{"added", "failed", "completed", "present"}));
    // From the outside in: the retry wrapper, the task's text, the request's error.
    auto outer = task->error();
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->recoveryAttempter());
    auto named = outer->underlyingError();
    ASSERT_TRUE(named);
    EXPECT_EQ(VantoraUtils::what(named), "Sending message");
    EXPECT_EQ(named->underlyingError(), second->error());
    EXPECT_EQ(controller->presented, outer);
}

TEST_F(TargetOperationTest, TaskWithoutTextGetsOnlyTheRetryWrapper) {
    auto task = kit::make<VNTTargetOperation>();
    task->setMessage(VNTStringToken::tokenWithID("x", "", ""));
    auto failing = request({{}, failure(404), nullptr});
    task->addOperation(failing);
    run(task);
    ASSERT_TRUE(task->error());
    // One layer fewer than in the test above: the request's error sits directly under the retry
    // wrapper, with no text layer between.
    EXPECT_EQ(task->error()->underlyingError(), failing->error());
}

// Validation covers the whole list before the first request goes out: the first request here is
// valid, yet it isn't sent because the second one is refused.
TEST_F(TargetOperationTest, ValidationErrorsFailBeforeAnythingIsSent) {
    auto task = kit::make<VNTTargetOperation>();
    auto invalid = VantoraUtils::defaultDomainErrorWithCode(101, "Refused", "Too big", nullptr);
    task->addOperation(request());
    task->addOperation(request({{}, nullptr, invalid}));
    run(task);
    EXPECT_EQ(enqueued->load(), 0);
    // No request ran, so none is named as the failed one.
    EXPECT_EQ(task->failedOperation(), nullptr);
    ASSERT_TRUE(task->error());
    EXPECT_EQ(task->error()->underlyingError(), invalid);
}

TEST_F(TargetOperationTest, WeightedProgressReachesFullThenTurnsIndeterminate) {
    auto task = kit::make<VNTTargetOperation>();
    task->setCurrentProgress(kit::Progress::withTotalUnitCount(100));
    std::vector<std::int64_t> seen;
    task->setProgress([&] { seen.push_back(task->currentProgress()->completedUnitCount()); });
    task->addOperation(request({{{50, 200}, {200, 200}}, nullptr, nullptr}), 1.0);
    task->addOperation(request(), 0.0);
    run(task);
    // The task's total is 100 and the first request carries the whole weight: 50 of 200 gives 25,
    // then 200 of 200 gives 100. The reports after that are -1, the value for indeterminate
    // progress.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{25, 100, -1, -1}));
}

TEST_F(TargetOperationTest, ProgressOfZeroTotalShowsIndeterminate) {
    auto task = kit::make<VNTTargetOperation>();
    task->setCurrentProgress(kit::Progress::withTotalUnitCount(100));
    std::vector<std::int64_t> seen;
    task->setProgress([&] { seen.push_back(task->currentProgress()->completedUnitCount()); });
    task->addOperation(request({{{0, 0}}, nullptr, nullptr}), 1.0);
    run(task);
    // A step of 0 out of 0 has no ratio to scale, so it is reported as -1 rather than divided by
    // zero.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{-1}));
}

TEST_F(TargetOperationTest, TaskWithoutProgressReportsNone) {
    auto task = kit::make<VNTTargetOperation>();
    int reports = 0;
    task->setProgress([&] { ++reports; });
    task->addOperation(request({{{10, 10}}, nullptr, nullptr}), 1.0);
    task->addOperation(request(), 0.0);
    run(task);
    EXPECT_EQ(reports, 0);
}

TEST_F(TargetOperationTest, RetryQueuesOneFreshCopyHoweverOftenItRuns) {
    auto task = kit::make<PartRecordingTask>();
    task->setTags({"DockBudge"});
    auto failing = request({{}, failure(503), nullptr});
    task->addOperation(failing);
    run(task);
    ASSERT_TRUE(task->error());

    // Suspended, the queue keeps the retry copy waiting, so it can be inspected before it runs.
    targetQueue->setSuspended(true);
    VantoraUtils::recoveryErrorRecursive(task->error());
    // Recovering a second time from the same error must add nothing to the queue.
    VantoraUtils::recoveryErrorRecursive(task->error());
    auto queued = targetQueue->operations();
    ASSERT_EQ(queued.size(), 1u);
    auto retry = std::dynamic_pointer_cast<PartRecordingTask>(queued[0]);
    ASSERT_TRUE(retry) << "the copy is of the task's own class";
    EXPECT_NE(retry, task);
    EXPECT_EQ(retry->tags(), task->tags());
    EXPECT_EQ(retry->error(), nullptr);
    ASSERT_EQ(retry->operations().size(), 1u);
    EXPECT_NE(retry->operations()[0], failing) << "requests are fresh copies";
    targetQueue->setSuspended(false);
    targetQueue->runLoopUntilFinished();
    kit::RunLoop::current()->drain();
}

// The queue a task ran on is let go (its window closed, say); Retry still runs the task again.
TEST_F(TargetOperationTest, RetryRunsTheTaskAgainAfterItsQueueWasLetGo) {
    auto task = kit::make<VNTTargetOperation>();
    task->addOperation(request({{}, failure(503), nullptr}));
    task->setTargetController(controller);
    {
        // The inner scope drops the test's reference to the queue once the task has failed, so
        // Retry can't count on that queue.
        auto queue = kit::make<VNTTargetOperationQueue>();
        queue->addOperation(task);
        queue->runLoopUntilFinished();
        kit::RunLoop::current()->drain();
    }
    ASSERT_TRUE(task->error());
    const int sent = enqueued->load();
    VantoraUtils::recoveryErrorRecursive(task->error());
    const auto failedTwice = [this] { return std::count(controller->events.begin(), controller->events.end(), "failed") == 2; };
    // The test has no handle on the queue the retry runs on, so it pumps the loop until a second
    // "failed" arrives. The 60 seconds only bound a wait that would otherwise hang.
    EXPECT_TRUE(kit::RunLoop::current()->runUntil(failedTwice, kit::Clock::now() + std::chrono::seconds(60)));
    EXPECT_EQ(enqueued->load(), sent + 1) << "the retry sent its request";
}

TEST_F(TargetOperationTest, ATaskAQueueRefusesHearsOfNoSecondEnqueueing) {
    auto task = kit::make<VNTTargetOperation>();
    task->setTargetController(controller);
    targetQueue->setSuspended(true);
    targetQueue->addOperation(task);
    auto other = kit::make<VNTTargetOperationQueue>();
    // The task already waits in targetQueue, so both further calls are refused: neither another
    // queue nor its own takes it a second time.
    other->addOperation(task);
    targetQueue->addOperation(task);
    EXPECT_EQ(controller->events, std::vector<std::string>{"added"});
    EXPECT_EQ(other->operationCount(), 0u);
    EXPECT_EQ(task->queue(), targetQueue);

    targetQueue->setSuspended(false);
    // run() serves just to wait here; its addOperation is refused as well, since the task is
    // already queued or finished.
    run(task);
    EXPECT_EQ(controller->events, (std::vector<std::string>{"added", "successful", "completed"}));
    other->addOperation(task);
    EXPECT_EQ(controller->events.size(), 3u) << "a finished task is refused too";
}

TEST_F(TargetOperationTest, TaskCancelledWhileWaitingNeverRuns) {
    auto task = kit::make<VNTTargetOperation>();
    task->addOperation(request());
    targetQueue->setSuspended(true);
    task->setTargetController(controller);
    targetQueue->addOperation(task);
    // The task is cancelled before the suspended queue could start it. It leaves without a
    // "completed" event, its request unsent.
    task->cancel();
    targetQueue->setSuspended(false);
    targetQueue->runLoopUntilFinished();
    kit::RunLoop::current()->drain();
    EXPECT_EQ(controller->events, (std::vector<std::string>{"added"}));
    EXPECT_EQ(enqueued->load(), 0);
    EXPECT_EQ(task->status(), "Discard");
}

TEST_F(TargetOperationTest, TaskCancelledWhileRunningReportsCancelledOnly) {
    class CancellingTask : public VNTTargetOperation {
    public:
        // Cancels from inside the run, right after the first request's success, so the second
        // request's failure must not reach the controller.
        void operationPartSuccessful(const ApiOperation&) override { cancel(); }
    };
    auto task = kit::make<CancellingTask>();
    bool cancelledEvent = false;
    task->setOnCancel([&] { cancelledEvent = true; });
    task->addOperation(request());
    task->addOperation(request({{}, failure(500), nullptr}));
    run(task);
    EXPECT_TRUE(cancelledEvent);
    // Cancelling suppresses "successful", "failed" and the presentation; "completed" still comes,
    // and the task still holds an error.
    EXPECT_EQ(controller->events, (std::vector<std::string>{"added", "completed"}));
    ASSERT_TRUE(task->error());
    EXPECT_TRUE(task->error()->recoveryAttempter()) << "the error is wrapped all the same";
}

TEST_F(TargetOperationTest, SecondEndDeliversNoEvents) {
    auto task = kit::make<VNTTargetOperation>();
    run(task);
    auto before = controller->events;
    task->end();
    EXPECT_EQ(controller->events, before);
}

// Both dependencies end with errors before the task is queued. The plain one is added first, yet
// the error of the failed target task is taken over, together with the request that caused it.
TEST_F(TargetOperationTest, FailedTargetDependencyWinsOverPlainOne) {
    auto plain = kit::make<VNTOperation>();
    plain->setError(failure(1));
    apiQueue->addOperation(plain);
    plain->waitUntilFinished();
    auto failedTask = kit::make<VNTTargetOperation>();
    auto failedRequest = request({{}, failure(2), nullptr});
    failedTask->addOperation(failedRequest);
    run(failedTask);

    auto task = kit::make<VNTTargetOperation>();
    task->addDependency(plain);
    task->addDependency(failedTask);
    task->addOperation(request());
    int before = enqueued->load();
    run(task);
    EXPECT_EQ(enqueued->load(), before);
    ASSERT_TRUE(task->error());
    EXPECT_EQ(task->failedOperation(), failedRequest);
    // Retry wrapper over the dependency's (already wrapped) error.
    EXPECT_EQ(task->error()->underlyingError(), failedTask->error());
}

TEST(TargetTagsTest, CountsTasksPerTag) {
    auto a = kit::make<VNTTargetOperation>();
    a->setTags({"DockBudge", "Upload"});
    auto b = kit::make<VNTTargetOperation>();
    b->setTags({"Upload"});
    auto plain = kit::make<VNTOperation>();
    std::vector<kit::Ref<kit::Operation>> list{a, b, plain};
    EXPECT_EQ(VantoraCommon::targetApiOperationsCountWithTag(list, "Upload"), 2u);
    EXPECT_EQ(VantoraCommon::targetApiOperationsCountWithTag(list, "None"), 0u);
    // Counts are summed per tag, so a task with both tags counts twice: 1 for "DockBudge" and 2
    // for "Upload" make 3.
    EXPECT_EQ(VantoraCommon::targetApiOperationsCountWithTags(list, {"DockBudge", "Upload"}), 3u);
}

}  // namespace
