/*
 * Carries out what the grammar check asks of its user interface by passing it on to the message
 * boxes, wx, the view or the view's pane. The scroll and selection requests do nothing while the
 * view has no pane.
 */
#include "tq/workspace/app/frame_grammar_ui.h"

#include <wx/app.h>
#include <wx/utils.h>

#include "platform/message_ui.h"
#include "tq/workspace/base/modal_dialogs.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/writing/wx/grammar_dialogs.h"

namespace tq {

void FrameGrammarUi::ShowErrorBox(const std::string& sjisText, const std::string& sjisCaption) {
    platform::GetMessageUi().ShowMessageBox(sjisText, sjisCaption, platform::MessageIcon::Error,
                                            platform::MessageButtons::Ok);
}

void FrameGrammarUi::BeginWait() {
    wxBeginBusyCursor();
}

void FrameGrammarUi::EndWait() {
    wxEndBusyCursor();
}

void FrameGrammarUi::Post(std::function<void()> work) {
    // The work runs later from the event loop, not inside this call.
    owner_->CallAfter(std::move(work));
}

void FrameGrammarUi::PumpOneMessage() {
    ScopedNestedDispatch nested;
    // Pending is asked first because Dispatch would wait for an event when none is there.
    if (wxTheApp && wxTheApp->Pending()) wxTheApp->Dispatch();
}

void FrameGrammarUi::SendSelect() {
    view_.OnSpellSelect();
}

void FrameGrammarUi::SendReplace() {
    view_.OnSpellReplace();
}

void FrameGrammarUi::ScrollCaret() {
    if (view_.pane()) view_.pane()->ScrollCaretIntoView();
}

void FrameGrammarUi::CollapseSelection(int) {
    if (view_.pane()) view_.pane()->ClearSelection(1);
}

int FrameGrammarUi::RunErrorDialog(GrammarErrorContext& context) {
    return RunGrammarErrorDialog(owner_, context);
}

}  // namespace tq
