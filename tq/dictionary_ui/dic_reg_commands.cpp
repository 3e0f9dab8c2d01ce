/*
 * Looks up, registers, deletes and stores user dictionary entries for a dialog whose state is kept
 * in a shared model. Direction 1 works on one entry in the registration cursor; a change to it is
 * written to the engine at once and the headword is looked up again. Direction 0 works on source
 * lines in a shared line buffer, where added, replaced and removed lines only set a changed flag
 * until another headword is looked up or the pending list is committed. Showing, registering and
 * deleting act on the headword and selection left in the model, so a look-up has to come first.
 */
#include "tq/dictionary_ui/dic_reg_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/codepage.h"
#include "tq/core/dialog_text_utils.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/detail/registration_messages.h"
#include "tq/dictionary_ui/dic_reg_form.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/dict_lookup_result.h"
#include "tq/dictionary_ui/entry_formatter.h"
#include "tq/dictionary_ui/reg_line_buffer.h"
#include "tq/dictionary_ui/reg_page_host.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/dictionary_ui/registration_entry.h"

namespace tq {

using detail::Sj;
using detail::HeadwordText;
using detail::kTableDialog;
using detail::kTableEntry;
using detail::kTableHeadword;

namespace {

constexpr int kMaxHeadwordBytes = 100;
// Text 15 of table 20510: the headword is too long to be registered.
constexpr int kTooLongHeadword = 15;
constexpr size_t kMaxLineBytes = 1024;
// Look-up options of the dialog: the display form, and the source form of one item.
constexpr int kLookupDisplay = 34;
constexpr size_t kOptionsNameBytes = 27;

// The function-local static gives all command objects one common hook. It starts as null, which
// CommitList takes as nothing to call.
ApplyListsHook& ApplyHook() {
    static ApplyListsHook hook = nullptr;
    return hook;
}

// Words a lower-case English word may be a regular form of, by the endings of plurals,
// past forms, -ing forms and comparisons; which of them really gives the word is for
// the caller to check.
std::vector<std::string> RegularBaseCandidates(const std::string& word) {
    std::vector<std::string> bases;
    // At least two letters must be left after the cut: "as" with a cut of 1 adds nothing, because
    // 2 <= 1 + 1. A repeated word keeps its first place in the order, so the caller never tries it
    // twice.
    auto add = [&](size_t cut, const char* tail) {
        if (word.size() <= cut + 1) return;
        std::string base = word.substr(0, word.size() - cut) + tail;
        if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(std::move(base));
    };
    // The size is tested first because word.size() - n would wrap round for a word shorter than
    // the ending. A word that is nothing but the ending does not match either.
    auto ends = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        return word.size() > n && word.compare(word.size() - n, n, tail) == 0;
    };
    // These tests do not exclude each other, and their order is the order of preference: "studies"
    // gives "study", "studi" and "studie", and RegisteredBaseOf stops at the first one that proves
    // right.
    if (ends("ies") || ends("ied")) add(3, "y");
    if (ends("iest")) add(4, "y");
    if (ends("ier")) add(3, "y");
    if (ends("es")) add(2, "");
    if (ends("s")) add(1, "");
    for (const char* tail : {"ed", "er"}) {
        if (!ends(tail)) continue;
        add(2, "");
        add(1, "");
        // Undoes a doubled letter before the ending. In "stopped" the letters at 4 and 3 are both
        // "p", so "stop" follows "stopp" and "stoppe". The size test keeps the index word.size() -
        // 4 from wrapping round.
        if (word.size() >= 4 && word[word.size() - 3] == word[word.size() - 4]) add(3, "");
    }
    if (ends("est")) {
        add(3, "");
        add(2, "");
        if (word.size() >= 5 && word[word.size() - 4] == word[word.size() - 5]) add(4, "");
    }
    if (ends("ing")) {
        add(3, "");
        add(3, "e");
        // "running" gives "runn", "runne" and, through this line, "run"; "making" gives "mak" and
        // "make" and stops there, since "k" and "a" differ.
        if (word.size() >= 5 && word[word.size() - 4] == word[word.size() - 5]) add(4, "");
    }
    return bases;
}

std::string Trimmed(const std::string& text) {
    CString out;
    AssignTrimmed(out, text);
    return std::string(out.GetString());
}

std::string Collapsed(const std::string& text) {
    CString out;
    CollapseBlanksInString(out, text);
    return Trimmed(std::string(out.GetString()));
}

bool HasHalfWidthKana(const std::string& text) {
    return CountHalfWidthKana(nullptr, text.c_str(), static_cast<int>(text.size())) > 0;
}

// Lines of the tree's text, cut at line feeds, carriage returns and tabs.
std::vector<std::string> RowsOf(const std::string& text) {
    std::vector<std::string> rows;
    std::string row;
    for (char c : text) {
        // Separators in a row, such as a carriage return before a line feed, give no empty rows,
        // and text after the last separator still becomes a row.
        if (c == '\n' || c == '\r' || c == '\t') {
            if (!row.empty()) rows.push_back(row);
            row.clear();
        } else {
            row += c;
        }
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

}  // namespace

void SetApplyListsHook(ApplyListsHook hook) {
    ApplyHook() = hook;
}

// The headword keeps the escapes of the source line, so it has to be unescaped for display, and a
// typed word has to be escaped before the two are compared. A line without an unescaped "(" counts
// as headword from end to end, less its trailing blanks.
std::string LineHeadword(const std::string& line) {
    // The engine writes a blank between the headword and its "(".
    const int open = FindUnescaped(CString(line.c_str()), "(", 0);
    std::string headword = open < 0 ? line : line.substr(0, static_cast<size_t>(open));
    while (!headword.empty() && (headword.back() == ' ' || headword.back() == '\t')) headword.pop_back();
    return headword;
}

DicRegCommands::DicRegCommands(DicRegModel& model, Transrv* englishToJapanese, Transrv* japaneseToEnglish)
    : model_(model), ej_(englishToJapanese), je_(japaneseToEnglish) {
    // The direction is handed on once, at construction, while the methods below read
    // model_.direction anew on each call.
    SetRegDirection(model.direction);
}

void DicRegCommands::ForgetForms() {
    // inflections_ may be null, and then there is nothing to forget. Otherwise only the forms
    // belonging to the current position are dropped.
    if (inflections_) inflections_->InflectionsOf(model_.currentPos).ForgetForms();
}

void DicRegCommands::FillNotRegistered() {
    std::string shown = model_.current;
    // A headword of up to 22 bytes is shown whole; a longer one is cut to 20 bytes plus three
    // dots, so the shortened text takes no more than 23.
    if (shown.size() > 22) {
        CutSjisText(shown, 20);
        shown += "...";
    }
    CString row;
    row.Format(Sj("見出し語 %s はユーザ辞書に登録されていません"), shown.c_str());
    model_.listRows = {std::string(row.GetString())};
    model_.listEnabled = false;
    // Index 0 marks the message row as no entry: ShowListItem and the deletion of a single
    // translation accept indexes above 0 only.
    model_.selIndex = 0;
}

// The result code is kept beside the bytes, 0 with an image or kErrNotRegistered without one, so
// that PrepareLookup can go through the same branches as after a real read of the engine.
void DicRegCommands::RememberWritten(const std::string& headword) {
    // The entry now holds the image just written, or nothing when it had no pattern left.
    if (!image_.empty()) {
        written_ = KnownEntry{je_, headword, 0, image_};
    } else {
        written_ = KnownEntry{je_, headword, kErrNotRegistered, {}};
    }
}

// WriteEntry fills image_, and RememberWritten must turn it into written_ before LookUp, which
// then needs no read of the engine. LookUp takes its word from model_.headword, not from the
// parameter. The result is 1 once the write has succeeded, whatever the look-up returns.
int DicRegCommands::WriteAndShowEntry(const std::string& headword) {
    if (WriteEntry(headword.c_str(), je_, &image_) < 0) return -1;
    RememberWritten(headword);
    model_.translation.clear();
    ForgetForms();
    LookUp();
    // PrepareLookup returns early for an empty headword without using written_. Left in place, it
    // would answer some later look-up with bytes that may be out of date by then.
    written_.reset();
    return 1;
}

void DicRegCommands::ShowBufferedLines() {
    RegLineBuffer& lines = TheRegLineBuffer();
    model_.listRows.clear();
    for (int i = 0; i < lines.Count(); ++i) {
        std::string display;
        if (lines.GetDisplay(i, display, kMaxLineBytes) >= 0) model_.listRows.push_back(display);
    }
}

int DicRegCommands::LookUp() {
    model_.listRows.clear();
    if (model_.direction == 1) {
        PrepareLookup();
        // Copied only after PrepareLookup, which may have trimmed the headword, converted its kana
        // or put the earlier one back.
        model_.current = model_.headword;
        DictLookupResult result(&RegistrationCursor());
        result.SetEngine(je_);
        // Taken out of read_ so that it serves this one look-up. If it belongs to another engine
        // or headword, LookUp below reads the entry again.
        std::optional<KnownEntry> read = std::exchange(read_, std::nullopt);
        int n = 0;
        if (model_.current.empty()) {
            n = 0;
        } else if (read && read->Answers(je_, model_.current)) {
            n = result.LookUpRead(model_.current.c_str(), kLookupDisplay, read->rc, std::move(read->bytes),
                                  read->inCursor);
        } else {
            n = result.LookUp(model_.current.c_str(), kLookupDisplay);
        }
        if (n < 0) {
            ShowDictError(n, 0, kTableHeadword, HeadwordText(12));
            return -1;
        }
        if (n > 0) {
            for (std::string& row : RowsOf(result.AllTexts())) {
                CutSjisText(row, 2000);
                model_.listRows.push_back(row);
            }
            model_.listEnabled = true;
            model_.selIndex = -1;
        } else if (!model_.current.empty()) {
            FillNotRegistered();
            DictEntryStartHeadword(RegistrationCursor().GetRecord(), model_.current.c_str());
        }
        return n;
    }
    // Set before PrepareLookup, which itself chooses 0 for a word without lines and -1 for one
    // with lines; set afterwards, this would undo that choice.
    model_.selIndex = -1;
    const int n = PrepareLookup();
    if (n < 0) {
        model_.currentPos = 1;
        return n;
    }
    model_.current = model_.headword;
    RegLineBuffer& lines = TheRegLineBuffer();
    for (int i = 0; i < n; ++i) {
        std::string display;
        const int rc = lines.GetDisplay(i, display, kMaxLineBytes);
        if (rc < 0) {
            ShowDictError(rc, 0, kTableHeadword, HeadwordText(12));
            return -1;
        }
        CString text(display.c_str());
        UnescapeBackslashes(text);
        std::string row = text.GetString();
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r')) row.pop_back();
        model_.listRows.push_back(row);
    }
    if (n > 0) {
        model_.listEnabled = true;
    } else if (!model_.current.empty()) {
        // Reached only with a headword. An empty one leaves the list without rows and listEnabled
        // as it was.
        FillNotRegistered();
    }
    return n;
}

// Direction 1 leaves the entry in the cursor and returns 1, or -1 after showing an error.
// Direction 0 leaves the source lines in the line buffer and returns their number, or -1. In both,
// headword and lookedUp end up as the form really used, which may differ from what was typed.
int DicRegCommands::PrepareLookup() {
    if (model_.direction == 1) {
        read_.reset();
        model_.lookedUp = model_.headword;
        if (model_.lookedUp.empty()) return 1;
        if (IsBlankText(model_.lookedUp)) {
            model_.headword.clear();
            model_.lookedUp.clear();
            return 1;
        }
        std::string word = Trimmed(model_.headword);
        // A headword too long to be registered is refused whole, never cut; the one
        // looked up before comes back.
        if (!HeadwordFits(1, word)) {
            ShowBuiltinMessage(0, kTableDialog, kTooLongHeadword);
            word = model_.current;
        }
        if (HasHalfWidthKana(word)) {
            ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(8), word.size() > 32 ? "MO_JI_RE_TU" : word.c_str());
            // A half-width byte can become a two-byte character, so the buffer holds twice the
            // text and a terminator: 5 bytes get 11. A negative length gives an empty word, which
            // the test below treats as no headword.
            std::string full(word.size() * 2 + 1, '\0');
            const int length = HalfToFullKanaString(full.data(), word.c_str(), static_cast<int>(word.size()));
            full.resize(static_cast<size_t>(std::max(length, 0)));
            word = full.c_str();
        }
        if (word.empty()) {
            model_.headword.clear();
            model_.lookedUp.clear();
            return 1;
        }
        model_.headword = word;
        model_.lookedUp = word;
        CDictEntryCursor& cursor = RegistrationCursor();
        std::vector<uint8_t> entry;
        int32_t rc = -1;
        // What this client has just written is what the engine would answer.
        std::optional<KnownEntry> written = std::exchange(written_, std::nullopt);
        if (written && je_ && written->Answers(je_, word)) {
            rc = written->rc;
            entry = std::move(written->bytes);
            // Cuts the remembered image to the limit that also applies to a read from the engine,
            // so both ways lead to the same bytes.
            if (entry.size() > static_cast<size_t>(DictLookupResult::kResultBytes))
                entry.resize(DictLookupResult::kResultBytes);
        } else if (je_) {
            int32_t length = 0;
            rc = detail::GuardedGetEntry(*je_, word.c_str(), lookupBuffer_, DictLookupResult::kResultBytes, length);
            if (rc >= 0) entry.assign(lookupBuffer_.begin(), lookupBuffer_.begin() + length);
        } else {
            rc = kErrInvalidArgument;
        }
        if (rc < 0) entry.clear();
        // "Not registered" is kept like a success, so that LookUp need not ask the engine a second
        // time; any other error leaves read_ empty. The bytes are moved out of entry here, which
        // is why image refers to read_->bytes when read_ is set.
        if (rc >= 0 || rc == kErrNotRegistered) read_ = KnownEntry{je_, word, rc, std::move(entry)};
        const std::vector<uint8_t>& image = read_ ? read_->bytes : entry;
        if (rc >= 0 && image.size() == kEntryImageSize) {
            cursor.Clear();
            if (cursor.LoadImage(image) != 0) {
                ShowBuiltinMessage(0, kTableHeadword, HeadwordText(16));
                return -1;
            }
            // Set only after LoadImage has succeeded; LookUp passes it on to LookUpRead together
            // with the bytes.
            if (read_) read_->inCursor = true;
        } else if (rc >= 0 || rc == kErrNotRegistered) {
            cursor.NewEntry();
            DictEntryStartHeadword(cursor.GetRecord(), word.c_str());
        } else {
            ShowDictError(rc, 0, kTableHeadword, HeadwordText(12));
            return -1;
        }
        cursor.SelectBlock(-1);
        return 1;
    }

    std::string word = model_.headword;
    model_.lookedUp = word;
    RegLineBuffer& lines = TheRegLineBuffer();
    lines.SetEngine(ej_);
    bool refused = false;
    // The collapsed form is measured, so surplus blanks do not count towards the length. A refused
    // word never reaches the dictionary: the code at the end puts the current headword back and
    // leaves the buffer alone.
    if (!HeadwordFits(0, Collapsed(word))) {
        ShowBuiltinMessage(0, kTableDialog, kTooLongHeadword);
        refused = true;
    } else if (!word.empty()) {
        word = Collapsed(word);
        const char* named = word.size() <= 32 ? word.c_str() : Sj("文字列");
        if (HasHalfWidthKana(word)) {
            ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(9), named);
            refused = true;
        } else if (HasDoubleByteChar(word.c_str())) {
            ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(26), named);
            refused = true;
        }
    }
    if (!refused) {
        model_.headword = word;
        model_.lookedUp = word;
        // The lines of the earlier headword must be stored before the buffer is cleared, or its
        // edits would be lost. Looking up the same word again skips all of this and keeps the
        // unsaved edits. A failed commit also falls through to the end, where the earlier headword
        // comes back.
        if (word != model_.current && CommitList(model_.current) >= 0) {
            lines.Clear();
            model_.inflectedLookup = false;
            const int n = word.empty() ? 0 : lines.Load(word.c_str());
            if (n == 0 || n == kErrNotRegistered) {
                lines.Clear();
                model_.selIndex = 0;
                model_.listChanged = false;
                model_.current = word;
                // Not registered itself, but a regular form of a registered headword.
                const std::string base = RegisteredBaseOf(word);
                if (base.empty()) return 0;
                if (!ShowBuiltinMessageArg(2, kTableDialog, 8, base.c_str())) {
                    // When the offer is declined the typed word stays, but this flag makes
                    // ShowListItem and RegisterTranslation answer with text 10 instead of working
                    // on the lines.
                    model_.inflectedLookup = true;
                    return 0;
                }
                lines.Clear();
                // RegisteredBaseOf tries its words in this same buffer and leaves it empty, so the
                // lines of the accepted base have to be loaded again.
                const int m = lines.Load(base.c_str());
                if (m <= 0) {
                    lines.Clear();
                    return 0;
                }
                model_.headword = model_.lookedUp = model_.current = base;
                model_.selIndex = -1;
                return m;
            }
            if (n < 0) {
                ShowDictError(n, 0, kTableHeadword, HeadwordText(12));
                return -1;
            }
            std::string base;
            if (CheckInflectedForm(base, word) == 0) {
                if (ShowBuiltinMessageArg(2, kTableDialog, 8, base.c_str())) {
                    lines.Clear();
                    lines.Load(base.c_str());
                    model_.headword = model_.lookedUp = base;
                } else {
                    model_.inflectedLookup = true;
                }
            }
            model_.selIndex = -1;
            model_.listChanged = false;
            model_.current = model_.headword;
            return lines.Count();
        }
    }
    model_.headword = model_.lookedUp = model_.current;
    return lines.Count();
}

