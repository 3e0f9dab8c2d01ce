// The reference of the launch benchmark: the least a wxGTK program does to put up a main
// window. Like tq, it takes the bus name it is given once its frame is built and then
// shows it; it ends on SIGTERM.
#include <gio/gio.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <string>

class MinimalFrameApp : public wxApp {
  public:
    bool OnInit() override {
        if (argc < 2) return false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "tq bench frame");
        SetTopWindow(frame);
        if (!TakeName(argv[1].ToStdString())) return false;
        frame->Show();
        return true;
    }

  private:
    static bool TakeName(const std::string& name) {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus) return false;
        // Do not queue: 1 is the primary owner.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr);
        if (!reply) return false;
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
        return result == 1;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);
