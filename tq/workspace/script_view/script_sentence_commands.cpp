// Script commands of the sentences: adding, deleting, reading and writing their texts,
// their translation hints and state and status letters, locks and flags.
#include <array>
#include <string>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/document/sentence_index.h"
#include "tq/script/script_commands.h"
#include "tq/workspace/script_view/script_view_impl.h"

namespace tq {

namespace {

using Id = ScriptCommandId;

// State letters and their flags; reading writes them in this order.
constexpr struct {
    // Matched exactly, so a lower-case letter sets nothing.
    char letter;
    uint16_t flag;
} kStateLetters[] = {{'L', kFlagLocked}, {'T', kFlagEnglishDefault}, {'H', kFlagNotTarget}};
// Has to cover the same flags as the table above, or sentstat could set a flag by its letter and
// then not clear it.
constexpr uint16_t kStateFlags = kFlagLocked | kFlagEnglishDefault | kFlagNotTarget;

// The translation status (bits 8-11) as a letter.
constexpr const char* kStatusLetters[] = {"E", "T", "M", "P", "F"};

// The hint code of the letters of sentkind and sentadd.
int16_t HintOfLetters(const std::string& letters) {
    // No letters and unknown letters both give 0, which LettersOfHint turns back into an empty
    // string.
    if (letters.empty()) return 0;
    if (letters[0] == 'U') return 11;
    if (letters[0] == 'S' || letters[0] == 'M') {
        const char digit = letters.size() > 1 ? letters[1] : 0;
        // Digits 1 to 8 give the codes 2 to 9, so S3 gives 4. A missing digit or any other
        // character, as in S, S0 or S9, gives 1.
        return digit >= '1' && digit <= '8' ? static_cast<int16_t>(digit - '0' + 1) : 1;
    }
    return 0;
}

// Code 4 gives S3 and code 1 gives S0. Codes without letters, such as 0 and 10, give an empty
// string.
std::string LettersOfHint(int16_t hint) {
    if (hint == 1) return "S0";
    if (hint >= 2 && hint <= 9) return "S" + std::to_string(hint - 1);
    if (hint == 11) return "U";
    if (hint == 12) return "M";
    return "";
}

// Order and repeats do not matter and unknown letters are skipped: LT and TLL give the same flags.
uint16_t FlagsOfLetters(const std::string& letters) {
    uint16_t flags = 0;
    for (char c : letters)
        for (const auto& s : kStateLetters)
            if (c == s.letter) flags |= s.flag;
    return flags;
}

// The letters come out in table order, so flags set from HL read back as LH.
std::string LettersOfFlags(uint16_t flags) {
    std::string letters;
    for (const auto& s : kStateLetters)
        if (flags & s.flag) letters += s.letter;
    return letters;
}

std::string StatusLetter(uint16_t flags) {
    // Four bits give a number from 0 to 15. Only 0 to 4 have a letter, so the size check keeps
    // higher ones from reading past the table.
    const unsigned status = (flags & kFlagStatusMask) >> 8;
    return status < std::size(kStatusLetters) ? kStatusLetters[status] : "";
}

// The original text as one line: double-byte characters and ordinary bytes kept, each
// run of blank-class bytes one blank (none at the start), bytes of other classes dropped.
std::string OriginalLine(const char* text) {
    std::string line;
    bool blank = false;
    // Read as unsigned bytes, because Shift-JIS lead bytes lie above 0x7F and would be negative as
    // signed char.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const int16_t kind = SjisCharClass(*p);
        if (kind == kSjisClassBlank) {
            // The blank is only remembered here and is written when the next kept character
            // arrives, which folds a run into one. While the line is empty, nothing is remembered.
            blank = !line.empty();
            ++p;
            continue;
        }
        // A lead byte takes its trail byte along, so the trail byte is not classified by itself.
        // The test of p[1] keeps a lead byte at the end of the text from carrying the loop past
        // the terminating zero.
        const size_t size = kind == kSjisClassLead && p[1] != 0 ? 2 : 1;
        if (kind == kSjisClassLead || kind == kSjisClassPrintable) {
            if (blank) line += ' ';
            blank = false;
            line.append(reinterpret_cast<const char*>(p), size);
        }
        p += size;
    }
    // A run at the end has no character after it to write its blank, so that is done here.
    if (blank) line += ' ';
    return line;
}

int32_t SentAdd(ScriptCommandCall& call, NEdit2File& pane, BilingualDocument& doc, int direction) {
    const int32_t count = pane.GetSentenceCount();
    // The new sentence goes after this one, so 0 puts it at the front. With 4 sentences, 9 becomes
    // 4 and -1 becomes 0.
    const int32_t position = std::min(std::max(call.Int(0), 0), count);
    const int16_t hint = HintOfLetters(call.Text(3));
    const uint16_t flags = FlagsOfLetters(call.Text(4));
    // The pane keeps its texts by language: the source and the translation go to the
    // sides of the current direction, the translation also to the third.
    std::array<std::string, 3> texts{call.Text(2), call.Text(2), call.Text(2)};
    // Kind 12 uses the third slot and other kinds are the index themselves, so ScriptSideKind has
    // to give 0, 1, 2 or 12 here.
    auto slot = [](int16_t kind) { return kind == 12 ? 2 : kind; };
    // All three slots start out with the translation, argument 2; this puts the source, argument
    // 1, over its own side.
    texts[slot(ScriptSideKind(direction, 0))] = call.Text(1);
    // Position 0 names no existing sentence, so the pane's address mode is not used for it.
    const int16_t mode = position < 1 ? 0 : pane.GetAddressMode();
    const int16_t result = doc.InsertSentence(position, texts[0].c_str(), texts[1].c_str(),
                                              texts[2].c_str(), flags, hint, mode, nullptr, 1);
    pane.SetDocModified();
    pane.RedrawSentenceLine(position + 1);
    return result < 0 ? 0 : 1;
}

int32_t SentGet(ScriptCommandCall& call, NEdit2File& pane, BilingualDocument& doc, int direction) {
    const int32_t n = ClampScriptSentence(pane, call.Int(0));
    const int16_t mode = pane.GetAddressMode();
    // Both texts are collected before any argument is written, so a failed read returns 0 and
    // leaves the script's variables as they were.
    std::array<std::string, 2> texts;
    for (int side = 0; side < 2; ++side) {
        const int16_t kind = ScriptSideKind(direction, side);
        if ((pane.layoutWord() & kLayoutVariantMask) != 0) {
            const char* text = doc.GetText(n, kind, mode);
            // Tested before the assignment, since a std::string cannot be made from a null
            // pointer.
            if (text == nullptr) return 0;
            texts[side] = text;
        } else {
            char buffer[2049] = {};
            if (doc.GetPlainText(n, kind, buffer, sizeof buffer, mode) < 0) return 0;
            texts[side] = buffer;
        }
    }
    call.SetText(1, texts[0]);
    call.SetText(2, texts[1]);
    const uint16_t flags = static_cast<uint16_t>(pane.GetSentenceFlags(n));
    call.SetText(3, LettersOfHint(pane.GetSentenceHint(n)));
    call.SetText(4, LettersOfFlags(flags));
    call.SetText(5, StatusLetter(flags));
    // The original text is looked up only when the script passed a seventh argument; a sentence
    // without one gives an empty string.
    if (call.Has(6)) {
        const char* original = doc.GetOriginalText(n, mode);
        call.SetText(6, original ? OriginalLine(original) : std::string());
    }
    return 1;
}

int32_t SentSet(ScriptCommandCall& call, NEdit2File& pane, BilingualDocument& doc, int direction) {
    const int32_t n = ClampScriptSentence(pane, call.Int(0));
    const int32_t side = call.Int(1);
    const int16_t mode = pane.GetAddressMode();
    int16_t result;
    // Side 2 is the original text and 0 the source; every other value means the translation.
    if (side == 2) {
        result = doc.SetOriginalText(n, call.Text(2).c_str(), mode, 1);
    } else {
        result = doc.SetText(n, ScriptSideKind(direction, side == 0 ? 0 : 1), call.Text(2).c_str(),
                             mode, 1, 1, 1);
    }
    return result < 0 ? 0 : 1;
}

// First and last of a range, clamped; false when last comes before first.
bool ClampRange(ScriptCommandCall& call, NEdit2File& pane, int32_t* first, int32_t* last) {
    *first = ClampScriptSentence(pane, call.Int(0));
    *last = ClampScriptSentence(pane, call.Int(1));
    // Compared after clamping; equal ends are a valid range of one sentence.
    return *last >= *first;
}

}  // namespace

