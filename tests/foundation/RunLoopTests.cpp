/*
 * Runs thread actions, dispatch queues, timers and event sources against the run loop of the
 * thread the tests run on, which has to be the main thread. The tests share that one loop, so work
 * or callbacks left behind by one would reach the next. Results from workers come back through
 * atomics or the main queue while the test pumps the loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"

using namespace kit;

TEST(ThreadTest, WaitingActionOnCurrentThreadRunsAtOnce) {
    bool ran = false;
    // Waiting on the own thread has to run the action inline: nobody else could run this loop
    // while it blocks.
    Thread::current()->performAction([&] { ran = true; }, true);
    EXPECT_TRUE(ran);
}

TEST(ThreadTest, TestThreadIsTheMainThread) {
    EXPECT_TRUE(Thread::isMainThread());
    // Starts as true, so the check passes only if the worker really stored false.
    std::atomic<bool> workerIsMain{true};
    std::thread([&] { workerIsMain = Thread::isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
}

TEST(ThreadTest, WorkerWaitsForActionOnMainThread) {
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        // The worker blocks here until the main thread pumps its loop below, so joining it before
        // runUntil would deadlock.
        Thread::mainThread()->performAction([&] { ranOnMain = Thread::isMainThread(); }, true);
        workerDone = true;
        // The flag changes after the action is over, so the loop is woken to test its condition
        // again.
        Thread::mainThread()->runLoop()->wakeUp();
    });
    RunLoop::current()->runUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(ThreadTest, ActionWithoutWaitingRunsOnNextPass) {
    int count = 0;
    Thread::current()->performAction([&] { ++count; }, false);
    EXPECT_EQ(count, 0);
    RunLoop::current()->runOnce();
    EXPECT_EQ(count, 1);
}

TEST(ThreadTest, NullActionDoesNothing) {
    // Compared with the count before, not with zero, because the loop is shared.
    auto before = RunLoop::current()->pendingCount();
    Thread::current()->performAction(nullptr, false);
    EXPECT_EQ(RunLoop::current()->pendingCount(), before);
}

TEST(RunLoopTest, PassReturnsAtDeadlineWhenIdle) {
    auto start = Clock::now();
    EXPECT_FALSE(RunLoop::current()->runOnce(start + std::chrono::milliseconds(20)));
    // Far below the 20 ms asked for: this shows that an idle pass waits, not how exactly.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1));
}

class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setManual(true); }
    // The manual clock is a global switch; left on, later tests with real deadlines would see time
    // stand still.
    void TearDown() override { Clock::setManual(false); }
};

TEST_F(ManualClockTest, MainQueueDelayRunsWhenClockAdvances) {
    bool fired = false;
    DispatchQueue::main().after(std::chrono::seconds(5), [&] { fired = true; });
    RunLoop::current()->drain();
    EXPECT_FALSE(fired);
    Clock::advance(std::chrono::seconds(4));
    RunLoop::current()->drain();
    EXPECT_FALSE(fired);
    // 4 s + 1 s reaches the 5 s delay exactly, and a delay is due at that very moment.
    Clock::advance(std::chrono::seconds(1));
    RunLoop::current()->drain();
    EXPECT_TRUE(fired);
}

TEST_F(ManualClockTest, GlobalDelayThenHopToMain) {
    std::atomic<bool> fired{false};
    DispatchQueue::global().after(std::chrono::seconds(2), [&] {
        DispatchQueue::main().async([&] { fired = true; });
    });
    Clock::advance(std::chrono::seconds(2));
    // The hop may not be queued yet when the clock has moved, so this waits for it instead of
    // draining once.
    RunLoop::current()->runUntil([&] { return fired.load(); });
    EXPECT_TRUE(fired);
}

TEST(RunLoopTest, NestedPassRunsTheActionsQueuedBehindInOrder) {
    auto loop = RunLoop::current();
    std::vector<int> order;
    bool waited = false;
    loop->perform([&] {
        // The nested wait runs 2 and 3, which makes the size 3 and ends it; only then is 4 added.
        // The deadline keeps a failure from hanging.
        order.push_back(1);
        // A wait on this thread for work that is queued behind the waiting action.
        waited = loop->runUntil([&] { return order.size() == 3; }, Clock::now() + std::chrono::seconds(2));
        order.push_back(4);
    });
    loop->perform([&] { order.push_back(2); });
    // The end of an operation, reported on this thread from a worker.
    std::thread([&] { DispatchQueue::main().async([&] { order.push_back(3); }); }).join();
    loop->runOnce();
    EXPECT_TRUE(waited);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RunLoopTest, ActionsQueuedDuringAPassRunOnTheNextPass) {
    auto loop = RunLoop::current();
    int count = 0;
    loop->perform([&] {
        ++count;
        loop->perform([&] { ++count; });
    });
    loop->runOnce();
    EXPECT_EQ(count, 1);
    loop->runOnce();
    EXPECT_EQ(count, 2);
}

TEST_F(ManualClockTest, TimerCancelledByAnEarlierTimerOfThePassDoesNotRun) {
    auto loop = RunLoop::current();
    bool secondRan = false;
    RunLoop::TimerId second = 0;
    // Captured by reference: the id is assigned on the next line, before the clock lets either
    // timer fire.
    loop->addTimer(Clock::now() + std::chrono::seconds(1), [&] { loop->cancelTimer(second); });
    second = loop->addTimer(Clock::now() + std::chrono::seconds(2), [&] { secondRan = true; });
    // Makes both timers, at 1 s and 2 s, due together.
    Clock::advance(std::chrono::seconds(3));
    loop->drain();
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(loop->pendingCount(), 0u);
}

TEST(RunLoopTest, EventSourceIsWokenAndCarriesTheWait) {
    auto loop = RunLoop::current();
    std::atomic<int> wakes{0};
    int waits = 0;
    loop->setEventSource([&] { ++wakes; }, [&](std::chrono::steady_clock::time_point) { ++waits; });
    loop->perform([] {});
    EXPECT_GE(wakes.load(), 1);
    loop->runOnce();
    EXPECT_EQ(waits, 0);
    // With nothing queued and a deadline given, the pass hands its wait to the source; the pass
    // before had work and did not wait.
    loop->runOnce(Clock::now() + std::chrono::milliseconds(5));
    EXPECT_EQ(waits, 1);
    // The callbacks refer to locals of this test, and the loop outlives them.
    loop->setEventSource(nullptr, nullptr);
}