// Tries the candidates in order and returns the first that both yields the word among its regular
// forms and has lines in the dictionary, or an empty string. It uses the shared line buffer for
// the test, so pending edits must be stored before the call.
std::string DicRegCommands::RegisteredBaseOf(const std::string& word) {
    RegLineBuffer& lines = TheRegLineBuffer();
    std::vector<char> buffer(1024);
    std::string found;
    for (const std::string& base : RegularBaseCandidates(word)) {
        bool isForm = false;
        for (int position = 1; position <= 3 && !isForm; ++position) {
            const int count = RegularForms(position, base.c_str(), buffer.size(), buffer.data());
            const char* form = buffer.data();
            // The forms lie one after another, each with its own terminator, hence the step of
            // strlen + 1. The first string is passed over, so a word equal to it alone is not
            // taken for a form.
            for (int i = 0; i < count && !isForm; ++i, form += std::strlen(form) + 1)
                isForm = i > 0 && word == form;
        }
        lines.Clear();
        if (isForm && lines.Load(base.c_str()) > 0) {
            found = base;
            break;
        }
    }
    lines.Clear();
    return found;
}

// Returns 0, with the unescaped headword in base, when the first loaded line belongs to another
// headword than the typed one. If the lines for "went" begin with "go (", base becomes "go". The
// result is 1 when both agree or there is no line to compare.
int DicRegCommands::CheckInflectedForm(std::string& base, const std::string& headword) {
    std::string first;
    if (TheRegLineBuffer().Get(0, first, kMaxLineBytes) < 0) return 1;
    const std::string registered = LineHeadword(first);
    CString typed(headword.c_str());
    EscapeBackslashes(typed, "\\:([{<,|");
    if (registered != typed.GetString()) {
        CString plain(registered.c_str());
        UnescapeBackslashes(plain);
        base = plain.GetString();
        return 0;
    }
    return 1;
}

