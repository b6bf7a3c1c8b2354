#include "services/DesktopNotifications.h"

#include <gio/gio.h>

#include <cstdlib>

namespace kit {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kTimeoutMilliseconds = 1000;

GDBusConnection* sessionBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error) {
        g_error_free(error);
    }
    return bus;
}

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

}  // namespace

bool DesktopNotifications::sessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

bool DesktopNotifications::show(const std::string& appName, const std::string& summary, const std::string& body) {
    if (!sessionBusAvailable()) {
        return false;
    }
    GDBusConnection* bus = sessionBus();
    if (!bus) {
        return false;
    }
    std::string text = body;
    if (serverReadsMarkup(bus)) {
        gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        text = escaped;
        g_free(escaped);
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kService, kPath, kService, "Notify",
        g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, "", summary.c_str(), text.c_str(), &actions, &hints,
                      -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMilliseconds, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

}  // namespace kit
