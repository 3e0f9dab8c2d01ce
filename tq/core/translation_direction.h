// Where the translation direction of tq is kept between runs: the 32-bit value
// TransMode in the subkey Mode of the application's profile key.
#pragma once

namespace tq {

inline constexpr const char* kProfileRootKey = "Software\\Orvanta";

// The application's profile key below HKEY_CURRENT_USER ("Software\Orvanta\<name>").
const char* ApplicationProfileKey();

}  // namespace tq