void DicRegCommands::ShowListItem(int index) {
    if (index <= 0) return;
    if (model_.direction == 0) {
        if (model_.inflectedLookup) {
            ShowBuiltinMessage(0, kTableDialog, 10);
            return;
        }
        std::string line;
        const int rc = TheRegLineBuffer().Get(index - 1, line, kMaxLineBytes);
        if (rc < 0) {
            ShowDictError(rc, 0, kTableHeadword, HeadwordText(12));
            return;
        }
        line = Collapsed(line.substr(0, line.find_first_of("\n\r\t")));
        model_.content = line;
        return;
    }
    // Direction 1: the source lines of the index-th translation of the tree.
    DictLookupResult result(&RegistrationCursor());
    result.SetEngine(je_);
    const int n = result.LookUp(model_.lookedUp.c_str(), kEntryFormSource);
    if (n <= 0) {
        if (n < 0) ShowDictError(n, 0, kTableHeadword, HeadwordText(12));
        return;
    }
    const DictDisplayItem* shown = result.Item(index);
    if (!shown) return;
    auto skipBlanks = [](std::string text) {
        const size_t at = text.find_first_not_of(" \t");
        return at == std::string::npos ? std::string() : text.substr(at);
    };
    const DictDisplayItem* translation = shown->level == 4 ? shown : nullptr;
    // For a row above the translation level this finds the first translation whose pattern lies at
    // or after the row. With a pattern at 2 and its translation at 3, choosing row 1 or 2 leads to
    // item 3.
    for (int i = 1; !translation && i <= n && i < 300; ++i)
        if (result.Item(i)->level == 4 && result.Item(i)->level3Parent >= index) translation = result.Item(i);
    if (!translation) {
        ShowBuiltinMessage(0, kTableHeadword, HeadwordText(16));
        return;
    }
    model_.translationLine = skipBlanks(translation->text);
    model_.patternLine = skipBlanks(result.Item(translation->level3Parent)->text);
    model_.headwordLine = result.Item(translation->level2Parent)->text;
    CDictEntryCursor& cursor = RegistrationCursor();
    // The cursor is moved to the translation shown, because a later replacement or deletion works
    // on the cursor's selection and not on the row number.
    cursor.SelectBlock(translation->block);
    cursor.SelectPattern(translation->pattern);
    cursor.SelectTranslation(translation->translation);
}

