/*
 * Reads and writes string and DWORD values through the default registry, keeping nothing between
 * calls. The readers take the raw bytes without looking at the value's type, and answer false when
 * it is absent or its size does not fit. GetStringOr and GetDwordOr then put the default in its
 * place.
 */
#include "ieoltrex/reg_key.h"

namespace ieoltrex {
namespace {

constexpr size_t kValueBuffer = 16384;

}  // namespace

bool CIEORegKey::GetString(const std::string& name, std::string& out) const {
    std::optional<platform::RegValue> value = platform::Registry::Default().QueryValue(root_, subKey_, name);
    // One byte is reserved for a terminator: 16,383 bytes of data pass, 16,384 do not.
    if (!value || value->data.size() + 1 > kValueBuffer) return false;
    std::string text(value->data.begin(), value->data.end());
    if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    out = std::move(text);
    return true;
}

void CIEORegKey::GetStringOr(const std::string& name, std::string& out, const std::string& defaultValue) const {
    if (!GetString(name, out)) out = defaultValue;
}

bool CIEORegKey::SetString(const std::string& name, const std::string& value) const {
    return platform::Registry::Default().SetString(root_, subKey_, name, value);
}

bool CIEORegKey::GetDword(const std::string& name, uint32_t& out) const {
    std::optional<platform::RegValue> value = platform::Registry::Default().QueryValue(root_, subKey_, name);
    if (!value || value->data.size() < 4) return false;
    const auto& d = value->data;
    // The lowest byte comes first: 2A 01 00 00 gives 0x12A, 298. Bytes after the fourth are
    // ignored.
    out = uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
    return true;
}

bool CIEORegKey::GetDwordOr(const std::string& name, uint32_t& out, uint32_t defaultValue) const {
    if (GetDword(name, out)) return true;
    out = defaultValue;
    return false;
}

bool CIEORegKey::SetDword(const std::string& name, uint32_t value) const {
    return platform::Registry::Default().SetDword(root_, subKey_, name, value);
}

}  // namespace ieoltrex
