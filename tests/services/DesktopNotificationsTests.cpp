/*
 * Plays the desktop's notification service on a private session bus and checks that clicks on
 * notices come back to the application. A test delivers notices through the notification centre,
 * the fake service records them on its own thread, and the test then has the service send click or
 * close signals to the connection that sent the notice. The centre passes accepted clicks to a
 * delegate while the main run loop is pumped. Tests wait for the recorded notice first, since its
 * id and sender are needed to address the signal.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "PrivateSessionBus.h"
#include "ScopedTemporaryHome.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"
#include "services/DesktopNotifications.h"
#include "services/MainContextThread.h"
#include "services/SessionBusConnection.h"
#include "services/UserNotificationCenter.h"

using namespace kit;

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// GDBus checks incoming calls against this description, so methodCall() sees just these two
// methods, with arguments of the listed types.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.Notifications'>"
    "  <method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "  <method name='Notify'>"
    "    <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
    "    <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
    "    <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
    "  </method>"
    "</interface></node>";

// The desktop's notification service as a desktop runs it, on a thread of its own: it
// numbers the notices it takes, keeps their actions and the connection that sent each, and
// tells that connection alone of a click, as desktop shells do.
class FakeNotificationServer {
public:
    // The sender is the caller's unique bus name and serves as the destination of the signals
    // about this notice.
    struct Notice {
        std::uint32_t id;
        std::string summary;
        std::vector<std::string> actions;
        std::string sender;
    };

    FakeNotificationServer() {
        // GDBus calls an object's methods in the context that was the thread's default at
        // registration. Registering in here, before the thread starts, is what brings methodCall()
        // onto that thread; a test blocked on the main thread can then still be answered.
        dispatch_.whileDefault([this] {
            connection_ = SessionBusConnection::open();
            if (!connection_) {
                return;
            }
            node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
            static const GDBusInterfaceVTable vtable = {&FakeNotificationServer::methodCall, nullptr, nullptr, {}};
            // The object is registered before the name is requested, so a client that finds the
            // name also finds the object behind it.
            objectId_ = g_dbus_connection_register_object(connection_, kPath, node_->interfaces[0], &vtable, this,
                                                          nullptr, nullptr);
            // The flag 4 asks the bus not to queue the request. If another connection holds the
            // name, the answer comes back at once as something other than 1 and owned_ stays
            // false, as with the impostor in a test below.
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", kService, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                nullptr);
            if (reply) {
                guint32 answer = 0;
                g_variant_get(reply, "(u)", &answer);
                owned_ = answer == 1;  // the primary owner
                g_variant_unref(reply);
            }
        });
        dispatch_.start();
    }

    ~FakeNotificationServer() {
        // The thread is stopped before the connection and the node are released, so no method call
        // is being handled while they go.
        dispatch_.stop();
        if (connection_) {
            g_dbus_connection_unregister_object(connection_, objectId_);
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        if (node_) {
            g_dbus_node_info_unref(node_);
        }
    }

    bool running() const { return owned_; }

    // Hands out a copy made under the lock, because the service's thread may add a notice while
    // the test walks through the list.
    std::vector<Notice> notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }

    // The user clicks the notice (or one of its buttons): the service tells its sender.
    void invoke(const Notice& notice, const std::string& action) {
        emit(notice.sender, "ActionInvoked", g_variant_new("(us)", notice.id, action.c_str()));
    }
    // The notice goes away (2: dismissed by the user).
    void close(const Notice& notice) { emit(notice.sender, "NotificationClosed", g_variant_new("(uu)", notice.id, 2u)); }

private:
    // The signal goes to one connection and is not broadcast. The flush sends it out before the
    // function returns, so a test can start its wait right away. The emit takes over the floating
    // parameters, so they are not released here.
    void emit(const std::string& destination, const char* member, GVariant* parameters) {
        g_dbus_connection_emit_signal(connection_, destination.c_str(), kPath, kService, member, parameters, nullptr);
        g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    }

    static void methodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeNotificationServer*>(data);
        if (g_strcmp0(method, "GetCapabilities") == 0) {
            const gchar* capabilities[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
            return;
        }
        const gchar* summary = nullptr;
        GVariantIter* actions = nullptr;
        // The nulls skip values the tests do not look at. The summary is borrowed from the
        // parameters, while the action list comes as an iterator that has to be freed below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, nullptr, nullptr, &summary, nullptr, &actions,
                      nullptr, nullptr);
        // Copies the summary and the sender, so the record does not depend on the message, which
        // ends with the call.
        Notice notice{0, summary, {}, sender};
        const gchar* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action)) {
            notice.actions.emplace_back(action);
        }
        g_variant_iter_free(actions);
        {
            std::lock_guard lock(self->mutex_);
            // Ids follow from the number of notices held: 41 for the first, 42 for the second.
            // Counting and adding happen under one lock, and no notice is removed, so an id is not
            // given twice.
            notice.id = std::uint32_t(self->notices_.size() + 41);
            self->notices_.push_back(notice);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", notice.id));
    }

    // Outlives the connection, so that what the unregistration leaves in its context is
    // dispatched before it goes.
    MainContextThread dispatch_;
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    guint objectId_ = 0;
    bool owned_ = false;
    // Guards notices_, which the service's thread fills and the test's thread reads.
    std::mutex mutex_;
    std::vector<Notice> notices_;
};

// Keeps the clicks the centre hands on, with the thread each came on.
class ClickDelegate : public UserNotificationCenterDelegate {
public:
    void userNotificationCenterDidActivateNotification(const Ref<UserNotificationCenter>&,
                                                       const Ref<UserNotification>& notification) override {
        clicked.push_back(notification->title());
        // Once a click has come on another thread this stays false, whatever follows.
        onMainThread = onMainThread && Thread::isMainThread();
    }
    std::vector<std::string> clicked;
    bool onMainThread = true;
};

bool pumpUntil(const std::function<bool()>& condition) {
    return RunLoop::current()->runUntil(condition, Clock::now() + std::chrono::seconds(20));
}

// Passes the main run loop a little while, for what should not arrive.
void pumpBriefly() {
    // The condition is never true, so this takes the full 200 milliseconds each time.
    RunLoop::current()->runUntil([] { return false; }, Clock::now() + std::chrono::milliseconds(200));
}

class DesktopNotificationClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both are needed: the bus may run while the fake service failed to get its name on it.
        if (!bus_.started() || !server_.running()) {
            GTEST_SKIP() << "no dbus-daemon to run a session bus";
        }
        center->setDesktopDeliveryEnabled(true);
        center->setDelegate(delegate);
    }

    Ref<UserNotification> deliver(const std::string& title) {
        auto notice = make<UserNotification>();
        notice->setTitle(title);
        center->deliverNotification(notice);
        return notice;
    }
    // The service's record of the notice with the summary, once it arrived.
    FakeNotificationServer::Notice sent(const std::string& summary) {
        // If nothing arrives in time, the failure is recorded and the empty record with id 0 is
        // returned, since EXPECT does not end the test.
        FakeNotificationServer::Notice found{};
        EXPECT_TRUE(pumpUntil([&] {
            for (const auto& notice : server_.notices()) {
                // The centre sends a notice's title as the summary, so tests can find a notice by
                // the title they gave it.
                if (notice.summary == summary) {
                    found = notice;
                    return true;
                }
            }
            return false;
        })) << summary << " never reached the notification service";
        return found;
    }

    // The order matters: the bus needs the folder, and the server connects to the bus in its
    // constructor. Destruction runs the other way, so the centre and the server go while the bus
    // is still up.
    ScopedTemporaryHome home_;
    PrivateSessionBus bus_{home_.root() / "bus"};
    FakeNotificationServer server_;
    Ref<UserNotificationCenter> center = make<UserNotificationCenter>();
    std::shared_ptr<ClickDelegate> delegate = std::make_shared<ClickDelegate>();
};

TEST_F(DesktopNotificationClickTest, AClickOnTheDesktopsNoticeIsTheUsersClickOnTheMainThread) {
    deliver("Upload finished");
    deliver("Message sent");
    const auto upload = sent("Upload finished");
    const auto message = sent("Message sent");
    // A click is the notice's default action; the service shows no button for it.
    EXPECT_EQ(upload.actions, (std::vector<std::string>{"default", "Open"}));

    // Two notices are out, so the click has to be matched by its id; the delegate must hear of
    // "Message sent" and not of the upload.
    server_.invoke(message, "default");
    ASSERT_TRUE(pumpUntil([&] { return !delegate->clicked.empty(); }));
    EXPECT_EQ(delegate->clicked, std::vector<std::string>{"Message sent"});
    EXPECT_TRUE(delegate->onMainThread);

    // Told once: a second signal for the same notice does nothing.
    server_.invoke(message, "default");
    pumpBriefly();
    EXPECT_EQ(delegate->clicked.size(), 1u);
}

TEST_F(DesktopNotificationClickTest, OtherActionsClosedNoticesAndOtherSendersAreNoClick) {
    deliver("Upload finished");
    deliver("Message sent");
    const auto upload = sent("Upload finished");
    const auto message = sent("Message sent");

    // An action other than "default" must neither count as a click nor use the notice up, as the
    // end of this test shows.
    server_.invoke(upload, "dismiss-all");
    // Another program on the bus cannot click for the service.
    FakeNotificationServer impostor;
    // The impostor is on the bus without owning the service's name. Its signal has the right path,
    // id and destination, and differs only in who sent it.
    EXPECT_FALSE(impostor.running());
    impostor.invoke(upload, "default");
    // The close comes first, so the click after it refers to a notice that is already done with.
    server_.close(message);
    server_.invoke(message, "default");
    // A notice nobody here sent.
    server_.invoke({upload.id + 100, "", {}, upload.sender}, "default");
    // One wait serves all the signals above; none of them may have reached the delegate.
    pumpBriefly();
    EXPECT_TRUE(delegate->clicked.empty());

    // The notice whose other action came is still clickable.
    server_.invoke(upload, "default");
    // This click arriving also shows that the silence before was a refusal, not a broken signal
    // path.
    ASSERT_TRUE(pumpUntil([&] { return !delegate->clicked.empty(); }));
    EXPECT_EQ(delegate->clicked, std::vector<std::string>{"Upload finished"});
}

TEST_F(DesktopNotificationClickTest, ANoticeWithoutClickHandlingOffersNoAction) {
    // Goes past the centre and asks for no click handling, so the action list is empty instead of
    // holding "default" and "Open".
    EXPECT_TRUE(DesktopNotifications::show("Vantora", "Plain", "text"));
    EXPECT_TRUE(sent("Plain").actions.empty());
}

}  // namespace
