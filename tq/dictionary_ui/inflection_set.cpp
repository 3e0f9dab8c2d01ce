/*
 * Keeps two sets of inflected forms of an entry's English word: the baseline in forms_, which a
 * fetch fills, and the text in the dialog's edits, which the user may change. Direction 0 makes
 * the baseline by rule and may show irregular forms over it; direction 1 takes both from the
 * engine. Writing codes compares the edits with the baseline and stores little or nothing where
 * they agree; reading codes fills the edits but leaves the baseline alone. A fetch for the current
 * word must therefore come before either step.
 */
#include "tq/dictionary_ui/inflection_set.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tq/core/dialog_text_utils.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/irregular_forms.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/detail/registration_messages.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/dic_reg_commands.h"

namespace tq {
namespace {

using detail::Sj;

constexpr size_t kEngineBuffer = 2048;
constexpr size_t kRegularBuffer = 1000;
// Bytes of the word that RegularForms inflects. Five strings of 104 bytes with their NULs take 525
// of the 1000 bytes of kRegularBuffer, which leaves room for endings.
constexpr size_t kMaxWordBytes = 104;
constexpr size_t kMaxEnglishWord = 255;
constexpr const char* kEscapedChars = "\\:([{<,|";

// Labels of the four edits by direction and part-of-speech position 1-4 (UTF-8).
constexpr const char* kLabels[2][4][4] = {
    {{"複数形", "", "", ""},
     {"過去形", "過去分詞", "三単現", "進行形"},
     {"比較級", "最上級", "", ""},
     {"比較級", "最上級", "", ""}},
    {{"複数形", "", "", ""},
     {"過去形", "過去分詞", "進行形", "三単現"},
     {"比較級", "最上級", "", ""},
     {"比較級", "最上級", "", ""}},
};

// The count must not exceed the number of terminated strings in the buffer, since it is the sole
// limit on the walk. An empty string keeps its place in the list, so later forms do not shift.
std::vector<std::string> SplitNulList(const char* buffer, int count) {
    std::vector<std::string> strings;
    const char* p = buffer;
    for (int i = 0; i < count; ++i) {
        strings.emplace_back(p);
        p += strings.back().size() + 1;
    }
    return strings;
}

std::string Trimmed(const std::string& text) {
    CString out;
    AssignTrimmed(out, text);
    return std::string(out.GetString());
}

std::string TrimCollapse(const std::string& text) { return Trimmed(CollapseBlanks(Trimmed(text))); }

std::string Escaped(const std::string& text) {
    CString s(text.c_str());
    EscapeBackslashes(s, kEscapedChars);
    return std::string(s.GetString());
}

std::string Unescaped(const std::string& text) {
    CString s(text.c_str());
    UnescapeBackslashes(s);
    return std::string(s.GetString());
}

// Forms 0-3 from the strings after the first (the word).
InflectionForms FormsAfterWord(const std::vector<std::string>& strings, const std::string& word,
                               const std::string& rest) {
    InflectionForms forms;
    const size_t c = strings.size();
    if (c <= 1) return forms;
    for (size_t i = 0; i < 4; ++i) {
        // Slot i takes string i + 1; a missing or empty string leaves its slot empty instead of
        // moving later forms up.
        if (i + 1 >= c || strings[i + 1].empty()) continue;
        const std::string form = Trimmed(strings[i + 1]);
        // Three strings are the word and two forms, as for a comparison. A word of several parts,
        // or a form equal to the word, then leaves the slot empty.
        if (c == 3 && (word.find(' ') != std::string::npos || form == word)) continue;
        forms[i] = rest.empty() ? form : form + " " + rest;
    }
    return forms;
}

// Bytes up to the next unescaped `stop` character (double-byte characters whole).
size_t ScanTo(const std::string& text, size_t pos, const char* stops) {
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '\\') {
            pos += 2;
        } else if (IsSjisLeadByte(c)) {
            // The second byte of a Shift-JIS character may be 0x5C, the backslash; stepping over
            // both bytes keeps it from being taken for an escape.
            pos += 2;
        } else if (std::strchr(stops, static_cast<char>(c))) {
            return pos;
        } else {
            ++pos;
        }
    }
    return std::string::npos;
}

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// A capital followed by small letters names one person, place or thing ("Mary",
// "New York"): it has no plural of its own. Words in capitals alone ("CD") have one.
bool IsProperName(const std::string& word) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z') return false;
    return std::any_of(word.begin() + 1, word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::string GetEnglishWord(const DicRegModel& model) {
    std::string text = TrimCollapse(model.direction == 0 ? model.headword : model.translation);
    if (text.size() > kMaxEnglishWord) {
        size_t cut = 0;
        // Only whole characters are taken: after 254 bytes a double-byte character would make 256,
        // so the cut stays at 254 and no lead byte is left alone.
        while (cut < text.size()) {
            const size_t step = IsSjisLeadByte(static_cast<unsigned char>(text[cut])) ? 2 : 1;
            if (cut + step > kMaxEnglishWord) break;
            cut += step;
        }
        text.resize(cut);
    }
    return text;
}

void SplitEnglishWord(const DicRegModel& model, std::string& word, std::string& rest) {
    const std::string text = GetEnglishWord(model);
    const size_t blank = text.find(' ');
    word = text.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

int RegularForms(int kind, const char* word, size_t size, char* out) {
    // n counts the forms without the word itself: a verb has 4 and so yields 5 strings.
    int n = 1, type = kTypeNoun;
    switch (kind) {
        case 2: n = 4, type = kTypeVerb; break;
        case 3: n = 2, type = kTypeAdjective; break;
        case 4: n = 2, type = kTypeAdverb; break;
        case 5: case 6: return 0;
        default: break;
    }
    size_t used = 0;
    const std::string base = std::string(word).substr(0, kMaxWordBytes);
    // String 0 is the word as given. Each later turn starts again from base, so endings do not
    // pile up.
    for (int i = 0; i <= n; ++i) {
        std::string form = base;
        if (i > 0) {
            const char* codes = "*";
            const char* irregular = "";
            InflectEnglish(form, type, i, codes, irregular);
        }
        // The NUL is counted too. On failure the earlier strings are already in the output, so
        // only the return value tells whether it can be used.
        if (used + form.size() + 1 > size) return kErrTooSmall;
        std::memcpy(out + used, form.c_str(), form.size() + 1);
        used += form.size() + 1;
    }
    return n + 1;
}

// The letter is the key given to the engine and the irregular-form files; 'X' marks a set without
// forms.
CInflectionSet::CInflectionSet(InflectionDialog& dialog, int kind) : dialog_(dialog), kind_(kind) {
    letter_[0] = kind == 1 ? 'N' : kind == 2 ? 'V' : (kind == 3 || kind == 4) ? 'A' : 'X';
}

int CInflectionSet::EditCount() const {
    switch (kind_) {
        case 1: return 1;
        case 2: return 4;
        case 3: case 4: return 2;
        default: return 0;
    }
}

void CInflectionSet::EnableForms(bool enable) {
    for (int i = 0; i < EditCount(); ++i) (*dialog_.edits)[static_cast<size_t>(i)].enabled = enable;
}

// Only the edits change here, not forms_. That lets irregular or stored forms be shown while
// BuildInflectionCodes still compares with the fetched baseline.
void CInflectionSet::ShowForms(const InflectionForms& forms) {
    for (int i = 0; i < EditCount(); ++i) {
        InflectionEdit& edit = (*dialog_.edits)[static_cast<size_t>(i)];
        edit.text = forms[static_cast<size_t>(i)];
        edit.modified = false;
    }
}

// The row of labels comes from currentPos, not kind_, and positions outside 1-4 hide all four
// edits. The text is refilled from the baseline, so irregular forms shown earlier are overwritten.
void CInflectionSet::ShowLabels() {
    const int direction = dialog_.model->direction ? 1 : 0;
    const int pos = dialog_.model->currentPos;
    for (size_t i = 0; i < 4; ++i) {
        InflectionEdit& edit = (*dialog_.edits)[i];
        const char* label = pos >= 1 && pos <= 4 ? kLabels[direction][pos - 1][i] : "";
        edit.label = *label ? Sj(label) : "";
        edit.shown = *label != 0;
        edit.text = forms_[i];
        edit.modified = false;
    }
}

// Baseline and edits are emptied together: with the edits alone cleared, direction 0 would store
// the blanks of a verb as changed forms.
void CInflectionSet::ClearForms() {
    forms_ = {};
    for (int i = 0; i < EditCount(); ++i) {
        InflectionEdit& edit = (*dialog_.edits)[static_cast<size_t>(i)];
        edit.text.clear();
        edit.modified = false;
    }
}

int CInflectionSet::CheckForms() {
    int result = 1;
    for (int i = 0; i < EditCount(); ++i) {
        InflectionEdit& edit = (*dialog_.edits)[static_cast<size_t>(i)];
        if (edit.text.empty()) continue;
        bool japanese = false;
        for (const char c : edit.text) {
            const auto b = static_cast<unsigned char>(c);
            if (IsHalfWidthKana(b) || IsSjisLeadByte(b)) japanese = true;
        }
        if (japanese) {
            // The whole edit goes back to the baseline, which can differ from an irregular form
            // shown before.
            edit.text = forms_[static_cast<size_t>(i)];
            result = -1;
        }
    }
    return result;
}

bool CInflectionSet::AnyFormModified() const {
    for (const InflectionEdit& edit : *dialog_.edits)
        if (edit.modified) return true;
    return false;
}

int CInflectionSet::FetchForms() {
    if (letter_[0] == 'X') return 0;
    return dialog_.model->direction ? FetchFromEngine() : FetchRegularAndIrregular();
}

int CInflectionSet::FetchFromEngine() {
    std::string word, rest;
    // For a verb the engine is asked about the first word alone, and the rest is put back on each
    // form; other kinds send the whole text.
    if (kind_ == 2) {
        SplitEnglishWord(*dialog_.model, word, rest);
    } else {
        word = GetEnglishWord(*dialog_.model);
    }
    std::vector<std::string> strings;
    if (!word.empty() && dialog_.japaneseToEnglish) {
        // One zero byte more than the size told to the engine, so a NUL stands behind the last
        // byte it may fill.
        std::vector<char> buffer(kEngineBuffer + 1, 0);
        int32_t length = static_cast<int32_t>(kEngineBuffer);
        const int32_t c = detail::GuardedEngineCall(
            [&] { return dialog_.japaneseToEnglish->GetInflections(letter_, word.c_str(), &length, buffer.data()); });
        if (c < 0) {
            ShowDictError(c, 0, detail::kTableHeadword, detail::HeadwordText(13));
            return 0;
        }
        // Never read past what the engine filled.
        int count = 0;
        for (size_t at = 0; count < c && at < kEngineBuffer; ++count) {
            const size_t length = strnlen(buffer.data() + at, kEngineBuffer - at);
            // A string without a NUL before byte 2048 is incomplete, so it and those after it are
            // dropped from the count.
            if (at + length >= kEngineBuffer) break;
            at += length + 1;
        }
        strings = SplitNulList(buffer.data(), count);
    }
    // The engine answers a verb's third person before its present participle; the
    // edits of this direction show them the other way round.
    if (kind_ == 2 && strings.size() >= 5) std::swap(strings[3], strings[4]);
    // Without a word or an engine the list is empty: the forms are blanked and the result is still
    // 1.
    forms_ = FormsAfterWord(strings, word, rest);
    ShowForms(forms_);
    return 1;
}

// The rule-made forms of the whole text go into forms_ first. Then the irregular files are tried,
// and a verb without irregular forms is inflected again without its particle.
int CInflectionSet::FetchRegularAndIrregular() {
    std::string word = GetEnglishWord(*dialog_.model);
    if (word.empty()) return 0;
    if (kind_ == 1 && IsProperName(word)) {
        // No plural is offered, so none is stored: the user may still type one.
        forms_ = {};
        ShowForms(forms_);
        return 1;
    }
    // Kind 3 serves adjectives and adverbs alike, while RegularForms tells position 3 from 4.
    const int position = dialog_.model->currentPos;
    std::vector<char> buffer(kRegularBuffer, 0);
    int c = RegularForms(position, word.c_str(), buffer.size(), buffer.data());
    if (c < 0) {
        ShowDictError(c, 0, detail::kTableHeadword, detail::HeadwordText(13));
        return 0;
    }
    if (c <= 1) return 1;
    forms_ = FormsAfterWord(SplitNulList(buffer.data(), c), word, "");

    std::string rest;
    if (kind_ == 2) {
        const size_t blank = word.find(' ');
        if (blank != std::string::npos) {
            // The blank stays on the front of the rest: "take off" becomes "take" and " off",
            // which joins a form as it is.
            rest = word.substr(blank);
            word.resize(blank);
        }
    }
    IrregFormDb& irregular = theIrregFormDb();
    int m = -1;
    if (irregular.SetIrregFiles(dialog_.programFolder + "sys/irreg.skx", dialog_.programFolder + "sys/irreg.skd") == 1) {
        m = irregular.LookupIrreg(word.c_str(), letter_, buffer.data(), buffer.size());
        // "D" is tried only when "A" gave no forms, whether the position is adjective or adverb.
        if (kind_ == 3 && m <= 1) m = irregular.LookupIrreg(word.c_str(), "D", buffer.data(), buffer.size());
    }
    // A verb comes here even without irregular forms, because the forms above were made from the
    // whole text, particle included.
    if (m > 1 || kind_ == 2) {
        const bool regular = m <= 1;
        if (regular) {
            m = RegularForms(position, word.c_str(), buffer.size(), buffer.data());
            if (m < 0) {
                ShowForms(forms_);
                return 1;
            }
        }
        const std::vector<std::string> strings = SplitNulList(buffer.data(), m);
        InflectionForms shown;
        // String 0 is the word, so m - 1 forms exist. If the files give "took" and the rest is "
        // off", slot 0 shows "took off" while forms_ keeps the rule-made form; that difference
        // makes BuildInflectionCodes store it.
        for (size_t i = 0; i < 4; ++i)
            if (static_cast<int>(i) < m - 1 && !strings[i + 1].empty()) shown[i] = strings[i + 1] + rest;
        // The regular forms of a verb with a particle are those of the verb, particle
        // and all: leaving them unchanged stores no irregular forms.
        if (regular) forms_ = shown;
        ShowForms(shown);
    } else {
        ShowForms(forms_);
    }
    return 1;
}

// Extra blanks typed into an edit are removed before any comparison and so are no change.
std::string CInflectionSet::ReadEdit(int i) const {
    return TrimCollapse((*dialog_.edits)[static_cast<size_t>(i)].text);
}

int CInflectionSet::BuildInflectionCodes(std::string& out) {
    if (dialog_.model->direction) {
        if (letter_[0] == 'X') return 0;
        const int n = EditCount();
        bool allEqual = true;
        for (int i = 0; i < n; ++i)
            if (ReadEdit(i) != forms_[static_cast<size_t>(i)]) allEqual = false;
        out.clear();
        if (allEqual || n == 0 || ReadEdit(0).empty()) return 1;
        out = "IT=";
        for (int i = 0; i < n; ++i) {
            const std::string form = ReadEdit(i);
            // The list goes by position, so it stops at the first empty form; a later one would be
            // read back into the wrong slot.
            if (form.empty()) break;
            CString quoted(form.c_str());
            QuoteEntryString(quoted);
            if (i) out += ",";
            out += quoted.GetString();
        }
        out += "/";
        return 1;
    }
    out.clear();
    const int n = EditCount();
    if (n == 0) return 0;
    std::vector<std::string> read(static_cast<size_t>(n));
    std::vector<std::string> regular(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Both sides are escaped, so equal forms still match and the edit's version can be written
        // as it is.
        read[static_cast<size_t>(i)] = Escaped(ReadEdit(i));
        regular[static_cast<size_t>(i)] = Escaped(TrimCollapse(forms_[static_cast<size_t>(i)]));
    }
    if (kind_ == 1) {
        // An empty plural writes no codes, the rule-made one writes ",*", and any other follows a
        // flag: "children" gives ",9,children".
        if (read[0].empty()) return 1;
        out = read[0] == regular[0] ? ",*" : ",9," + read[0];
        return 1;
    }
    if (kind_ == 3 || kind_ == 4) {
        const std::string word = Escaped(GetEnglishWord(*dialog_.model));
        if ((read[0].empty() && read[1].empty()) || (read[0] == word && read[1] == word)) return 1;
    }
    std::string flags, list;
    // Only slots flagged '9' put a form in the list. If just the first two verb forms differ, the
    // result is ",9900,took,taken"; its leading comma lets it follow the tag letter, as in
    // "(v,9900,took,taken):".
    for (int i = 0; i < n; ++i) {
        if (read[static_cast<size_t>(i)] == regular[static_cast<size_t>(i)]) {
            flags += '0';
        } else {
            flags += '9';
            list += "," + read[static_cast<size_t>(i)];
        }
    }
    out = flags.find('9') == std::string::npos ? ",*" : "," + flags + list;
    return 1;
}

int CInflectionSet::ParseDictEntryCodes(std::string& text) {
    return dialog_.model->direction ? ParseTranslationCodes(text) : ParseEnglishSideCodes(text);
}

int CInflectionSet::ParseTranslationCodes(std::string& text) {
    if (letter_[0] == 'X') return 0;
    const size_t it = text.find("IT=");
    // A missing list is no error: the edits and the text stay as they are.
    if (it == std::string::npos) return 1;
    InflectionForms forms;
    size_t pos = it + 3;
    size_t count = 0;
    for (;;) {
        // The list must end in '/', so text that runs out after a comma is refused. The edits and
        // the text change only once the whole list was read.
        if (pos >= text.size()) return 0;
        std::string form;
        const char quote = text[pos];
        size_t end;
        // Inside quotes a ',' or '/' belongs to the form; without them it ends the form unless a
        // backslash stands before it.
        if (quote == '"' || quote == '\'') {
            const size_t close = text.find(quote, pos + 1);
            // A quote left open reads nothing.
            if (close == std::string::npos) return 0;
            form = text.substr(pos + 1, close - pos - 1);
            end = close + 1;
        } else {
            end = ScanTo(text, pos, ",/");
            if (end == std::string::npos) return 0;
            form = text.substr(pos, end - pos);
        }
        if (end >= text.size() || (text[end] != ',' && text[end] != '/')) return 0;
        if (count < forms.size()) forms[count++] = form;
        pos = end + 1;
        if (text[end] == '/') break;
    }
    ShowForms(forms);
    // What stood before "IT=" goes as well: "IT=went,gone/X" leaves "X".
    text.erase(0, pos);
    return 1;
}

int CInflectionSet::ParseEnglishSideCodes(const std::string& text) {
    if (letter_[0] == 'X') {
        const std::string tail = text.size() > 1 ? text.substr(1) : std::string();
        return Contains(tail, "(conj):") || Contains(tail, "(prep):") || Contains(tail, "(unit):") ? 1 : 0;
    }
    InflectionForms shown;
    // Starting from the fetched forms gives '*' and '0' flags their meaning, so FetchForms must
    // have run for this word.
    for (size_t i = 0; i < 4; ++i) shown[i] = Unescaped(forms_[i]);
    size_t flagCount = 0;
    if (kind_ == 1) {
        if (Contains(text, "(n,s):") || Contains(text, "(n,p):") || Contains(text, "(n:")) return 0;
        if (Contains(text, "(n):") || Contains(text, "(n,c):")) {
            // BuildInflectionCodes writes no codes for a noun without a plural, so the bare tag
            // empties the edit.
            shown[0].clear();
            ShowForms(shown);
            return 1;
        }
        if (Contains(text, "(n,0):") || Contains(text, "(n,*):")) {
            ShowForms(shown);
            return 1;
        }
        const size_t at = text.find("(n,");
        if (at == std::string::npos || at + 5 > text.size() || text[at + 4] != ',') return 0;
        flagCount = 1;
    } else if (kind_ == 2) {
        if (Contains(text, "(vi") || Contains(text, "(vt") || Contains(text, "(v:")) return 0;
        if (Contains(text, "(v,0000):") || Contains(text, "(v,*):") || Contains(text, "(v):")) {
            ShowForms(shown);
            return 1;
        }
        const size_t at = text.find("(v,");
        // The four flags fill at + 3 to at + 6, which puts the next comma at at + 7, as in
        // "(v,9900,".
        if (at == std::string::npos || at + 8 > text.size() || text[at + 7] != ',') return 0;
        flagCount = 4;
    } else {
        if (Contains(text, "(a):") || Contains(text, "(adv):")) {
            shown[0].clear();
            shown[1].clear();
            ShowForms(shown);
            return 1;
        }
        if (Contains(text, "(a,00):") || Contains(text, "(a,*):") || Contains(text, "(adv,00):") ||
            Contains(text, "(adv,*):")) {
            ShowForms(shown);
            return 1;
        }
        if (Contains(text, "(a:") || Contains(text, "(adv:")) return 0;
        const size_t a = text.find("(a,"), adv = text.find("(adv,");
        const bool ok = (a != std::string::npos && a + 6 <= text.size() && text[a + 5] == ',') ||
                        (adv != std::string::npos && adv + 8 <= text.size() && text[adv + 7] == ',');
        if (!ok) return 0;
        flagCount = 2;
    }
    // The first unescaped comma is taken as the one behind the tag, so a comma in the word itself
    // must carry a backslash.
    const size_t firstComma = ScanTo(text, 0, ",");
    if (firstComma == std::string::npos) return 0;
    const size_t flagsEnd = ScanTo(text, firstComma + 1, ",");
    if (flagsEnd == std::string::npos) return 0;
    const std::string flags = text.substr(firstComma + 1, flagsEnd - firstComma - 1);
    const size_t listEnd = text.find("):", flagsEnd);
    if (listEnd == std::string::npos) return 0;
    std::vector<std::string> given;
    size_t pos = flagsEnd + 1;
    // The test includes listEnd to keep an empty last form: in "(a,99,bigger,):" the last turn
    // starts at listEnd and adds an empty superlative.
    while (pos <= listEnd) {
        size_t end = ScanTo(text, pos, ",)");
        if (end == std::string::npos || end > listEnd) end = listEnd;
        given.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    size_t next = 0;
    for (size_t i = 0; i < flags.size() && i < flagCount && i < 4; ++i) {
        // Only a '9' uses up a form of the list. Flags "0900" with "taken" leave slot 0 as fetched
        // and put "taken" in slot 1; a '9' with no form left empties its slot.
        if (flags[i] != '9') continue;
        shown[i] = next < given.size() ? Unescaped(given[next++]) : std::string();
    }
    ShowForms(shown);
    return 1;
}

}  // namespace tq
