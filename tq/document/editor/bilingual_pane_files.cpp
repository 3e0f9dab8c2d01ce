// The bilingual pane's files: bilingual translation files, exchange files, old
// translation files, text export, and texts joined or collected for the view.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/bilingual_file.h"
#include "tq/document/editor/bilingual_pane.h"

namespace tq {

namespace {

constexpr int32_t kJoinStep = 1024;
constexpr char kIdeographicSpace[] = "\x81\x40";

// The last character of a Shift-JIS text (a byte, or a lead byte with its trail).
std::string LastChar(const std::string& text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        start = i;
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    }
    return text.empty() ? std::string() : text.substr(start);
}

// Whole characters are compared, so a double-byte ending matches only a double-byte last
// character. An empty text matches no non-empty ending.
bool EndsWithAny(const std::string& text, std::initializer_list<const char*> endings) {
    std::string last = LastChar(text);
    for (const char* ending : endings) {
        if (last == ending) return true;
    }
    return false;
}

// Writes text with every line feed as CR LF, as a text-mode stream on Windows does.
bool WriteText(std::FILE* file, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return gets no second one: "a\nb" becomes
        // "a\r\nb", while "a\r\nb" stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            if (std::fputc('\r', file) == EOF) return false;
        }
        if (std::fputc(text[i], file) == EOF) return false;
    }
    return true;
}

}  // namespace

int32_t CBilingualPane::ReadBilingualFile(const char* path) {
    if (document() == nullptr || path == nullptr) return kErrBadArgument;
    // The file object is made for this one call on the pane's document and palette; a pane without
    // a view passes null settings and services.
    BilingualFile file(document(), palette(), view_ ? view_->FileSettings() : nullptr,
                       view_ ? view_->FileServices() : nullptr);
    return file.ReadBilingualFile(path);
}

int32_t CBilingualPane::WriteBilingualFile(const char* path, int16_t silent, int16_t direction) {
    if (document() == nullptr || path == nullptr) return kErrBadArgument;
    BilingualFile file(document(), palette(), view_ ? view_->FileSettings() : nullptr,
                       view_ ? view_->FileServices() : nullptr);
    return file.WriteBilingualFile(path, silent, direction);
}

// Works in two steps: the view converts the old file into a temporary one in the user's work
// folder, and LoadBilingual reads that. A negative result of either step is shown to the user and
// returned.
int32_t CBilingualPane::ImportOldTranslationFile(const char* path) {
    if (view_ == nullptr || path == nullptr) return kErrBadArgument;
    ShowWaitCursor(1);
    SuspendRedraw();
    char name[32];
    // The client id is padded to five digits, so id 7 gives "$ej00007".
    std::snprintf(name, sizeof(name), "$ej%05d", static_cast<int>(view_->JeClientId()));
    std::filesystem::path target = std::filesystem::path(view_->UserFolder().str()) / "work" / name;
    int32_t result = view_->ConvertOldFile(path, target.string().c_str());
    if (result >= 0) {
        result = LoadBilingual(-1, target.string().c_str(), 0, 1);
        std::error_code ignored;
        // The error_code overload does not throw, and its outcome is dropped, so a file that
        // cannot be removed leaves the load's result unchanged.
        std::filesystem::remove(platform::SjisToNativePath(target.string()), ignored);
    }
    ResumeRedraw();
    ShowWaitCursor(0);
    if (result < 0) {
        ErrorBeep();
        ShowErrorMessage(static_cast<UINT>(kMsgOldFileFailed));
    }
    return result;
}

int32_t CBilingualPane::ImportTextRecords(const char* path) {
    return ImportRecords(path, false);
}

int32_t CBilingualPane::ImportBilingualRecordFile(const char* path) {
    return ImportRecords(path, true);
}

