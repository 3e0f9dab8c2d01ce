/*
 * Maps an SGML keyword to its token code by binary search in a fixed table. The same word can have
 * different codes depending on where it stands, so the caller's kind selects the column.
 */
#include <cstring>

#include "textscan/sgml_declaration_parser.h"

namespace textscan {

namespace {

// A word's code as a plain word, after '#' and after '!'; 0 means the word has no meaning there.
struct Keyword {
    const char* word;
    int plain;
    int reserved;
    int opener;
};

// Sorted byte-wise: the look-up is a binary search.
constexpr Keyword kKeywords[] = {
    {"ANY", 290, 0, 0},        {"ATTLIST", 291, 0, 344},  {"CDATA", 292, 0, 0},
    {"CONREF", 0, 330, 0},     {"CURRENT", 0, 331, 0},    {"DEFAULT", 0, 332, 0},
    {"DOCTYPE", 0, 0, 345},    {"ELEMENT", 0, 0, 346},    {"EMPTY", 293, 333, 0},
    {"ENDTAG", 294, 0, 0},     {"ENTITIES", 295, 0, 0},   {"ENTITY", 296, 0, 347},
    {"FIXED", 0, 334, 0},      {"ID", 297, 0, 0},         {"IDLINK", 298, 0, 348},
    {"IDREF", 299, 0, 0},      {"IDREFS", 300, 0, 0},     {"IGNORE", 301, 0, 0},
    {"IMPLIED", 0, 335, 0},    {"INCLUDE", 302, 0, 0},    {"INITIAL", 0, 336, 0},
    {"LINK", 303, 0, 349},     {"LINKTYPE", 304, 0, 350}, {"MD", 305, 0, 0},
    {"NAME", 307, 0, 0},       {"NAMES", 308, 0, 0},      {"NDATA", 309, 0, 0},
    {"NMTOKEN", 310, 0, 0},    {"NMTOKENS", 311, 0, 0},   {"NOTATION", 312, 337, 351},
    {"NUMBER", 313, 0, 0},     {"NUMBERS", 314, 0, 0},    {"NUTOKEN", 315, 0, 0},
    {"NUTOKENS", 316, 0, 0},   {"O", 317, 0, 0},          {"PCDATA", 0, 338, 0},
    {"PI", 318, 0, 0},         {"POSTLINK", 0, 339, 0},   {"PUBLIC", 319, 0, 0},
    {"RCDATA", 320, 0, 0},     {"REQUIRED", 0, 340, 0},   {"RESTORE", 0, 341, 0},
    {"SDATA", 321, 0, 0},      {"SHORTREF", 322, 0, 352}, {"SHORTTAG", 323, 0, 0},
    {"SIMPLE", 324, 342, 0},   {"STARTTAG", 325, 0, 0},   {"SUBDOC", 326, 0, 0},
    {"SYSTEM", 327, 0, 0},     {"TEMP", 328, 0, 0},       {"USELINK", 329, 343, 353},
    {"USEMAP", 0, 0, 354},
};

}  // namespace

// ENTITY gives 347 for kind '!', 296 for 'u' and kInvalid for '#', where its column holds 0.
int LookupKeyword(char mode, const char* text, char kind) {
    const int notFound = kind == 'u' ? decltoken::kName : decltoken::kInvalid;
    if (!text) return decltoken::kInvalid;
    // Outside mode 'n' whatever precedes the first capital is skipped, so "<!ENTITY" is looked up
    // as "ENTITY".
    if (mode != 'n') {
        while (*text && !(*text >= 'A' && *text <= 'Z')) ++text;
        if (!*text) return decltoken::kInvalid;
    } else if (!*text) {
        // Empty text is invalid even for kind 'u', which otherwise falls back to a name.
        return decltoken::kInvalid;
    }
    size_t lo = 0;
    size_t hi = sizeof kKeywords / sizeof kKeywords[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        // The match is exact and case-sensitive: lower-case letters or trailing characters make
        // the word unknown.
        int c = std::strcmp(kKeywords[mid].word, text);
        if (c == 0) {
            int code = kind == '!' ? kKeywords[mid].opener
                       : kind == '#' ? kKeywords[mid].reserved
                                     : kKeywords[mid].plain;
            // A listed word without a code here counts as not found: DEFAULT with kind 'u' is an
            // ordinary name.
            return code ? code : notFound;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return notFound;
}

}  // namespace textscan
