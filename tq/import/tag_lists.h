// The TRANSLATE and IGNORE tag lists of a catalogue as the import keeps them. They are
// the SGML reader's tag lists (textscan::TagList); the import reads them with its own
// line rule, which also marks elements: a line whose second name equals its first
// (a start tag followed by its end tag, "<P></P>", or the name written twice) names a
// tag whose content runs to a matching end tag.
#pragma once

#include <cstdint>
#include <memory>

#include "textscan/tag_list.h"

namespace tq::imports {

// The element flag of a list entry (textscan::NameValueRecord::flag).
inline constexpr int32_t kElementFlag = 1;

// The import's rule for one piece of a list line: the first name (upper-cased) with the
// element flag when a second name equals it ignoring ASCII case; -1 without a name.
int ParseElementListLine(char* line, textscan::NameValueRecord* out);

// A list loaded by that rule; an empty list when the path is null or does not open.
std::unique_ptr<textscan::TagList> LoadElementTagList(const char* path);

// True when the list holds the name (ignoring ASCII case); `elementFlag` gets the
// entry's flag.
bool ContainsTag(const textscan::TagList& list, const char* name, uint8_t* elementFlag);

// The pair of a catalogue: list 0 TRANSLATE, list 1 IGNORE; either may be missing.
struct CatalogueTagLists {
    std::unique_ptr<textscan::TagList> translate;
    std::unique_ptr<textscan::TagList> ignore;

    const textscan::TagList* List(int index) const {
        return index == 0 ? translate.get() : index == 1 ? ignore.get() : nullptr;
    }
};

}  // namespace tq::imports
