/*
 * Opens a private, blocking connection to a message bus and gives its reference to the caller.
 * GLib's errors are freed here, so a null result is the only sign of failure.
 */
#include "services/SessionBusConnection.h"

namespace kit {

GDBusConnection* SessionBusConnection::open(const char* address) {
    GError* error = nullptr;
    gchar* found = address ? nullptr : g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address && !found) {
        g_error_free(error);
        return nullptr;
    }
    auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address ? address : found, flags, nullptr, nullptr, &error);
    // Null when the caller gave the address, which g_free accepts.
    g_free(found);
    if (!connection) {
        g_error_free(error);
    }
    return connection;
}

}  // namespace kit
