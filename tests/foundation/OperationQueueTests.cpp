/*
 * Checks how operations are ordered, cancelled and observed on a queue, and how the queue's
 * workers behave when they block. Each test adds work from its own thread and waits before it
 * looks at the results, since the blocks refer to its local variables. Several faults would show
 * as a hang and not as a failed check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"

using namespace kit;

namespace {

// Records the thread of each notice. The mutex is needed because notices arrive on the adding
// thread as well as on a worker.
class ListWatcher : public Object {
public:
    void observeValueForKeyPath(const std::string& key, Object*, const KeyValueChange&, void*) override {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

}  // namespace

TEST(OperationQueueTest, DependenciesRunInOrder) {
    auto queue = make<OperationQueue>();
    std::mutex mutex;
    std::vector<int> order;
    auto first = make<BlockOperation>([&] { std::lock_guard l(mutex); order.push_back(1); });
    auto second = make<BlockOperation>([&] { std::lock_guard l(mutex); order.push_back(2); });
    second->addDependency(first);
    // Added before the operation it depends on, so that plain first-in order would give 2, 1.
    queue->addOperation(second);
    queue->addOperation(first);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(OperationQueueTest, CancelledOperationFinishesWithoutWork) {
    auto queue = make<OperationQueue>();
    std::atomic<bool> ran{false};
    // The gate is never added to a queue and so does not finish. The wait below can return only
    // because cancelling makes the operation finish despite its open dependency.
    auto gate = make<BlockOperation>([] {});
    auto op = make<BlockOperation>([&] { ran = true; });
    op->addDependency(gate);
    queue->setSuspended(true);
    queue->addOperation(op);
    op->cancel();
    queue->setSuspended(false);
    op->waitUntilFinished();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(op->isFinished());
}

TEST(OperationQueueTest, OperationsNoticeOnChangingThread) {
    auto queue = make<OperationQueue>();
    auto watcher = make<ListWatcher>();
    queue->addObserver(watcher, "operations");
    auto op = make<BlockOperation>([] {});
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    std::lock_guard lock(watcher->mutex);
    // One notice for adding the operation, on this thread, and one for its removal once finished,
    // on the worker.
    ASSERT_EQ(watcher->threads.size(), 2u);
    EXPECT_EQ(watcher->threads[0], std::this_thread::get_id());
    EXPECT_NE(watcher->threads[1], std::this_thread::get_id());
}

TEST(OperationQueueTest, CurrentQueueOfWorker) {
    auto queue = make<OperationQueue>();
    Ref<OperationQueue> seen;
    queue->addOperationWithBlock([&] { seen = OperationQueue::currentQueue(); });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(seen, queue);
    // This thread is not running an operation, so it has no current queue.
    EXPECT_EQ(OperationQueue::currentQueue(), nullptr);
}

// Far more blocked tasks than cores: each waits for work on another queue.
TEST(OperationQueueTest, BlockedWorkersDoNotStarvePool) {
    auto tasks = make<OperationQueue>();
    auto requests = make<OperationQueue>();
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) {
        tasks->addOperationWithBlock([&] {
            auto request = make<BlockOperation>([] {});
            requests->addOperation(request);
            // Holds the worker until another one runs the request. A pool with a fixed number of
            // threads could fill up with waiting tasks and stop here for good.
            request->waitUntilFinished();
            ++done;
        });
    }
    tasks->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 200);
}
