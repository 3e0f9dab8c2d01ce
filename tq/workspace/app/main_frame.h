// CMainFrame: the one top-level window of tq, whose class name is how a second start
// finds the running program. It carries the menu, the main toolbar, the status bar
// and the translation view's window, keeps its place in the profile, passes the
// commands and the requests of other programs to the view, and decides when the
// window may close. It is the view's and the document's host.
#pragma once

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tq/core/settings_host.h"
#include "tq/workspace/app/accelerator_file.h"
#include "tq/workspace/app/bar_layout.h"
#include "tq/workspace/requests/caller_notices.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/view/wemble_doc.h"

class wxChoice;
class wxFileHistory;
class wxSysColourChangedEvent;

namespace tq {

class FrameGrammarUi;

class CMainToolBar;
class CWembleView;
class EditCommands;
class TransrvEngine;
class TranslationEngine;
class ViewPane;

// What the frame needs of the application object around it.
class FrameApplication {
  public:
    virtual ~FrameApplication() = default;
    virtual CWembleDoc* document() const = 0;
    virtual TransrvEngine* ejEngine() const = 0;
    virtual wxFileHistory* recentFiles() const = 0;
    virtual bool OpenDocumentFile(const CString& path) = 0;
    virtual void OnOpenRecentFile(int command) = 0;
    virtual void AddToRecentFileList(const CString& path) = 0;
    virtual void OnAppAbout() = 0;
};

class CMainFrame : public wxFrame, public ViewHost, public DocumentHost, public SettingsUiHooks {
  public:
    // Creates the window with its bars (what PreCreateWindow and OnCreate do in MFC).
    explicit CMainFrame(FrameApplication& app);
    ~CMainFrame() override;

    CWembleView& view() { return *view_; }
    FrameApplication& application() { return app_; }
    // Makes the view's pane (the bilingual editor); false when it cannot be made.
    bool CreatePane();
    // The main window with a new, empty document: the view gets the document and its
    // pane; the menu is built and the direction applied. False when the pane cannot be
    // made. The engines come later (SetEngines), once they have started.
    bool Assemble(CWembleDoc& document);
    // The view's and the word commands' engine clients; the view's creation ends here.
    void SetEngines(TranslationEngine* je, TranslationEngine* ej);
    CMainToolBar* toolbar() const { return toolbar_; }
    // Files dropped on the window are opened (from then on).
    void AcceptDroppedFiles();
    // Opens the dropped files in turn, as the framework does: each replaces the one
    // before (after the save question), so the last that opens stays.
    void OnDropFiles(const std::vector<CString>& paths);
    // The handle number under which engine servers and other programs reach the window.
    int32_t handle() const { return handle_; }
    // The pane and its window (the bilingual editor); the view's window hosts it.
    void SetPane(ViewPane* pane, wxWindow* paneWindow);
    wxWindow* viewWindow() const { return viewWindow_; }
    wxWindow* paneWindow() const { return paneWindow_; }

    // The frame's share of start-up: the menu (resource 128), the toolbar, the status
    // bar panes, the window class's bus name.
    void BuildMenu();
    void LoadBarLayout();
    void SaveBarLayout();
    // The help book's path (Shift-JIS) from the profile; when it cannot be read, the
    // user is asked for it and the chosen file is remembered. The path is set even when
    // the answer is false.
    bool GetHelpFilePath(CString* path);
    // Text dropped on the window, to the view's pane at the caret: 0 without a view,
    // else the view's result.
    int InsertDroppedText(const char* text);
    EditCommands& editCommands() { return *editCommands_; }
    const AcceleratorFile& accelerators() const { return accelerators_; }
    // Reads the user's accelerator file of the program folder (once, as the view is
    // made) and gives the window its table.
    void LoadAcceleratorFile(const CString& programFolder);
    const RebarBands& bands() const { return bands_; }
    wxWindow* dialogBar() const { return dialogBar_; }
    // Handles one command of tq by its own id (not the wx one); false when none did.
    bool DispatchCommand(int command);
    bool IsCommandEnabled(int command);

