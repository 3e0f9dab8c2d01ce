// One registry key of the hive, opened anew for every call: an instance may be used from
// any thread. Failures are answers, never exceptions; callers fall back to defaults.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace ieoltrex {

class CIEORegKey {
  public:
    CIEORegKey(platform::RegRoot root, std::string subKey) : root_(root), subKey_(std::move(subKey)) {}

    // A string of at most 16,384 bytes (terminator included), cut at its first zero; out
    // is left as it was on failure.
    bool GetString(const std::string& name, std::string& out) const;
    void GetStringOr(const std::string& name, std::string& out, const std::string& defaultValue) const;
    bool SetString(const std::string& name, const std::string& value) const;
    bool GetDword(const std::string& name, uint32_t& out) const;
    bool GetDwordOr(const std::string& name, uint32_t& out, uint32_t defaultValue) const;
    bool SetDword(const std::string& name, uint32_t value) const;

  private:
    platform::RegRoot root_;
    std::string subKey_;
};

}  // namespace ieoltrex
