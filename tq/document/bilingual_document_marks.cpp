// Phrase marks, alignment spans and the analysis records of the sentences.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"

namespace tq {

// Sorts a side's marks by the low byte of each entry's type word: 1 when some type is below 16, 2
// when some is 16 or above, 3 for both, so types 0x01 and 0x21 together give 3. A missing array or
// a count of zero or less gives 0.
int16_t BilingualDocument::GetAlignmentKind(int32_t position, int16_t kind, int16_t mode) {
    const int16_t* array = View(position, kind, mode).alignment;
    if (array == nullptr || array[0] <= 0) return 0;
    bool marks = false;
    bool tags = false;
    for (int i = 0; i < array[0] && i < kMaxAlignmentEntries; ++i) {
        ((array[1 + 5 * i] & 0xFF) >= 16 ? tags : marks) = true;
    }
    return static_cast<int16_t>((marks ? 1 : 0) | (tags ? 2 : 0));
}

// Rewrites the five-word byte entries as three-word character spans: colour slot, first character,
// last character, with the count in front. No size is passed, so the caller's array must have room
// for 1 + 3 * count words, with kMaxAlignmentEntries as the largest count.
int16_t BilingualDocument::GetAlignmentSpans(int32_t position, int16_t kind, int16_t mode,
                                             int16_t* spans, int16_t contextFlag) {
    SideView view = View(position, kind, mode);
    if (view.alignment == nullptr || spans == nullptr) return kErrBadArgument;
    int16_t count = std::min<int16_t>(view.alignment[0], kMaxAlignmentEntries);
    spans[0] = std::max<int16_t>(count, 0);
    // A zero contextFlag forces variant 1; otherwise the source language decides.
    // LoadAnalysisRecord passes jePass here, so a back-translation is read with variant 1.
    int variant = contextFlag ? (IsEnglishSourceContext() ? 1 : 0) : 1;
    for (int i = 0; i < count; ++i) {
        const int16_t* e = view.alignment + 1 + 5 * i;
        int16_t* t = spans + 1 + 3 * i;
        t[0] = MarkTypeToColourSlot(static_cast<uint16_t>(e[0]), variant);
        t[1] = static_cast<int16_t>(ByteToChar(view, e[1]));
        t[2] = static_cast<int16_t>(ByteToChar(view, e[2]));
        // When the low byte of the type is 0x10 to 0x1F, an end byte at or past e[4] moves the
        // character end back by one. With e[2] = 9 and e[4] = 7, a converted end of 9 is reported
        // as 8. An end of 0 stays, so it cannot turn negative.
        if ((e[0] & 0xF0) == 0x10 && e[2] >= e[4] && t[2] > 0) --t[2];
    }
    return 0;
}

// Collects the marks that cover character n, in array order, and returns how many there are. Both
// ends of a mark count as inside and marks may overlap, so each output array needs room for
// kMaxAlignmentEntries values; either may be null. The numbers are 1-based.
int16_t BilingualDocument::GetMarksAt(int32_t position, int32_t n, int16_t kind, int16_t mode,
                                      int16_t* slots, int16_t* numbers) {
    SideView view = View(position, kind, mode);
    if (view.alignment == nullptr) return 0;
    int32_t byte = CharToByte(view, n, kAdjustNone);
    // A half-locked sentence uses variant 1 whatever the source language. SetMarkTypeAt follows
    // the same rule, so a slot read here is turned back into a type with the same variant.
    int variant = (GetSentenceFlags(position, mode) & kFlagHalfLocked) ? 1
                  : IsEnglishSourceContext()                           ? 1
                                                                       : 0;
    int16_t found = 0;
    for (int i = 0; i < view.alignment[0] && i < kMaxAlignmentEntries; ++i) {
        const int16_t* e = view.alignment + 1 + 5 * i;
        if (e[1] > byte || byte > e[2]) continue;
        if (slots) slots[found] = MarkTypeToColourSlot(static_cast<uint16_t>(e[0]), variant);
        if (numbers) numbers[found] = static_cast<int16_t>(i + 1);
        ++found;
    }
    return found;
}

// Returns 0 when the offset lies in a mark of type 0x20 to 0x2F, ends included, and 1 otherwise.
// With mode 1 the offset comes in as a character offset and stays as it is; with another mode it
// comes in as a byte offset and is replaced by the character offset.
int16_t BilingualDocument::IsOutsideInnerTagMarks(int32_t position, int32_t* offset, int16_t kind,
                                                  int16_t mode) {
    if (offset == nullptr) return kErrBadArgument;
    SideView view = View(position, kind, mode);
    int32_t byte;
    if (mode == 1) {
        byte = CharToByte(view, *offset, kAdjustNone);
    } else {
        byte = *offset;
        *offset = ByteToChar(view, byte);
    }
    // Below 2 no type reaches 16, so none can be in the 0x20 group. This return also covers a null
    // array, which the loop would read through.
    if (GetAlignmentKind(position, kind, mode) < 2) return 1;
    for (int i = 0; i < view.alignment[0] && i < kMaxAlignmentEntries; ++i) {
        const int16_t* e = view.alignment + 1 + 5 * i;
        if ((e[0] & 0xF0) == 0x20 && e[1] <= byte && byte <= e[2]) return 0;
    }
    return 1;
}

// Settles the range on the stored text, loads the sentence into the edit buffer, then converts the
// range to bytes against the loaded copy and adds the mark there. In an English source context end
// is one past the phrase and, unless exact is set, both ends are widened to word boundaries; in
// other contexts end is the last character and the range is used as given.
int16_t BilingualDocument::AddPhraseMark(int32_t position, int32_t start, int32_t end, int16_t kind,
                                         int16_t mode, int16_t slot, int16_t exact,
                                         int16_t undoable, int16_t clearSelection) {
    kind = ResolveKind(position, kind, mode);
    const bool english = IsEnglishSourceContext();
    bool possessive = false;
    if (english) {
        // Looks at the byte where the selection stops, before the widening moves end. An
        // apostrophe there, or an s right behind one, means the selection ended inside a
        // possessive, and the trimming further down is then skipped.
        if (slot == 4 && end >= 2) {
            SideView view = View(position, kind, mode);
            int32_t byte = CharToByte(view, end, kAdjustBackward);
            if (view.valid() && byte < view.length) {
                unsigned char b = view.Byte(byte);
                possessive = b == 0x27 || (b == 's' && byte > 0 && view.Byte(byte - 1) == 0x27);
            }
        }
        if (!exact) {
            int16_t type = mode == 1 ? 1 : 3;
            start = FindWordBoundary(position, kind, start, 0x8000, type);
            end = FindNextWordBoundary(position, kind, end - 1, 0, type);
        }
        // Marks store an inclusive end, so 0 to 5 becomes 0 to 4. An exact empty selection gets an
        // end before its start and is refused below.
        --end;
    }
    if (end < start) {
        if (editor_) editor_->ShowStatusMessage(kMsgNoPhraseHere);
        return kErrBadArgument;
    }
    int16_t status = FlushEditBuffer(1);
    if (status >= 0) status = LoadForEdit(position, start, kind, mode, undoable, 1);
    if (status < 0) return status;
    SideView view = editBuffers_->SideOf(kind).View();
    int32_t first = CharToByte(view, start, kAdjustForward);
    int32_t last = CharToByte(view, end, kAdjustBackward);
    // For single-byte "dog's" with start 0 and end 5, last is 4, byte 3 is the apostrophe and byte
    // 4 the s, so last becomes 2 and the mark covers "dog".
    if (english && slot == 4 && last >= 2 && !possessive && last < view.length &&
        view.Byte(last - 1) == 0x27 && view.Byte(last) == 's') {
        last -= 2;  // the possessive stays outside the phrase
    }
    return editBuffers_->AddMark(ColourSlotToMarkType(slot, english ? 1 : 0),
                                 static_cast<int16_t>(first), static_cast<int16_t>(last), 0, 0, 0,
                                 clearSelection);
}

// Takes byte offsets and a ready mark type, without the conversions of AddPhraseMark. The mark
// stays in the edit buffer until a flush, which lets SplitSentence add several in a row to the
// sentence it has just filled.
int16_t BilingualDocument::AddMark(int32_t position, int16_t first, int16_t last, int16_t mode,
                                   int16_t type, int16_t undoable) {
    int16_t status = LoadForEdit(position, 0, 0, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->AddMark(type, first, last, -1, -1, 0, 1);
}

int16_t BilingualDocument::SetPhraseMarkRange(int32_t position, int16_t first, int16_t last,
                                              int16_t headEnd, int16_t tailStart, int16_t mode,
                                              int16_t type, int16_t undoable) {
    int16_t status = LoadForEdit(position, 0, 0, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->SetMarkRange(type, first, last, headEnd, tailStart);
}

int16_t BilingualDocument::SetMarkTypeAt(int32_t position, int32_t n, int16_t kind, int16_t mode,
                                         int16_t slot, int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, n, kind, mode, undoable, 1);
    if (status < 0) return status;
    int variant =
        (editBuffers_->flags() & kFlagHalfLocked) ? 1 : (IsEnglishSourceContext() ? 1 : 0);
    int32_t byte = CharToByte(editBuffers_->SideOf(kind).View(), n, kAdjustNone);
    return editBuffers_->SetMarkType(ColourSlotToMarkType(slot, variant), byte);
}

int16_t BilingualDocument::RemoveMarkAt(int32_t position, int32_t n, int16_t kind, int16_t mode,
                                        int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, n, kind, mode, undoable, 1);
    if (status < 0) return status;
    int32_t byte = CharToByte(editBuffers_->SideOf(kind).View(), n, kAdjustNone);
    return editBuffers_->RemoveMark(byte);
}

// Replaces the side's marks by the caller's array. The load comes first because the array is
// trimmed to the byte length of the loaded text, and the trimming works in place, hence the local
// copy.
int16_t BilingualDocument::SetAlignment(int32_t position, int16_t kind, int16_t mode,
                                        const int16_t* array, int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, 0, kind, mode, undoable, 1);
    if (status < 0) return status;
    int32_t words = array ? AlignmentArrayWords(array) : -1;
    if (words < 0) return kErrBadArgument;
    // The side keeps only entries inside its text: the edits trust their offsets.
    std::array<int16_t, kAlignmentWords> fitting{};
    std::copy(array, array + words, fitting.begin());
    DropAlignmentOutsideText(fitting.data(), editBuffers_->SideOf(kind).length);
    return editBuffers_->CopyAlignment(kind, fitting.data());
}

