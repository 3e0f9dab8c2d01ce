/*
 * Keeps one headword's entry as separate lines between reading it from the engine and writing it
 * back. Load passes the text it read to Split; Insert, Append and Replace take a line only once
 * Prepare has normalised it and the engine accepts it; Store joins the lines and replaces the
 * entry. A refused edit leaves the lines as they were. The free functions work without the buffer,
 * parsing lines into fields to rebuild, compare or check them.
 */
#include "tq/dictionary_ui/reg_line_buffer.h"

#include <algorithm>
#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/user_dic_line.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/registration_engines.h"

namespace tq {

namespace {

constexpr size_t kEngineLineLimit = 1024;

}  // namespace

RegLineBuffer& TheRegLineBuffer() {
    static RegLineBuffer buffer;
    return buffer;
}

// Looked up at each call, so a changed registration client takes effect; callers turn null into
// kErrInvalidArgument.
Transrv* RegLineBuffer::Engine() const {
    return engine_ ? engine_ : TheRegistrationEngines().englishToJapanese;
}

void RegLineBuffer::Clear() {
    lines_.clear();
}

size_t RegLineBuffer::Total() const {
    // The extra byte, as for a terminating NUL, makes 32767 bytes of text the most that Insert and
    // Replace allow.
    size_t total = 1;
    for (const Line& line : lines_) total += line.text.size();
    return total;
}

std::string RegLineBuffer::Text() const {
    std::string text;
    for (const Line& line : lines_) text += line.text;
    return text;
}

// Fills a local list and moves it over at the end, so a refused text leaves the buffer empty. An
// escaped line feed stays inside its line, which is then marked continued.
int RegLineBuffer::Split(const std::string& whole) {
    lines_.clear();
    const std::string text(whole.c_str());  // a NUL ends the text
    std::vector<Line> lines;
    Line current;
    bool escaped = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c == '\0' || (c == '\n' && !escaped)) {
            if (c == '\n') current.text += '\n';
            if (!current.continued && current.text.size() > kMaxLineBytes + 1) return kErrTooSmall;
            // Empty lines are dropped: A, two line feeds and B give two lines, each stored with
            // one line feed.
            if (current.text.size() > 1 || (c == '\0' && !current.text.empty())) {
                if (current.text.back() != '\n') current.text += '\n';
                lines.push_back(current);
            }
            current = Line();
            if (lines.size() > static_cast<size_t>(kMaxLines)) return kErrTooSmall;
            continue;
        }
        // A lead byte takes its trail byte along below: in Shift-JIS that can be 0x5C, the
        // backslash, and read alone it would escape whatever follows.
        current.text += c;
        if (c == '\n') current.continued = true;
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (IsLenientLeadByte(static_cast<unsigned char>(c)) &&
                   i + 1 < text.size()) {
            // The engine reads these lines: its lead bytes, not the code page's.
            current.text += text[++i];
        }
        if (!current.continued && current.text.size() > kMaxLineBytes + 1) return kErrTooSmall;
    }
    lines_ = std::move(lines);
    return Count();
}

// The buffer is emptied first, so a failed read leaves no lines of the previous headword to be
// stored.
int RegLineBuffer::Load(const char* headword) {
    lines_.clear();
    Transrv* engine = Engine();
    if (!engine) return kErrInvalidArgument;
    int32_t length = 0;
    const int32_t rc =
        detail::GuardedGetEntry(*engine, headword, read_, static_cast<int32_t>(kCapacity - 1), length);
    if (rc < 0) return rc;
    return Split(std::string(read_.begin(), read_.begin() + length));
}

