// The name tables of the registration pages: fixed two-column tables that translate
// between the text a page shows (Shift-JIS) and the code written into an entry's
// source line - the semantic features, the Japanese conjugation forms and the English
// adverbial particles - and the look-ups over them. A table ends with a row whose text
// (and code) is empty. Comparisons are exact byte comparisons.
#pragma once

#include <cstdint>

namespace tq {

struct NameTableRow {
    char text[64];  // shown to the user, Shift-JIS
    char code[32];  // written into entry source lines
};

// Row 0 ("追加...") is the first item of the combo box through which a page adds a
// feature; the feature look-ups never find it.
extern const NameTableRow g_SemanticFeatureTable[];
extern const NameTableRow g_ConjugationFormTable[];
extern const NameTableRow g_AdverbialParticleTable[];

// `out` is a buffer of at least 64 bytes. The feature look-ups walk the semantic
// feature table from row 1 and leave `out` untouched when nothing matches; the table
// look-ups walk any table from row 0 and empty `out` when nothing matches. Each
// answers the row found, or -1.
int16_t LookupFeatureCode(char* out, const char* text);
int16_t LookupFeatureText(char* out, const char* code);
int16_t LookupTableCode(char* out, const char* text, const NameTableRow* table);
int16_t LookupTableText(char* out, const char* code, const NameTableRow* table);

}  // namespace tq
