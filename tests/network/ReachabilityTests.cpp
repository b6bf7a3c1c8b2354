/*
 * Checks the reachability monitor against listeners on loopback that the tests open and close. A
 * probe tries the host and keeps the status it found; a change of status is queued for the main
 * run loop and reaches the block only when the test pumps that loop. The tests therefore probe or
 * start monitoring first, then pump, then compare the reports.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LoopbackListener.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"
#include "network/Reachability.h"

namespace {

using Status = kit::ReachabilityStatus;

// Records the reports of a monitor and on which thread they came.
struct Reports {
    // The block captures this, so the object must stay at its address for as long as reports can
    // be delivered.
    explicit Reports(const kit::Ref<kit::Reachability>& monitor) {
        monitor->setStatusChangeBlock([this](Status status) {
            onMain = onMain && kit::Thread::isMainThread();
            statuses.push_back(status);
        });
    }
    // Pumps the main run loop until `count` reports arrived (or a generous limit passed).
    void waitFor(std::size_t count) {
        // The result is not looked at: after a timeout the caller's comparison of statuses fails
        // instead.
        kit::RunLoop::current()->runUntil([&] { return statuses.size() >= count; },
                                          kit::Clock::now() + std::chrono::seconds(20));
    }
    std::vector<Status> statuses;
    // Starts true and is only ever combined with "and", so one report on another thread makes it
    // false for good. It is also true when no report came.
    bool onMain = true;
};

TEST(ReachabilityTest, ProbesFindWhetherTheHostAcceptsConnections) {
    LoopbackListener open;
    LoopbackListener closed;
    // Its port was just in use and now refuses connections, which gives the "closed port" case.
    closed.close();
    ASSERT_TRUE(open.isListening());
    struct Case {
        std::string name, host;
        int port;
        Status expected;
    };
    const Case cases[] = {
        {"listening port", "127.0.0.1", open.port(), Status::ReachableViaWiFi},
        {"local host name", "localhost", open.port(), Status::ReachableViaWiFi},
        {"closed port", "127.0.0.1", closed.port(), Status::NotReachable},
        {"no host", "", open.port(), Status::NotReachable},
        {"no port", "127.0.0.1", 0, Status::NotReachable},
        {"port out of range", "127.0.0.1", 70000, Status::NotReachable},
    };
    // Both calls must find the same result, but only probe() stores it; status() stays Unknown
    // until then. Useless input, such as an empty host, port 0 or 70000, which exceeds the highest
    // port 65535, counts as not reachable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto monitor = kit::Reachability::reachabilityForHost(c.host, c.port);
        EXPECT_EQ(monitor->status(), Status::Unknown);
        EXPECT_EQ(monitor->currentStatus(), c.expected);
        EXPECT_EQ(monitor->status(), Status::Unknown) << "a look without probing keeps nothing";
        EXPECT_EQ(monitor->probe(), c.expected);
        EXPECT_EQ(monitor->status(), c.expected);
    }
}

TEST(ReachabilityTest, OnlyChangesAreReportedOnTheMainThreadInOrder) {
    LoopbackListener server;
    auto monitor = kit::Reachability::reachabilityForHost("127.0.0.1", server.port());
    Reports reports(monitor);
    monitor->probe();
    monitor->probe();
    reports.waitFor(1);
    // waitFor() stops at the first report, so the queue is emptied here to let a wrongly sent
    // second one show up.
    kit::RunLoop::current()->drain();
    EXPECT_EQ(reports.statuses, std::vector<Status>{Status::ReachableViaWiFi}) << "the same status twice: one report";

    server.close();
    monitor->probe();
    reports.waitFor(2);
    kit::RunLoop::current()->drain();
    EXPECT_EQ(reports.statuses, (std::vector<Status>{Status::ReachableViaWiFi, Status::NotReachable}));
    EXPECT_TRUE(reports.onMain);
}

// The first report comes without a call to probe(). The second, after the listener has closed, can
// only come from a later poll, and the short interval set before the start keeps that wait small.
TEST(ReachabilityTest, MonitoringProbesAtOnceOnItsOwnThreadUntilStopped) {
    LoopbackListener server;
    auto monitor = kit::Reachability::reachabilityForHost("127.0.0.1", server.port());
    Reports reports(monitor);
    monitor->setPollInterval(std::chrono::milliseconds(10));
    monitor->startMonitoring();
    EXPECT_TRUE(monitor->isMonitoring());
    reports.waitFor(1);
    ASSERT_EQ(reports.statuses, std::vector<Status>{Status::ReachableViaWiFi});

    // Later polls find the change without being driven.
    server.close();
    reports.waitFor(2);
    EXPECT_EQ(reports.statuses, (std::vector<Status>{Status::ReachableViaWiFi, Status::NotReachable}));
    EXPECT_TRUE(reports.onMain);

    monitor->stopMonitoring();
    EXPECT_FALSE(monitor->isMonitoring());
}

// Nothing pumps the main run loop inside the inner block, so the report is still queued when the
// monitor goes out of scope. The drain afterwards must find it without effect.
TEST(ReachabilityTest, AReportQueuedForAMonitorThatIsGoneIsDropped) {
    LoopbackListener server;
    bool called = false;
    {
        auto monitor = kit::Reachability::reachabilityForHost("127.0.0.1", server.port());
        monitor->setStatusChangeBlock([&called](Status) { called = true; });
        monitor->startMonitoring();
        // Makes sure that a probe has finished before the scope ends, even if the monitoring
        // thread has not got that far.
        monitor->probe();
    }
    kit::RunLoop::current()->drain();
    EXPECT_FALSE(called);
}

}  // namespace