int DicRegCommands::ValidateContent() {
    if (model_.direction == 0) {
        if (HasHalfWidthKana(model_.content)) {
            ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(9), Sj("辞書ソース"));
            return 0;
        }
        return 1;
    }
    std::string head, pattern, translation;
    if (SplitDictSourceLine(model_.content.c_str(), &head, &pattern, &translation) != 0) {
        ShowBuiltinMessage(0, kTableHeadword, HeadwordText(24));
        return 0;
    }
    // This is only a notice: the check goes on and the line can still be accepted.
    if (translation.find("PL") != std::string::npos) ShowBuiltinMessage(0, kTableDialog, 14);
    if (model_.editMode) {
        constexpr size_t kMaxEntryBytes = 1019;
        constexpr size_t kMaxTranslationBytes = 240;
        // The three parts together may take 1019 bytes. A translation is also limited to 240 bytes
        // unless it contains "IT", so one of 300 bytes passes only with "IT" in it.
        if (head.size() + pattern.size() + translation.size() > kMaxEntryBytes ||
            (translation.find("IT") == std::string::npos && translation.size() > kMaxTranslationBytes)) {
            ShowBuiltinMessage(0, kTableEntry, 14);
            return 0;
        }
        // A headword line written by hand names its own part of speech and class.
        const JapaneseLineCodes codes = ReadJapaneseLineCodes(head);
        if (codes.position == 0) {
            ShowBuiltinMessage(0, kTableHeadword, HeadwordText(24));
            return 0;
        }
        model_.posCode = codes.posCode;
        model_.subCode = codes.subCode;
    }
    model_.patternLine = pattern;
    model_.translationLine = translation;
    return 1;
}