// The first switch decides whether the command belongs here before the pane is looked at, so a
// foreign id gives nullopt even with no document open, while a failure gives 0. A new command has
// to be added to both switches.
std::optional<int32_t> RunScriptSentenceCommand(ScriptCommandCall& call, ScriptViewServices& view) {
    switch (call.Id()) {
        case Id::sentadd: case Id::sentdel: case Id::sentset: case Id::sentget: case Id::sentstat:
        case Id::sentkind: case Id::sentnum: case Id::locks: case Id::stats:
            break;
        default:
            return std::nullopt;
    }
    NEdit2File* pane = view.Pane();
    BilingualDocument* doc = pane ? pane->document() : nullptr;
    // This holds for sentnum too, which then reports 0 sentences.
    if (doc == nullptr) return 0;
    int32_t first = 0;
    int32_t last = 0;
    switch (call.Id()) {
        case Id::sentadd:
            return SentAdd(call, *pane, *doc, view.TranslationDirection());
        case Id::sentdel: {
            const int32_t n = ClampScriptSentence(*pane, call.Int(0));
            const int16_t result = doc->DeleteSentence(n, pane->GetAddressMode());
            pane->SetDocModified();
            pane->RedrawSentenceLine(n);
            return result < 0 ? 0 : 1;
        }
        case Id::sentset:
            return SentSet(call, *pane, *doc, view.TranslationDirection());
        case Id::sentget:
            return SentGet(call, *pane, *doc, view.TranslationDirection());
        case Id::sentstat: {
            // The letters set the three state flags; the translation status and the
            // flags of the run are the sentence's own and stay.
            const int32_t n = ClampScriptSentence(*pane, call.Int(0));
            const uint16_t kept = static_cast<uint16_t>(pane->GetSentenceFlags(n)) & ~kStateFlags;
            // The letters replace the old state and do not add to it: a sentence with L that is
            // given T ends with T alone, and an empty string clears all three.
            pane->SetSentenceFlags(n, kept | FlagsOfLetters(call.Text(1)), 1);
            return 1;
        }
        case Id::sentkind:
            pane->SetSentenceHint(ClampScriptSentence(*pane, call.Int(0)), HintOfLetters(call.Text(1)), 1);
            return 1;
        case Id::sentnum:
            return pane->GetSentenceCount();
        case Id::locks:
            if (!ClampRange(call, *pane, &first, &last)) return 0;
            // Only 1 locks; any other value unlocks.
            doc->SetLockRange(first, last, call.Int(2) == 1 ? 1 : 0, pane->GetAddressMode());
            return 1;
        case Id::stats: {
            if (!ClampRange(call, *pane, &first, &last)) return 0;
            const std::string& letter = call.Text(3);
            uint16_t flag = 0;
            // The whole string has to match, so HT fits neither letter and the command returns 0
            // with nothing changed. L is not accepted here; locking goes through locks.
            if (letter == "H") flag = kFlagNotTarget;
            if (letter == "T") flag = kFlagEnglishDefault;
            if (flag == 0) return 0;
            // The document sets entry flags by entry: sentence numbers are turned into
            // theirs.
            if (pane->GetAddressMode() == 1) {
                // In any other address mode the numbers are passed on unchanged.
                first = doc->EntryOfSentence(first);
                last = doc->EntryOfSentence(last);
            }
            doc->SetEntryFlagBits(first, last, flag, call.Int(2) == 1 ? 1 : 0, 0);
            return 1;
        }
        // Not reached, because the first switch has already returned for ids without a case here.
        default:
            return std::nullopt;
    }
}

}  // namespace tq
