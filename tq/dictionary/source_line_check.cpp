// The one-line source entry of the simple registration: head, pattern part and
// translation part on one line, checked and cut into its parts.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/sjis_routines.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/detail/entry_tokens.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/entry_syntax.h"

namespace tq {

namespace {

// At most this many bytes of a line are looked at; whatever follows them takes no part in the
// check or the split.
constexpr size_t kSourceLineCopy = 2047;

// A reader over the checker's copy of the line.
class LineCursor {
  public:
    // Line and position are held by reference, so moving one cursor moves every other cursor made
    // on the same pair.
    LineCursor(std::string& line, size_t& pos) : line_(line), pos_(pos) {}

    // Past the end this gives 0, which equals none of the characters tested for, so callers can
    // look ahead without checking the length first.
    char Peek(size_t ahead = 0) const { return pos_ + ahead < line_.size() ? line_[pos_ + ahead] : 0; }
    bool AtEnd() const { return pos_ >= line_.size(); }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    // Takes the text whole or not at all. A mismatch, or a line that ends too early, leaves the
    // position alone, which is what lets callers try alternatives one after the other.
    bool Take(std::string_view text) {
        if (line_.compare(pos_, text.size(), text) != 0) return false;
        pos_ += text.size();
        return true;
    }
    void SkipSpaces() {
        while (Peek() == ' ') ++pos_;
    }
    // Bytes up to one of `stops` (single bytes), double-byte characters whole.
    std::string TakeUntil(std::string_view stops) {
        // The stop byte itself is not consumed. The result is empty when the cursor already stands
        // on a stop or at the end, and callers use that to reject missing names and words.
        const size_t start = pos_;
        while (!AtEnd() && stops.find(Peek()) == std::string_view::npos) {
            pos_ += IsSjisLeadByte(static_cast<unsigned char>(Peek())) && pos_ + 1 < line_.size() ? 2 : 1;
        }
        pos_ = std::min(pos_, line_.size());
        return line_.substr(start, pos_ - start);
    }
    size_t pos() const { return pos_; }
    std::string& line() { return line_; }