int RegLineBuffer::Store(const char* headword) {
    restoreFailed_ = false;
    Transrv* engine = Engine();
    if (!engine) return kErrInvalidArgument;
    // The backup is read with the capacity of a load, so that whatever was loaded can
    // be put back. It is read afresh, never taken from the load: the user edits between
    // the two, and another program may have registered or deleted the headword meanwhile.
    std::vector<uint8_t>& backup = read_;
    int32_t backupLength = 0;
    const int32_t read =
        detail::GuardedGetEntry(*engine, headword, backup, static_cast<int32_t>(kCapacity), backupLength);
    // Without a backup nothing may be deleted, so other read errors end here with the entry still
    // in place.
    if (read < 0 && read != kErrNotRegistered) return read;
    // A headword not yet registered has nothing to remove: no deletion is asked for.
    if (read != kErrNotRegistered) {
        const int32_t removed = detail::GuardedEngineCall([&] { return engine->DeleteEntry(headword); });
        if (removed < 0 && removed != kErrNotRegistered) return removed;
    }
    const std::string text = Text();
    int32_t status = 0;
    const int32_t stored = detail::GuardedEngineCall([&] {
        return engine->RegisterEntry(headword, reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<int32_t>(text.size()), &status);
    });
    if (stored >= 0) return 0;
    // For a headword that was not registered there is nothing to put back, and restoreFailed_
    // stays false.
    if (read >= 0 && backupLength > 0) {
        const int32_t restored = detail::GuardedEngineCall([&] {
            return engine->RegisterEntry(headword, backup.data(), backupLength, &status);
        });
        restoreFailed_ = restored < 0;
    }
    // The registration's own code is returned even when the restore failed too; the next Store
    // resets RestoreFailed().
    return stored;
}

int RegLineBuffer::DeleteEntry(const char* headword) {
    Transrv* engine = Engine();
    if (!engine) return kErrInvalidArgument;
    return detail::GuardedEngineCall([&] { return engine->DeleteEntry(headword); });
}

int RegLineBuffer::Get(int index, std::string& out, size_t size) const {
    if (index < 0 || index >= Count()) return kErrInvalidArgument;
    const Line& line = lines_[static_cast<size_t>(index)];
    // The text is handed out despite the error, one byte short of size: size 5 copies at most 4
    // bytes.
    if (line.continued) {
        out = line.text.substr(0, size ? size - 1 : 0);
        return kErrWordTooLong;
    }
    if (size <= line.text.size()) return kErrTooSmall;
    out = line.text;
    return 0;
}

int RegLineBuffer::GetDisplay(int index, std::string& out, size_t size) const {
    if (index < 0 || index >= Count()) return kErrInvalidArgument;
    const Line& line = lines_[static_cast<size_t>(index)];
    if (line.continued) return kErrWordTooLong;
    Transrv* engine = Engine();
    if (!engine) return kErrInvalidArgument;
    // A remembered text serves only the same engine and size. The line's own text needs no check,
    // because Replace puts in a new Line whose shown is empty.
    if (line.shown && line.shown->engine == engine && line.shown->size == size) {
        out = line.shown->text;
        return line.shown->rc;
    }
    std::string text(size, '\0');
    int32_t length = static_cast<int32_t>(size);
    const int32_t rc = detail::GuardedEngineCall([&] { return engine->GetEntryInfo(line.text.c_str(), &length, text.data()); });
    if (rc < 0) return rc;
    text.resize(static_cast<size_t>(std::max(length, 0)));
    out = std::string(text.c_str());
    line.shown = Line::Shown{out, engine, size, rc};
    return rc;
}

int RegLineBuffer::Prepare(const char* line, std::string& normalised) const {
    if (int rc = NormalizeUserDicLine(line, normalised); rc < 0) return rc;
    // Lengths are those of the normalised text: 1024 bytes or more give kErrWordTooLong, exactly
    // 1023 give kErrTooSmall, and up to 1022 go on to the engine.
    if (normalised.size() >= kEngineLineLimit) return kErrWordTooLong;
    if (normalised.size() > kMaxLineBytes) return kErrTooSmall;
    Transrv* engine = Engine();
    if (!engine) return kErrInvalidArgument;
    const int32_t rc = detail::GuardedEngineCall([&] { return engine->CheckEntry(normalised.c_str()); });
    return rc < 0 ? rc : 0;
}