// Kind 1 adds and any other kind replaces the selected translation, after a question. Returns 1
// when done, 0 when the user stops it or the look-up was inflected, and -1 when the input is
// refused or a step fails. Direction 1 writes to the engine here; direction 0 changes the line
// buffer only.
int DicRegCommands::RegisterTranslation(int kind) {
    if (model_.direction == 1) {
        if (!model_.editMode) {
            if (IsBlankText(model_.translation)) {
                ShowBuiltinMessage(0, kTableHeadword, HeadwordText(7));
                return -1;
            }
            if (HasDoubleByteChar(model_.translation.c_str())) {
                ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(27), model_.translation.c_str());
                return -1;
            }
            if (model_.translation.find('|') != std::string::npos ||
                model_.translation.find(Sj("｜")) != std::string::npos) {
                ShowBuiltinMessage(0, kTableEntry, 9);
                return -1;
            }
        }
        const std::string headword = Trimmed(model_.lookedUp);
        if (headword.empty()) {
            ShowBuiltinMessage(0, kTableEntry, 15);
            return -1;
        }
        int characters = 0;
        for (size_t i = 0; i < headword.size(); ++i, ++characters)
            if (IsSjisLeadByte(static_cast<unsigned char>(headword[i]))) ++i;
        // Characters are counted, not bytes, and each counts as two. Fifty characters give 100 and
        // pass; fifty-one give 102 and are refused, even if all are single-byte.
        if (characters * 2 > kMaxHeadwordBytes) {
            ShowBuiltinMessage(0, kTableDialog, 13);
            return -1;
        }
        std::string pattern = Trimmed(model_.patternLine);
        std::string translation = Trimmed(model_.translationLine);
        // Puts a blank after the first "=", so "a=b" becomes "a= b". This comes before the length
        // test, which therefore counts the added byte.
        if (const size_t eq = translation.find('='); eq != std::string::npos) translation.insert(eq + 1, " ");
        if (pattern.size() > kMaxLineBytes || translation.size() > kMaxLineBytes) {
            ShowBuiltinMessage(0, kTableEntry, 14);
            return -1;
        }
        if (HasHalfWidthKana(translation) || HasDoubleByteChar(translation.c_str())) {
            ShowBuiltinMessageArg(0, kTableEntry, 6, translation.c_str());
            return -1;
        }
        const int position = model_.addInFront ? -1 : 999;
        CDictEntryCursor& cursor = RegistrationCursor();
        // Remembered so that a failed addition or replacement can put the selection back, and the
        // user's next attempt still concerns the same translation.
        const int selected = cursor.SelectedTranslation();
        int rc;
        if (kind == 1) {
            rc = AddToEntry(headword.c_str(), model_.posCode, model_.subCode, pattern, translation, position, je_);
        } else {
            if (!ShowBuiltinMessage(2, kTableHeadword, HeadwordText(17))) return 0;
            rc = ReplaceTranslationLine(headword.c_str(), model_.posCode, model_.subCode, pattern, translation,
                                        position, je_);
        }
        if (rc < 0) {
            cursor.SelectTranslation(selected);
            return -1;
        }
        return WriteAndShowEntry(headword);
    }

    if (model_.inflectedLookup) {
        ShowBuiltinMessage(0, kTableDialog, 10);
        return 0;
    }
    if (inflections_ && inflections_->InflectionsOf(model_.currentPos).CheckForms() < 0) {
        ShowBuiltinMessage(0, kTableEntry, 5);
        return -1;
    }
    const int consistency = CheckConjugationConsistency(model_.content.c_str());
    if (consistency < 0) {
        ShowDictError(consistency, 0, kTableEntry, 12);
        return -1;
    }
    // Here agreeing ends the registration, unlike the question before a replacement, where
    // agreeing lets it go on.
    if (consistency == 1 && ShowBuiltinMessage(2, kTableHeadword, HeadwordText(28))) return 0;
    std::string content = model_.content;
    if (HasHalfWidthKana(content)) {
        ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(8), content.c_str());
        std::string full(content.size() * 2 + 1, '\0');
        const int length = HalfToFullKanaString(full.data(), content.c_str(), static_cast<int>(content.size()));
        full.resize(static_cast<size_t>(std::max(length, 0)));
        content = full.c_str();
    }
    if (content.size() > kMaxLineBytes) {
        ShowBuiltinMessage(0, kTableEntry, 14);
        return -1;
    }
    RegLineBuffer& lines = TheRegLineBuffer();
    // Tested before the buffer is touched. A replacement with unchanged text is refused too, since
    // the old line is still among those compared.
    if (lines.Contains(content.c_str()) == 1) {
        ShowInfoText("%s", Sj("既に同じ訳が登録されています。"));
        return -1;
    }
    if (kind == 1) {
        const int rc = model_.addInFront ? lines.Insert(0, content.c_str()) : lines.Append(content.c_str());
        if (rc < 0) {
            ShowDictError(rc, 0, kTableEntry, 12);
            return -1;
        }
    } else {
        if (!ShowBuiltinMessage(2, kTableHeadword, HeadwordText(17))) return 0;
        const int rc = lines.Replace(model_.selIndex - 1, content.c_str());
        if (rc < 0) {
            ShowDictError(rc, 0, kTableEntry, 13);
            return -1;
        }
    }
    // Nothing has reached the dictionary yet; this flag is what makes CommitList store the buffer
    // later.
    model_.listChanged = true;
    model_.translation.clear();
    ForgetForms();
    ShowBufferedLines();
    model_.listEnabled = true;
    model_.selIndex = -1;
    return 1;
}

