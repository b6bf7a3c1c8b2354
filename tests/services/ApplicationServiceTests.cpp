#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PrivateSessionBus.h"
#include "ScopedTemporaryHome.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "services/ApplicationService.h"

namespace {

constexpr const char* kName = "com.example.Tool-One";

// What reached the handlers of a registered service, on the main thread.
struct Received {
    int activations = 0;
    std::vector<std::vector<std::string>> opened;
    std::vector<std::string> actions;

    kit::ApplicationService::Handlers handlers() {
        return {[this] { ++activations; }, [this](const std::vector<std::string>& uris) { opened.push_back(uris); },
                [this](const std::string& action) { actions.push_back(action); }};
    }
};

bool pumpUntil(const std::function<bool()>& condition) {
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + std::chrono::seconds(20));
}

class ApplicationServiceTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "no dbus-daemon to run a session bus";
        }
    }

    ScopedTemporaryHome home_;
    PrivateSessionBus bus_{home_.root() / "bus"};
};

TEST(ApplicationServiceObjectPathTest, FollowsTheApplicationInterfaceNamingRule) {
    EXPECT_EQ(kit::ApplicationService::objectPath("com.vantora.desktop"), "/com/vantora/desktop");
    EXPECT_EQ(kit::ApplicationService::objectPath("org.example.my-app"), "/org/example/my_app");
}

TEST_F(ApplicationServiceTest, TheFirstRegistrationIsTheInstanceAndASecondFindsItRunning) {
    Received first;
    kit::ApplicationService instance;
    ASSERT_EQ(instance.registerService(kName, first.handlers()), kit::ApplicationService::Registration::Primary);
    EXPECT_TRUE(instance.isRegistered());
    EXPECT_TRUE(kit::ApplicationService::isRunning(kName));

    Received second;
    kit::ApplicationService another;
    EXPECT_EQ(another.registerService(kName, second.handlers()),
              kit::ApplicationService::Registration::AlreadyRunning);
    EXPECT_FALSE(another.isRegistered());
    EXPECT_TRUE(kit::ApplicationService::isRunning(kName)) << "the loser's going leaves the instance's name alone";

    // Released, the name is free at once for a successor.
    instance.release();
    EXPECT_FALSE(kit::ApplicationService::isRunning(kName));
    kit::ApplicationService successor;
    EXPECT_EQ(successor.registerService(kName, second.handlers()), kit::ApplicationService::Registration::Primary);
}

TEST_F(ApplicationServiceTest, CallsFromOtherProgramsReachTheHandlersOnTheMainThreadInOrder) {
    Received received;
    kit::ApplicationService instance;
    ASSERT_EQ(instance.registerService(kName, received.handlers()), kit::ApplicationService::Registration::Primary);

    const std::vector<std::string> uris = {"file:///home/ann/a%20b.pdf", "vantora://linkfile/home/ann/c.txt"};
    std::string problem;
    EXPECT_TRUE(kit::ApplicationService::open(kName, uris, false, &problem)) << problem;
    EXPECT_TRUE(kit::ApplicationService::activate(kName, false, &problem)) << problem;
    EXPECT_TRUE(kit::ApplicationService::activateAction(kName, "quit", false, &problem)) << problem;
    ASSERT_TRUE(pumpUntil([&] { return !received.actions.empty(); }));
    EXPECT_EQ(received.opened, std::vector<std::vector<std::string>>{uris});
    EXPECT_EQ(received.activations, 1);
    EXPECT_EQ(received.actions, std::vector<std::string>{"quit"});
}

TEST_F(ApplicationServiceTest, CallsToNoInstanceFailWithTheBussReason) {
    std::string problem;
    EXPECT_FALSE(kit::ApplicationService::open(kName, {"file:///a"}, false, &problem));
    EXPECT_FALSE(problem.empty());
    problem.clear();
    // Nothing can be started for the name either: no service file names it.
    EXPECT_FALSE(kit::ApplicationService::activate(kName, true, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(kit::ApplicationService::isRunning(kName));
}

TEST(ApplicationServiceWithoutBusTest, RunsAloneWhenNoSessionBusAnswers) {
    ScopedTemporaryHome home;
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.root() / "no-bus").string()).c_str(), 1);
    kit::ApplicationService instance;
    EXPECT_EQ(instance.registerService(kName, {}), kit::ApplicationService::Registration::NoBus);
    EXPECT_FALSE(kit::ApplicationService::sessionBusAnswers());
    EXPECT_FALSE(kit::ApplicationService::isRunning(kName));
    std::string problem;
    EXPECT_FALSE(kit::ApplicationService::activate(kName, true, &problem));
    EXPECT_FALSE(problem.empty());
    if (old) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