// Appends the records of an exchange file behind the document's last entry. The answer counts
// inserted entries, breaks included, so one text record counts as 2. A file that does not open
// answers 0 after its message; only missing arguments, or a failed deletion of the empty entry,
// give a negative answer.
int32_t CBilingualPane::ImportRecords(const char* path, bool binary) {
    BilingualDocument* doc = document();
    if (doc == nullptr || view_ == nullptr || path == nullptr) return kErrBadArgument;
    ClearSelection(1);
    // A document holding just one empty entry loses it first, so that the imported records do not
    // follow a blank.
    if (doc->GetEntryCount() == 1 && doc->IsEmpty()) {
        if (doc->DeleteSentence(1, 0) < 0) return kErrBadArgument;
    }
    std::unique_ptr<ExchangeFileReader> reader = view_->NewExchangeFileReader();
    if (!reader) return 0;
    int32_t opened = binary ? reader->Open(path) : reader->OpenText(path);
    // The reader's open calls answer 0 for failure, unlike the negative codes used elsewhere in
    // this function.
    if (opened == 0) {
        ErrorBeep();
        uint16_t message = ErrorCodeToMessage(reader->ErrorCode());
        ShowErrorMessage(message != 0 ? message : static_cast<UINT>(kMsgRecordOpenFailed),
                         reader->ErrorCode());
        return 0;
    }
    if (binary && reader->GetInfo() == 2 && doc->importer()) doc->importer()->SetKind(768);
    ShowWaitCursor(1);
    SuspendRedraw();
    int32_t inserted = 0;
    int32_t failure = 0;
    // Read after the deletion above, so it counts the entries that remain. Each successful insert
    // moves it on by one, which keeps the new entries in file order.
    int32_t after = doc->GetEntryCount();
    // A break is an entry of its own with the same text on all sides. It carries kFlagNotTarget,
    // by which JoinSentenceTexts attaches it to the sentence before it.
    auto insertBreak = [&](const char* text) {
        int16_t status = doc->InsertSentence(after, text, text, text, kFlagNotTarget, 0, 0, "", 1);
        if (status < 0) return static_cast<int32_t>(status);
        ++after;
        ++inserted;
        return 0;
    };
    auto insertSentence = [&](const ExchangeFileReader::Record& r) {
        // The two low flag bits are set only when the record brings a target text.
        uint16_t flags = r.target.empty() ? 0 : 0x3;
        int16_t status =
            doc->InsertSentence(after, r.source.c_str(), r.target.c_str(), r.third.c_str(), flags,
                                r.hint, 0, r.source.c_str(), 1);
        if (status < 0) return static_cast<int32_t>(status);
        ++after;
        ++inserted;
        return 0;
    };
    ExchangeFileReader::Record record;
    bool first = true;
    int32_t group = 0;
    // Ends at the end of the file, on a read error or on a failed insert. Entries inserted before
    // a failure stay in the document.
    while (failure == 0) {
        int32_t read = binary ? reader->ReadRecord(&record) : reader->ReadTextRecord(&record);
        if (read == 0) break;
        if (read < 0) {
            failure = read;
            break;
        }
        if (!binary) {
            failure = insertBreak("\n");
            if (failure == 0) failure = insertSentence(record);
        } else {
            // Breaks depend on the group and two flag bits. A record with 0x20 is enclosed in
            // "\n\n"; one with 0x40 gets a tab before and "\n" after. If such a 0x20 record also
            // starts a new group, four entries result: "\n\n" for the group, "\n\n", the sentence,
            // "\n\n". The first record never counts as a group change, whatever its number.
            if (!first && record.group != group) failure = insertBreak("\n\n");
            if (failure == 0) {
                failure = insertBreak((record.flags & 0x20)   ? "\n\n"
                                      : (record.flags & 0x40) ? "\t"
                                                              : "\n");
            }
            if (failure == 0) failure = insertSentence(record);
            if (failure == 0 && (record.flags & 0x20)) failure = insertBreak("\n\n");
            if (failure == 0 && (record.flags & 0x40)) failure = insertBreak("\n");
        }
        group = record.group;
        first = false;
    }
    reader->Close();
    ShowWaitCursor(0);
    ResumeRedraw();
    // After a failure partway through, both messages appear: the number inserted so far, then the
    // error.
    if (inserted == 0) {
        ShowStatusMessage(kMsgRecordsNone);
    } else {
        tq::ShowStatusMessage(static_cast<UINT>(kMsgRecordsRead), inserted);
    }
    if (failure < 0) {
        ErrorBeep();
        uint16_t message = ErrorCodeToMessage(failure);
        ShowErrorMessage(message != 0
                             ? message
                             : static_cast<UINT>(binary ? kMsgRecordReadFailed : kMsgOldFileFailed),
                         failure);
    }
    return inserted;
}