    // ViewHost.
    void PostViewCommand(int command) override;
    std::unique_ptr<RunCommandQueue> CreateRunQueue(std::function<void(int)> dispatch) override;
    void SendFrameCommand(int command) override;
    void PostFrameCommand(int command) override;
    void PostCallerMessage(const CallerWindow& caller, uint32_t message, int32_t wparam, int32_t lparam) override;
    int32_t ViewWindowHandle() override { return handle_; }
    void PostViewMessage(uint32_t message, int32_t wparam, int32_t lparam) override;
    void RefreshCommandState() override;
    void SetMinimizeBox(bool enabled) override;
    void SetCommandStateInterval(int milliseconds) override;
    bool IsCtrlDown() override;
    void Beep() override;
    void ShowWaitCursor(bool on) override;
    void ApplyDirectionMenu(int command) override;
    bool IsMenuChecked(int command) override;
    void RelayoutPane() override;
    void ActivatePaneAt(int x, int y) override;
    void BringToFront() override;
    CString GetFrameTitle() override;
    void SetFrameTitle(const CString& title) override;
    void StartTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
    int ChooseInterpretation(const std::vector<CString>& texts) override;
    bool RunFileDialog(DlgFileEx& dialog) override;
    bool OpenDocumentFile(const CString& path) override;
    bool StartProgram(const std::vector<std::string>& argv) override;
    bool RunProgramAndWait(const std::vector<std::string>& argv) override;
    void ShowMainWindow(bool show) override;
    bool IsFrameMaximized() override;
    void GetFramePosition(int* x, int* y) override;

    // DocumentHost.
    int AskOpenMode(const CString& message, const CString& proposedMode,
                    const CString& fileText) override;
    bool AskSavePath(CString* path, const CString& filter, const CString& title) override;
    void AddToRecentFileList(const CString& path) override;
    void DocumentChanged() override;

    // SettingsUiHooks.
    bool GetMainWindowPlacement(WindowPlacement& placement) override;
    void ToolbarLoadButtonStyle() override;
    void ToolbarApplySettings() override;
    bool HasActiveView() override { return true; }
    void ApplyDictionaryColors(int directionIndex) override;
    // The grammar-correction library of the English check, started and restarted
    // with the spelling settings; negative when it cannot be (message 40610).
    int GrammarCheckStart(const CString& programFolder, int level, int code) override;
    void GrammarCheckSetLevel(int level) override;

    // The theme's font and colours of the window, asked of the theme once (and again
    // when it changes): every paint of the window's area asks for them.
    wxVisualAttributes GetDefaultAttributes() const override;

  protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

  private:
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUi(wxUpdateUIEvent& event);
    void OnPostedMessage(wxCommandEvent& event);
    void OnPostedCommand(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnShowWindow(wxShowEvent& event);
    void OnBackupTimer(wxTimerEvent& event);
    void ShowHelp(int command);
    void OnSysColorChange(wxSysColourChangedEvent& event);
    // The user's keys when the accelerator file was read, else the menu's own.
    void ApplyAccelerators();
    // A key of the table: its command runs only when it is offered, as a greyed menu
    // item does not run.
    void OnAcceleratorKey(wxCommandEvent& event);
    void CreateDialogBar();

    FrameApplication& app_;
    std::unique_ptr<CWembleView> view_;
    std::unique_ptr<FrameGrammarUi> grammarUi_;
    CMainToolBar* toolbar_ = nullptr;
    wxWindow* viewWindow_ = nullptr;
    wxWindow* paneWindow_ = nullptr;
    int32_t handle_ = 0;
    int waitCursorDepth_ = 0;
    bool firstShowDone_ = false;
    wxTimer backupTimer_;
    CallerNotices callerNotices_;
    std::unique_ptr<ViewPane> pane_;
    std::unique_ptr<EditCommands> editCommands_;
    AcceleratorFile accelerators_;
    std::vector<KeyBinding> menuKeys_;
    std::vector<int> keyCommands_;  // the command of each key of the table
    bool acceptFiles_ = false;
    RebarBands bands_{};
    wxWindow* dialogBar_ = nullptr;
    wxChoice* dialogBarList_ = nullptr;
    mutable std::optional<wxVisualAttributes> themeAttributes_;
};

}  // namespace tq
