#pragma once

#include <string>

namespace ieoltrex {

// The name an installed implementation is shown under: its "ProductName" under
// "Software\Orvanta\Parlink2\<name>" of the user, then of the machine, else a built-in
// name, else the name itself.
std::string GetProductDisplayName(const std::string& name);

}  // namespace ieoltrex
