// Plain text: a file or memory block cut into sentences and inserted into the document.
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/import/document_importer.h"
#include "tq/import/entry_inserter.h"
#include "tq/import/import_messages.h"
#include "tq/import/segment_text.h"
#include "tq/import/text_file_source.h"

namespace tq::imports {
namespace {

constexpr int32_t kLargeDocument = 2000;
constexpr int32_t kProgressEvery = 10;

// A tab, a line break or a fourth space makes this false, so InsertSegments keeps such a gap as an
// entry.
bool IsShortSpaceGap(std::string_view gap) {
    return !gap.empty() && gap.size() <= 3 && gap.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// Returns 1 with the text in out, 0 when too much of it is not text, kReadDeclined, or the
// negative status of ReadImportFile unchanged. Both callers tell these apart to decide which
// results still need a report.
int32_t DocumentImporter::ReadTextFile(const char* path, bool countBytes, std::string* out) {
    const bool singleByte = EnglishSource() && IsJapaneseDisabled();
    std::string raw;
    int32_t status = ReadImportFile(path, singleByte, &raw);
    if (status < 0) return status;
    BlockReadOptions options;
    options.checkText = !singleByte;
    options.latin = singleByte;
    options.countBytes = countBytes;
    switch (ReadTextBlocks(raw, path, options, out)) {
        case BlockReadResult::kRead:
            return 1;
        case BlockReadResult::kDeclined:
            return kReadDeclined;
        case BlockReadResult::kTooMuchNonText:
            return 0;
    }
    return 0;
}

struct DocumentImporter::TextInsert {
    bool pasted = false;
    int16_t caretSide = 0;
    bool claims = false;
};

// Walks the segments in text order, with consumed marking the end of what has been handled. Text
// between segments becomes break entries, and text behind the last one a trailing entry. Returns
// kErrSentenceLimit when an insert was refused with that code, otherwise 0.
int32_t DocumentImporter::InsertSegments(std::string_view text,
                                         const textscan::SegmentReader& segmenter,
                                         const TextInsert& insert, EntryInserter& entries) {
    const int16_t direction = document_->direction();
    const bool english = EnglishSource();
    // The sentence goes to the English side for direction EJ, and for JEJ only in a paste with the
    // caret on side 1; otherwise it goes to the Japanese side.
    const bool englishSlot = direction == kDirectionEJ ||
                             (insert.pasted && direction == kDirectionJEJ && insert.caretSide == 1);
    const bool halfLock = insert.pasted && direction == kDirectionJEJ && insert.caretSide == 1;
    const int32_t count = segmenter.SegmentCount();

    size_t consumed = 0;
    bool previousEndsSentence = false;
    bool claimsSeen = false;
    for (int32_t i = 0; i < count; ++i) {
        const textscan::SegmentRecord* segment = segmenter.GetSegment(i);
        const size_t start = segment->Offset();
        const size_t length = segment->Length();
        // Segments must ascend without overlap and stay within the text. The first test also keeps
        // the unsigned start - consumed from wrapping around.
        if (start < consumed || start + length > text.size()) break;
        if (start > consumed) {
            std::string gap(text.substr(consumed, start - consumed));
            // In English text, one to three spaces after a finished sentence are dropped. If "One.
            // Two." has segments at offsets 0 and 5, each 4 long, the gap is the single space at
            // 4; four spaces would become a break entry. Spaces before the first segment are kept,
            // since previousEndsSentence starts false.
            if (!(english && previousEndsSentence && IsShortSpaceGap(gap)) &&
                !entries.InsertBreak(gap.c_str(), gap.c_str())) {
                break;
            }
        }
        std::string sentence(text.substr(start, length));
        consumed = start + length;

        int16_t hint = 0;
        // Once a heading is found, claimsSeen stays set and later sentences get the claim hint
        // too, unless the title or bullet tests below replace it; bullet is tested last and wins.
        if (insert.claims && (claimsSeen || IsClaimHeading(sentence.c_str()))) {
            claimsSeen = true;
            hint = kHintClaim;
        }
        if (segment->flags & kSegmentTitle) hint = kHintTitle;
        if (segment->flags & kSegmentBullet) hint = kHintBullet;

        uint16_t flags = 0;
        const bool literal = UnescapeSegment(&sentence, segment->flags & kSegmentEscaped) == 1;
        // These pointers are taken after UnescapeSegment because it can change the string;
        // sentence must stay unmodified until Insert returns.
        const char* t0 = englishSlot ? "" : sentence.c_str();
        const char* t1 = englishSlot ? sentence.c_str() : "";
        const char* t12 = "";
        if (literal) {
            flags = kEntryLiteral;
            t12 = sentence.c_str();
            if (direction != kDirectionEJ) t1 = sentence.c_str();
        } else if (IsBlankText(sentence)) {
            flags = kFlagNotTarget;
        }
        // Assigned, not combined: in a half-locked paste this replaces the literal or not-target
        // flag chosen above.
        if (halfLock) flags = kFlagHalfLocked;
        const int32_t before = entries.sentences();
        if (!entries.Insert(t0, t1, t12, flags, hint, sentence.c_str())) {
            if (entries.failure() == kErrSentenceLimit) return entries.failure();
            break;
        }
        // Blank entries leave the sentence count alone, so without the comparison a blank right
        // after the tenth sentence would show the message again.
        if (entries.sentences() != before && entries.sentences() % kProgressEvery == 0) {
            ShowStatusMessage(kMsgInsertingSentences, i + 1, count - i - 1);
        }
        previousEndsSentence = EndsWithSentencePunctuation(sentence);
    }
    if (consumed < text.size()) {
        std::string rest(text.substr(consumed));
        entries.Insert(rest.c_str(), rest.c_str(), rest.c_str(), kEntryTrailing, 0, rest.c_str());
        if (entries.failure() == kErrSentenceLimit) return entries.failure();
    }
    return 0;
}

// A positive length means data is the text itself; otherwise data is a path. A position of 1 or
// more inserts behind that entry or sentence, a lower one goes to the front. Returns the count
// inserted, 0 when no text was read or the user declined, or an error code.
int32_t DocumentImporter::ImportText(int32_t length, const char* data, int32_t position,
                                     int16_t addressingMode, int16_t claimsFlag) {
    EnsureImportMessageTexts();
    if (!document_) return kErrBadArgument;
    BilingualDocument& doc = *document_;
    DocumentEditor* editor = Editor();
    ShowStatusText("");
    TextInsert insert;
    insert.pasted = length > 0;
    insert.caretSide = editor ? editor->GetCaretSide() : 0;
    insert.claims = claimsFlag != 0;
    const bool insertion = position >= 1;
    if (!insertion) {
        // A file loaded as the document sets what kind of text it is; a block pasted at its
        // front leaves that as it was.
        if (!insert.pasted) SetKind(claimsFlag ? kImportClaims : kImportPlain);
        position = 0;
    }
    if (editor) editor->ClearSelection(1);

    // The view in text does not own its bytes, so fileText is declared out here to outlive the
    // branch that fills it.
    std::string fileText;
    std::string_view text;
    if (insert.pasted) {
        if (!data) {
            ReportTextResult(0, 0, insertion, kMsgTextReadFailed);
            return 0;
        }
        text = std::string_view(data, static_cast<size_t>(length));
    } else {
        SetName(claimsFlag ? ".txt" : PathExtension(data).c_str());
        int32_t status = ReadTextFile(data, true, &fileText);
        if (status <= 0) {
            // A refused or unconvertible file was reported while it was read.
            if (status == kErrOpen) ReportTextResult(status, 0, insertion, kMsgTextReadFailed);
            if (status < 0 && status != kReadDeclined) return status;
            ReportTextResult(0, 0, insertion, kMsgTextReadFailed);
            return 0;
        }
        text = fileText;
    }

    ShowStatusMessage(kMsgAnalysingText);
    std::unique_ptr<textscan::SegmentReader> segmenter;
    {
        ScopedWaitCursor wait(*host_);
        segmenter = MakeSegmenter();
        segmenter->Segment(text.data(), static_cast<uint32_t>(text.size()), true);
    }
    const int32_t segments = segmenter->SegmentCount();
    if (insertion) {
        // Asked before anything is inserted, and only when both counts exceed 2000: 2500 sentences
        // and 2400 segments ask, 2000 and 2400 do not.
        if (doc.GetSentenceCount() > kLargeDocument && segments > kLargeDocument &&
            AskYesNo(kMsgLongInsertion, doc.GetSentenceCount(), segments) != kAnswerYes) {
            return 0;
        }
    } else {
        DeleteLoneEmptyEntry();
    }

    if (editor) editor->SuspendRedraw(true);
    int32_t result = 0;
    // With addressing mode 1, position counts sentences and must be turned into an entry number,
    // because the inserter works in entries.
    EntryInserter entries(doc,
                          insertion && addressingMode == 1 ? doc.EntryOfSentence(position) : position);
    {
        ScopedWaitCursor wait(*host_);
        result = InsertSegments(text, *segmenter, insert, entries);
        // A file loaded as the document is the document as saved; text inserted into a
        // document (a paste) is a change to it.
        if (result != kErrSentenceLimit && !insertion && !insert.pasted) doc.ClearModified();
    }
    // InsertSegments hands its failures back as a result, so redraw is resumed on that path too. A
    // return added since the suspension would have to resume it as well.
    if (editor) editor->SuspendRedraw(false);
    ReportTextResult(result, entries.sentences(), insertion, kMsgTextReadFailed);
    // Reaching the sentence limit still answers the count, because the entries inserted up to then
    // stay in the document.
    return result < 0 && result != kErrSentenceLimit ? result : entries.Count(addressingMode);
}

// Writes each normalized segment on its own line, leaving out the text between segments, and
// returns the number of segments written. The output is collected in memory and saved in one step
// at the end.
int32_t DocumentImporter::SegmentTextFile(const char* inputPath, const char* outputPath) {
    EnsureImportMessageTexts();
    if (!document_) return kErrBadArgument;
    std::string text;
    int32_t status = ReadTextFile(inputPath, true, &text);
    if (status == kErrOpen) {
        ReportTextResult(status, 0, false, kMsgTextReadFailed);
        return status;
    }
    if (status < 0 && status != kReadDeclined) return status;
    if (status <= 0) return 0;

    std::unique_ptr<textscan::SegmentReader> segmenter = MakeSegmenter();
    segmenter->Segment(text.data(), static_cast<uint32_t>(text.size()), true);
    const bool english = EnglishSource();
    std::string out;
    std::string line;
    size_t consumed = 0;
    int32_t written = 0;
    for (int32_t i = 0; i < segmenter->SegmentCount(); ++i) {
        const textscan::SegmentRecord* segment = segmenter->GetSegment(i);
        if (segment->Offset() < consumed || segment->Offset() + segment->Length() > text.size())
            break;
        NormalizeSegmentText(std::string_view(text).substr(segment->Offset(), segment->Length()),
                             &line, english);
        AppendTextMode(&out, line + "\n");
        consumed = segment->Offset() + segment->Length();
        ++written;
    }
    // Leftover text gets a line only if something remains after normalizing, and it is not part of
    // the returned count.
    if (consumed < text.size() &&
        NormalizeSegmentText(std::string_view(text).substr(consumed), &line, english) > 0) {
        AppendTextMode(&out, line + "\n");
    }
    const bool saved = outputPath && *outputPath &&
                       platform::WriteFileAtomically(platform::SjisToNativePath(outputPath), out).ok();
    if (!saved) {
        ReportTextResult(kErrOpen, 0, false, kMsgTextReadFailed);
        return kErrOpen;
    }
    return written;
}

}  // namespace tq::imports
