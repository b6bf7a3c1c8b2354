#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "FakeApiOperation.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTTargetOperationQueue.h"

namespace {

// Thousands of tasks on several target queues, with dependencies across the queues; every
// task blocks its worker while its requests run on the shared API queue. All must finish.
TEST(TargetOperationStressTest, ManyTasksAcrossQueuesFinishWithoutDeadlock) {
    constexpr int kTasks = 1200;
    constexpr int kQueues = 4;
    auto apiQueue = kit::make<VNTOperationQueue>();
    std::vector<kit::Ref<VNTTargetOperationQueue>> queues;
    for (int i = 0; i < kQueues; ++i) {
        queues.push_back(kit::make<VNTTargetOperationQueue>());
    }
    std::mt19937 random(42);
    std::vector<kit::Ref<VNTTargetOperation>> tasks;
    int completed = 0;
    int failed = 0;
    for (int i = 0; i < kTasks; ++i) {
        auto task = kit::make<VNTTargetOperation>();
        bool fails = i % 97 == 0;
        task->addOperation(kit::make<FakeApiOperation>(apiQueue, FakeApiOperation::Script{}), 0.0);
        FakeApiOperation::Script second;
        if (fails) {
            second.failWith = kit::Error::make("VNTHttpErrorDomain", 500);
        }
        task->addOperation(kit::make<FakeApiOperation>(apiQueue, second), 0.0);
        for (int d = 0; d < 2 && i > 0; ++d) {
            task->addDependency(tasks[random() % tasks.size()]);
        }
        task->setCompletion([&] { ++completed; });
        task->setFail([&] { ++failed; });
        tasks.push_back(task);
    }
    for (int i = 0; i < kTasks; ++i) {
        queues[i % kQueues]->addOperation(tasks[i]);
    }
    auto runLoop = kit::RunLoop::current();
    while (completed < kTasks) {
        runLoop->runOnce();
    }
    for (auto& queue : queues) {
        queue->runLoopUntilFinished();
    }
    apiQueue->runLoopUntilFinished();
    EXPECT_EQ(completed, kTasks);
    EXPECT_GE(failed, kTasks / 97) << "failures travel on through dependencies";
    for (auto& task : tasks) {
        EXPECT_TRUE(task->done());
    }
}

// A task copied (as a retry or a list action does) while its requests change on another thread:
// every copy holds one weight per request, so its run never reads a weight past the end.
TEST(TargetOperationStressTest, ACopyTakesItsRequestsAndTheirWeightsTogether) {
    auto apiQueue = kit::make<VNTOperationQueue>();
    auto source = kit::make<VNTTargetOperation>();
    const auto request = kit::make<FakeApiOperation>(apiQueue, FakeApiOperation::Script{});
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        while (!stop) {
            source->addOperation(request, 0.5);
            source->removeAllOperations();
        }
    });
    int mismatched = 0;
    for (int i = 0; i < 20000; ++i) {
        // Nothing changes the copy: its two lists can be read one after the other.
        auto copy = source->copy();
        mismatched += copy->operations().size() != copy->operationsWeights().size() ? 1 : 0;
    }
    stop = true;
    changer.join();
    EXPECT_EQ(mismatched, 0);
}

}  // namespace
