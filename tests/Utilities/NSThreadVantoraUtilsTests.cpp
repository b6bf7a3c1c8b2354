/*
 * Checks on which thread and at what moment a block runs when it is handed to another thread or to
 * the current one, with and without waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Utilities/NSThread+VantoraUtils.h"

namespace {

TEST(ThreadHopTest, WaitOnCurrentThreadRunsBeforeReturning) {
    bool ran = false;
    // Queueing the block and then waiting for it on the same thread would block for ever, so it
    // has to run directly.
    VantoraUtils::performAction(kit::Thread::current(), [&] { ran = true; }, true);
    EXPECT_TRUE(ran);
}

TEST(ThreadHopTest, NilBlockDoesNothing) {
    kit::RunLoop::current()->drain();
    auto before = kit::RunLoop::current()->pendingCount();  // timers of other tests may wait
    VantoraUtils::performAction(kit::Thread::current(), nullptr);
    EXPECT_EQ(kit::RunLoop::current()->pendingCount(), before);
}

TEST(ThreadHopTest, WorkerHopsToMainAndWaits) {
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        VantoraUtils::performOnMainAndWait([&] { ranOnMain = kit::Thread::isMainThread(); });
        returned = true;
        kit::Thread::mainThread()->runLoop()->wakeUp();
    });
    // The main thread must keep its run loop going here, since the worker waits for a block that
    // runs on it. The worker sets the flag before it wakes the loop, so the condition is true when
    // it is checked again.
    kit::RunLoop::current()->runUntil([&] { return returned.load(); });
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(ThreadHopTest, WithoutWaitingRunsOnNextTurn) {
    int count = 0;
    VantoraUtils::performAction(kit::Thread::current(), [&] { ++count; });
    EXPECT_EQ(count, 0);
    kit::RunLoop::current()->drain();
    EXPECT_EQ(count, 1);
}

}  // namespace
