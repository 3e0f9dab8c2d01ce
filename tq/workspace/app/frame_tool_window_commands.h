// The tools menu's thesaurus and reference-dictionary window over the main window's
// pane.
#pragma once

#include <string>

namespace tq {

class CMainFrame;

// The selected word (or, without a selection, the word at the caret, which becomes
// selected) is looked up in the thesaurus dialog; on OK the word the dialog ends with
// replaces it and is selected.
void RunThesaurusCommand(CMainFrame& frame);
// The reference-dictionary window on the selected text of the caret's side (none: the
// window with the words it had).
void ShowReferenceWindowCommand(CMainFrame& frame);

// The thesaurus's search word of a selected text: at most 45 bytes, never ending
// within a double-byte character, and only up to its first line end.
std::string ThesaurusWordOf(const std::string& selected);

}  // namespace tq