int RegLineBuffer::Replace(int index, const char* line) {
    std::string normalised;
    if (int rc = Prepare(line, normalised); rc < 0) return rc;
    if (index < 0 || index >= Count()) return kErrInvalidArgument;
    Line& target = lines_[static_cast<size_t>(index)];
    // The old line's bytes are taken off before the new ones are added, so a full buffer still
    // accepts a replacement that is no longer.
    if (Total() - target.text.size() + normalised.size() + 1 > kCapacity) return kErrTooSmall;
    target = Line{normalised + "\n", false, {}};
    return 0;
}

int RegLineBuffer::Append(const char* line) {
    return Insert(Count(), line);
}

int RegLineBuffer::Insert(int index, const char* line) {
    if (index < 0) return kErrInvalidArgument;
    std::string normalised;
    if (int rc = Prepare(line, normalised); rc < 0) return rc;
    if (Count() >= kMaxLines) return kErrTooSmall;
    if (Total() + normalised.size() + 1 > kCapacity) return kErrTooSmall;
    // An index past the end appends.
    const size_t at = std::min(static_cast<size_t>(index), lines_.size());
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{normalised + "\n", false, {}});
    return 0;
}

int RegLineBuffer::Remove(int index) {
    if (index < 0 || index >= Count()) return kErrInvalidArgument;
    lines_.erase(lines_.begin() + index);
    return 0;
}

// Matches by parsed fields, so lines spelled differently can be equal. A continued line ends the
// search with its error, even if a later line would match; a stored line that does not parse just
// counts as different.
int RegLineBuffer::Contains(const char* line) const {
    for (int i = 0; i < Count(); ++i) {
        std::string stored;
        if (int rc = Get(i, stored); rc < 0) return rc;
        stored.pop_back();
        if (CompareUserDicLines(stored.c_str(), line) == 0) return 1;
    }
    return 0;
}

// Builds headword(pos:second,inflection,irregular):[label]translation (conjugation):flags:slots.
// An absent part takes its own marks with it, but the colons around the flags stay even when flags
// and slots are empty.
int NormalizeUserDicLine(const char* line, std::string& out) {
    UserDicLineFields f;
    const char* cursor = line;
    if (int rc = ParseUserDicLineChecked(cursor, f); rc < 0) return rc;
    const UserDicLineGroups& groups = LastUserDicLineGroups();
    std::string attributes = f.posName;
    if (!f.secondField.empty()) attributes += ":" + f.secondField;
    if (!f.inflection.empty()) attributes += "," + f.inflection;
    if (!f.irregularForms.empty()) attributes += "," + f.irregularForms;
    std::string label = f.label.empty() ? std::string() : "[" + f.label + "]";
    std::string translation = f.translation;
    if (!f.conjugation.empty()) translation += " (" + f.conjugation + ")";
    std::string slots;
    for (int g = 0; g < groups.slotCount && g < static_cast<int>(groups.slots.size()); ++g) {
        // Class letter A, parenthesised x, kind letter B, angled y and braced z give [A(x)B<y>],
        // then a form letter if there is one, then {z}. Empty braces are kept as {}.
        const UserDicSlotGroup& slot = groups.slots[static_cast<size_t>(g)];
        slots += '[';
        slots += slot.classLetter;
        if (!slot.parenthesised.empty()) slots += "(" + slot.parenthesised + ")";
        if (slot.kindLetter) slots += slot.kindLetter;
        slots += slot.angled.empty() ? std::string("]") : "<" + slot.angled + ">]";
        if (CheckVacgmPair(slot.classLetter, slot.kindLetter))
            if (const char letter = ConjugationFormLetter(slot.value)) slots += letter;
        if (slot.hasBraces) slots += "{" + slot.braced + "}";
    }
    out = f.headword + "(" + attributes + "):" + label + translation + ":" + f.flags + ":" + slots;
    return 0;
}