int16_t BilingualDocument::ClearAlignment(int32_t position, int16_t kind, int16_t mode,
                                          int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, 0, kind, mode, undoable, 1);
    if (status < 0) return status;
    editBuffers_->ClearAlignment(kind);
    return 0;
}

int16_t BilingualDocument::SetAlignmentFromSpans(int32_t position, int16_t mode,
                                                 const int16_t* spans, int16_t undoable,
                                                 int16_t jePass) {
    int16_t side = (direction_ != kDirectionEJ && jePass == 1) ? 0 : 1;
    int16_t status = LoadForEdit(position, 0, side, mode, undoable, jePass);
    if (status < 0) return status;
    return editBuffers_->SetAlignmentFromSpans(spans, jePass);
}

int16_t BilingualDocument::SetOutputAlignmentFromSpans(int32_t position, int16_t mode,
                                                       const int16_t* spans, int16_t undoable,
                                                       int16_t jePass) {
    int16_t side = (direction_ != kDirectionEJ && jePass == 1) ? 1 : 12;
    int16_t status = LoadForEdit(position, 0, side, mode, undoable, jePass);
    if (status < 0) return status;
    return editBuffers_->TransferMarks(spans, jePass);
}

int16_t BilingualDocument::PruneAlignment(int32_t position, int16_t mode, int16_t redraw,
                                          int16_t resetDefaultSide) {
    int16_t status = LoadForEdit(position, 0, 0, mode, 0, 1);
    if (status < 0) return status;
    int16_t result = editBuffers_->PruneAlignment(resetDefaultSide);
    if (redraw == 1 && editor_) editor_->RedrawSentence(position, 0, 0, 0, 1);
    return result;
}