// Kind 4 deletes the entire entry, any other kind the selected translation, each after a question.
// Returns 1 when done, 0 when declined or nothing usable is selected, and -1 on failure.
int DicRegCommands::DeleteRegistered(int kind) {
    // A reference into the model, not a copy. The look-up at the end of WriteAndShowEntry assigns
    // lookedUp again, so the headword must not be used after that call.
    const std::string& headword = model_.lookedUp;
    if (model_.direction == 1) {
        CDictEntryCursor& cursor = RegistrationCursor();
        if (kind == 4) {
            if (!ShowErrorCode(-4820, headword.c_str())) return 0;
            int32_t rc = kErrInvalidArgument;
            if (je_) rc = detail::GuardedEngineCall([&] { return je_->DeleteEntry(headword.c_str()); });
            if (rc < 0) {
                ShowDictError(rc, 0, kTableHeadword, HeadwordText(19));
                return -1;
            }
            // The cursor still holds the deleted entry. It is reduced to the bare headword first,
            // because WriteAndShowEntry would otherwise write the old translations back.
            cursor.Clear();
            DictEntryStartHeadword(cursor.GetRecord(), headword.c_str());
        } else {
            if (model_.selIndex <= 0) {
                ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(3), headword.c_str());
                return 0;
            }
            if (!ShowBuiltinMessage(2, kTableHeadword, HeadwordText(15))) return 0;
            if (DeleteSelectedTranslation(headword.c_str(), je_) < 0) {
                ShowDictError(-1, 0, kTableHeadword, HeadwordText(19));
                return -1;
            }
        }
        return WriteAndShowEntry(headword);
    }

    RegLineBuffer& lines = TheRegLineBuffer();
    if (kind == 4) {
        if (!ShowErrorCode(-4820, headword.c_str())) return 0;
        const int rc = lines.DeleteEntry(headword.c_str());
        // An entry unknown to the dictionary is no failure here, since its lines may so far exist
        // only in the buffer, which is cleared next.
        if (rc < 0 && rc != kErrNotRegistered) {
            ShowDictError(rc, 0, kTableHeadword, HeadwordText(11));
            return -1;
        }
        lines.Clear();
        lines.Load(headword.c_str());
    } else {
        if (model_.selIndex <= 0) {
            ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(3), headword.c_str());
            return 0;
        }
        if (model_.inflectedLookup) {
            ShowBuiltinMessage(0, kTableDialog, 10);
            return 0;
        }
        if (!ShowBuiltinMessage(2, kTableHeadword, HeadwordText(15))) return 0;
        if (int rc = lines.Remove(model_.selIndex - 1); rc < 0) {
            ShowDictError(rc, 0, kTableHeadword, HeadwordText(19));
            return -1;
        }
        model_.listChanged = true;
    }
    ForgetForms();
    model_.currentPos = 1;
    model_.translation.clear();
    ShowBufferedLines();
    if (model_.listRows.empty()) FillNotRegistered();
    return 1;
}

