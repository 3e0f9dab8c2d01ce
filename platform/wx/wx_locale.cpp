#include "platform/wx/wx_locale.h"

#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <clocale>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// The catalogue AddStdCatalog loads for this version of wx.
const wxString kStdDomain = "wxstd-" wxSTRINGIZE(wxMAJOR_VERSION) "." wxSTRINGIZE(wxMINOR_VERSION);

void SetCLocale() {
    // Character classes and GTK's own dialogs follow the C library's locale. A locale
    // the system has not generated leaves it as it was; the translations below do not
    // depend on it.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}

// The translations and the language wx's own texts take from them, both found by
// the reading: the language lists the system's catalogues again, which the program's
// thread need not wait for.
struct Translations {
    std::unique_ptr<wxTranslations> translations;
    std::string language;
};

Translations ReadTranslations() {
    Translations read{std::make_unique<wxTranslations>(), {}};
    read.translations->SetLanguage(wxLANGUAGE_DEFAULT);
    read.translations->AddStdCatalog();
    read.language = read.translations->GetBestTranslation(kStdDomain, wxLANGUAGE_ENGLISH_US).utf8_string();
    return read;
}

std::string Install(Translations read) {
    wxTranslations::Set(read.translations.release());
    return read.language;
}

// The translations being read at start-up. The reading thread touches only its own
// wxTranslations object and what reading the catalogues needs (wx's table of languages,
// the standard paths, the files); the program leaves all of those alone until
// AwaitLocale has joined it, and only then publishes the object to wx.
struct Reading {
    std::mutex mutex;
    std::thread thread;
    Translations read;
};

Reading& TheReading() {
    static Reading reading;
    return reading;
}

}  // namespace

std::string InitLocaleFromEnvironment() {
    AwaitLocale();
    SetCLocale();
    return Install(ReadTranslations());
}

void StartLocaleFromEnvironment() {
    Reading& reading = TheReading();
    std::lock_guard lock(reading.mutex);
    if (reading.thread.joinable()) return;
    SetCLocale();
    // Made here, on the window's thread: the application's traits are made on first use.
    (void)wxStandardPaths::Get();
    reading.thread = std::thread([&reading] { reading.read = ReadTranslations(); });
}

std::string AwaitLocale() {
    Reading& reading = TheReading();
    std::lock_guard lock(reading.mutex);
    if (!reading.thread.joinable()) return {};
    reading.thread.join();
    return Install(std::move(reading.read));
}

}  // namespace platform
