/*
 * Takes the pane's selection to two word tools. The thesaurus cuts it to a search word, runs its
 * dialog and writes the chosen word back over the selection; the reference window only reads it.
 * Both use the same selection test, so a selection across sentences or sides counts as none.
 */
#include "tq/workspace/app/frame_tool_window_commands.h"

#include <wx/dialog.h>

#include <algorithm>

#include "tq/core/app_settings.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/word/word_commands.h"
#include "tq/writing/wx/thesaurus_dialog.h"

namespace tq {

namespace {

constexpr size_t kThesaurusWordBytes = 45;

// A selection within one side of one sentence.
bool OneSideSelected(NEdit2& editor, SelectionRange* range) {
    const int16_t kind = editor.GetSelectionKind();
    if (kind != 1 && kind != 3) return false;
    *range = editor.Selection();
    // The range is already written here, so after a false answer it may still span sentences;
    // RunThesaurusCommand empties it for that reason.
    return range->startSentence == range->endSentence && range->startSide == range->endSide &&
           range->startOffset != range->endOffset;
}

std::string SelectedText(NEdit2& editor, int16_t side) {
    std::string buffer(4096, '\0');
    if (editor.GetSelectedText(buffer.data(), side) < 0) return {};
    return std::string(buffer.c_str());
}

// The length of a text in the units of the editor's offsets: characters in the sentence
// table, bytes in running text.
int32_t OffsetUnits(NEdit2& editor, const std::string& text) {
    if (editor.Variant() == kLayoutRunningText) return static_cast<int32_t>(text.size());
    // A lead byte, its trail byte and one ASCII letter count as 2 here but as 3 in running text. A
    // lead byte at the very end counts as one, which keeps the index within the text.
    int32_t count = 0;
    for (size_t i = 0; i < text.size(); ++count)
        i += IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return count;
}

}  // namespace

std::string ThesaurusWordOf(const std::string& selected) {
    std::string word = selected.substr(0, selected.find_first_of("\r\n"));
    size_t end = 0;
    // Whole characters are taken while they fit: after 22 double-byte ones `end` is 44, and the
    // next would reach 46 and stays out. A lead byte as the last byte steps one too far, which
    // std::min takes back.
    while (end < word.size()) {
        const size_t step = IsSjisLeadByte(static_cast<unsigned char>(word[end])) ? 2 : 1;
        if (end + step > kThesaurusWordBytes) break;
        end += step;
    }
    return word.substr(0, std::min(end, word.size()));
}

void RunThesaurusCommand(CMainFrame& frame) {
    ViewPane* pane = frame.view().pane();
    NEdit2File* editor = pane ? pane->Editor() : nullptr;
    if (!editor || !editor->document()) return;
    SelectionRange range;
    if (!OneSideSelected(*editor, &range)) {
        frame.view().words().correspondence().SelectWordAtCaret();
        // With no word at the caret either, the emptied range opens the dialog without a word, and
        // its answer is not written back.
        if (!OneSideSelected(*editor, &range)) range = {};
    }
    const bool selected = range.startOffset != range.endOffset;
    const std::string word = selected ? ThesaurusWordOf(SelectedText(*editor, range.startSide)) : std::string();

    CThesaurusDlg dialog(&frame, word, TheSettings().programFolder.str());
    if (dialog.RunModal() != wxID_OK || !selected) return;
    const std::string& chosen = dialog.SearchWord();
    if (editor->ReplaceSelection(chosen.c_str()) < 0) return;
    // Either offset may be the smaller one, so the new selection starts at the lower.
    const int32_t start = std::min(range.startOffset, range.endOffset);
    editor->SetSelection(range.startSentence, start, range.startSide, range.startSentence,
                         start + OffsetUnits(*editor, chosen), range.startSide, 1, editor->GetAddressMode());
    pane->RedrawSentence(range.startSentence);
    editor->SetModifiedFlag(true);
}

void ShowReferenceWindowCommand(CMainFrame& frame) {
    ViewPane* pane = frame.view().pane();
    NEdit2File* editor = pane ? pane->Editor() : nullptr;
    std::string word;
    SelectionRange range;
    if (editor && OneSideSelected(*editor, &range)) word = TrimWord(SelectedText(*editor, range.startSide));
    ShowReferenceDictionaryWindow(&frame, TheSettings().programFolder, word.substr(0, word.find_first_of("\r\n")));
}

}  // namespace tq