// Writes the entries first to last on one side, putting blanks between sentences according to how
// the previous text ended. Missing arguments and a failed open give a negative answer; a write
// failure is told by message.
int32_t CBilingualPane::ExportText(const char* path, int16_t kind, int32_t first, int32_t last) {
    BilingualDocument* doc = document();
    if (doc == nullptr || path == nullptr) return kErrBadArgument;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(platform::SjisToNativePath(path).c_str(), "wb"), &std::fclose);
    if (!file) {
        ErrorBeep();
        ShowStatusMessage(kMsgExportOpenFailed);
        ShowErrorMessage(static_cast<UINT>(kMsgExportOpenFailed));
        return kErrOpen;
    }
    int32_t count = doc->GetEntryCount();
    // The range is clamped to the document: first 0 and last -1 export everything. A range that is
    // empty after this leaves an empty file.
    if (first < 1) first = 1;
    if (last < 0 || last > count) last = count;
    ShowWaitCursor(1);
    int16_t direction = doc->direction();
    int16_t source = direction == kDirectionEJ ? 1 : 0;
    bool ok = true;
    std::string previous;
    bool written = false;
    for (int32_t entry = first; entry <= last && ok; ++entry) {
        // With bit 15 set, kind is negative and cannot equal source, so an export of default sides
        // takes one of the two later branches for its spacing.
        int16_t side =
            (static_cast<uint16_t>(kind) & 0x8000) ? doc->GetDefaultSide(entry, 0) : kind;
        const char* raw = doc->GetText(entry, side, 0);
        std::string text = raw ? raw : "";
        std::string lead;
        bool startsBlank = !text.empty() && (text[0] == ' ' || text[0] == '\t');
        if (kind == source) {
            // After "Stop." the text "Go on" is written with two blanks before it, after a colon
            // or semicolon with one. A text that starts with a blank or tab keeps its own spacing.
            if (!startsBlank) {
                if (EndsWithAny(previous, {"!", ".", "?"})) {
                    lead = "  ";
                } else if (EndsWithAny(previous, {":", ";"})) {
                    lead = " ";
                }
            }
        } else if (side == 12) {
            bool blanks = !text.empty() && text.size() <= 3 &&
                          text.find_first_not_of(' ') == std::string::npos;
            // One to three plain blanks are dropped after one of these double-byte endings.
            // Because previous is not updated, the next entry is still judged by that same ending.
            if (blanks && EndsWithAny(previous, {"\x81\x42", "\x81\x44", "\x81\x49", "\x81\x48",
                                                 "\x81\x41", "\x81\x43"})) {
                continue;
            }
        } else if (written) {
            if (EndsWithAny(previous, {"!", ".", "?"})) {
                lead = "  ";
            } else if (!EndsWithAny(previous, {"\n", " "})) {
                lead = " ";
            }
        }
        ok = WriteText(file.get(), lead + text);
        previous = text;
        written = true;
    }
    // Output is buffered, so a full disk may show only at the flush; it is checked here because
    // the result of fclose in the deleter is dropped.
    if (ok) ok = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    ShowWaitCursor(0);
    if (!ok) {
        ErrorBeep();
        ShowErrorMessage(static_cast<UINT>(kMsgExportWriteFailed), path);
        return 0;
    }
    ShowStatusMessage(kMsgExported);
    return 0;
}

// Joins whole sentences into buffer, from *sentence up to last, and stops early after one that
// ends in a line feed. On return *sentence is the last sentence reached, so a caller continues at
// the next number. If the start lies beyond last, the answer is 0 with an empty buffer.
int16_t CBilingualPane::JoinSentenceTexts(int16_t kind, int32_t* sentence, int32_t last,
                                          std::string* buffer, int32_t* capacity, int32_t* count,
                                          int32_t /*ignored*/) {
    if (count) *count = 0;
    if (kind == 2 || sentence == nullptr || buffer == nullptr || document() == nullptr) return -1;
    BilingualDocument* doc = document();
    buffer->clear();
    int32_t room = capacity ? *capacity : 0;
    int32_t sentences = doc->GetSentenceCount();
    for (int32_t s = *sentence; s <= last && s <= sentences; ++s) {
        *sentence = s;
        std::string joined;
        int32_t entry = doc->EntryOfSentence(s);
        int32_t entries = doc->GetEntryCount();
        // A sentence is its first entry plus the following entries flagged kFlagNotTarget; the
        // first entry without the flag starts the next sentence.
        for (int32_t e = entry; e <= entries; ++e) {
            if (e > entry && !(doc->GetSentenceFlags(e, 0) & kFlagNotTarget)) break;
            const char* text = doc->GetText(e, kind, 0);
            if (text) joined += text;
        }
        // The buffer grows by steps until the text fits.
        auto need = static_cast<int32_t>(buffer->size() + joined.size() + 2);
        while (need > room) room += kJoinStep;
        try {
            buffer->reserve(static_cast<size_t>(room));
        } catch (const std::bad_alloc&) {
            return -1;
        }
        *buffer += joined;
        if (count) ++*count;
        if (!joined.empty() && joined.back() == '\n') break;
    }
    if (capacity) *capacity = room;
    return 0;
}

// Appends the texts of one side to array without clearing it, leaving out ideographic spaces.
// Entries that are just a line break are skipped, so positions in array need not match entry
// numbers.
int16_t CBilingualPane::CollectSentenceTexts(int16_t kind, std::vector<std::string>* array,
                                             bool* hadWideSpaces) {
    if (array == nullptr || document() == nullptr) return 0;
    BilingualDocument* doc = document();
    if (hadWideSpaces) *hadWideSpaces = false;
    int32_t entries = doc->GetEntryCount();
    for (int32_t e = 1; e <= entries; ++e) {
        const char* raw = doc->GetText(e, kind, 0);
        std::string text = raw ? raw : "";
        std::string kept;
        bool wide = false;
        for (size_t i = 0; i < text.size(); ++i) {
            // Double-byte characters are copied as pairs; otherwise a trail byte 0x81 followed by
            // "@" would be taken for an ideographic space.
            bool lead = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
            if (lead && text.compare(i, 2, kIdeographicSpace) == 0) {
                wide = true;
                ++i;
                continue;
            }
            kept += text[i];
            if (lead) kept += text[++i];
        }
        // Only the first entry decides the flag; wide spaces in later entries are removed without
        // being reported.
        if (e == 1 && hadWideSpaces) *hadWideSpaces = wide;
        if (kept == "\n" || kept == "\r\n") continue;
        // An entry left with nothing, such as one of two wide spaces, is still passed on, as
        // "\r\n".
        array->push_back(kept.empty() ? "\r\n" : kept);
    }
    return 1;
}

}  // namespace tq
