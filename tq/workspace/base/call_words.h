// Names for the positional words the view and the translation run pass to the document
// (bilingual_document.h) and the pane (view_pane.h), so that no call site carries a
// bare 0 or 1 whose meaning a reader has to look up.
#pragma once

#include <cstdint>

namespace tq {

// The `undoable` word of the document's setters: the run's changes are not undone one
// by one (the run clears the undo list after each sentence).
inline constexpr int16_t kNotUndoable = 0;

// The `redraw` word of the pane's and the document's calls.
inline constexpr int16_t kNoRedraw = 0;
inline constexpr int16_t kRedraw = 1;

// The `type` word of GetCharCount: visible characters of a sentence number or of an
// entry number; its `crlf` word: line ends not counted.
inline constexpr int16_t kVisibleCharsOfSentence = 1;
inline constexpr int16_t kVisibleCharsOfEntry = 3;
inline constexpr int16_t kWithoutLineEnds = 0;

// The `rebuild` word of SetText: the side's attribute words are built anew.
inline constexpr int16_t kRebuildAttributes = 1;

// The `colour` word of StoreAnalysisRecord: colour the words from the record, or not.
inline constexpr int16_t kColourFromRecord = 1;
inline constexpr int16_t kNoColours = 0;

// The words of AddPhraseMark after the slot: the range as given, no undo, the
// selection kept.
inline constexpr int16_t kExactRange = 1;
inline constexpr int16_t kKeepSelection = 0;

// The `reloadColours` word of the document's Reset: the colours are read again.
inline constexpr int16_t kReloadColours = 1;

// The `quiet` word of the pane's WriteBilingualFile: no messages of its own.
inline constexpr int16_t kQuiet = 1;

// Sentence ranges of the pane's text output: from the first sentence, to the last.
inline constexpr int32_t kFirstSentence = 1;
inline constexpr int32_t kToLastSentence = -1;

// The address mode's character-count type.
inline constexpr int16_t VisibleCharsIn(int16_t addressMode) {
    return addressMode == 1 ? kVisibleCharsOfSentence : kVisibleCharsOfEntry;
}

}  // namespace tq
