/*
 * Builds the inflected forms of English words from a string of one-character codes, with regular
 * spelling rules behind them. InflectEnglish handles one form a call: it takes the next code, then
 * either applies a regular rule or lets ApplyCode change the ending or fetch an item from the list
 * of irregular forms. Both cursors belong to the caller and move forward, so the forms must be
 * asked for in order, from 1 up. CheckInflectionString tests beforehand that the codes, the
 * irregular list and the tag fit together.
 */
#include "tq/dictionary/english_inflection.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq {

namespace {

bool IsVowel(char c) {
    c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The last letter in lower case; the others are compared as written.
char Last(const std::string& w, size_t back = 0) {
    if (w.size() <= back) return 0;
    const char c = w[w.size() - 1 - back];
    return back == 0 ? static_cast<char>(AsciiToLower(static_cast<unsigned char>(c))) : c;
}

bool EndsWith(const std::string& w, const char* tail) {
    const size_t n = std::strlen(tail);
    if (w.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = w[w.size() - n + i];
        if (i + 1 == n) c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
        if (c != tail[i]) return false;
    }
    return true;
}

bool IsConsonant(char c) {
    // The first test rejects the 0 that Last gives when the word is too short.
    return c && std::isalpha(static_cast<unsigned char>(c)) && !IsVowel(c);
}

// The final consonant follows one vowel that does not itself follow a vowel.
bool AfterSingleVowel(const std::string& w) {
    // True for "stop" (o after t), false for "rain" (i after a). The final letter itself is left
    // to the callers to test.
    return w.size() >= 2 && IsVowel(Last(w, 1)) && !(w.size() >= 3 && IsVowel(Last(w, 2)));
}

// Whether the final letter is doubled before "ed" (and "ing" unless noFinalF).
bool DoublesForPast(const std::string& w, bool noFinalF) {
    const char c = Last(w);
    if (!AfterSingleVowel(w)) return false;
    // Length decides for m, n and, below, t: "plan" (4) and "plot" (4) double, "listen" (6) and
    // "visit" (5) do not.
    if (c == 'm' || c == 'n') return w.size() <= 5;
    if (c == 'r') {
        const char v = Last(w, 1);
        // "star" doubles because its a follows a consonant; with an e only "fer" does, so "refer"
        // doubles and "enter" does not.
        return ((v == 'a' || v == 'i' || v == 'u') && IsConsonant(Last(w, 2))) || (v == 'e' && Last(w, 2) == 'f');
    }
    if (c == 't') return w.size() <= 4;
    if (c == 'f' && noFinalF) return false;
    // w, x and y are absent from the list, which keeps "showed" and "fixed" single.
    return FindByte("bdfgklpsvz", c) != nullptr;
}

bool DoublesForComparison(const std::string& w) {
    if (!AfterSingleVowel(w)) return false;
    const char c = Last(w);
    const char v = Last(w, 1);
    // An e or o before m, n or r prevents doubling: "thin" gives "thinner", but "clever" gives
    // "cleverer".
    if (c == 'm' || c == 'n' || c == 'r') return v == 'a' || v == 'i' || v == 'u';
    return FindByte("bdfgklpstvz", c) != nullptr;
}

void DropLast(std::string& w, size_t n) {
    // Stops at an empty word; the unsigned subtraction would wrap otherwise.
    w.resize(w.size() >= n ? w.size() - n : 0);
}

// The first branch that fits wins, so narrow endings stand before broad ones: "basis" must reach
// the "is" branch and become "bases" before the plain s branch could add "es".
void RegularPlural(std::string& w) {
    const char c = Last(w);
    if (w.size() == 1) {
        w += "'s";
    } else if (EndsWith(w, "fe")) {
        DropLast(w, 2);
        w += "ves";
    } else if (c == 'f' && FindByte("aeiloru", Last(w, 1))) {
        // The letter before the f decides: "leaf" gives "leaves", while "cliff" falls through to
        // "cliffs".
        DropLast(w, 1);
        w += "ves";
    } else if (EndsWith(w, "ch") || EndsWith(w, "sh")) {
        w += "es";
    } else if (EndsWith(w, "tum") || EndsWith(w, "dum")) {
        // Leaves the t or d in place: "datum" becomes "dat" and then "data".
        DropLast(w, 2);
        w += "a";
    } else if (EndsWith(w, "man")) {
        DropLast(w, 2);
        w += "en";
    } else if (c == 'o' && FindByte("grt", Last(w, 1))) {
        w += "es";
    } else if (EndsWith(w, "is") && w.size() >= 3 && (Last(w, 2) == 's' || Last(w, 2) == 'x')) {
        DropLast(w, 2);
        w += "es";
    } else if (c == 's' || c == 'x' || c == 'z') {
        w += "es";
    } else if (c == 'y' && IsConsonant(Last(w, 1)) && Last(w, 1) != 'w' && Last(w, 1) != 'y') {
        DropLast(w, 1);
        w += "ies";
    } else {
        w += "s";
    }
}

// "watch" gives "watches", "go" gives "goes" and "carry" gives "carries"; "play" keeps its y
// because a vowel comes before it.
void RegularThirdPerson(std::string& w) {
    const char c = Last(w);
    if (EndsWith(w, "ch") || EndsWith(w, "sh") || c == 's' || c == 'x' || c == 'z' ||
        (c == 'o' && FindByte("grt", Last(w, 1)))) {
        w += "es";
    } else if (c == 'y' && IsConsonant(Last(w, 1))) {
        DropLast(w, 1);
        w += "ies";
    } else {
        w += "s";
    }
}

void RegularPast(std::string& w) {
    const char c = Last(w);
    if (c == 'c') {
        // The k keeps the c hard: "panic" gives "panicked".
        w += "ked";
    } else if (c == 'e') {
        w += "d";
    } else if (c == 'y' && IsConsonant(Last(w, 1))) {
        DropLast(w, 1);
        w += "ied";
    } else if (DoublesForPast(w, false)) {
        w += w.back();
        w += "ed";
    } else {
        w += "ed";
    }
}

// A final "e" is silent, and goes before "-ing", only when a vowel (or a "y" sounded
// as one) comes before it: "make" and "type" lose it, "be" keeps it.
bool SilentFinalE(const std::string& w) {
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (IsVowel(w[i]) || AsciiToLower(static_cast<unsigned char>(w[i])) == 'y') return true;
    }
    return false;
}

void RegularPresentParticiple(std::string& w) {
    const char c = Last(w);
    if (c == 'c') {
        w += "king";
    } else if (EndsWith(w, "ie")) {
        DropLast(w, 2);
        w += "ying";
    } else if (c == 'e' && FindByte("eoy", Last(w, 1))) {
        // Has to come before the silent e test, which would find the first e of "see" and drop the
        // second. "see", "canoe" and "dye" keep theirs.
        w += "ing";
    } else if (c == 'e' && SilentFinalE(w)) {
        DropLast(w, 1);
        w += "ing";
    } else if (DoublesForPast(w, true)) {
        w += w.back();
        w += "ing";
    } else {
        w += "ing";
    }
}

// Comparative (second false) or superlative (true); false when the word has none.
bool RegularComparison(std::string& w, bool superlative) {
    // Words of more than 8 bytes, such as "beautiful", are left as they are.
    if (w.size() > 8) return false;
    const char c = Last(w);
    const char* er = superlative ? "est" : "er";
    if (c == 'e') {
        w += superlative ? "st" : "r";
    } else if (c == 'y' && IsConsonant(Last(w, 1)) && Last(w, 1) != 'w' && Last(w, 1) != 'y') {
        DropLast(w, 1);
        w += superlative ? "iest" : "ier";
    } else if (c == 'c') {
        // Words in "-ic", such as "public", have no such forms.
        if (Last(w, 1) == 'i') return false;
        w += superlative ? "kest" : "ker";
    } else if (DoublesForComparison(w)) {
        w += w.back();
        w += er;
    } else {
        w += er;
    }
    return true;
}

enum class Kind { Noun, Verb, Comparison };

// Applies one code character; the result, or 0 for "use the regular rule".
int ApplyCode(std::string& w, Kind kind, int form, char code, const char*& irregular, bool& handled) {
    // Stays true except for an unknown comparison code, which sends the caller to the regular
    // rule; an unknown noun or verb code is an error instead.
    handled = true;
    switch (code) {
        // The form equals the base word, as in "sheep" or "cut".
        case '8': return 1;
        case '9': {
            std::string item;
            // Moves the caller's cursor, so the next '9' gets the next item. With a null or used
            // up list the word becomes empty.
            ReadIrregularItem(item, irregular);
            w = item;
            return 1;
        }
        default: break;
    }
    if (kind == Kind::Noun) {
        switch (code) {
            case '1': w += "es"; return 1;
            case '2': w += "s"; return 1;
            case '3': DropLast(w, 1); w += "ies"; return 1;
            // Doubles the last letter: "quiz" gives "quizzes".
            case '4': w += w.empty() ? "" : std::string(1, w.back()); w += "es"; return 1;
            case '6': DropLast(w, 1); w += "ves"; return 1;
            case '7': DropLast(w, 2); w += "ves"; return 1;
            // The letter codes leave the word unchanged and return a number of 100 or more; only a
            // result of 1 is later turned into a form value.
            case 's': return 100;
            case 'p': return 101;
            case 'c': return 102;
            default: return kErrInflection;
        }
    }
    if (kind == Kind::Verb) {
        // Forms 1 and 2, past and past participle, share the "ed" endings below.
        const bool ing = form == 4, third = form == 3;
        switch (code) {
            case '1': w += third ? "es" : ing ? "ing" : "ed"; return 1;
            // Codes are chosen for each form, not for the whole verb: "die" can take '2' for
            // "died" and "dies", and '3' for "dying".
            case '2':
                if (ing) {
                    DropLast(w, 1);
                    w += "ing";
                } else {
                    w += third ? "s" : "d";
                }
                return 1;
            case '3':
                if (ing) {
                    DropLast(w, 2);
                    w += "ying";
                } else {
                    DropLast(w, 1);
                    w += third ? "ies" : "ied";
                }
                return 1;
            case '4': {
                const std::string last = w.empty() ? "" : std::string(1, w.back());
                w += last;
                w += third ? "es" : ing ? "ing" : "ed";
                return 1;
            }
            case '5':
                // The k is added only before "ed" and "ing", so this code has no third person
                // form.
                if (third) return kErrInflection;
                w += ing ? "king" : "ked";
                return 1;
            case 'c': return 115;
            case 'd': return 121;
            case 'g': return 124;
            case 'i': return 109;
            case 'p': return 118;
            case 's': return 112;
            default: return kErrInflection;
        }
    }
    const bool sup = form == 2;
    switch (code) {
        case '1': w += sup ? "est" : "er"; return 1;
        case '2': w += sup ? "st" : "r"; return 1;
        case '3': DropLast(w, 1); w += sup ? "iest" : "ier"; return 1;
        // Here '4' removes a letter, whereas for nouns and verbs it doubles one.
        case '4': DropLast(w, 1); w += sup ? "est" : "er"; return 1;
        case '5': w += sup ? "kest" : "ker"; return 1;
        case 'c': return 104;
        case 's': return 105;
        default: handled = false; return 0;
    }
}

}  // namespace

