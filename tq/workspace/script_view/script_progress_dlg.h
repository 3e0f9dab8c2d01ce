// CPatentProcessingDlg (2167 "特許処理"): the modeless progress window of long script
// work, with a stop button that sets the run's stop request. ProcessingWindow is what
// the script commands progstart, progset and progend drive: one window at a time, the
// main window disabled while it is up.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <cstdint>
#include <optional>

#include "platform/cstring.h"

class wxGauge;
class wxStaticText;

namespace tq {

class CPatentProcessingDlg : public wxDialog {
  public:
    static constexpr int IDD = 2167;
    static constexpr int kIdMessage = 1055;
    static constexpr int kIdProgress = 1028;
    static constexpr int kIdStop = 1025;

    // Clears the stop request, which the stop button sets.
    CPatentProcessingDlg(wxWindow* parent, int16_t& stopRequested);

    void SetMessage(const CString& text);
    void SetProgress(int position);  // 0 .. 100
    int progress() const;
    // The stop button: the work that polls the flag ends; the window stays.
    void OnStop();

  private:
    int16_t& stopRequested_;
    wxStaticText* message_ = nullptr;
    wxGauge* progress_ = nullptr;
};

class ProcessingWindow {
  public:
    // The window is made over `mainWindow`, which it disables while it is up; its stop
    // button sets `stopRequested`.
    ProcessingWindow(wxWindow* mainWindow, int16_t& stopRequested)
        : main_(mainWindow), stopRequested_(stopRequested) {}
    ~ProcessingWindow() { End(); }
    ProcessingWindow(const ProcessingWindow&) = delete;
    ProcessingWindow& operator=(const ProcessingWindow&) = delete;

    // progstart: false while a window is up already (it stays). The pattern filter
    // that reads a file in ("prefilter") gets the title "置換して読み込み".
    bool Start(const CString& text, bool prefilter);
    // progset: the text, and the position while the window is up.
    void Set(const CString& text, std::optional<int> position);
    // progend.
    void End();

    bool IsOpen() const { return window_.get() != nullptr; }
    CPatentProcessingDlg* window() const { return window_.get(); }

  private:
    // Weak: the main window may close (the session ends) while a script's window is up,
    // and takes its child windows with it.
    wxWeakRef<wxWindow> main_;
    int16_t& stopRequested_;
    wxWeakRef<CPatentProcessingDlg> window_;
};

}  // namespace tq