// Drops empty marks from the buffer before the importer marks the tags; without an importer the
// result is 0. BreakMarkedSentenceIntoPieces runs this before each further cut when asked to
// re-mark, and stops cutting on a negative result.
int16_t BilingualDocument::ReimportSentenceMarkup(int32_t position, int16_t mode, int16_t jePass) {
    int16_t status = LoadForEdit(position, 0, 0, mode, 0, jePass);
    if (status < 0) return status;
    editBuffers_->DropEmptyMarks();
    return importer_ ? importer_->MarkSentenceTags(position, mode, 1) : 0;
}

// ---- Analysis records -----------------------------------------------------------------
// A primary translation is stored with jePass 1 and a back-translation with jePass 0.
// The record goes to the English-to-Japanese file for every English-to-Japanese pass
// (the EJ direction, or a back-translation) and to the other file otherwise; the index
// slot follows jePass.

namespace {

// In JEJ the primary pass reads Japanese and the back-translation reads English, while EJ reads
// English either way. OutputKindOf tests the same condition, and the two must stay in step to name
// a matching pair of sides.
int16_t SourceKindOf(int16_t direction, int16_t jePass) {
    return (direction != kDirectionEJ && jePass == 1) ? kKindJapanese : kKindEnglish;
}
int16_t OutputKindOf(int16_t direction, int16_t jePass) {
    return (direction != kDirectionEJ && jePass == 1) ? kKindEnglish : kKindOutput;
}

}  // namespace