// Answers 0 for equal and 1 for different. The sides are not alike: if a does not parse its
// negative code is returned, if b does not the answer is 1.
int CompareUserDicLines(const char* a, const char* b) {
    UserDicLineFields fa, fb;
    const char* cursor = a;
    if (int rc = ParseUserDicLineChecked(cursor, fa); rc < 0) return rc;
    // Copied, not referenced: the groups belong to the latest parse, and b is parsed before they
    // are compared.
    const UserDicLineGroups ga = LastUserDicLineGroups();
    cursor = b;
    if (int rc = ParseUserDicLineChecked(cursor, fb); rc < 0) return 1;
    const UserDicLineGroups& gb = LastUserDicLineGroups();
    if (fa.headword != fb.headword || fa.translation != fb.translation || fa.posName != fb.posName ||
        fa.inflection != fb.inflection || fa.irregularForms != fb.irregularForms || fa.flags != fb.flags ||
        fa.label != fb.label)
        return 1;
    // Compares the classes in effect, not the letters written: a line without a letter equals one
    // whose letter names the class guessed for it.
    if (EffectiveConjugationClass(fa.conjugation.c_str(), fa.posName.c_str(), fa.translation.c_str()) !=
        EffectiveConjugationClass(fb.conjugation.c_str(), fb.posName.c_str(), fb.translation.c_str()))
        return 1;
    if (ga.slotCount != gb.slotCount) return 1;
    for (int g = 0; g < ga.slotCount && g < static_cast<int>(ga.slots.size()); ++g) {
        const UserDicSlotGroup& x = ga.slots[static_cast<size_t>(g)];
        const UserDicSlotGroup& y = gb.slots[static_cast<size_t>(g)];
        if (x.classLetter != y.classLetter || x.kindLetter != y.kindLetter || x.value != y.value ||
            x.parenthesised != y.parenthesised || x.angled != y.angled || x.hasBraces != y.hasBraces ||
            x.braced != y.braced)
            return 1;
    }
    return 0;
}

// A given letter decides alone; the part of speech and translation matter only for guessing
// without one. Class numbers and negative error codes share the return value.
int EffectiveConjugationClass(const char* classLetter, const char* posName, const char* translation) {
    int number = 0;
    if (classLetter && *classLetter) {
        const int rc = ConjugationClassFromLetter(classLetter, &number);
        return rc < 0 ? rc : number;
    }
    int type = 0;
    if (int rc = EntryTypeByPosTag(posName, &type); rc < 0) return rc;
    if (int rc = GuessConjugationClass(translation, type, &number); rc < 0) return rc;
    return number;
}

int CheckConjugationConsistency(const char* line) {
    UserDicLineFields f;
    const char* cursor = line;
    if (int rc = ParseUserDicLineChecked(cursor, f); rc < 0) return rc;
    if (f.conjugation.empty()) return 0;
    const int given = EffectiveConjugationClass(f.conjugation.c_str(), f.posName.c_str(), f.translation.c_str());
    if (given < 0) return kErrClassLetter;
    const int guessed = EffectiveConjugationClass("", f.posName.c_str(), f.translation.c_str());
    if (guessed < 0) return guessed;
    if (given == guessed) return 0;
    // A letter stays 0 if its class yields none; the lambda below refuses 0 because strchr would
    // find the set's terminator.
    char g = 0, d = 0;
    ConjugationLetterFromClass(guessed, &g);
    ConjugationLetterFromClass(given, &d);
    auto in = [](char c, const char* set) { return c && std::strchr(set, c) != nullptr; };
    // K and C pass for each other here; C is in no group, so its other mismatches give 1.
    if (in(g, "KC") && in(d, "KC")) return 0;
    auto group = [&](char c) { return in(c, "IR") ? 2 : in(c, "KGSTNBMWDEXYZL") ? 3 : 0; };
    const int gd = group(d), gg = group(g);
    if (gd == 0 || gg == 0) return 1;
    if (gd == gg) return 0;
    if (gd == 2 && gg == 3) return 0;
    return 1;
}

}  // namespace tq
