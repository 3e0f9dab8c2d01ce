// The add-in's keys in the hive, written when it is installed: its class and type
// library registration (the type library's path names the host, beside which its string
// files lie) and the client library it uses through the loader.
#pragma once

#include <filesystem>

namespace ieoltrex {

// hostPath: the installed host program; its folder also holds libParlink2.so and the
// implementations. False when the hive cannot be written.
bool RegisterAddin(const std::filesystem::path& hostPath);
bool UnregisterAddin();

}  // namespace ieoltrex
