/*
 * Looks up a display name in the registry and falls back to fixed names for three implementations,
 * each accepted in two spellings.
 */
#include "ieoltrex/product_names.h"

#include "ieoltrex/reg_key.h"

namespace ieoltrex {

std::string GetProductDisplayName(const std::string& name) {
    const std::string key = "Software\\Orvanta\\Parlink2\\" + name;
    std::string value;
    // An empty ProductName counts as found and is returned, since GetString succeeds on it.
    if (CIEORegKey(platform::RegRoot::CurrentUser, key).GetString("ProductName", value) ||
        CIEORegKey(platform::RegRoot::LocalMachine, key).GetString("ProductName", value)) {
        return value;
    }
    if (name == "Tova" || name == "tova") return "翻訳トヴァル";
    if (name == "Quillon" || name == "quillon") return "WEB-Oltrex";
    if (name == "Kalmic" || name == "kalmic") return "Kalmic";
    return name;
}

}  // namespace ieoltrex
