/*
 * Builds the modal window of a dialog task and runs it on the GUI thread while the calling thread
 * waits. RunModal queues ShowOnGuiThread and blocks until the window has closed, so the task and
 * the locals that the callback refers to stay alive throughout. The window looks at the task's
 * close request on idle events, and WakeUp forces such an event so that a request is seen without
 * user input.
 */
#include "ieoltrex/wx/progress_dialog.h"

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ieoltrex/satellite_strings.h"
#include "ieoltrex/string_ids.h"
#include "ieoltrex/wx/animated_picture.h"

namespace ieoltrex {
namespace {

constexpr int kIdProgressText = 32;
constexpr int kIdProgressPicture = 33;
constexpr int kIdEngineListText = 34;

// An id whose string loads empty gives the fallback; both are read as UTF-8, which the Japanese
// literals need.
wxString Text(uint32_t id, const char* fallback) {
    std::string text = LoadStringToStdString(id);
    return wxString::FromUTF8(text.empty() ? fallback : text.c_str());
}

}  // namespace

wxDialog* CreateProgressDialog(CIEODialogTask& task, const std::filesystem::path& picture) {
    const bool translation = task.kind() == CIEODialogTask::kTranslation;
    auto* dialog = new wxDialog(nullptr, wxID_ANY,
                                translation ? Text(kStrProgressCaption, "") : Text(kStrEngineListCaption, ""),
                                wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (translation) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* image = new CIEOAnimatedPicture(dialog, kIdProgressPicture);
        std::ifstream in(picture, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // A picture that can't be read leaves bytes empty. When Load refuses the data the
        // animation isn't started, but the control and the text beside it still go into the row.
        if (image->Load(bytes)) image->Start();
        row->Add(image, 0, wxALL, 8);
        row->Add(new wxStaticText(dialog, kIdProgressText, Text(kStrProgressText, "翻訳中・・・")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 8);
        sizer->Add(row);
    } else {
        sizer->Add(new wxStaticText(dialog, kIdEngineListText,
                                    Text(kStrEngineListText, "言語リストを取得しています。")),
                   0, wxALL, 12);
    }
    sizer->Add(new wxButton(dialog, wxID_CANCEL, Text(kStrCancel, "キャンセル")), 0, wxALIGN_CENTER | wxALL, 8);
    dialog->SetSizerAndFit(sizer);
    dialog->Centre();
    // The task is held by reference and must outlive the window. It learns of the cancel before
    // EndModal lets ShowModal return.
    dialog->Bind(wxEVT_BUTTON, [dialog, &task](wxCommandEvent&) {
        task.CancelPressed();
        dialog->EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    return dialog;
}

WxProgressView::WxProgressView(std::filesystem::path picture) : picture_(std::move(picture)) {}

// The dialog task waits here, on its pool's thread, while the GUI thread shows it.
void WxProgressView::RunModal(CIEODialogTask& dialog) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    wxTheApp->CallAfter([&] {
        ShowOnGuiThread(dialog);
        std::lock_guard lock(mutex);
        done = true;
        // Notifying under the lock keeps the waiter from returning and destroying the mutex and
        // condition variable while this call still uses them.
        ended.notify_all();
    });
    std::unique_lock lock(mutex);
    // The GUI thread must not wait here: it is the one that runs the queued callback.
    ended.wait(lock, [&] { return done; });
}

void WxProgressView::ShowOnGuiThread(CIEODialogTask& dialog) {
    if (dialog.CloseRequested()) return;  // ended before it could show
    wxDialog* window = CreateProgressDialog(dialog, picture_);
    current_ = window;
    window->Bind(wxEVT_INIT_DIALOG, [&dialog](wxInitDialogEvent& e) {
        dialog.WindowCreated();
        e.Skip();
    });
    // The owner's close request arrives as an event on this thread.
    window->Bind(wxEVT_IDLE, [window, &dialog](wxIdleEvent&) {
        // EndModal is valid only while the modal loop runs, hence the IsModal test.
        if (dialog.CloseRequested() && window->IsModal()) window->EndModal(wxID_OK);
    });
    window->ShowModal();
    current_ = nullptr;
    window->Destroy();
}

void WxProgressView::WakeUp(CIEODialogTask&) { wxWakeUpIdle(); }

}  // namespace ieoltrex