// Copies one item and leaves the cursor at the start of the next: on "went,gone" it gives "went"
// and stops at the g. A backslash makes the character after it literal, so an item can contain a
// comma.
void ReadIrregularItem(std::string& out, const char*& cursor) {
    out.clear();
    if (!cursor) return;
    while (*cursor && *cursor != ',') {
        const auto c = static_cast<unsigned char>(*cursor);
        if (c == '\\' && cursor[1]) {
            ++cursor;
        } else if (IsSjisLeadByte(c) && cursor[1]) {
            // Copies the lead byte here and its second byte below, since that second byte can have
            // the value of a backslash and must not be read as an escape.
            out += *cursor++;
        }
        out += *cursor++;
    }
    // Only one comma is taken, so "a,,b" holds three items, the middle one empty, while "a,b,"
    // holds two.
    if (*cursor == ',') ++cursor;
}

int CountIrregularItems(const char* list) {
    if (!list || !*list) return 0;
    int count = 0;
    const char* cursor = list;
    std::string item;
    while (*cursor) {
        ReadIrregularItem(item, cursor);
        ++count;
    }
    return count;
}

int CheckInflectionString(const char* tag, const char* inflection, const char* irregular) {
    if (!inflection) inflection = "";
    if (irregular && *irregular) {
        // Each '9' uses up one item, so the two counts must agree or later forms would get the
        // wrong word.
        const int nines = static_cast<int>(std::count(inflection, inflection + std::strlen(inflection), '9'));
        if (nines == 0) return kErrInflection;
        if (nines != CountIrregularItems(irregular)) return kErrIrregularCount;
    }
    int type = 0;
    if (EntryTypeByPosTag(tag, &type) != 0) return kErrUnknownTag;
    const size_t codes = std::strlen(inflection);
    // A string of at most one code passes for any known tag; longer strings are judged by type.
    if (codes < 2) return 0;
    switch (type) {
        case kTypeNoun:
        case kTypeUnit:
        case kTypeAdjective:
        case kTypeAdverb: return 0;
        case kTypeVerb:
        case kTypeIntransitive:
        // One code for each of the four verb forms.
        case kTypeTransitive: return codes >= 4 ? 0 : kErrInflection;
        default: return kErrInflection;
    }
}

