#include "platform/wx/input_method.h"

#include <dlfcn.h>
#include <glib-object.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool Named(const char* value) {
    return value != nullptr && *value != '\0';
}

// GTK's id of its built-in input method.
constexpr const char* kSimpleInput = "gtk-im-context-simple";

}  // namespace

bool NoInputMethodChosen(const char* gtkImModule, const char* xModifiers,
                         const char* desktopChoice) {
    if (Named(gtkImModule) || Named(desktopChoice)) return false;
    if (!Named(xModifiers)) return true;
    // "@im=name" names a server; "@im=none" and an empty name name none.
    const char* im = std::strstr(xModifiers, "@im=");
    if (im == nullptr) return true;
    im += 4;
    const size_t length = std::strcspn(im, "@");
    return length == 0 || (length == 4 && std::strncmp(im, "none", 4) == 0);
}

void AvoidFallbackXim() {
    // GTK runs in the process under wx; its headers are not needed for one object.
    using DefaultSettings = GObject* (*)();
    static const auto settingsOf =
        reinterpret_cast<DefaultSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    GObject* settings = settingsOf ? settingsOf() : nullptr;
    if (settings == nullptr) return;
    gchar* desktop = nullptr;
    g_object_get(settings, "gtk-im-module", &desktop, nullptr);
    const bool none =
        NoInputMethodChosen(std::getenv("GTK_IM_MODULE"), std::getenv("XMODIFIERS"), desktop);
    g_free(desktop);
    // The program's own setting: programs it starts choose for themselves.
    if (none) g_object_set(settings, "gtk-im-module", kSimpleInput, nullptr);
}

}  // namespace platform
