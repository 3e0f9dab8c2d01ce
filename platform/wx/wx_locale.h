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

}  // namespace platform
