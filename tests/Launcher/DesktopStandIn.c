/* A stand-in for the desktop application in the launcher tests. It appends "started" to
   the file named by VNT_STAND_IN_LOG, owns the desktop application's name on the session
   bus and appends "activate" for every Activate call it answers; it runs until a signal
   ends it. Without a session bus it only runs. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static const char* kIntrospection =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' direction='in'/></method>"
    "</interface></node>";

static void note(const char* line) {
    const char* log = getenv("VNT_STAND_IN_LOG");
    FILE* file = log ? fopen(log, "a") : NULL;
    if (file) {
        fprintf(file, "%s\n", line);
        fclose(file);
    }
}

static void methodCall(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface,
                       const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    note("activate");
    g_dbus_method_invocation_return_value(invocation, NULL);
}

static const GDBusInterfaceVTable kVTable = {methodCall, NULL, NULL, {0}};

static void busAcquired(GDBusConnection* connection, const gchar* name, gpointer data) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, NULL);
    g_dbus_connection_register_object(connection, "/com/vantora/desktop", node->interfaces[0], &kVTable, NULL, NULL,
                                      NULL);
    g_dbus_node_info_unref(node);
}

int main(void) {
    note("started");
    if (!getenv("DBUS_SESSION_BUS_ADDRESS")) {
        for (;;) {
            pause();
        }
    }
    g_bus_own_name(G_BUS_TYPE_SESSION, "com.vantora.desktop", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, busAcquired, NULL,
                   NULL, NULL, NULL);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