// Works in a fixed order: marks, the record in its work file, the record's offset in the index,
// then colours. A record counts as given when length is positive or the pointer is not null; if
// one of the two is lacking, the old record is unlinked and no new one is written.
int16_t BilingualDocument::StoreAnalysisRecord(int32_t position, int16_t mode, int32_t length,
                                               const void* record, const int16_t* sourceSpans,
                                               const int16_t* outputSpans, int16_t colour,
                                               int16_t jePass) {
    if (FlushEditBuffer(jePass) < 0) return kErrBadArgument;
    const bool hasRecord = length > 0 || record != nullptr;
    const int16_t slot = jePass ? 1 : 0;
    if (hasRecord && sourceSpans == nullptr && direction_ != kDirectionEJ) {
        ClearAlignment(position, kKindJapanese, mode, 0);
    }
    if (!hasRecord) {
        if (sourceSpans == nullptr && outputSpans == nullptr) {
            if (direction_ != kDirectionEJ) ClearAlignment(position, kKindJapanese, mode, 0);
            ClearAlignment(position, kKindEnglish, mode, 0);
            if (direction_ != kDirectionJE) ClearAlignment(position, kKindOutput, mode, 0);
            SetWorkRecordOffset(position, -1, mode, 0, 1);
            return 0;
        }
        if (sourceSpans == nullptr && direction_ != kDirectionEJ) {
            ClearAlignment(position, kKindJapanese, mode, 0);
        }
    }
    // Output marks are set only when both span arrays came in. Lacking either, the English marks
    // are cleared and, outside JE, the output side's as well, so marks of the earlier translation
    // do not stay on the new one.
    if (sourceSpans != nullptr && outputSpans != nullptr) {
        SetOutputAlignmentFromSpans(position, mode, outputSpans, 1, jePass);
    } else {
        ClearAlignment(position, kKindEnglish, mode, 0);
        if (direction_ != kDirectionJE) ClearAlignment(position, kKindOutput, mode, 0);
    }
    // LoadAnalysisRecord makes this same choice. An offset means nothing without its file, so the
    // two conditions have to change together.
    RecordWorkFile* file =
        (direction_ == kDirectionEJ || jePass == 0) ? ejWorkFile_.get() : jeWorkFile_.get();
    if (length > 0 && record != nullptr) {
        if (file == nullptr) return kErrBadArgument;
        int32_t current = GetWorkRecordOffset(position, mode, slot);
        int32_t offset = file->WriteRecord(current, length, record);
        if (offset < 0) {
            // The old record belongs to the old translation: never leave it paired with
            // the new one.
            SetWorkRecordOffset(position, -1, mode, 0, slot);
            FlushEditBuffer(jePass);
            return static_cast<int16_t>(offset);
        }
        SetWorkRecordOffset(position, offset, mode, 0, slot);
    } else if (hasRecord) {
        SetWorkRecordOffset(position, -1, mode, 0, slot);
    }
    if (colour == 1 && length > 0) ApplyAnalysisColours(position, mode, record, length, jePass);
    return 0;
}

