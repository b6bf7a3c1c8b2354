/*
 * Checks what a target queue reports about its tasks: a status line, a change notice with the
 * listed operations, and the progress indicator and label bound to it. Tests suspend the queue
 * while adding tasks, so that none finishes before the counts are read, then resume it and run the
 * main loop until it has drained. Final notices can arrive after the list is empty, which is why
 * some tests keep running the loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "appkit/ProgressIndicator.h"
#include "appkit/TextField.h"
#include "foundation/NotificationCenter.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTTargetOperationQueue.h"

namespace {

class TargetQueueTest : public ::testing::Test {
protected:
    // The kind serves as the token's ID, with one text for a single task and one with a count, so
    // tasks of the same kind can be joined in the status line.
    kit::Ref<VNTTargetOperation> task(const std::string& kind) {
        auto t = kit::make<VNTTargetOperation>();
        t->setMessage(VNTStringToken::tokenWithID(kind, kind + " one", kind + " x%lu"));
        return t;
    }
    void TearDown() override {
        // A test may end with its tasks still held, and a suspended queue would never finish, so
        // the suspension is lifted before waiting.
        queue->setSuspended(false);
        queue->runLoopUntilFinished();
        kit::NotificationCenter::defaultCenter().removeObserver(observer);
    }
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::NotificationCenter::Token observer = 0;
};

TEST_F(TargetQueueTest, StatusLineJoinsIndependentTasks) {
    queue->setSuspended(true);
    auto first = task("upload");
    queue->addOperation(first);
    queue->addOperation(task("upload"));
    EXPECT_EQ(queue->message(), "upload x2");
    auto waiting = task("send");
    waiting->addDependency(first);
    queue->addOperation(waiting);
    EXPECT_EQ(queue->message(), "upload x2") << "a task that waits for a queued one is not counted";
    queue->addOperation(task("delete"));
    queue->addOperation(task("load"));
    // Two uploads share a kind and give upload x2; delete and load make the 2 more, and the
    // waiting send is left out. With just one other task, the line names it instead, as the label
    // test shows.
    EXPECT_EQ(queue->message(), "upload x2 and 2 more operations");
}

TEST_F(TargetQueueTest, ChangeNoticeCarriesAllOperationsOnMainThread) {
    std::vector<std::size_t> counts;
    bool onMain = true;
    observer = kit::NotificationCenter::defaultCenter().addObserver(
        VNTTargetOperationQueueChangedNotificationName, queue.get(), [&](const kit::Notification& n) {
            onMain = onMain && kit::Thread::isMainThread();
            counts.push_back(
                n.value<std::vector<kit::Ref<kit::Operation>>>(VNTTargetOperationQueueNotificationOperations).size());
        });
    auto first = task("a");
    auto second = task("b");
    second->addDependency(first);
    queue->setSuspended(true);
    queue->addOperation(first);
    queue->addOperation(second);
    queue->setSuspended(false);
    queue->runLoopUntilFinished();
    // The last change reaches the main thread after the list has emptied.
    kit::RunLoop::current()->runUntil([&] { return counts.size() == 4; },
                                      kit::Clock::now() + std::chrono::seconds(10));
    EXPECT_TRUE(onMain);
    // Two additions give 1 and 2, two completions give 1 and 0. The second task depends on the
    // first, so they finish one at a time.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 1, 0})) << "the dependent task is listed too";
    EXPECT_EQ(queue->message(), "");
}

TEST_F(TargetQueueTest, IndicatorRunsWhileTasksRemainAndLabelShowsTheLine) {
    auto indicator = kit::make<kit::ProgressIndicator>();
    auto label = kit::make<kit::TextField>();
    queue->setProgressView(indicator);
    queue->setMessageLabel(label);
    queue->setSuspended(true);
    auto first = task("upload");
    queue->addOperation(first);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(label->stringValue(), "upload one");
    queue->addOperation(task("send"));
    EXPECT_EQ(label->stringValue(), "upload one and send one");
    queue->setSuspended(false);
    queue->runLoopUntilFinished();
    // The last change reaches the main thread after the list has emptied.
    kit::RunLoop::current()->runUntil([&] { return !indicator->isAnimating() && label->stringValue().empty(); },
                                      kit::Clock::now() + std::chrono::seconds(10));
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_EQ(label->stringValue(), "");
}

TEST_F(TargetQueueTest, GoingFromTwoTasksToOneKeepsTheIndicatorRunning) {
    auto indicator = kit::make<kit::ProgressIndicator>();
    queue->setProgressView(indicator);
    // Called directly with made-up lists, so no task has to run and the step from two tasks to one
    // is exact.
    queue->_updateUIWithOperations({task("a"), task("b")});
    // Stopped by hand, so that the next check can pass only if the update for one task starts the
    // indicator itself.
    indicator->stopAnimation();
    queue->_updateUIWithOperations({task("a")});
    EXPECT_TRUE(indicator->isAnimating()) << "one task left starts the indicator again";
    queue->_updateUIWithOperations({});
    EXPECT_FALSE(indicator->isAnimating());
}

}  // namespace