  private:
    std::string& line_;
    size_t& pos_;
};

// The cursor works directly on the line and position kept in DictEntryState. That is how
// ParseSourceHeadword hands over to its callers: they make a new cursor and go on behind the head.
LineCursor StateCursor() {
    auto& state = DictEntryState::Instance();
    return LineCursor(state.sourceLine, state.sourcePos);
}

// Has to run before ParseSourceHeadword, which reads the line from the state and expects the '*'
// at the current position; leading spaces are stepped over here for that reason.
void CopySourceLine(const char* line) {
    auto& state = DictEntryState::Instance();
    state.sourceLine.assign(line, strnlen(line, kSourceLineCopy));
    state.sourcePos = 0;
    while (state.sourcePos < state.sourceLine.size() && state.sourceLine[state.sourcePos] == ' ') ++state.sourcePos;
}

// Folds full-width letters, digits and the entry symbols to one byte.
std::string FoldToNarrow(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            // A result of 0 means that the pair has no one-byte form, and both bytes are then
            // kept. A folded pair shrinks to one byte, so offsets into the old text do not fit the
            // new one.
            const char folded = detail::FoldEntrySymbol(c, static_cast<unsigned char>(text[i + 1]));
            if (folded) {
                out += folded;
            } else {
                out.append(text.substr(i, 2));
            }
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The source strings are converted to Shift-JIS once, at the first call of Japanese(), because
// they are compared with the bytes of the line.
struct Particles {
    std::string ga = SjisText("が").str();
    std::string wo = SjisText("を").str();
    std::string ni = SjisText("に").str();
    std::string to = SjisText("と").str();
    std::string slash = SjisText("／").str();
};

const Particles& Japanese() {
    static const Particles particles;
    return particles;
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return word == n; });
}

bool IsFeatureName(const std::string& name) {
    // The look-up is only a test here, so the last error is put back and an unknown name leaves no
    // trace in it.
    const int saved = DictEntryLastError();
    int16_t code = 0;
    const bool feature = DictEntryFindCode(name.c_str(), &code) == kKindFeat;
    SetDictEntryError(saved);
    return feature;
}

// Codes of a "/"-separated list, each ending in '/', up to a space, '=' or the end.
bool ReadCodes(LineCursor& in, int maxFeatures, std::initializer_list<const char*> others) {
    // Names in `others` may occur once each, while feature names are only counted, up to
    // maxFeatures in total. With a maximum of 0 the first feature name fails. An empty list is
    // accepted.
    int features = 0;
    std::vector<std::string> seen;
    // A double-byte character ends the codes: the particle of a case follows them.
    while (!in.AtEnd() && in.Peek() != ' ' && in.Peek() != '=' && !IsSjisLeadByte(static_cast<unsigned char>(in.Peek()))) {
        std::string name = in.TakeUntil("/ =");
        // A name that ends at a space, at '=' or at the end of the line fails here: "COMMON/FIR/"
        // passes, "COMMON/FIR" does not.
        if (name.empty() || !in.Take('/')) return false;
        if (IsOneOf(name, others)) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) return false;
            seen.push_back(name);
        } else if (IsFeatureName(name)) {
            if (++features > maxFeatures) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A word that does not begin with a digit: quoted, or the bytes up to '/' or a space.
bool ReadWord(LineCursor& in, bool allowSpaceStop) {
    // Quoting lifts the limits on a word: between quotes it may begin with a digit or contain
    // spaces, but it must not be empty and needs the same quote character at its end. The '/'
    // after the word is left for the caller.
    const char q = in.Peek();
    if (q == '"' || q == '\'') {
        in.Take(q);
        std::string word = in.TakeUntil(std::string_view(&q, 1));
        return !word.empty() && in.Take(q);
    }
    // Without the space stop, a space gets into the word and is refused by the last test: "run
    // fast/V/" yields "run fast" and fails.
    std::string word = in.TakeUntil(allowSpaceStop ? "/ " : "/");
    return !word.empty() && !(word[0] >= '0' && word[0] <= '9') && word.find(' ') == std::string::npos;
}

// "IT=" and friends: exactly `count` values separated by ',' and a closing '/'.
bool ReadValues(LineCursor& in, int count) {
    // The separator expected after a value depends on its index. With count 4, "a,b,c,d/" passes;
    // "a,b/" fails at the missing second ',' and "a,b,c,d,e/" fails because the fourth value is
    // not followed by '/'.
    for (int i = 0; i < count; ++i) {
        std::string value = in.TakeUntil(i + 1 < count ? ",/ " : "/ ,");
        if (value.empty()) return false;
        if (!in.Take(i + 1 < count ? ',' : '/')) return false;
    }
    return true;
}

// Codes of a translation word, each ending in '/': names of `codes`, or IT= (with
// `itValues` values), DE= and NI= (one value each, when `withDeNi`).
bool ReadWordCodes(LineCursor& in, std::initializer_list<const char*> codes, int itValues, bool withDeNi) {
    // Stops in front of a space or at the end and leaves it there; the caller decides what may
    // follow the codes.
    while (!in.AtEnd() && in.Peek() != ' ') {
        if (in.Take("IT=")) {
            if (!ReadValues(in, itValues)) return false;
        } else if (withDeNi && (in.Take("DE=") || in.Take("NI="))) {
            if (!ReadValues(in, 1)) return false;
        } else {
            std::string name = in.TakeUntil("/ ");
            if (!IsOneOf(name, codes) || !in.Take('/')) return false;
        }
    }
    return true;
}

// `kind` is the number returned by ParseSourceHeadword: 1 for N, 2 for V, 3 for A, 4 for D and 5
// for JSKAK or JSTAI. On success the cursor stands behind the pattern, normally in front of '='.
bool CheckPatternPart(LineCursor& in, int kind, bool verb) {
    if (!in.Take('+')) return false;
    switch (kind) {
        case 1:
        case 4:
            in.SkipSpaces();
            // For kinds 1 and 4 the pattern may be a bare '+' directly followed by the
            // translation.
            if (in.Peek() == '=') return true;
            if (!in.Take("$/")) return false;
            return kind == 1 ? ReadCodes(in, 5, {"COMMON", "PROPER", "FIR", "SEC", "THI", "MAS", "FEM", "NEU"})
                             : ReadCodes(in, 0, {"M_S", "M_V", "M_A", "M_N", "REL_NEG"});
        case 5:
            if (!in.Take('1')) return false;
            if (in.Take('/')) return ReadCodes(in, 5, {});
            return true;
        default: break;
    }
    // Verbs (up to three cases) and adjectives (up to two).
    const int maxCases = verb ? 3 : 2;
    int ga = 0, wo = 0, ni = 0, to = 0;
    int cases = 0;
    for (;;) {
        in.SkipSpaces();
        if (in.Peek() == '=' || in.AtEnd()) break;
        // Cases must be numbered 1, 2, 3 without gaps, because the digit expected is derived from
        // the number already read: after two cases only '3' is accepted. The limit is tested
        // first, so an adjective fails at a third case.
        if (cases == maxCases || !in.Take(static_cast<char>('1' + cases))) return false;
        ++cases;
        // ReadCodes stops at the lead byte of the particle, so in "1/code/が" the particle is still
        // there for the tests below.
        if (in.Take('/') && !ReadCodes(in, 5, {})) return false;
        if (in.Take(Japanese().ga)) {
            ++ga;
        } else if (in.Take(Japanese().wo)) {
            ++wo;
        } else if (in.Take(Japanese().ni)) {
            ++ni;
        } else if (in.Take(Japanese().to)) {
            ++to;
        } else {
            return false;
        }
        // The space is required after the last case as well, so a particle directly followed by
        // '=' is refused.
        if (!in.Take(' ')) return false;
    }
    // There must be exactly one が, and the other particles may appear once at most. と excludes を
    // and に, and an adjective may not take を.
    if (ga != 1 || wo > 1 || ni > 1 || to > 1) return false;
    if (to && (wo || ni)) return false;
    return verb || wo == 0;
}

// Unread text after the accepted form is not refused here; CheckDictSourceLine does that by
// requiring the end of the line.
bool CheckTranslationPart(LineCursor& in, int kind) {
    if (!in.Take('=')) return false;
    in.SkipSpaces();
    switch (kind) {
        case 1:
            return ReadWord(in, false) && in.Take("/N/") &&
                   ReadWordCodes(in, {"C", "UC", "PL", "DEF", "INDEF", "NODEF", "NOINDEF"}, 1, true);
        case 2: {
            if (!in.Take("1 ") || !ReadWord(in, false) || !in.Take("/V/") || !ReadWordCodes(in, {"PAS"}, 4, false))
                return false;
            // A second word is tried only when the space is followed by something other than a
            // space, the end, or the digits 2 and 3, which are references to cases. Any other
            // digit is refused by ReadWord.
            if (in.Peek() == ' ' && in.Peek(1) && in.Peek(1) != ' ' && !(in.Peek(1) >= '2' && in.Peek(1) <= '3')) {
                in.Take(' ');
                if (!ReadWord(in, true)) return false;
            }
            // " 3" is looked for only after " 2". Both are optional, so their results are not
            // tested.
            if (in.Take(" 2")) in.Take(" 3");
            return true;
        }
        case 3: {
            // An adjective is written as the complement of a literal "1 be/V/", with exactly one
            // space before the adjective itself.
            if (!in.Take("1 be/V/ ") || !ReadWord(in, false) || !in.Take("/A/") ||
                !ReadWordCodes(in, {"PRED", "ATTR", "PREP", "POST"}, 2, false))
                return false;
            if (in.Peek() == ' ' && in.Peek(1) && in.Peek(1) != ' ' && in.Peek(1) != '2') {
                in.Take(' ');
                if (!ReadWord(in, true)) return false;
            }
            in.Take(" 2");
            return true;
        }
        case 4:
            return ReadWord(in, false) && in.Take("/D/") &&
                   ReadWordCodes(in, {"predend", "jprep", "jpost", "sentbeg", "sentend"}, 2, false);
        case 5: return ReadWord(in, false) && in.Take("/P/ 1");
        default: return false;
    }
}

}  // namespace

// Reads "*headword/kind/" and an optional two-character type, and returns the kind, 1 to 5, or -1.
// With `out` it also folds the rest of the stored line and writes the head in its normal form.
int ParseSourceHeadword(std::string* out) {
    LineCursor in = StateCursor();
    if (!in.Take('*')) return -1;
    const size_t start = in.pos();
    const char q = in.Peek();
    if (q == '"' || q == '\'') {
        in.Take(q);
        if (in.TakeUntil(std::string_view(&q, 1)).empty() || !in.Take(q)) return -1;
    } else {
        std::string& line = in.line();
        size_t p = in.pos();
        while (p < line.size()) {
            const auto c = static_cast<unsigned char>(line[p]);
            if (c == '\\' && p + 1 < line.size()) {
                // A backslash protects the character after it, so an escaped '/' does not end the
                // headword. The step is 3 when a double-byte character follows and 2 otherwise.
                p += IsSjisLeadByte(static_cast<unsigned char>(line[p + 1])) && p + 2 < line.size() ? 3 : 2;
                continue;
            }
            if (IsSjisLeadByte(c) && p + 1 < line.size()) {
                if (line.compare(p, 2, Japanese().slash) == 0) break;
                p += 2;
                continue;
            }
            if (FindByte("/()+= ", c)) break;
            ++p;
        }
        if (p == start) return -1;
        while (in.pos() < p) in.Take(in.Peek());
    }
    const std::string headword = in.line().substr(start, in.pos() - start);
    if (out) {
        std::string& line = in.line();
        // Only the part behind the headword is folded, so the headword keeps its full-width
        // characters. Without `out` nothing is folded, and the symbols that follow must already be
        // single bytes.
        line = line.substr(0, in.pos()) + FoldToNarrow(std::string_view(line).substr(in.pos()));
    }
    if (!in.Take('/')) return -1;
    int kind;
    std::string kindText;
    if (in.Take("JSKAK") || in.Take("JSTAI")) {
        kind = 5;
        // Both names have five bytes, so the one just taken is the text directly before the
        // cursor.
        kindText = in.line().substr(in.pos() - 5, 5);
    } else {
        const char letter = in.Peek();
        kind = letter == 'N' ? 1 : letter == 'V' ? 2 : letter == 'A' ? 3 : letter == 'D' ? 4 : -1;
        if (kind < 0) return -1;
        in.Take(letter);
        kindText.assign(1, letter);
    }
    if (!in.Take('/')) return -1;
    std::string sub;
    const bool plain = kind == 1 || kind == 4 || kind == 5;
    // Kinds 1, 4 and 5 may go straight on to a space or '+'. Verbs and adjectives always need a
    // type, and the other kinds accept only "OO" if one is written.
    if (!(plain && (in.Peek() == ' ' || in.Peek() == '+'))) {
        sub = in.line().substr(in.pos(), 2);
        if (sub.size() != 2 || in.Peek(2) != '/') return -1;
        static const char* const kVerb[] = {"K1", "K2", "K3", "K5", "G5", "S1", "S5", "Z1", "T5",
                                            "N5", "B5", "M5", "R5", "RR", "W5", "UL", "OO"};
        static const char* const kAdjective[] = {"OO", "AX", "A1", "D1", "D2", "D3", "DN"};
        bool known = false;
        if (kind == 2) {
            known = std::any_of(std::begin(kVerb), std::end(kVerb), [&](const char* s) { return sub == s; });
        } else if (kind == 3) {
            known = std::any_of(std::begin(kAdjective), std::end(kAdjective), [&](const char* s) { return sub == s; });
        } else {
            known = sub == "OO";
        }
        if (!known) return -1;
        in.Take(std::string_view(sub));
        in.Take('/');
    }
    // The type is added only when it was given: kind V with type K5 ends in "/V/K5/", a noun
    // without a type in "/N/".
    if (out) *out = "*" + headword + "/" + kindText + "/" + (sub.empty() ? "" : sub + "/");
    return kind;
}

// Returns 0 for a valid line and -1 otherwise. Head, pattern and translation are checked in this
// order on one shared position, so each step starts where the previous one stopped.
int CheckDictSourceLine(const char* line) {
    if (!line) return -1;
    CopySourceLine(line);
    const int kind = ParseSourceHeadword(nullptr);
    if (kind < 0) return -1;
    LineCursor in = StateCursor();
    in.SkipSpaces();
    if (!CheckPatternPart(in, kind, kind == 2)) return -1;
    in.SkipSpaces();
    if (!CheckTranslationPart(in, kind)) return -1;
    in.SkipSpaces();
    return in.AtEnd() ? 0 : -1;
}

// Cuts the line without checking the grammar inside the parts. The result is 0, or -1 for the
// head, -2 for the pattern, -3 for the translation and -4 for a null argument; after -2 or -3 the
// earlier outputs may already be filled.
int SplitDictSourceLine(const char* line, std::string* head, std::string* pattern, std::string* translation) {
    if (!line || !head || !pattern || !translation) return -4;
    CopySourceLine(line);
    if (ParseSourceHeadword(head) < 0) return -1;
    LineCursor in = StateCursor();
    in.SkipSpaces();
    if (!in.Take('+')) return -2;
    *pattern = "+";
    for (;;) {
        in.SkipSpaces();
        if (in.AtEnd()) return -2;
        if (in.Peek() == '=') break;
        const size_t start = in.pos();
        // An element has to begin with '$' or a digit, optionally behind '('. The elements are
        // joined again with single spaces, so "+1が   2を =" gives "+ 1が 2を".
        const char first = in.Peek() == '(' ? in.Peek(1) : in.Peek();
        if (first != '$' && !(first >= '0' && first <= '9')) return -2;
        in.TakeUntil(" =");
        *pattern += ' ';
        *pattern += in.line().substr(start, in.pos() - start);
    }
    std::string rest = in.line().substr(in.pos());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    // `rest` still begins with '=', so a size below 2 means an empty translation, and the length
    // check starts behind that sign.
    if (rest.size() < 2 || DictEntryCheckTokenLengths(rest.c_str() + 1) != 0) return -3;
    *translation = rest;
    return 0;
}

}  // namespace tq