// Direction 1 has nothing pending, as its changes are written at once. In direction 0 the buffer
// and both flags are reset whatever CommitList returns, so the result is the caller's only sign
// that storing did not succeed.
int DicRegCommands::CommitPending() {
    if (model_.direction == 1) return 1;
    const int rc = CommitList(model_.lookedUp);
    TheRegLineBuffer().Clear();
    model_.listChanged = false;
    model_.inflectedLookup = false;
    return rc;
}

std::filesystem::path DicRegCommands::OptionsFileFor(const std::string& headword) const {
    // Only the headword's letters and digits make the name: nothing that leaves the
    // folder, and never half a character.
    std::string name;
    for (size_t i = 0; i < headword.size() && name.size() < kOptionsNameBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(headword[i]);
        if (IsSjisLeadByte(c) && i + 1 < headword.size()) {
            // A double-byte character is taken whole or not at all: with 26 bytes used, two more
            // would make 28, so the name ends there. "ice-cream" becomes "ice_cream.opt".
            if (name.size() + 2 > kOptionsNameBytes) break;
            const std::string utf8 = platform::SjisToUtf8Lossy(headword.substr(i, 2));
            name += utf8.find('/') == std::string::npos ? headword.substr(i, 2) : std::string("_");
            ++i;
        } else {
            name += std::isalnum(c) ? static_cast<char>(c) : '_';
        }
    }
    if (name.empty()) name = "_";
    return optionsFolder_ / platform::SjisToUtf8Lossy(name + ".opt");
}

