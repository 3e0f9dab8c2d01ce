// Bilingual and one-sided text: the record form that SaveBilingualText writes ("--"
// lines), the pair form ("#" header, "#L"/"#R" markers), alternating lines, and text
// that fills one side line by line; and the writers of one side and of both sides.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/import/document_importer.h"
#include "tq/import/entry_inserter.h"
#include "tq/import/import_messages.h"
#include "tq/import/segment_text.h"
#include "tq/import/text_file_source.h"

namespace tq::imports {
namespace {

// Turns the lines of a memory block or a file into document entries, and writes one side or whole
// records back to disk. Both imports go through StartLineImport, which prepares the document and
// fetches the lines, then hand sentence after sentence to an EntryInserter and finish with
// ReportLineImport and a count. ImportBilingualText must settle the direction before it reads a
// group, since the direction decides which side a line fills. RecordKinds serves reader and writer
// alike, so a saved record reads back in the same order under the same direction. The writers
// build the whole text in memory before WriteTextFile puts it on disk.
constexpr size_t kFirstBlock = 0x7FFF;
constexpr int32_t kProgressEvery = 10;
constexpr const char* kLineBreak = "\n";

// The lines of what an import reads, or why there are none.
struct SourceLines {
    int32_t status = 1;  // 1 lines read; 0 nothing to read; negative refused
    std::vector<std::string> lines;
};

// Reads a memory block (lines end at LF, CR or CR LF) or a file (text mode), with the
// test for non-text data over the first block. Reports what it refuses.
SourceLines ReadSourceLines(int32_t length, const char* data) {
    SourceLines source;
    std::string bytes;
    // A positive length makes data the text itself; with zero or a negative length the same
    // pointer is a file path.
    if (length > 0) {
        if (!data) {
            ShowStatusMessage(kMsgNoSentenceRead);
            source.status = 0;
            return source;
        }
        bytes.assign(data, static_cast<size_t>(length));
    } else {
        int32_t status = ReadImportFile(data, false, &bytes);
        // Only a failure to open gets its message here; other negative statuses pass to the caller
        // as they are.
        if (status == kErrOpen) ShowMessageId(kMsgFileOpenFailed);
        if (status < 0) {
            source.status = status;
            return source;
        }
        if (bytes.empty()) {
            ShowStatusMessage(kMsgNoSentenceRead);
            source.status = 0;
            return source;
        }
    }
    // The minimum keeps the test inside a text that is shorter than the 32767-byte block.
    const size_t checked = std::min(bytes.size(), kFirstBlock);
    if (!CheckFullWidthText(bytes.data(), static_cast<int>(checked))) {
        ShowMessageId(kMsgNonTextRefused);
        source.status = kErrBadArgument;
        return source;
    }
    if (length > 0) {
        std::string line;
        int state = 0;
        // p points into bytes, and state carries over from call to call, so neither bytes nor
        // state may be changed before a null pointer ends the loop.
        const char* p = bytes.c_str();
        while ((p = GetLineFromMemory(&line, p, bytes.size(), &state)) != nullptr) {
            source.lines.push_back(line);
        }
    } else {
        TextModeLines lines(bytes);
        std::string line;
        while (lines.Next(&line)) source.lines.push_back(line);
    }
    return source;
}

// The number at the fifth and sixth characters of a header line, read as atoi reads it.
int HeaderNumber(const std::string& line) {
    // substr throws when the line has fewer than four characters, so the caller checks for six
    // first. In "#abc07" the two characters are "07", which gives 7; without a leading digit atoi
    // gives 0.
    std::string digits = line.substr(4, 2);
    return std::atoi(digits.c_str());
}

// A text shorter than the prefix compares unequal, so callers need no length check first, even for
// an empty line.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// One sentence read from the lines, by text kind.
struct SentenceTexts {
    std::string japanese;
    std::string english;
    std::string output;
    uint16_t flags = 0;

