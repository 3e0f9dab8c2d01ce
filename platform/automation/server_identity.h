// Who serves a bus name: before a client uses a server object, it checks that the
// connection owning the ProgID's name is the program registered for that ProgID, so
// that a program which took the name first never receives what was meant for the
// engine.
#pragma once

#include <string>

namespace platform::automation {

// Whether the connection `owner` (a unique bus name) is the registered local server of
// `progId`: its process runs, as this user, the executable that LocalServer32 names
// (the same file, or the same path should that file have been replaced since). A
// ProgID without a registered program has no trusted server.
bool IsRegisteredServer(const std::string& progId, const std::string& owner);

}  // namespace platform::automation
