#include "services/DesktopNotifications.h"

#include <gio/gio.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "appkit/ActivationToken.h"
#include "foundation/DispatchQueue.h"
#include "services/SessionBusConnection.h"

namespace kit {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kDefaultAction = "default";
constexpr int kTimeoutMilliseconds = 1000;

bool serverReadsMarkup(GDBusConnection* bus) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kService, kPath, kService, "GetCapabilities", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  kTimeoutMilliseconds, nullptr, &error);
    if (!reply) {
        g_error_free(error);
        return false;
    }
    bool markup = false;
    GVariantIter* capabilities = nullptr;
    g_variant_get(reply, "(as)", &capabilities);
    const gchar* capability = nullptr;
    while (g_variant_iter_next(capabilities, "&s", &capability)) {
        markup = markup || g_strcmp0(capability, "body-markup") == 0;
    }
    g_variant_iter_free(capabilities);
    g_variant_unref(reply);
    return markup;
}

// The unique name of the service's owner now; empty when none owns it.
std::string ownerOfService(GDBusConnection* bus) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", kService),
                                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kTimeoutMilliseconds,
                                                  nullptr, nullptr);
    if (!reply) {
        return {};
    }
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    std::string name = owner;
    g_variant_unref(reply);
    return name;
}

// The process's connection for notices, which hears their clicks. Made once and kept for
// the whole process: notices may still be clicked while it ends.
class Listener {
public:
    static Listener& shared() {
        static auto* listener = new Listener();
        return *listener;
    }

    // The connection to the current session bus, made or made anew as needed; a reference
    // the caller gives back. None without a bus.
    GDBusConnection* connection() {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        std::lock_guard lock(mutex_);
        if (connection_ && (g_dbus_connection_is_closed(connection_) || !address || address != address_)) {
            dropConnection();
        }
        if (!connection_ && address && *address) {
            connect(address);
        }
        return connection_ ? G_DBUS_CONNECTION(g_object_ref(connection_)) : nullptr;
    }

    // Keeps the block of a notice that the service (its owner's unique name) took.
    void remember(GDBusConnection* connection, const std::string& owner, guint32 id, std::function<void()> clicked) {
        std::lock_guard lock(mutex_);
        if (connection == connection_) {
            clicked_[id] = {owner, std::move(clicked)};
        }
    }

private:
    struct Clicked {
        std::string owner;
        std::function<void()> block;
        // The desktop's token for bringing a window forward, sent just before the click.
        std::string activationToken;
    };

    void connect(const char* address) {
        connection_ = SessionBusConnection::open(address);
        if (!connection_) {
            return;
        }
        address_ = address;
        // The filter runs on the connection's own worker thread, so no loop of ours has to
        // run; servers that broadcast their signals reach it through the match rule.
        filter_ = g_dbus_connection_add_filter(connection_, &Listener::filter, this, nullptr);
        const std::string rule = std::string("type='signal',interface='") + kService + "',path='" + kPath + "'";
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "AddMatch",
                                                      g_variant_new("(s)", rule.c_str()), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, kTimeoutMilliseconds, nullptr, nullptr);
        if (reply) {
            g_variant_unref(reply);
        }
    }

    void dropConnection() {
        g_dbus_connection_remove_filter(connection_, filter_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
        connection_ = nullptr;
        clicked_.clear();
    }

    // On the connection's worker thread: a click on one of our notices runs its block on the
    // main queue; a closed notice forgets its block. The message goes on to other filters.
    static GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer data) {
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_SIGNAL ||
            g_strcmp0(g_dbus_message_get_interface(message), kService) != 0 ||
            g_strcmp0(g_dbus_message_get_path(message), kPath) != 0) {
            return message;
        }
        const gchar* member = g_dbus_message_get_member(message);
        GVariant* parameters = g_dbus_message_get_body(message);
        guint32 id = 0;
        const gchar* action = "";
        const bool invoked = g_strcmp0(member, "ActionInvoked") == 0;
        const bool token = g_strcmp0(member, "ActivationToken") == 0;
        if ((invoked || token) && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
            g_variant_get(parameters, "(u&s)", &id, &action);
        } else if (g_strcmp0(member, "NotificationClosed") == 0 && parameters &&
                   g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
            g_variant_get(parameters, "(uu)", &id, nullptr);
        } else {
            return message;
        }
        auto* self = static_cast<Listener*>(data);
        const gchar* sender = g_dbus_message_get_sender(message);
        std::function<void()> clicked;
        std::string activationToken;
        {
            std::lock_guard lock(self->mutex_);
            auto it = self->clicked_.find(id);
            // Only the service that took the notice speaks for it.
            if (connection != self->connection_ || it == self->clicked_.end() || !sender ||
                it->second.owner != sender ||
                (invoked && g_strcmp0(action, kDefaultAction) != 0)) {
                return message;
            }
            if (token) {
                it->second.activationToken = action;  // the signal's string is the token
                return message;
            }
            clicked = std::move(it->second.block);
            activationToken = std::move(it->second.activationToken);
            self->clicked_.erase(it);
        }
        if (invoked && clicked) {
            DispatchQueue::main().async([clicked = std::move(clicked), activationToken] {
                if (!activationToken.empty()) {
                    ActivationToken::set(activationToken);
                }
                clicked();
            });
        }
        return message;
    }

    std::mutex mutex_;
    GDBusConnection* connection_ = nullptr;
    guint filter_ = 0;
    std::string address_;
    std::map<guint32, Clicked> clicked_;
};

}  // namespace

bool DesktopNotifications::sessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

bool DesktopNotifications::show(const std::string& appName, const std::string& summary, const std::string& body,
                                std::function<void()> clicked) {
    if (!sessionBusAvailable()) {
        return false;
    }
    auto& listener = Listener::shared();
    GDBusConnection* bus = listener.connection();
    if (!bus) {
        return false;
    }
    const std::string owner = ownerOfService(bus);
    std::string text = body;
    if (serverReadsMarkup(bus)) {
        gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        text = escaped;
        g_free(escaped);
    }
    // The default action is what a click on the notice does; servers show no button for it.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    if (clicked) {
        g_variant_builder_add(&actions, "s", kDefaultAction);
        g_variant_builder_add(&actions, "s", "Open");
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kService, kPath, kService, "Notify",
        g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, "", summary.c_str(), text.c_str(), &actions, &hints,
                      -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMilliseconds, nullptr, &error);
    if (!reply) {
        g_object_unref(bus);
        g_error_free(error);
        return false;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    if (clicked) {
        listener.remember(bus, owner, id, std::move(clicked));
    }
    g_object_unref(bus);
    return true;
}

}  // namespace kit
