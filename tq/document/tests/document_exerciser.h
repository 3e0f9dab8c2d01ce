// Edits a document the way a user does - typing, deleting, phrase and tag marks,
// Enter, joins, deleting selections, the one-sided line break, replacing a side, a
// translation storing its correspondence, undo - driven by a stream of bytes, so that
// tests and the fuzz target can edit whatever a file reader accepted. Positions and
// offsets are taken from the bytes modulo what the document holds, with some past the
// ends on purpose.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "tq/document/bilingual_document.h"
#include "tq/document/tests/fake_editor.h"

namespace tq {

// Turns a byte stream into a repeatable series of edits on one document. In each group of four
// bytes the first picks the edit, the second the position and the third the offset, while the
// fourth supplies side, text, lengths and switches from overlapping bits. Position and length are
// worked out anew for every group, since the edit before may have added, removed or shortened
// entries. The addressing mode is read once before the loop, and the edit buffer is flushed after
// it.
inline constexpr size_t kExerciseOpBytes = 4;

// One operation per 4 bytes of `ops`, in the editor's addressing mode. Results are not
// checked: a refused edit is as good as a done one; what must hold is that nothing
// reads or writes outside the document's buffers.
inline void ExerciseDocument(BilingualDocument& doc, FakeEditor& editor,
                             std::span<const uint8_t> ops) {
    static const int16_t kKinds[] = {kKindJapanese, kKindEnglish, kKindOutput, -1};
    static const char* const kTexts[] = {"ab c", "\x8A\xBF\x8E\x9A", " x-\ny ", "", "\xB1\xB2z"};
    const int16_t mode = editor.GetAddressMode();
    // One to three bytes left over at the end are ignored: 10 bytes give two operations.
    for (size_t i = 0; i + kExerciseOpBytes <= ops.size(); i += kExerciseOpBytes) {
        const uint8_t code = ops[i];
        const uint8_t a = ops[i + 1];
        const uint8_t b = ops[i + 2];
        const uint8_t c = ops[i + 3];
        const int32_t count = mode == 1 ? doc.GetSentenceCount() : doc.GetEntryCount();
        // An emptied document gets one sentence back, which uses up this operation; without it, a
        // % count below would divide by zero.
        if (count < 1) {
            doc.InsertSentence(0, "x", "y", "z", 0, 0, 0, "", 1);
            continue;
        }
        const int32_t position = 1 + a % count;
        // The side comes from bits 0 and 1, the caret side from bit 2 and the text from the bits
        // above: c = 13 gives kKinds[1], caret side 1 and kTexts[1].
        const int16_t kind = kKinds[c & 3];
        editor.caretSide = static_cast<int16_t>((c >> 2) & 1);
        const int32_t length = doc.GetCharCount(position, kind, mode == 1 ? 1 : 0, 0);
        // Reaches two past the end: a side of 4 characters gives offsets 0 to 6.
        const int32_t offset = b % (length + 3);
        const char* text = kTexts[(c >> 3) % 5];
        switch (code % 24) {
            case 0:
                doc.InsertCharAt(position, offset, kind, static_cast<unsigned char>('a' + c % 26),
                                 0x0801, mode);
                break;
            case 1:
                doc.InsertTextAt(position, offset, kind, text,
                                 static_cast<int32_t>(std::strlen(text)), mode, 1);
                break;
            case 2:
                doc.DeleteCharAt(position, offset, kind, 0, mode == 1 ? 1 : 0);
                break;
            case 3:
                doc.ReplaceRange(position, offset, kind, c % 5, text,
                                 static_cast<int32_t>(std::strlen(text)), mode, 1);
                break;
            case 4:
                doc.DeleteRange(position, offset, kind, c % 7, mode, 1);
                break;
            case 5:
                doc.AddPhraseMark(position, offset, offset + c % 6, kind, mode, c % 9, c & 0x40, 1,
                                  1);
                break;
            case 6: {
                // The bounds below are derived separately, so they can be out of order: c = 13
                // gives offset, offset + 4, offset and offset + 6.
                const int16_t type = (c & 0x40) ? 0x22 : 0x12;
                doc.SetPhraseMarkRange(position, static_cast<int16_t>(offset),
                                       static_cast<int16_t>(offset + c % 9),
                                       static_cast<int16_t>(offset + c % 3 - 1),
                                       static_cast<int16_t>(offset + c % 7), mode, type, 1);
                break;
            }
            case 7:
                doc.RemoveMarkAt(position, offset, kind, mode, 1);
                break;
            case 8:
                doc.SetMarkTypeAt(position, offset, kind, mode, c % 9, 1);
                break;
            case 9:
                doc.BreakSentenceAtCaret(position, offset, kind, mode);
                break;
            case 10:
                if (position >= 2) doc.JoinWithPrevious(position, kind, mode);
                break;
            case 11: {
                // The selection covers up to three entries, cut at the last one. endKind uses
                // other bits of c than kind does, so a selection may start on one side and end on
                // another.
                const int32_t end = std::min(count, position + c % 3);
                const int16_t endKind = kKinds[(c >> 4) & 3];
                const int32_t endLength = doc.GetCharCount(end, endKind, mode == 1 ? 1 : 0, 0);
                doc.DeleteSelection(
                    position, offset, kind, end, b % (endLength + 1), endKind,
                    static_cast<int16_t>(mode | ((c & 0x80) ? kWholeEntryFlag : 0)));
                break;
            }
            case 12:
                if (mode == 1) doc.InsertOneSidedLineBreak(position, offset, kind < 0 ? 1 : kind);
                break;
            case 13:
                doc.Undo();
                break;
            case 14:
                doc.SetTextAsDefaultSide(position, kind < 0 ? 12 : kind, text, mode, 1, 1);
                break;
            case 15:
                doc.PruneAlignment(position, mode, 1, c & 1);
                break;
            case 16:
                doc.SetLockState(position, c % 3, mode, 1);
                break;
            case 17: {
                // A translation step: the correspondence of the source side and the
                // spans its tag marks go to.
                const int16_t source = static_cast<int16_t>(1 + c % 3);
                // A count, then three words for each span: type, first and last. The count is 1 to
                // 3, so at most 10 of the 13 words are filled.
                int16_t spans[1 + 3 * 4] = {source};
                for (int k = 0; k < source; ++k) {
                    spans[1 + 3 * k] = static_cast<int16_t>(c % 9);
                    spans[2 + 3 * k] = static_cast<int16_t>((b + k * 3) % (length + 2));
                    // The modulo can wrap the last offset below the first: with length 4, b = 5
                    // and c = 3, the first span runs from 5 to 2.
                    spans[3 + 3 * k] = static_cast<int16_t>((b + k * 3 + c % 4) % (length + 2));
                }
                doc.SetAlignmentFromSpans(position, mode, spans, 1, c & 1);
                const uint8_t record[] = {1, 2, 3, 4};
                doc.StoreAnalysisRecord(position, mode, (c & 0x20) ? 4 : 0, record, spans, spans, 0,
                                        (c >> 6) & 1);
                break;
            }
            case 18:
                doc.InsertSentence(position, text, text, text, (c & 1) ? kFlagNotTarget : 0, 0,
                                   mode, text, 1);
                break;
            case 19: {
                char trimmed[512];
                if (length < 500) doc.TrimFillerBlanks(position, trimmed, mode, c & 1);
                break;
            }
            case 20:
                // Splitting and merging take no mode argument, so they run only where positions
                // already count entries.
                if (mode == 0) doc.SplitSentence(position, offset, kind, c & 1, (c >> 1) & 1);
                break;
            case 21:
                if (mode == 0 && position < count) doc.MergeSentences(position, position + 1);
                break;
            case 22: {
                // One alignment entry of five words after the count. At offset 0 with c = 2 it is
                // type 2, then -1, 2, 0, 2, so its first offset lies before the text.
                const int16_t array[] = {1,
                                         static_cast<int16_t>(c % 0x30),
                                         static_cast<int16_t>(offset - 1),
                                         static_cast<int16_t>(offset + c % 5),
                                         static_cast<int16_t>(offset + c % 3 - 2),
                                         static_cast<int16_t>(offset + c % 4)};
                doc.SetAlignment(position, kind, mode, array, 1);
                break;
            }
            // Only code % 24 == 23 lands here.
            default:
                doc.BreakSentence(position, offset + 5, mode, c & 1);
                break;
        }
    }
    // The last edits may still sit in the edit buffer, and this runs their write to the tables
    // too.
    doc.FlushEditBuffer(1);
}

}  // namespace tq
