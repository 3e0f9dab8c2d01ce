#include "platform/wx/wx_locale.h"

#include <wx/translation.h>

#include <clocale>
#include <memory>

namespace platform {
namespace {

// The catalogue AddStdCatalog loads for this version of wx.
const wxString kStdDomain = "wxstd-" wxSTRINGIZE(wxMAJOR_VERSION) "." wxSTRINGIZE(wxMINOR_VERSION);

}  // namespace

std::string InitLocaleFromEnvironment() {
    // Character classes and GTK's own dialogs follow the C library's locale. A locale
    // the system has not generated leaves it as it was; the translations below do not
    // depend on it.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage(wxLANGUAGE_DEFAULT);
    translations->AddStdCatalog();
    wxTranslations::Set(translations.release());
    return wxTranslations::Get()
        ->GetBestTranslation(kStdDomain, wxLANGUAGE_ENGLISH_US)
        .utf8_string();
}

}  // namespace platform