    // Returns a reference, so the same call fills a side and reads it. A kind that is neither
    // Japanese nor English lands in output.
    std::string& Slot(int16_t kind) {
        return kind == kKindJapanese ? japanese : kind == kKindEnglish ? english : output;
    }
};

// Kinds the lines of an alternating group hold, in order.
std::vector<int16_t> AlternatingKinds(int16_t kind, int16_t direction) {
    // The three named codes fix the sides whatever the direction is; with other codes the
    // direction picks the two sides.
    switch (kind) {
        case ClipboardExchange::kCodeJapaneseEnglish:
            return {kKindJapanese, kKindEnglish};
        case ClipboardExchange::kCodeEnglishOutput:
            return {kKindEnglish, kKindOutput};
        case ClipboardExchange::kCodeAllSides:
            return {kKindJapanese, kKindEnglish, kKindOutput};
        default:
            return direction == kDirectionEJ ? std::vector<int16_t>{kKindEnglish, kKindOutput}
                                             : std::vector<int16_t>{kKindJapanese, kKindEnglish};
    }
}

// The kinds of the lines of a record, by direction.
std::vector<int16_t> RecordKinds(int16_t direction) {
    // This order is the layout of a record, shared by ImportBilingualText and SaveBilingualText.
    // Changing it for a direction changes what the lines below a "--" line mean, and records saved
    // before would be read into the wrong sides.
    switch (direction) {
        case kDirectionEJ:
            return {kKindEnglish, kKindOutput};
        case kDirectionJE:
            return {kKindJapanese, kKindEnglish};
        default:
            return {kKindJapanese, kKindEnglish, kKindOutput};
    }
}

// Removes the prefix once at most; a text that starts otherwise stays as it is.
void DropPrefix(std::string& text, const char* prefix) {
    if (StartsWith(text, prefix)) text.erase(0, std::strlen(prefix));
}

// A sentence's text as one line of a record: its own line breaks would start new lines.
std::string AsRecordLine(const char* text) {
    // A null text becomes an empty line, not a missing one, which keeps the number of lines in the
    // record right. Each break byte is replaced on its own, so "a\r\nb" becomes "a", two spaces
    // and "b".
    std::string line = text ? text : "";
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

// A remaining count below zero is shown as 0.
void ShowProgress(unsigned id, int32_t done, int32_t left) {
    ShowStatusMessage(id, done, left < 0 ? 0 : left);
}

}  // namespace

// Common start of both line imports. It raises a position below 1 to 0, clears the selection,
// removes a lone empty entry and reads the lines. Only a result of 1 lets the caller go on; 0 and
// negative results are handed straight back.
int32_t DocumentImporter::StartLineImport(int32_t length, const char* data, int32_t* position,
                                          std::vector<std::string>* lines) {
    EnsureImportMessageTexts();
    if (*position < 1) {
        if (length <= 0) SetKind(kImportPlain);  // a pasted block leaves the kind as it was
        *position = 0;
    }
    if (DocumentEditor* editor = Editor()) editor->ClearSelection(1);
    DeleteLoneEmptyEntry();
    // This concerns file paths only. A positive length with a null block passes on to
    // ReadSourceLines, which treats it as nothing to read.
    if (length <= 0 && (!data || !*data)) {
        ShowMessageId(kMsgFileOpenFailed);
        return kErrOpen;
    }
    SourceLines source = ReadSourceLines(length, data);
    *lines = std::move(source.lines);
    return source.status;
}

// A form of 2 forces alternating lines; otherwise the first line decides the shape. A form of 1
// marks each pair or record that has a translation as literal, and 0 turns on the tag prefix
// handling of records. A kind of -1 lets a "#" header switch the direction; for alternating lines
// kind also chooses the sides. Returns the inserter's count, 0 when the text is turned down, or a
// negative code.
int32_t DocumentImporter::ImportBilingualText(int32_t length, const char* data, int32_t position,
                                              int16_t form, int16_t addressingMode,
                                              int16_t kind) {
    if (!document_) return kErrBadArgument;
    BilingualDocument& doc = *document_;
    DocumentEditor* editor = Editor();
    // StartLineImport may change position, and the caret at the end is placed from the value the
    // caller passed.
    const int32_t callerPosition = position;
    const bool insertion = position >= 1;
    if (length <= 0) SetName("");
    std::vector<std::string> lines;
    int32_t status = StartLineImport(length, data, &position, &lines);
    if (status <= 0) return status;

    // A file names its direction on a "#" header line; the program switches to it before
    // anything is read. Other files (a record file the program saved) keep the current one.
    bool clearOutput = false;
    if (kind == -1) {
        size_t characters = 0;
        for (const std::string& line : lines) {
            // Each line counts one more for its break. Lines "ab" and "cd" give 3 + 3 = 6 and
            // pass; a lone "abcd" gives 5 and ends the import with nothing inserted.
            characters += line.size() + 1;
            if (characters >= 6) break;
        }
        if (characters < 6) return 0;
        if (!lines.empty() && StartsWith(lines[0], "#") && lines[0].size() >= 6) {
            int number = HeaderNumber(lines[0]);
            // A 7 is read as 1. After that only 0, 1 and 2 are accepted as directions; another
            // number ends the import before the direction or the entries are touched.
            if (number == 7) number = 1;
            if (number < 0 || number > 2) return 0;
            const int16_t before = doc.direction();
            host_->SwitchDirection(doc, static_cast<int16_t>(number));
            // True only when the header moves the document into kDirectionJEJ from another
            // direction; the output text of each sentence is then dropped at insertion. The old
            // direction has to be saved ahead of the switch for this comparison.
            clearOutput = number == kDirectionJEJ && before != kDirectionJEJ;
        }
    }
    DeleteLoneEmptyEntry();
    // Must be read after the possible switch above, because the sides, the record layout and the
    // caret all follow from it.
    const int16_t direction = doc.direction();

    enum class Form { kPairs, kRecords, kAlternating };
    Form shape;
    size_t first = 0;
    if (form == 2) {
        shape = Form::kAlternating;
    } else if (!lines.empty() && StartsWith(lines[0], "#")) {
        shape = Form::kPairs;
        // The header carries no text, so the pairs start at the second line.
        first = 1;
    } else if (!lines.empty() && StartsWith(lines[0], "-")) {
        shape = Form::kRecords;
    } else {
        // Neither mark is present, so the user decides. An answer other than Yes ends the import
        // with 0.
        if (AskYesNo(kMsgUnknownBilingualForm) != kAnswerYes) {
            ShowInfoMessage(kMsgFileReadCancelled);
            return 0;
        }
        shape = Form::kAlternating;
    }

    const int16_t sourceKind = direction == kDirectionEJ ? kKindEnglish : kKindJapanese;
    const int16_t translationKind = direction == kDirectionEJ ? kKindOutput : kKindEnglish;

    // Redraw stays off until the caret is set at the end. A return added in between would leave
    // the editor suspended.
    if (editor) editor->SuspendRedraw(true);
    // The inserter works with entry numbers. In addressing mode 1 the caller's position counts
    // sentences, so it is converted first; a position of 0 is passed as it is.
    EntryInserter entries(doc,
                          insertion && addressingMode == 1 ? doc.EntryOfSentence(position) : position);
    {
        ScopedWaitCursor wait(*host_);
        // Serves only to turn lines left into sentences left for the progress message: 30 lines at
        // 3 a record show 10. Groups of another size make the figure approximate, but the
        // insertion does not depend on it.
        const size_t groupLines = shape == Form::kPairs ? 2 : shape == Form::kRecords ? 3 : 2;
        // Puts a line break in front of each sentence. When either call fails, the false result
        // ends the reading loop; what was inserted before is kept, and ReportLineImport asks the
        // inserter for the reason.
        auto insert = [&](SentenceTexts& s, size_t linesLeft) {
            if (clearOutput) s.output.clear();
            if (!entries.InsertBreak(kLineBreak) ||
                !entries.Insert(s.japanese.c_str(), s.english.c_str(), s.output.c_str(), s.flags, 0,
                                s.Slot(sourceKind).c_str())) {
                return false;
            }
            if (entries.sentences() % kProgressEvery == 0) {
                ShowProgress(kMsgInsertingSentences, entries.sentences(),
                             static_cast<int32_t>(linesLeft / groupLines));
            }
            return true;
        };

        size_t i = first;
        // All three shapes draw from the one index i. The line is moved out, so it cannot be read
        // again, while lines.size() stays unchanged for the progress figure.
        auto next = [&](std::string* line) {
            if (i >= lines.size()) return false;
            *line = std::move(lines[i++]);
            return true;
        };
        // A marker line "#L" or "#R" of the pair form stands for the line after it.
        auto nextPairLine = [&](std::string* line) {
            // After the header, "#L", "A", "#R", "B" gives the pair A and B, and so do the bare
            // lines "A", "B". A marker on the last line yields false, as no line follows it.
            if (!next(line)) return false;
            if (StartsWith(*line, "#L") || StartsWith(*line, "#R")) return next(line);
            return true;
        };
        std::string line;
        switch (shape) {
            case Form::kPairs:
                while (nextPairLine(&line)) {
                    SentenceTexts s;
                    s.Slot(sourceKind) = line;
                    // An odd line at the end is still inserted, with an empty translation.
                    if (nextPairLine(&line)) s.Slot(translationKind) = line;
                    if (form == 1 && !s.Slot(translationKind).empty()) s.flags = kEntryLiteral;
                    if (!insert(s, lines.size() - i)) break;
                }
                break;
            case Form::kRecords: {
                const std::vector<int16_t> kinds = RecordKinds(direction);
                while (next(&line)) {
                    // This also passes over surplus lines: when a three-line record is read in a
                    // two-line direction, its third line ends up here, and is skipped unless it
                    // starts with "--".
                    if (!StartsWith(line, "--")) continue;  // outside a record
                    SentenceTexts s;
                    // The size test comes first because line[2] and line[3] are read next. A bare
                    // "--" or "--/H" sets no flag.
                    if (line.size() >= 4 && line[2] == '/' && (line[3] == 'M' || line[3] == 'm'))
                        s.flags = kEntryMachineTranslation;
                    size_t read = 0;
                    for (int16_t k : kinds) {
                        // Leaves only the inner loop, so a text that ends within a record still
                        // gives a sentence with the lines it had.
                        if (!next(&line)) break;
                        s.Slot(k) = line;
                        ++read;
                    }
                    // A "--" line at the very end has no texts below it and inserts nothing.
                    if (read == 0) break;
                    if (form == 1 && !s.Slot(translationKind).empty()) s.flags |= kEntryLiteral;
                    if (form == 0) {
                        if (!s.japanese.empty() && !s.english.empty() && !s.output.empty())
                            s.flags |= kEntryLiteral;
                        // The prefixes go before the brackets are counted, so their own brackets
                        // do not enter the count. The english text loses one prefix at most:
                        // "<$T=><$T>x" becomes "<$T>x".
                        DropPrefix(s.japanese, "<$T=>");
                        if (StartsWith(s.english, "<$T=>")) {
                            DropPrefix(s.english, "<$T=>");
                        } else {
                            DropPrefix(s.english, "<$T>");
                        }
                        // Only when both texts count exactly 2 does this step leave the literal
                        // flag unset.
                        if (!(CountTagBrackets(s.japanese.c_str()) == 2 &&
                              CountTagBrackets(s.english.c_str()) == 2)) {
                            s.flags |= kEntryLiteral;
                        }
                    }
                    if (!insert(s, lines.size() - i)) break;
                }
                break;
            }
            case Form::kAlternating: {
                const std::vector<int16_t> kinds = AlternatingKinds(kind, direction);
                while (i < lines.size()) {
                    SentenceTexts s;
                    // Empty lines take their place in the group like others; skipping one would
                    // move the lines after it to the wrong sides. The last group may be short, and
                    // its missing sides stay empty.
                    for (int16_t k : kinds) {
                        if (!next(&line)) break;
                        s.Slot(k) = line;
                    }
                    // Source text alone does not make a sentence literal. In kDirectionEJ the
                    // output must be filled; in other directions English or output is enough.
                    const bool translated = direction == kDirectionEJ
                                                ? !s.output.empty()
                                                : !s.english.empty() || !s.output.empty();
                    if (translated) s.flags = kEntryLiteral;
                    if (!insert(s, lines.size() - i)) break;
                }
                break;
            }
        }
    }
    if (editor) {
        const bool englishSide =
            direction == kDirectionEJ ||
            (shape == Form::kAlternating && kind == ClipboardExchange::kCodeEnglishOutput);
        // The caret goes one past the caller's position, counted in the caller's addressing mode:
        // 5 gives 6, and 0 or less gives 1.
        editor->SetCaret(std::max(callerPosition, 0) + 1, 0, 0, englishSide ? 1 : 0,
                         addressingMode, 0);
        editor->SuspendRedraw(false);
    }
    ReportLineImport(entries);
    return entries.Count(addressingMode);
}

// A failure after some sentences shows the count and then the reason. With no sentence inserted,
// only the sentence limit gets a message of its own, before the status says that nothing was read.
void DocumentImporter::ReportLineImport(const EntryInserter& entries) {
    const int32_t failure = entries.failure();
    if (entries.sentences() > 0) {
        ShowStatusMessage(kMsgSentencesRead, entries.sentences());
        if (failure != 0)
            ShowMessageId(failure == kErrSentenceLimit ? kMsgSentenceLimit : kMsgInsertFailed);
        return;
    }
    if (failure == kErrSentenceLimit) ShowMessageId(kMsgSentenceLimit);
    ShowStatusMessage(kMsgNoSentenceRead);
}

// Makes one sentence of each line, with text on a single side and the other two empty. A side that
// is neither Japanese nor output is taken as English. Position, caret and result work as in
// ImportBilingualText.
int32_t DocumentImporter::ImportSideText(int32_t length, const char* data, int32_t position,
                                         int16_t side, int16_t addressingMode) {
    if (!document_) return kErrBadArgument;
    BilingualDocument& doc = *document_;
    DocumentEditor* editor = Editor();
    const int32_t callerPosition = position;
    const bool insertion = position >= 1;
    if (length <= 0) SetName(PathExtension(data).c_str());
    std::vector<std::string> lines;
    int32_t status = StartLineImport(length, data, &position, &lines);
    if (status <= 0) return status;

    const int16_t direction = doc.direction();
    int16_t kind = kKindEnglish;
    // The half-locked flag is meant for English text in kDirectionJEJ alone, so the Japanese
    // branch clears it and the output branch replaces it.
    uint16_t flags = direction == kDirectionJEJ ? kFlagHalfLocked : 0;
    if (side == kKindJapanese) {
        kind = kKindJapanese;
        flags = 0;
    } else if (side == kKindOutput) {
        kind = kKindOutput;
        flags = kEntryLiteral;
    }
    if (editor) editor->SuspendRedraw(true);
    EntryInserter entries(doc,
                          insertion && addressingMode == 1 ? doc.EntryOfSentence(position) : position);
    {
        ScopedWaitCursor wait(*host_);
        const size_t total = lines.size();
        for (size_t i = 0; i < total; ++i) {
            const std::string& line = lines[i];
            const char* texts[3] = {"", "", ""};
            // The index follows the argument order of Insert: japanese, english, output. The
            // pointer refers to the line in the vector, which must stay unchanged during the loop.
            texts[kind == kKindJapanese ? 0 : kind == kKindEnglish ? 1 : 2] = line.c_str();
            if (!entries.InsertBreak(kLineBreak) ||
                !entries.Insert(texts[0], texts[1], texts[2], flags, 0, nullptr)) {
                break;
            }
            if (entries.sentences() % kProgressEvery == 0) {
                ShowProgress(kMsgInsertingSentences, entries.sentences(),
                             static_cast<int32_t>(total - i - 1));
            }
        }
    }
    if (editor) {
        editor->SetCaret(std::max(callerPosition, 0) + 1, 0, 0, direction == kDirectionEJ ? 1 : 0,
                         addressingMode, 0);
        editor->SuspendRedraw(false);
    }
    ReportLineImport(entries);
    return entries.Count(addressingMode);
}

// Joins the texts of entries first to last without adding line breaks. A first below 1 becomes 1,
// and a negative or too large last becomes the entry count; a range that is then empty still
// writes an empty file.
int32_t DocumentImporter::SaveText(const char* path, int16_t side, int32_t first, int32_t last) {
    EnsureImportMessageTexts();
    if (!document_) return kErrBadArgument;
    BilingualDocument& doc = *document_;
    const int32_t count = doc.GetEntryCount();
    if (first < 1) first = 1;
    if (last < 0 || last > count) last = count;
    std::string out;
    {
        ScopedWaitCursor wait(*host_);
        char previous = 0;
        for (int32_t entry = first; entry <= last; ++entry) {
            // With the high bit set, side names no fixed side, and the default side is looked up
            // for each entry, so one file can mix sides.
            const int16_t kind = (static_cast<uint16_t>(side) & 0x8000)
                                     ? doc.GetDefaultSide(entry, 0)
                                     : side;
            const char* text = doc.GetText(entry, kind, 0);
            if (text) {
                // Entries are joined directly, so a gap is added after sentence marks: "A." and
                // "B" give "A.", two spaces and "B". Nothing is added before the first text, or
                // when the text starts with a blank.
                if (side == kKindJapanese && *text && !IsBlankChar(static_cast<unsigned char>(*text))) {
                    if (previous == '!' || previous == '.' || previous == '?') {
                        out += "  ";
                    } else if (previous == ':' || previous == ';') {
                        out += ' ';
                    }
                }
                AppendTextMode(&out, text);
                // An empty text leaves the earlier mark in force. The last byte is enough for the
                // test, because second bytes in Shift JIS start at 0x40, above all five marks.
                if (*text) previous = text[std::strlen(text) - 1];
            }
            const int32_t done = entry - first + 1;
            if (done % kProgressEvery == 0) ShowProgress(kMsgWritingSentences, done, last - entry);
        }
    }
    return WriteTextFile(path, out, kErrOpen, -1);
}

// Shared end of both writers. Each passes the codes it wants returned for a file that could not be
// created and for one that could not be written; success gives 0.
int32_t DocumentImporter::WriteTextFile(const char* path, const std::string& bytes,
                                        int32_t createFailure, int32_t writeFailure) {
    if (!path || !*path) {
        ShowMessageId(kMsgFileOpenFailed);
        return createFailure;
    }
    platform::AtomicWriteResult written =
        platform::WriteFileAtomically(platform::SjisToNativePath(path), bytes);
    if (!written.created) {
        ShowMessageId(kMsgFileOpenFailed);
        return createFailure;
    }
    if (!written.ok()) {
        ShowMessageId(kMsgWriteFailed, path);
        return writeFailure;
    }
    ShowStatusMessage(kMsgBilingualTextSaved);
    return 0;
}

// Writes sentences first to last as records. Unlike SaveText it counts in sentences, not entries,
// which is the addressing mode 1 in its calls. The direction argument, not the document's own
// direction, decides which sides are written.
int32_t DocumentImporter::SaveBilingualText(int16_t direction, const char* path, int32_t first,
                                            int32_t last) {
    EnsureImportMessageTexts();
    if (!document_ || !Editor()) return kErrBadArgument;
    BilingualDocument& doc = *document_;
    const int32_t count = doc.GetSentenceCount();
    if (first < 1) first = 1;
    if (last < 0 || last > count) last = count;
    const std::vector<int16_t> kinds = RecordKinds(direction == 0   ? kDirectionEJ
                                                   : direction == 1 ? kDirectionJE
                                                                    : kDirectionJEJ);
    std::string out;
    {
        ScopedWaitCursor wait(*host_);
        for (int32_t sentence = first; sentence <= last; ++sentence) {
            // Status 1 is written as "/M", which the import reads back as machine translation;
            // every other status becomes "/H". This line bypasses AppendTextMode, so it spells out
            // its CR LF.
            const int32_t status = (doc.GetSentenceFlags(sentence, 1) & kFlagStatusMask) >> 8;
            out += status == 1 ? "--/M\r\n" : "--/H\r\n";
            for (int16_t kind : kinds) {
                AppendTextMode(&out, AsRecordLine(doc.GetText(sentence, kind, 1)) + "\n");
            }
            const int32_t done = sentence - first + 1;
            if (done % kProgressEvery == 0) ShowProgress(kMsgWritingSentences, done, last - sentence);
        }
    }
    return WriteTextFile(path, out, kErrBadArgument, kErrBadArgument);
}

}  // namespace tq::imports