// Reads back what StoreAnalysisRecord kept, and asks for the spans whether or not a record exists.
// A sentence without a record is no error: length becomes 0, a buffer with room gets a zero byte
// at its start, and the result is 0.
int32_t BilingualDocument::LoadAnalysisRecord(int32_t position, int16_t mode, int32_t* length,
                                              void* buffer, int32_t capacity, int16_t* sourceSpans,
                                              int16_t* outputSpans, int16_t jePass) {
    if (sourceSpans) {
        GetAlignmentSpans(position, SourceKindOf(direction_, jePass), mode, sourceSpans, jePass);
    }
    if (outputSpans) {
        GetAlignmentSpans(position, OutputKindOf(direction_, jePass), mode, outputSpans, jePass);
    }
    const int16_t slot = jePass ? 1 : 0;
    int32_t offset = GetWorkRecordOffset(position, mode, slot);
    if (offset < 0) {
        if (length) *length = 0;
        if (buffer && capacity > 0) static_cast<char*>(buffer)[0] = 0;
        return 0;
    }
    RecordWorkFile* file =
        (direction_ == kDirectionEJ || jePass == 0) ? ejWorkFile_.get() : jeWorkFile_.get();
    if (file == nullptr) return kErrBadArgument;
    return file->ReadRecord(offset, length, buffer, capacity);
}

// Decodes the record into nodes and paints their colours on the output side in the edit buffer. A
// missing record or decoder, a failed decode and an empty side all end with 0.
int16_t BilingualDocument::ApplyAnalysisColours(int32_t position, int16_t mode, const void* record,
                                                int32_t length, int16_t jePass) {
    if (record == nullptr || length <= 0 || decoder_ == nullptr) return 0;
    const int16_t kind = OutputKindOf(direction_, jePass);
    std::vector<AnalysisColourNode> nodes;
    bool packed = direction_ != kDirectionEJ && jePass == 1;
    if (!decoder_->Decode(record, length, packed, &nodes) || nodes.empty()) return 0;
    int16_t status = LoadForEdit(position, 0, kind, mode, 0, jePass);
    if (status < 0) return status;
    EditBuffers::Side& side = editBuffers_->SideOf(kind);
    if (side.text.empty()) return 0;
    const bool english = IsEnglishSourceContext();
    // A record has a span per word or phrase: offsets found by a scan each would cost
    // the square of the sentence. Colouring changes only slot bits, never which bytes
    // count, so one table serves every span.
    const CharByteTable offsets(side.View());
    for (const AnalysisColourNode& node : nodes) {
        // In an English source context a node with children is passed over, which leaves the
        // colour to nodes without any. Elsewhere parents paint too, and where spans overlap the
        // later node in the list wins.
        if (node.colourCode < 0 || (english && node.hasChildren)) continue;
        int16_t slot = editor_ ? editor_->GetColourSlot(node.colourCode) : node.colourCode;
        if (direction_ == kDirectionJEJ && jePass == 0 && node.colourCode == 10) slot = 1;
        for (const auto& span : node.spans) {
            int32_t from = offsets.ToByte(span.start, kAdjustNone);
            // The end is exclusive: start 4 with length 3 covers bytes 4 to 6 in single-byte text.
            // The loop clips to the side, so a record that does not fit the present text cannot
            // write outside words.
            int32_t to = offsets.ToByte(span.start + span.length, kAdjustBackward);
            for (int32_t i = std::max(from, 0); i < to && i < side.length; ++i) {
                uint16_t& word = side.words[static_cast<size_t>(i)];
                word = static_cast<uint16_t>((word & ~kAttrSlotMask) | (slot & kAttrSlotMask));
            }
        }
    }
    return 0;
}

}  // namespace tq
