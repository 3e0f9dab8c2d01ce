/*
 * Turns a parsed value record back into text, one line for each translation written. RecordToText
 * parses the bytes into tables, walks the blocks and their translations, and joins the headword,
 * the part-of-speech group, the labels, the translation and the slot groups from SlotsToText. One
 * static WriterState carries the block to resume at between calls, so a continuing call must get
 * the same record as the call before it. RecordToTextWhole does not resume: it starts over with a
 * doubled limit while the text does not fit.
 */
#include "tq/dictionary/record_text_writer.h"

#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/dictionary/code_adapters.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/rules_table.h"

namespace tq {

namespace {


struct WriterState {
    size_t nextBlock = 0;
};

WriterState& State() {
    static WriterState state;
    return state;
}

std::string Escaped(const std::string& text) {
    std::string out;
    EscapeRecordText(text, text.size() * 2 + 2, out);
    return out;
}

// A negative code is the negated position of a text and is written in quotes, so -40 gives the
// text at 40; other codes become system names. The comma depends on i, not on what out already
// holds, so each group starts without one.
void AppendCodes(const UserDicTables& t, size_t first, size_t count, std::string& out) {
    for (size_t i = 0; i < count && first + i < t.codes.size(); ++i) {
        if (i) out += ',';
        const int16_t code = t.codes[first + i];
        if (code < 0) {
            out += '"' + t.TextAt(-static_cast<int32_t>(code)) + '"';
        } else {
            out += SysNameOfNumber(code);
        }
    }
}

// The kind letter as the line was registered.
char RegisteredKind(char kind, const std::string& name, bool explicitBlock) {
    if (explicitBlock) return kind;
    const std::string three = name.substr(0, 3);
    if (kind == 'V' && three == "it5") return 'M';
    if (kind == 'V' && (three == "it9" || three == "ads")) return 'G';
    if (kind == 'C' && (three == "itc" || three == "itd" || three == "itp" || three == "adu")) return 'W';
    return kind;
}

}  // namespace

int SlotsToText(bool explicitBlock, const TranslationItem& translation, const UserDicTables& t, size_t size,
                std::string& out) {
    out.clear();
    // The name field is five bytes and may fill them all without a NUL, hence the bounded length.
    const std::string name(reinterpret_cast<const char*>(translation.data()),
                           strnlen(reinterpret_cast<const char*>(translation.data()), 5));
    // Z slots are gathered here and written after all bracket groups, as one list between < and >,
    // wherever they stand among the slots.
    std::string linked;
    for (size_t i = 0; i < translation[22]; ++i) {
        const size_t at = static_cast<size_t>(translation[23]) + i;
        if (at >= t.slots.size()) break;
        const SlotItem& s = t.slots[at];
        const auto braced = static_cast<int16_t>(U16At(&s[6]));
        if (s[0] == 'Z') {
            linked += linked.empty() ? "<" : ",";
            AppendCodes(t, s[5], s[3], linked);
            linked += std::string("[") + static_cast<char>(s[1]) + "]";
            if (braced != -1) linked += "{" + Escaped(t.TextAt(braced)) + "}";
            continue;
        }
        const char cls = static_cast<char>(s[0]);
        const char kind = RegisteredKind(static_cast<char>(s[1]), name, explicitBlock);
        out += '[';
        out += cls;
        if (s[3]) {
            out += '(';
            AppendCodes(t, s[5], s[3], out);
            out += ')';
        }
        out += kind;
        if (s[4]) {
            out += '<';
            // The second code group lies directly behind the first: with s[5] = 10, s[3] = 2 and
            // s[4] = 1 the round group takes codes 10 and 11, this one code 12.
            AppendCodes(t, static_cast<size_t>(s[5]) + s[3], s[4], out);
            out += '>';
        }
        out += ']';
        // A value letter is only read in front of braces.
        if (braced != -1) {
            if (CheckVacgmPair(cls, kind)) {
                const char letter = ConjugationFormLetter(s[2]);
                out += letter ? letter : 'Z';
            }
            out += "{" + Escaped(t.TextAt(braced)) + "}";
        }
    }
    if (!linked.empty()) out += linked + ">";
    return out.size() + 1 > size ? kErrTooSmall : 0;
}

int RecordToText(std::span<const uint8_t> record, int filter, size_t size, std::string& out, bool skipRepeats,
                 bool restart, bool explicitDefault) {
    out.clear();
    UserDicTables t;
    if (ParseValueRecord(record, t) != 0) return kErrDamaged;
    WriterState& st = State();
    if (restart) st.nextBlock = 0;
    const std::string headword = Escaped(t.Headword());
    int lines = 0;
    for (size_t b = st.nextBlock; b < t.blocks.size(); ++b) {
        const BlockItem& block = t.blocks[b];
        if (filter != -1 && block[0] != filter) continue;
        const bool explicitBlock = BlockIsExplicit(block);
        // A block that does not fit goes whole into the next call, never twice in part.
        const size_t blockStart = out.size();
        for (size_t i = block[11]; i < static_cast<size_t>(block[11]) + block[10] && i < t.translations.size(); ++i) {
            const TranslationItem& item = t.translations[i];
            if (skipRepeats && TranslationIsRepeat(item)) continue;
            std::string pos;
            if (const int r = EnglishPosNameByNumber(block[0], pos)) return r;
            std::string line = headword + " (" + pos;
            if (explicitBlock || explicitDefault) line += ":" + TranslationSubclass(item);
            const std::string pattern = BlockPattern(block);
            // Irregular forms are written only behind a pattern, since they are the field after
            // it.
            if (!pattern.empty()) {
                line += "," + pattern;
                const std::string forms = BlockIrregularForms(t, block);
                if (!forms.empty()) line += "," + forms;
            }
            line += "):";
            if (item[20]) {
                std::string labels;
                const int32_t unit = SysNameNumber("UNIT");
                for (size_t k = 0; k < item[20]; ++k) {
                    const size_t at = static_cast<size_t>(item[21]) + k;
                    if (at >= t.codes.size()) break;
                    // The unit test keeps a code of 0 from being dropped when the name UNIT has no
                    // number.
                    if (block[0] == kTypeUnit && unit && t.codes[at] == unit) continue;
                    if (!labels.empty()) labels += ',';
                    labels += CodeText(t, t.codes[at]);
                }
                if (!labels.empty()) line += "[" + labels + "]";
            }
            std::string full;
            ConjugationEndingAppend(t.TextAt(U16At(&item[18])).c_str(), item[17], full);
            line += Escaped(full);
            if (block[0] == kTypeAdjective || (block[0] >= kTypeVerb && block[0] <= kTypeTransitive)) {
                char letter = ' ';
                ConjugationLetterFromClass(item[17], &letter);
                line += std::string("(") + letter + ")";
            }
            std::string letters;
            CodeLetterText(U32At(&item[12]), item[16], letters);
            if (!letters.empty()) {
                line += ":" + letters + ":";
            } else if (item[22] || TranslationIsRepeat(item)) {
                // The empty pair holds the place of the letters when slots follow, and is also
                // written for a repeat.
                line += "::";
            }
            std::string slots;
            // With SIZE_MAX the length check in SlotsToText cannot fail; the whole line is
            // measured below instead.
            SlotsToText(explicitBlock, item, t, SIZE_MAX, slots);
            line += slots + "\n";
            // One byte is kept for a terminator: 99 bytes of text need a size of 100.
            if (out.size() + line.size() + 1 > size) {
                // The next call without restart begins this block again. If the block is larger
                // than size on its own, out comes back empty and only a larger size gets past it.
                st.nextBlock = b;
                out.resize(blockStart);
                return kErrTooSmall;
            }
            out += line;
            ++lines;
        }
    }
    // After a complete run a continuing call finds no block left and returns 0.
    st.nextBlock = t.blocks.size();
    return lines;
}

int RecordToTextWhole(std::span<const uint8_t> record, std::string& out) {
    // Restart is set on each try, so none begins in the middle. The limits run from 16384 up to
    // 2^25, the first value above 2^24; if that fails too, the error is returned.
    for (size_t size = 16384;; size *= 2) {
        const int r = RecordToText(record, -1, size, out, true, true, false);
        if (r != kErrTooSmall || size > (size_t{1} << 24)) return r;
    }
}

}  // namespace tq