// Stores the buffer under the given headword; without changes it returns 1 and touches nothing.
// After success, or after the lines went to a file instead, the buffer is emptied and the flag
// reset. After any other error both stay, so that storing can be tried again.
int DicRegCommands::CommitList(const std::string& headword) {
    if (!model_.listChanged) return 1;
    RegLineBuffer& lines = TheRegLineBuffer();
    lines.SetEngine(ej_);
    int rc;
    try {
        rc = lines.Store(headword.c_str());
    } catch (const std::exception&) {
        // An exception from Store is treated like an entry that does not fit, so the lines are
        // still written to the options file.
        rc = kErrTooSmall;
    }
    if (lines.RestoreFailed()) ShowBuiltinMessageArg(0, kTableHeadword, HeadwordText(18), headword.c_str());
    if (rc == kErrTooSmall) {
        ShowBuiltinMessageArg(0, kTableDialog, 9, headword.c_str());
        std::error_code error;
        // The error code form does not throw. If the folder cannot be made, the stream fails to
        // open and the message below is shown.
        std::filesystem::create_directories(optionsFolder_, error);
        std::ofstream out(OptionsFileFor(headword), std::ios::binary | std::ios::trunc);
        const std::string text = lines.Text();
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))) {
            ShowBuiltinMessage(0, kTableHeadword, HeadwordText(12));
        }
        lines.Clear();
        model_.listChanged = false;
        return -1;
    }
    if (rc < 0) {
        ShowDictError(rc, 0, kTableHeadword, HeadwordText(18));
        return -1;
    }
    lines.Clear();
    model_.listChanged = false;
    // The lines are already stored at this point; a hook that returns false still turns the result
    // into -1, and PrepareLookup then stays with the earlier headword.
    if (ApplyListsHook hook = ApplyHook(); hook && !hook()) return -1;
    return 1;
}

}  // namespace tq
