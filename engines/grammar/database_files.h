// The library's data files: the main database names the spelling dictionary and the
// grammar; the profile gives each rule's default state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace gcs {

struct MainDatabase {
    std::string affixPath;
    std::string dictionaryPath;
    std::string grammarLanguage;
};

using RuleKey = std::pair<int, int>;  // type, number

enum class ReadStatus { kOk, kCannotOpen, kBad };

ReadStatus ReadMainDatabase(const std::string& path, MainDatabase* database);
// Rules the profile switches off.
ReadStatus ReadProfile(const std::string& path, std::map<RuleKey, bool>* reports);

// The user's lasting rule states: lines "<type> <number> off".
std::map<RuleKey, bool> ReadLastingStates(const std::string& path);
bool WriteLastingStates(const std::string& path, const std::map<RuleKey, bool>& reports);

}  // namespace gcs
