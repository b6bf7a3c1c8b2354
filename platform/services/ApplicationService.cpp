/*
 * Claims a bus name for this process, answers the calls made to it, and sends the same kinds of
 * call to whichever process owns a name. Registration builds a State step by step (connection,
 * exported object, answering thread, name) and keeps it only when the name is won. An incoming
 * call is unpacked on the answering thread, queued for the main queue with its activation token,
 * and answered without waiting for the handler. Outgoing calls and queries block on a connection
 * opened for that one call, while the launcher count goes out on the registered connection.
 */
#include "services/ApplicationService.h"

#include <gio/gio.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include "appkit/ActivationToken.h"
#include "foundation/DispatchQueue.h"
#include "services/MainContextThread.h"
#include "services/SessionBusConnection.h"

namespace kit {
namespace {

// Must stay equal to the interface name in the XML below: callers address this constant, while the
// exported object takes its name from the XML.
constexpr const char* kInterface = "org.freedesktop.Application";
constexpr const char* kIntrospection =
    "<node>"
    "  <interface name='org.freedesktop.Application'>"
    "    <method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "    <method name='Open'>"
    "      <arg type='as' name='uris' direction='in'/>"
    "      <arg type='a{sv}' name='platform_data' direction='in'/>"
    "    </method>"
    "    <method name='ActivateAction'>"
    "      <arg type='s' name='action_name' direction='in'/>"
    "      <arg type='av' name='parameter' direction='in'/>"
    "      <arg type='a{sv}' name='platform_data' direction='in'/>"
    "    </method>"
    "  </interface>"
    "</node>";
// The bus's answers to RequestName.
constexpr guint32 kNameFlagDoNotQueue = 4;
constexpr guint32 kReplyPrimaryOwner = 1;
constexpr guint32 kReplyAlreadyOwner = 4;

// Frees the error, so the caller must not use it afterwards; a null error gives a fixed text.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "no answer";
    if (error) {
        g_error_free(error);
    }
    return message;
}

// A connection for one call: no process-wide connection is kept that could outlive its bus.
GDBusConnection* sessionBus(std::string* problem) {
    GDBusConnection* bus = SessionBusConnection::open();
    if (!bus && problem) {
        *problem = "no session bus answered";
    }
    return bus;
}

void closeBus(GDBusConnection* bus) {
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

// The keys of a request's platform data that carry the desktop's token for bringing a window
// forward: xdg-activation's token (Wayland) and the startup notification's id (X11).
constexpr const char* kActivationTokenKey = "activation-token";
constexpr const char* kStartupIdKey = "desktop-startup-id";

// The platform data of a call: the tokens the desktop gave this process when it started it,
// so that the instance may bring its window forward in this process's stead.
GVariant* platformData() {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [key, variable] : {std::pair{kActivationTokenKey, "XDG_ACTIVATION_TOKEN"},
                                        std::pair{kStartupIdKey, "DESKTOP_STARTUP_ID"}}) {
        // An unset and an empty variable are both left out. With neither token present the result
        // is an empty dictionary, which still has the type the calls need.
        if (const char* token = std::getenv(variable); token && *token) {
            g_variant_builder_add(&builder, "{sv}", key, g_variant_new_string(token));
        }
    }
    return g_variant_builder_end(&builder);
}

// The desktop's token in a call's platform data (its last parameter); empty without one.
std::string activationTokenOf(GVariant* parameters) {
    const gsize count = parameters ? g_variant_n_children(parameters) : 0;
    if (count == 0) {
        return {};
    }
    GVariant* data = g_variant_get_child_value(parameters, count - 1);
    std::string token;
    for (const char* key : {kActivationTokenKey, kStartupIdKey}) {
        const gchar* value = nullptr;
        // The activation token is looked up first, and the startup id counts only while nothing
        // was found: with both present, the first wins. The "&s" lookup borrows the text from
        // data, so it is copied into token before data is released.
        if (token.empty() && g_variant_is_of_type(data, G_VARIANT_TYPE("a{sv}")) &&
            g_variant_lookup(data, key, "&s", &value) && value) {
            token = value;
        }
    }
    g_variant_unref(data);
    return token;
}

// One call to the instance's interface; takes the parameters.
bool callInstance(const std::string& busName, const char* method, GVariant* parameters, bool startWhenNeeded,
                  std::string* problem) {
    // Freshly built parameters carry a floating reference that the call would consume. Sinking it
    // first gives this function a reference of its own, so both the early return and the path
    // after the call can release it.
    g_variant_ref_sink(parameters);
    GDBusConnection* bus = sessionBus(problem);
    if (!bus) {
        g_variant_unref(parameters);
        return false;
    }
    GError* error = nullptr;
    // Blocks the calling thread until the reply or the default timeout (-1). Without
    // startWhenNeeded the flag keeps the bus from launching the application, so a name without an
    // owner makes the call fail.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, busName.c_str(), ApplicationService::objectPath(busName).c_str(), kInterface, method, parameters, nullptr,
        startWhenNeeded ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &error);
    g_variant_unref(parameters);
    closeBus(bus);
    if (!reply) {
        // Taken even when the caller passed no problem string, because this is also what frees the
        // error.
        const auto message = takeMessage(error);
        if (problem) {
            *problem = message;
        }
        return false;
    }
    g_variant_unref(reply);
    return true;
}

}  // namespace

