// The language of stock buttons and system dialogs (はい/いいえ, file dialogs): the
// user's desktop language, as boxes on Windows follow the system
// language. Texts the program gives itself stay as given.
#pragma once

#include <string>

namespace platform {

// Takes the language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) for
// the C library's locale and wx's translations (the wxstd catalogue). Call once wx is
// initialised, at start-up of every program with windows; calling again reads the
// environment again. Numbers keep the C conventions the program's formats rely on. A
// language the system has no locale for still gets wx's translations. Answers the
// language wx's own texts are now in, as wx names it ("ja"; "en" or empty when no
// translation applies).
std::string InitLocaleFromEnvironment();

// The same in two halves, for a start-up that has other work meanwhile: the C library's
// locale at once, wx's translations read on a thread of their own (listing the system's
// catalogues takes some milliseconds of file look-ups). Until AwaitLocale nothing may use
// wx's translations or its table of languages; message boxes await it themselves.
void StartLocaleFromEnvironment();
// Waits for the translations StartLocaleFromEnvironment reads and puts them in place;
// answers as InitLocaleFromEnvironment. Empty and nothing done when none are being read.
std::string AwaitLocale();

}  // namespace platform
