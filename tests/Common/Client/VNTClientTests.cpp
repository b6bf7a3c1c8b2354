/*
 * Checks how reachability reports become the connected() flag and a notification. Monitoring takes
 * host and port from the account's server path; a report updates the flag and posts a notice on
 * the main thread, which the fixture collects in order. The tests either open and close a real
 * loopback port or hand a status straight to the client.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../API/ApiTestSupport.h"
#include "Common/Client/VNTClient.h"
#include "LoopbackListener.h"
#include "foundation/NotificationCenter.h"

namespace {

using Status = kit::ReachabilityStatus;

// A client of its own (the shared one lives for the process) and the reachability notices
// posted while the test runs.
class ClientTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The block captures this, so the token is kept for TearDown to remove the observer before
        // the fixture is gone.
        observation_ = kit::NotificationCenter::defaultCenter().addObserver(
            VNTClientNetworkReachabilityChangedNotification, nullptr, [this](const kit::Notification& notification) {
                EXPECT_TRUE(kit::Thread::isMainThread());
                EXPECT_EQ(notification.object, nullptr);
                announced.push_back(notification.value<bool>(VNTClientNetworkReachableKey));
            });
    }
    void TearDown() override {
        // There is a monitor only after monitoring has started, which not every test does.
        if (auto monitor = client->reachabilityMonitor()) {
            monitor->stopMonitoring();
        }
        kit::NotificationCenter::defaultCenter().removeObserver(observation_);
        ApiTest::TearDown();
    }
    // Returns without a failure when the 20 seconds run out; the caller's comparison of the list
    // then reports the missing notice.
    void waitForAnnouncements(std::size_t count) {
        kit::RunLoop::current()->runUntil([&] { return announced.size() >= count; },
                                          kit::Clock::now() + std::chrono::seconds(20));
    }

    kit::Ref<VNTClient> client = kit::make<VNTClient>();
    std::vector<bool> announced;  // main thread only

private:
    kit::NotificationCenter::Token observation_ = 0;
};

TEST_F(ClientTest, AnnouncesWhetherTheServersHostAcceptsConnections) {
    LoopbackListener server;
    account()->setApiUrlString("http://127.0.0.1:" + std::to_string(server.port()) + "/api", false);
    EXPECT_FALSE(client->connected()) << "nothing reported yet";

    client->startMonitoringNetworkReachability();
    waitForAnnouncements(1);
    ASSERT_EQ(announced, std::vector<bool>{true});
    EXPECT_TRUE(client->connected());

    // From here on the test drives the probes.
    auto monitor = client->reachabilityMonitor();
    monitor->stopMonitoring();
    // The client does not learn of the closed port until the probe, so one false follows the
    // earlier true.
    server.close();
    monitor->probe();
    waitForAnnouncements(2);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_FALSE(client->connected());
}

TEST_F(ClientTest, TheMonitorWatchesTheHostAndPortOfTheServerPath) {
    // Opened and closed at once, the listener merely supplies a port number with nothing behind
    // it.
    LoopbackListener closed;
    closed.close();
    struct Case {
        std::string serverPath, host;
        int port;
    };
    // An explicit port is kept, while an address without one gives its scheme's default: 443 for
    // https, 80 for http.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closed.port()) + "/api", "127.0.0.1", closed.port()},
        {"https://localhost/api", "localhost", 443},
        {"http://localhost/api/v1", "localhost", 80},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverPath);
        account()->setApiUrlString(c.serverPath, false);
        client->startMonitoringNetworkReachability();
        // Fetched anew for each row, because starting again must follow the changed server path.
        auto monitor = client->reachabilityMonitor();
        ASSERT_TRUE(monitor);
        EXPECT_EQ(monitor->host(), c.host);
        EXPECT_EQ(monitor->port(), c.port);
        monitor->stopMonitoring();
    }
}

TEST_F(ClientTest, EveryStatusButNotReachableCountsAsReachable) {
    struct Case {
        Status status;
        bool reachable;
    };
    // NotReachable stands first and last, so the flag is seen to change both ways. The three rows
    // between show that a notice is posted even when the answer stays true.
    const Case cases[] = {
        {Status::NotReachable, false},
        {Status::Unknown, true},
        {Status::ReachableViaWWAN, true},
        {Status::ReachableViaWiFi, true},
        {Status::NotReachable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        announced.clear();
        // No run loop turns here, so the notice has to be posted before this call returns.
        client->reachabilityStatusChanged(c.status);
        EXPECT_EQ(announced, std::vector<bool>{c.reachable});
        EXPECT_EQ(client->connected(), c.reachable);
    }
}

}  // namespace