// All that one registration owns. GDBus holds its raw address as the callback's user data, so it
// must stay in place for as long as calls can be dispatched.
struct ApplicationService::State {
    Handlers handlers;
    // Answers the calls; outlives the connection, so that what the unregistration leaves
    // in its context is dispatched before it goes.
    MainContextThread dispatch;
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint objectId = 0;
    std::string busName;

    ~State() {
        // Dispatching stops before anything is torn down, because methodCall reads this State
        // through a raw pointer. The checks that follow let a registration that failed halfway be
        // cleaned up here too.
        dispatch.stop();
        if (connection) {
            if (objectId) {
                g_dbus_connection_unregister_object(connection, objectId);
            }
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (node) {
            g_dbus_node_info_unref(node);
        }
    }

    // Runs on the service's thread: answers at once and hands the request to the main queue.
    static void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* state = static_cast<State*>(data);
        // Copied because the queued request runs later on the main queue, when this State may
        // already be gone. A request queued before a release therefore still reaches its handler.
        const Handlers handlers = state->handlers;
        const std::string name = method;
        // The request's token goes to the application before the request, which may bring a
        // window forward with it.
        const std::string token = activationTokenOf(parameters);
        const auto onMain = [token](std::function<void()> request) {
            DispatchQueue::main().async([token, request = std::move(request)] {
                // A request without a token leaves the one set earlier untouched.
                if (!token.empty()) {
                    ActivationToken::set(token);
                }
                request();
            });
        };
        // GDBus checks the method name and argument types against the introspection data before
        // calling here, so the unpacking below can rely on the declared signatures.
        if (name == "Activate") {
            if (handlers.activate) {
                onMain([handlers] { handlers.activate(); });
            }
        } else if (name == "Open") {
            std::vector<std::string> uris;
            GVariantIter* iterator = nullptr;
            g_variant_get(parameters, "(as@a{sv})", &iterator, nullptr);
            const gchar* uri = nullptr;
            // Each "&s" string is borrowed from the parameters, so it is copied into the vector
            // that travels to the main queue.
            while (g_variant_iter_next(iterator, "&s", &uri)) {
                uris.emplace_back(uri);
            }
            g_variant_iter_free(iterator);
            if (handlers.open) {
                onMain([handlers, uris] { handlers.open(uris); });
            }
        } else if (name == "ActivateAction") {
            const gchar* action = nullptr;
            // Only the action's name is taken; the null pointers skip the parameter array and the
            // platform data.
            g_variant_get(parameters, "(&s@av@a{sv})", &action, nullptr, nullptr);
            const std::string actionName = action;
            if (handlers.activateAction) {
                onMain([handlers, actionName] { handlers.activateAction(actionName); });
            }
        }
        // Every call gets this empty reply, even when no handler is set. To the caller, success
        // means the request was received, not that a handler has run.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
};

ApplicationService::~ApplicationService() { release(); }

// The exporting side and callInstance both derive the path here, so they meet at the same object:
// "org.example.My-App" becomes "/org/example/My_App".
std::string ApplicationService::objectPath(const std::string& busName) {
    std::string path = "/";
    for (char c : busName) {
        path += c == '.' ? '/' : c == '-' ? '_' : c;
    }
    return path;
}

// Each early return destroys the local state, which withdraws whatever was exported and closes the
// connection, and leaves state_ as it was.
ApplicationService::Registration ApplicationService::registerService(const std::string& busName, Handlers handlers) {
    auto state = std::make_shared<State>();
    state->handlers = std::move(handlers);
    state->busName = busName;
    state->connection = SessionBusConnection::open();
    if (!state->connection) {
        return Registration::NoBus;
    }
    state->node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);

