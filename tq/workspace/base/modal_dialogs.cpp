/*
 * Keeps track of what still waits on the stack: open modal dialogs, listed through the watch's
 * Enter and Exit, and nested dispatches, counted by scoped objects. NothingWaitsOnTheStack
 * combines the two.
 */
#include "tq/workspace/base/modal_dialogs.h"

#include <wx/dialog.h>

#include <algorithm>

#include "tq/workspace/base/script_job.h"

namespace tq {

namespace {

int g_nestedDispatch = 0;
ModalDialogWatch* g_watch = nullptr;

}  // namespace

ScopedNestedDispatch::ScopedNestedDispatch() {
    ++g_nestedDispatch;
}

ScopedNestedDispatch::~ScopedNestedDispatch() {
    --g_nestedDispatch;
}

ModalDialogWatch::ModalDialogWatch() {
    Register();
    g_watch = this;
}

ModalDialogWatch::~ModalDialogWatch() {
    if (g_watch == this) g_watch = nullptr;
}

int ModalDialogWatch::Enter(wxDialog* dialog) {
    if (ScriptJob* job = ScriptJob::Answering()) {
        job->NoteDialogCancelled(dialog->GetTitle().utf8_string());
        return wxID_CANCEL;
    }
    if (cancelAll_) return wxID_CANCEL;
    open_.push_back(dialog);
    // wxID_NONE lets the dialog open. The returns above answer it as cancelled without showing it,
    // so it does not enter open_.
    return wxID_NONE;
}

void ModalDialogWatch::Exit(wxDialog* dialog) {
    auto found = std::find(open_.rbegin(), open_.rend(), dialog);
    if (found != open_.rend()) open_.erase(std::next(found).base());
}

void ModalDialogWatch::CancelAll() {
    // Set before the closing starts, so that Enter cancels a dialog that tries to open meanwhile.
    cancelAll_ = true;
    // Innermost first: an outer dialog's loop ends only after the inner ones.
    std::vector<wxDialog*> open(open_.rbegin(), open_.rend());
    for (wxDialog* dialog : open) {
        if (dialog->IsModal()) dialog->Close();
    }
}

bool NothingWaitsOnTheStack() {
    return g_nestedDispatch == 0 && (!g_watch || g_watch->openCount() == 0);
}

}  // namespace tq
