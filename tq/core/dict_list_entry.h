// One configured dictionary of a direction's used or full list. Paths are held without
// the extension; ".UDC" belongs to English to Japanese, ".JDC" to Japanese to English.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

// Dictionary kinds.
enum DictKind : int32_t {
    kDictNone = 0,      // ends a list, or no valid dictionary found
    kDictBasic = 1,     // the engine's basic dictionary
    kDictWritable = 2,  // the writable user dictionary
    kDictUser = 3,
    kDictTechnical = 4,
    kDictMissing = 5,  // the file does not exist
    kDictOldUser = 6,
    kDictShared = 7,
};

struct DictListEntry {
    CString path;
    int32_t kind = 0;
    CString name;
    int32_t id = 0;
    COLORREF colour = 0;
    int32_t use = 0;

    DictListEntry() = default;
    DictListEntry(const CString& entryPath, int32_t entryKind, const CString& entryName,
                  int32_t entryId, COLORREF entryColour)
        : path(entryPath),
          kind(entryKind),
          name(entryName),
          id(entryId),
          colour(entryColour),
          use(0) {}
};

using DictListArray = std::vector<DictListEntry>;

// "基本語辞書" in Shift-JIS: the basic dictionary's path and name.
const CString& BasicDictText();

}  // namespace tq
