// One configured engine as the XML configuration describes it: its server, product,
// interface detail, alias target, dictionaries, options and the installed translator
// whose settings it adopts. Owned by the engine map of the server driver.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parlink2wemble/option_list.h"
#include "parlink2wemble/parlink2wemble.h"

namespace plk {

inline constexpr int kMaxDictionaries = 128;
// Widths of the fixed fields that reach the interface records.
inline constexpr size_t kMaxIdChars = 31;
inline constexpr size_t kMaxNameUnits = 127;

struct ProductRecord {
    std::string pid;
    std::string installFolder;  // UTF-8 path
    std::u16string shortName;   // at most 31 units
    std::u16string name;        // at most 127 units
};

// The dictionary part: the slots, the order of use and the learning dictionary.
struct DictionaryPart {
    struct Slot {
        std::string id;          // two characters
        PLK_Dictionary record{};  // Code, Type, Name
        std::string path;        // stem, UTF-8
        int32_t inUse = 0;
    };
    std::vector<Slot> slots;          // at most kMaxDictionaries
    std::vector<std::string> inUseOrder;
    bool learningPresent = false;
    std::string learningPath;
    std::string learningId;
    bool learningReadOnly = false;
};

struct EngineRecord {
    std::string serverFile;     // file name of the server's LocalServer32 program
    std::string serverProgram;  // the full registered path of that program
    std::string serverFolder;   // UTF-8 path, passed to the server at session start
    std::string patternManager; // UTF-8 path of the pattern-manager library, or empty
    int32_t timeout = 0;        // milliseconds
    ProductRecord product;
    PLK_EngineDetail detail{};
    std::string aliasTarget;    // eid of the engine an alias stands for
    DictionaryPart dictionaries;
    OptionList options;
    std::string importRegKey;   // Shift-JIS, as the configuration converts it
    std::string importRegType;
};

// Key: the eid lower-cased.
using EngineMap = std::map<std::string, std::unique_ptr<EngineRecord>>;

}  // namespace plk
