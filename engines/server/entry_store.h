// Dictionary entries registered through a server, kept per headword as the bytes the
// client sent, in a folder below the client's home folder so that they outlive the
// server. What the bytes mean is the dictionary code's business.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engines {

class EntryStore {
public:
    explicit EntryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    bool Put(const std::string& headword, const std::vector<uint8_t>& bytes);
    std::optional<std::vector<uint8_t>> Get(const std::string& headword) const;
    bool Remove(const std::string& headword);

private:
    std::filesystem::path PathOf(const std::string& headword) const;
    std::filesystem::path folder_;
};

}  // namespace engines