// Changes `word` in place, so each call needs a fresh copy of the base word. "go" with codes
// "9911" and the list "went,gone" gives "went", "gone", "goes" and "going" for forms 1 to 4.
int InflectEnglish(std::string& word, int entryType, int form, const char*& codes, const char*& irregular) {
    Kind kind;
    switch (entryType) {
        case kTypeNoun:
        case kTypeUnit: kind = Kind::Noun; break;
        case kTypeAdjective:
        case kTypeAdverb: kind = Kind::Comparison; break;
        case kTypeVerb:
        case kTypeIntransitive:
        case kTypeTransitive: kind = Kind::Verb; break;
        case kTypeConjunction:
        case kTypePreposition:
        case kTypeRelative:
        // These types do not inflect; the word and both cursors stay untouched.
        case kTypeAuxiliary: return 100 + entryType;
        default: return kErrUnknownTag;
    }
    if (!codes) codes = "";
    const char code = *codes;
    // '*' and the end of the string are not consumed: they hold for the remaining forms.
    const bool sticky = code == 0 || code == '*';
    if (!sticky) ++codes;

    int result = 0;
    // An empty code string means regular forms for verbs only. Nouns and comparisons return a
    // number of their own here and keep the word unchanged.
    if (code == 0 && kind == Kind::Noun) {
        result = 102;
    } else if (code == 0 && kind == Kind::Comparison) {
        result = 103;
    } else if (sticky || code == '0') {
        result = 1;
        switch (kind) {
            case Kind::Noun: RegularPlural(word); break;
            case Kind::Verb:
                if (form == 3) {
                    RegularThirdPerson(word);
                } else if (form == 4) {
                    RegularPresentParticiple(word);
                } else {
                    RegularPast(word);
                }
                break;
            case Kind::Comparison: RegularComparison(word, form == 2); break;
        }
    } else {
        bool handled = false;
        result = ApplyCode(word, kind, form, code, irregular, handled);
        if (!handled) {
            RegularComparison(word, form == 2);
            result = 1;
        }
        // Errors leave before the shifts below, so the caller gets them unaltered.
        if (result < 0) return result;
    }

    if (result == 1) {
        switch (kind) {
            case Kind::Noun: result = kFormPlural; break;
            case Kind::Verb:
                result = form == 1 ? kFormPast : form == 2 ? kFormPastParticiple : form == 3 ? kFormThirdPerson
                                                                                            : kFormPresentParticiple;
                break;
            case Kind::Comparison: result = form == 2 ? kFormSuperlative : kFormComparative; break;
        }
        // An adverb's result is the adjective's plus 3, so the kForm values must keep that
        // spacing.
        if (kind == Kind::Comparison && entryType == kTypeAdverb) result += 3;
    }
    // Results for units lie 31 above those for nouns: 102 becomes 133.
    if (entryType == kTypeUnit) {
        if (result >= 100) return result + 31;
        return 31 + result;
    }
    return result;
}

}  // namespace tq
