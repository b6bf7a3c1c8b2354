/*
 * Runs the application service against a private session bus and checks what callers and the
 * registered instance see of each other. A test registers a service under one name, calls it
 * through the static functions as another program would, and then pumps the main run loop until
 * the handlers have recorded the requests. The launcher count is checked from outside, by a
 * listener with a bus connection of its own. The last test points the bus address at nothing and
 * expects the service to report that there is no bus.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "PrivateSessionBus.h"
#include "ScopedTemporaryHome.h"
#include "appkit/ActivationToken.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "services/ApplicationService.h"
#include "services/SessionBusConnection.h"

namespace {

// The hyphen is allowed in a bus name but not in an object path, so the calls below also depend on
// the mapping to /com/example/Tool_One.
constexpr const char* kName = "com.example.Tool-One";

// What reached the handlers of a registered service, on the main thread.
struct Received {
    int activations = 0;
    std::vector<std::vector<std::string>> opened;
    std::vector<std::string> actions;

    // The order is activation, open, action. The lambdas keep a pointer to this object, so it has
    // to outlive the service they are given to; the tests declare it before the service for that
    // reason.
    kit::ApplicationService::Handlers handlers() {
        return {[this] { ++activations; }, [this](const std::vector<std::string>& uris) { opened.push_back(uris); },
                [this](const std::string& action) { actions.push_back(action); }};
    }
};

// The deadline is an absolute time on kit::Clock, set far enough off that a slow machine does not
// fail the test.
bool pumpUntil(const std::function<bool()>& condition) {
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + std::chrono::seconds(20));
}

class ApplicationServiceTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without the daemon
        // reports a skip and not a failure.
        if (!bus_.started()) {
            GTEST_SKIP() << "no dbus-daemon to run a session bus";
        }
    }

    // home_ has to come first: bus_ is built in a folder below its root, and members are destroyed
    // in reverse order, so the bus goes before its folder.
    ScopedTemporaryHome home_;
    PrivateSessionBus bus_{home_.root() / "bus"};
};

// Dots become slashes and a hyphen becomes an underscore, with a slash in front:
// org.example.my-app gives /org/example/my_app.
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
    // Losing the name must leave the second object unregistered, while the query by name still
    // finds the first one.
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
    // The action is the last of the three requests. As they arrive in order, its arrival means
    // that the other two are in as well, and the checks below need no wait of their own.
    ASSERT_TRUE(pumpUntil([&] { return !received.actions.empty(); }));
    EXPECT_EQ(received.opened, std::vector<std::vector<std::string>>{uris});
    EXPECT_EQ(received.activations, 1);
    EXPECT_EQ(received.actions, std::vector<std::string>{"quit"});
}

TEST_F(ApplicationServiceTest, TheDesktopsActivationTokenOfTheCallerReachesTheApplicationBeforeTheRequest) {
    std::vector<std::string> tokensAtRequest;
    kit::ApplicationService instance;
    // The token is taken inside the handler, so the list shows what was in place at the moment the
    // request arrived. A token delivered after its request would show up as an empty entry.
    const auto taken = [&] { tokensAtRequest.push_back(kit::ActivationToken::take()); };
    // Activation and open share one recorder. The action handler is null because this test sends
    // no action.
    ASSERT_EQ(instance.registerService(kName, {taken, [&](const std::vector<std::string>&) { taken(); }, nullptr}),
              kit::ApplicationService::Registration::Primary);
    const struct {
        const char* variable;
        const char* token;
    } cases[] = {{"XDG_ACTIVATION_TOKEN", "wayland-token-1"}, {"DESKTOP_STARTUP_ID", "openbox-42_TIME1234"}};
    // One variable is set at a time and removed after the call, so each case shows that its own
    // variable is read.
    for (const auto& c : cases) {
        setenv(c.variable, c.token, 1);
        std::string problem;
        EXPECT_TRUE(kit::ApplicationService::activate(kName, false, &problem)) << problem;
        unsetenv(c.variable);
    }
    // Neither variable is set now. The third entry must be empty, which shows that a token from an
    // earlier request does not linger.
    EXPECT_TRUE(kit::ApplicationService::open(kName, {"file:///a"}, false));
    ASSERT_TRUE(pumpUntil([&] { return tokensAtRequest.size() == 3; }));
    EXPECT_EQ(tokensAtRequest, (std::vector<std::string>{"wayland-token-1", "openbox-42_TIME1234", ""}));
}

TEST_F(ApplicationServiceTest, CallsToNoInstanceFailWithTheBussReason) {
    std::string problem;
    // The two calls differ in the flag: the first asks for a running instance only, the second
    // would also let the bus start one. Clearing the text in between shows that the second failure
    // writes a reason of its own.
    EXPECT_FALSE(kit::ApplicationService::open(kName, {"file:///a"}, false, &problem));
    EXPECT_FALSE(problem.empty());
    problem.clear();
    // Nothing can be started for the name either: no service file names it.
    EXPECT_FALSE(kit::ApplicationService::activate(kName, true, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(kit::ApplicationService::isRunning(kName));
}

// Listens on the session bus for Unity's launcher-entry signals.
class LauncherEntryListener {
public:
    LauncherEntryListener() {
        connection_ = kit::SessionBusConnection::open();
        // The null sender, path and first argument leave those unfiltered, so the signal matches
        // whichever connection and object path it comes from. The callback runs in the main
        // context that is the thread's default here, the one waitFor() iterates.
        subscription_ = g_dbus_connection_signal_subscribe(
            connection_, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &LauncherEntryListener::received, this, nullptr);
        // A call after the subscription returns once the bus has its match rule.
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        g_variant_unref(reply);
    }
    ~LauncherEntryListener() {
        g_dbus_connection_signal_unsubscribe(connection_, subscription_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
        // Passes that do not block, repeated until nothing is ready, dispatch what the
        // unsubscription and the close left in the default context, so it does not spill into a
        // later test.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    // Waits, bounded, for the number of updates.
    bool waitFor(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Signals are handled only while this loop iterates the context. The short sleep keeps the
        // non-blocking passes from taking a whole processor, and the result tells a timeout from
        // success.
        while (updates.size() < count && std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return updates.size() >= count;
    }

    struct Update {
        std::string uri;
        std::int64_t count;
        bool visible;
    };
    // Filled by received() on the thread that iterates the context, which is also the thread that
    // reads it, so no lock is needed.
    std::vector<Update> updates;

private:
    static void received(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
        const gchar* uri = nullptr;
        GVariant* properties = nullptr;
        // The uri is borrowed from the parameters and copied when the update is stored. The
        // dictionary comes as a new reference, which is why it alone is released below.
        g_variant_get(parameters, "(&s@a{sv})", &uri, &properties);
        // A lookup that finds nothing leaves its variable as it was, so -1 marks a missing count
        // and is not mixed up with a real count of 0.
        gint64 count = -1;
        gboolean visible = FALSE;
        g_variant_lookup(properties, "count", "x", &count);
        g_variant_lookup(properties, "count-visible", "b", &visible);
        g_variant_unref(properties);
        static_cast<LauncherEntryListener*>(data)->updates.push_back({uri, count, visible != FALSE});
    }

    GDBusConnection* connection_ = nullptr;
    guint subscription_ = 0;
};

TEST_F(ApplicationServiceTest, TheLauncherCountGoesOutAsUnitysLauncherEntrySignal) {
    kit::ApplicationService instance;
    EXPECT_FALSE(instance.setLauncherCount("com.example.Tool.desktop", 1)) << "only the instance reports";
    ASSERT_EQ(instance.registerService(kName, {}), kit::ApplicationService::Registration::Primary);
    // The listener has to subscribe before the counts are set, since the bus does not keep signals
    // for late subscribers.
    LauncherEntryListener dock;
    EXPECT_TRUE(instance.setLauncherCount("com.example.Tool.desktop", 3));
    EXPECT_TRUE(instance.setLauncherCount("com.example.Tool.desktop", 0));
    ASSERT_TRUE(dock.waitFor(2));
    EXPECT_EQ(dock.updates[0].uri, "application://com.example.Tool.desktop");
    EXPECT_EQ(dock.updates[0].count, 3);
    EXPECT_TRUE(dock.updates[0].visible);
    // Zero is still sent as an update, with the badge hidden; without it a dock would go on
    // showing the 3.
    EXPECT_EQ(dock.updates[1].count, 0);
    EXPECT_FALSE(dock.updates[1].visible) << "no badge for nothing running";
}

TEST(ApplicationServiceWithoutBusTest, RunsAloneWhenNoSessionBusAnswers) {
    ScopedTemporaryHome home;
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // old pointer only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.root() / "no-bus").string()).c_str(), 1);
    kit::ApplicationService instance;
    // Having no bus is a result of its own, distinct from AlreadyRunning, so a caller can carry on
    // alone instead of handing over to an instance that does not exist.
    EXPECT_EQ(instance.registerService(kName, {}), kit::ApplicationService::Registration::NoBus);
    EXPECT_FALSE(kit::ApplicationService::sessionBusAnswers());
    EXPECT_FALSE(kit::ApplicationService::isRunning(kName));
    std::string problem;
    EXPECT_FALSE(kit::ApplicationService::activate(kName, true, &problem));
    EXPECT_FALSE(problem.empty());
    if (old) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again, as an empty address would not be the same
        // as none.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