    // Calls are dispatched in the context that is the thread's default at registration:
    // the service's own, which its thread runs.
    static const GDBusInterfaceVTable vtable = {&State::methodCall, nullptr, nullptr, {}};
    state->dispatch.whileDefault([&] {
        state->objectId = g_dbus_connection_register_object(state->connection, objectPath(busName).c_str(),
                                                            state->node->interfaces[0], &vtable, state.get(),
                                                            nullptr, nullptr);
    });
    // An id of 0 means the export failed. It is reported like a missing bus, so the caller has one
    // case for running alone.
    if (!state->objectId) {
        return Registration::NoBus;
    }
    state->dispatch.start();

    // Exported before the name is taken, so a call that follows the name finds the object.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        state->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", busName.c_str(), kNameFlagDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, &error);
    if (!reply) {
        g_error_free(error);
        return Registration::NoBus;
    }
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // With queueing off, the bus refuses a name held by another connection instead of putting this
    // one in line, and that refusal ends here as AlreadyRunning.
    if (answer != kReplyPrimaryOwner && answer != kReplyAlreadyOwner) {
        return Registration::AlreadyRunning;
    }
    state_ = std::move(state);
    return Registration::Primary;
}

void ApplicationService::release() {
    // Moving the state out first makes isRegistered false at once and turns a second release, such
    // as the destructor's, into a no-op. The local pointer then runs State's teardown when the
    // function returns.
    auto state = std::move(state_);
    if (!state) {
        return;
    }
    // Given up before anything else, so a successor started right after finds it free.
    GVariant* reply = g_dbus_connection_call_sync(
        state->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", state->busName.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    // The answer itself is not examined: closing the connection in the teardown makes the bus drop
    // the name in any case.
    if (reply) {
        g_variant_unref(reply);
    }
}

bool ApplicationService::isRegistered() const { return state_ != nullptr; }

bool ApplicationService::setLauncherCount(const std::string& desktopEntry, std::int64_t count) const {
    if (!state_) {
        return false;
    }
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    // A count of 3 is sent as visible; 0 or a negative count is sent with visibility off, which
    // hides the badge.
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    const std::string uri = "application://" + desktopEntry;
    GError* error = nullptr;
    // Broadcast without a destination, so true means the signal was handed to the connection, not
    // that a dock showed it. Building the arguments also ends the properties builder, which must
    // not be reused.
    const bool sent = g_dbus_connection_emit_signal(state_->connection, nullptr, "/com/canonical/unity/launcherentry",
                                                    "com.canonical.Unity.LauncherEntry", "Update",
                                                    g_variant_new("(sa{sv})", uri.c_str(), &properties), &error);
    if (!sent) {
        g_error_free(error);
    }
    return sent;
}

bool ApplicationService::activate(const std::string& busName, bool startWhenNeeded, std::string* problem) {
    return callInstance(busName, "Activate", g_variant_new("(@a{sv})", platformData()), startWhenNeeded, problem);
}

bool ApplicationService::open(const std::string& busName, const std::vector<std::string>& uris, bool startWhenNeeded,
                              std::string* problem) {
    GVariantBuilder list;
    // Giving the builder its full type lets an empty list of URIs still form a valid array.
    g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
    for (const auto& uri : uris) {
        g_variant_builder_add(&list, "s", uri.c_str());
    }
    return callInstance(busName, "Open", g_variant_new("(as@a{sv})", &list, platformData()), startWhenNeeded,
                        problem);
}

bool ApplicationService::activateAction(const std::string& busName, const std::string& action, bool startWhenNeeded,
                                        std::string* problem) {
    // The element type is spelled out because an array without children has nothing to infer it
    // from. Actions are thus sent without a parameter.
    GVariant* noParameter = g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0);
    return callInstance(busName, "ActivateAction",
                        g_variant_new("(s@av@a{sv})", action.c_str(), noParameter, platformData()),
                        startWhenNeeded, problem);
}

bool ApplicationService::sessionBusAnswers() {
    GDBusConnection* bus = sessionBus(nullptr);
    if (bus) {
        closeBus(bus);
    }
    return bus != nullptr;
}

bool ApplicationService::isRunning(const std::string& busName) {
    GDBusConnection* bus = sessionBus(nullptr);
    if (!bus) {
        return false;
    }
    // The question goes to the bus itself, so the application is neither started nor waited for.
    // The answer holds only for that moment, as the owner may change right after.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", busName.c_str()), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    closeBus(bus);
    if (!reply) {
        return false;
    }
    // "(b)" writes a gboolean, which is wider than a C++ bool, so the variable must have this
    // type.
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

}  // namespace kit
