#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Utilities/Throttling.h"

namespace {

using namespace std::chrono_literals;

// Manual time: a sleep of the throttle moves the clock on by exactly what it asked for, and
// the fixture records each sleep.
class ThrottlingTest : public testing::Test {
protected:
    void SetUp() override { kit::Clock::setManual(true); }
    void TearDown() override { kit::Clock::setManual(false); }

    kit::Ref<Throttling> throttle(std::int64_t rate) {
        return kit::make<Throttling>(rate, [this](kit::Clock::duration d) {
            sleeps.push_back(d);
            kit::Clock::advance(d);
        });
    }

    std::vector<kit::Clock::duration> sleeps;
};

TEST_F(ThrottlingTest, AFreshThrottleAnswersItsRateWithoutSleeping) {
    EXPECT_EQ(throttle(32768)->getWithSleep(true), 32768);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(ThrottlingTest, ARateOfZeroAnswersZeroWithoutSleeping) {
    EXPECT_EQ(throttle(0)->getWithSleep(true), 0);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(ThrottlingTest, TheCountsOfTheLastSecondAreSubtracted) {
    auto t = throttle(32768);
    t->putWithBytes(10000);
    kit::Clock::advance(100ms);
    t->putWithBytes(12768);
    EXPECT_EQ(t->getWithSleep(true), 10000);
    EXPECT_EQ(t->history().size(), 2u);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(ThrottlingTest, ReportsInTheSameInstantAddUp) {
    auto t = throttle(32768);
    t->putWithBytes(100);
    t->putWithBytes(200);
    ASSERT_EQ(t->history().size(), 1u);
    EXPECT_EQ(t->history().begin()->second, 300);
}

TEST_F(ThrottlingTest, ACountLeavesTheWindowAfterOneSecondButNotAtIt) {
    auto t = throttle(32768);
    t->putWithBytes(100);
    kit::Clock::advance(1s);
    EXPECT_EQ(t->getWithSleep(true), 32668) << "an entry exactly at the limit still counts";
    kit::Clock::advance(1ns);
    EXPECT_EQ(t->getWithSleep(true), 32768);
    EXPECT_TRUE(t->history().empty());
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(ThrottlingTest, AnExhaustedBudgetSleepsUntilTheOldestCountLeavesAndAnswersItsBytes) {
    auto t = throttle(32768);
    t->putWithBytes(20000);
    kit::Clock::advance(100ms);
    t->putWithBytes(12768);
    EXPECT_EQ(t->getWithSleep(true), 20000);
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], kit::seconds(900ms));
    EXPECT_EQ(t->history().size(), 1u);
}

// A body reader takes 0 for the end of the body and a negative count for a failure: the
// throttle waits instead of answering either.
TEST_F(ThrottlingTest, NeverAnswersZeroOrANegativeCountWhileItCanAllowBytes) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;  // reported 100 ms apart
        std::int64_t answer;
        kit::Clock::duration slept;
    };
    const std::vector<Case> cases = {
        {"overdrawn budget", {30000, 12768}, 20000, kit::seconds(900ms)},
        {"oldest count of zero bytes", {0, 32768}, 32768, kit::seconds(1000ms)},
        {"many small counts", {8192, 8192, 8192, 8192}, 8192, kit::seconds(700ms)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sleeps.clear();
        auto t = throttle(32768);
        for (size_t i = 0; i < c.counts.size(); ++i) {
            if (i > 0) kit::Clock::advance(100ms);
            t->putWithBytes(c.counts[i]);
        }
        EXPECT_EQ(t->getWithSleep(true), c.answer);
        kit::Clock::duration slept{};
        for (auto d : sleeps) slept += d;
        EXPECT_EQ(slept, c.slept);
    }
}

// A reader that always takes what it is allowed sends no more than the rate in any second.
TEST_F(ThrottlingTest, AGreedyReaderStaysWithinTheRateInEverySecond) {
    auto t = throttle(32768);
    const auto start = kit::Clock::now();
    std::vector<std::pair<kit::Clock::time_point, std::int64_t>> sent;
    std::int64_t total = 0;
    while (total < 10 * 32768) {
        const auto allowed = t->getWithSleep(true);
        ASSERT_GT(allowed, 0);
        const auto piece = std::min<std::int64_t>(allowed, 5000);
        t->putWithBytes(piece);
        sent.emplace_back(kit::Clock::now(), piece);
        total += piece;
        kit::Clock::advance(10ms);
    }
    for (const auto& [from, ignored] : sent) {
        std::int64_t inWindow = 0;
        for (const auto& [at, bytes] : sent) {
            if (at >= from && at < from + 1s) inWindow += bytes;
        }
        EXPECT_LE(inWindow, 32768);
    }
    EXPECT_GE(kit::Clock::now() - start, kit::seconds(9s));
}

// Without a sleep of its own the throttle sleeps on the kit clock: in manual mode the reading
// thread stays asleep until the test has moved time past the oldest count's second.
TEST_F(ThrottlingTest, TheDefaultSleepWaitsForTheKitClock) {
    auto t = kit::make<Throttling>(1000);
    t->putWithBytes(1000);
    const auto reported = kit::Clock::now();
    std::atomic<std::int64_t> answer{-1};
    std::atomic<bool> returned{false};
    kit::Clock::time_point returnedAt;
    std::thread reader([&] {
        answer = t->getWithSleep(true);
        returnedAt = kit::Clock::now();
        returned = true;
    });
    while (!returned) {
        kit::Clock::advance(50ms);
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(answer, 1000);
    EXPECT_GE(returnedAt, reported + 1s);
}

}  // namespace
