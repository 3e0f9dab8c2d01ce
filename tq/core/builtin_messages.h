// The dictionary messages compiled into the program, shown by the registration
// dialogs by table number and 1-based index. Tables 20501 and 20510 have one variant
// per translation direction; the registration dialog selects the current one.
#pragma once

#include <string>

namespace tq {

constexpr int kBuiltinTableEntry = 20501;
constexpr int kBuiltinTableHeadword = 20502;
constexpr int kBuiltinTableDialog = 20510;

// Process-wide choice of the direction variant.
struct BuiltinMessageState {
    bool englishToJapanese = true;
    void Reset() { *this = BuiltinMessageState(); }
};
BuiltinMessageState& GetBuiltinMessageState();

// English to Japanese for direction 0, Japanese to English otherwise.
void SelectBuiltinMessageVariant(int translationDirection);

// The Shift-JIS text of an entry (a printf format with at most one string argument);
// empty for an entry, index or table that holds none.
std::string BuiltinMessageText(int table, int index);

// Number of entries of a table in the current variant (0 for an unknown table).
int BuiltinMessageCount(int table);

}  // namespace tq
