/*
 * Builds the main window and turns its events into calls on the view, the document and the
 * dialogs. Menu items, accelerator keys, posted commands and the view's own requests meet in
 * DispatchCommand, while IsCommandEnabled judges the same numbers for menu updates and keys.
 * Assemble links document, view, pane and menu; SetEngines attaches the engines and starts the
 * view. The window is also the host through which view, document and settings reach dialogs,
 * timers, programs and the toolbar.
 */
#include "tq/workspace/app/main_frame.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <chrono>

#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/process.h"
#include "platform/wx/file_dialog.h"
#include "platform/wx/help_book.h"
#include "platform/wx/paced_status_bar.h"
#include "platform/paths.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/document/editor/pane_view.h"
#include "tq/document/editor/wx/nedit2_window.h"
#include "tq/workspace/base/dlg_file_ex.h"
#include "tq/workspace/view/edit_commands.h"
#include "tq/workspace/app/editor_pane.h"
#include "tq/workspace/app/file_drop_target.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/app/frame_grammar_ui.h"
#include "tq/workspace/app/frame_word_commands.h"
#include "tq/workspace/view/jump_dlg.h"
#include "tq/workspace/app/frame_mail_menu.h"
#include "tq/workspace/app/main_menu.h"
#include "tq/workspace/app/main_toolbar.h"
#include "tq/workspace/base/modal_dialogs.h"
#include "tq/workspace/view/mode_preview_dlg.h"
#include "tq/workspace/requests/outside_requests.h"
#include "tq/workspace/base/posted_command_router.h"
#include "tq/workspace/app/frame_print_commands.h"
#include "tq/workspace/run/run_command_window.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/script_view/script_select_command.h"
#include "tq/workspace/app/frame_settings_command.h"
#include "tq/workspace/app/frame_tool_window_commands.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/word/word_commands.h"
#include "tq/workspace/base/workspace_bitmaps.h"
#include "tq/workspace/base/file_dialog_wx.h"
#include "tq/workspace/run/translating_window_wx.h"
#include "tq/workspace/view/interpretation_dlg.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"
#include "tq/workspace/base/wx_menu_ids.h"
#include "tq/writing/grammar_engine.h"

namespace tq {

namespace {

SettingsHost* Profile() {
    // May be null when the settings have no host; ProfileInt and GetHelpFilePath then use their
    // defaults.
    return TheSettings().Application();
}

int ProfileInt(const char* section, const char* key, int def) {
    SettingsHost* app = Profile();
    return app ? app->GetProfileInt(section, key, def) : def;
}

// Where the new main window stands: CORDINATE/x and y (200 each, at least 0), and the
// size of the remembered placement's normal rectangle.
wxRect InitialRect() {
    CAppSettings& settings = TheSettings();
    settings.LoadMainWndPlace();
    const Rect& normal = settings.mainWindowPlacement.normalPosition;
    int x = std::max(0, ProfileInt("CORDINATE", "x", 200));
    int y = std::max(0, ProfileInt("CORDINATE", "y", 200));
    // The size is the distance between the edges: left 100 and right 787 give 687. If either
    // distance is zero or negative, both width and height are replaced, so a good width is not
    // kept beside a bad height.
    int width = normal.right - normal.left;
    int height = normal.bottom - normal.top;
    if (width <= 0 || height <= 0) {
        width = 687;
        height = 494;
    }
    return wxRect(x, y, width, height);
}

constexpr int kIndicatorMargin = 12;  // the text's margins and the pane's borders
// Ids of the accelerator table's keys, above the menus' and the tools' ids (up to 25599).
// The help book as wx reads it: a zipped HTML help project in the program folder.
constexpr const char* kDefaultHelpFile = "tq.htb";
constexpr const char* kHelpFileFilter = "Help Books (*.htb)|*.htb";
constexpr const char* kMainWindowHelpPage = "main_window.htm";
constexpr const char* kDefaultHelpPage = "index.htm";
// The key ids run from 26000 to 31999. An id's distance from the base is the index into
// keyCommands_, so the range must not overlap any other menu id.
constexpr int kAcceleratorKeyIdBase = 26000;
constexpr int kAcceleratorKeyIds = 6000;

}  // namespace

// The view receives *this before the constructor's body runs, so its own constructor must not
// reach for the toolbar, status bar or view window, which are created further down.
CMainFrame::CMainFrame(FrameApplication& app)
    : wxFrame(nullptr, wxID_ANY, platform::ToWxText(LoadMessageText(kMsgAppTitle).str()),
              InitialRect().GetPosition(), InitialRect().GetSize(), wxDEFAULT_FRAME_STYLE,
              kMainWindowClass),
      app_(app),
      view_(std::make_unique<CWembleView>(*this, TheSettings())),
      backupTimer_(this, kBackupTimerId) {
    SetIcon(ApplicationIcon());
    toolbar_ = new CMainToolBar(this, kToolbarControlId);
    SetToolBar(toolbar_);
    wxStatusBar* statusBar = CreateStatusBar(5, wxSTB_DEFAULT_STYLE, wxID_ANY);
    // The indicator panes take the width of their texts in the theme's font, and the
    // last one the size grip's square besides, which the bar takes from it: a fixed
    // width showed "S..." there.
    const wxString indicators[] = {platform::ToWxText(SjisText("ｶﾅ").str()), "CAP", "NUM", "SCRL"};
    // The -1 gives the first pane whatever width the four fixed indicator panes leave over.
    int widths[5] = {-1};
    for (int pane = 1; pane < 5; ++pane)
        widths[pane] = statusBar->GetTextExtent(indicators[pane - 1]).x + kIndicatorMargin;
    widths[4] += statusBar->GetSize().y;
    SetStatusWidths(5, widths);
    for (int pane = 1; pane < 5; ++pane) SetStatusText(indicators[pane - 1], pane);

    // This panel stands between the frame and the editor's window: SetPane exchanges the editor in
    // the panel's sizer, and the frame's own sizer is left alone.
    viewWindow_ = new wxPanel(this, wxID_ANY);
    viewWindow_->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(viewWindow_, 1, wxEXPAND);
    SetSizer(sizer);

    // Paired with Unregister in the destructor, which needs this handle.
    handle_ = PostedCommandRouter::Register(this);
    PostedCommandRouter::SetMainWindow(handle_);

    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUi, this);
    Bind(EVT_POSTED_WINDOW_MESSAGE, &CMainFrame::OnPostedMessage, this);
    Bind(EVT_POSTED_COMMAND, &CMainFrame::OnPostedCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(wxEVT_SHOW, &CMainFrame::OnShowWindow, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnBackupTimer, this, kBackupTimerId);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CMainFrame::OnSysColorChange, this);
    // Bound after the general menu handler because wx tries the latest binding first. The other
    // way round, OnMenu would see the key ids before OnAcceleratorKey does.
    Bind(wxEVT_MENU, &CMainFrame::OnAcceleratorKey, this, kAcceleratorKeyIdBase,
         kAcceleratorKeyIdBase + kAcceleratorKeyIds - 1);
    // Esc stops a run wherever the focus is, the editor included.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && view_->busyWord() != 0) {
            DispatchCommand(kCmdTranslateStop);
            return;
        }
        // A char hook that does not skip swallows the key, so ordinary typing, and Esc while
        // nothing runs, would not reach the window with the focus.
        event.Skip();
    });
    CreateDialogBar();
    // The measured widths go in before LoadBarLayout, so that it works on filled bands and has the
    // last word. CreateDialogBar has to run earlier still, since the second width is taken from
    // the panel it makes.
    bands_[0].width = toolbar_->GetSize().x;
    bands_[1].width = dialogBar_->GetBestSize().x;
    LoadBarLayout();

    // The callback starts the dialog with the caller's number and writes it back only on OK; a
    // cancel returns false and leaves the number as it was.
    editCommands_ = std::make_unique<EditCommands>(*view_, [this](int32_t* number) {
        CJumpDlg dialog(this);
        dialog.number = *number;
        if (dialog.DoModal() != CJumpDlg::kIdOk) return false;
        *number = dialog.number;
        return true;
    });
    // The window takes ownership of the drop target. Dropped files are ignored until
    // AcceptDroppedFiles has been called, while dropped text is not held back by that flag. The
    // paths are copied into the deferred call because the reference is valid only during the drop.
    SetDropTarget(new CFileDropTarget([this](const char* text) { return InsertDroppedText(text); },
                                      [this](const std::vector<CString>& paths) {
                                          if (!acceptFiles_) return;
                                          // The drop's own call returns first; the opens may ask questions.
                                          CallAfter([this, paths] { OnDropFiles(paths); });
                                      }));
    LoadAcceleratorFile(TheSettings().programFolder);
    // The dialogs' help buttons and F1 find the book the way the Help menu does.
    platform::HelpBook::Instance().SetLocator([this](std::string* path) {
        CString file;
        const bool found = GetHelpFilePath(&file);
        *path = platform::SjisToNativePath(file.str()).string();
        return found;
    });
}

void CMainFrame::LoadAcceleratorFile(const CString& programFolder) {
    // Starting from an empty object keeps keys of an earlier file from surviving a load that
    // fails. ApplyAccelerators then falls back to the keys shown in the menu.
    accelerators_ = AcceleratorFile();
    accelerators_.LoadAcceleratorFile(programFolder.str(), TheSettings().AcceleratorMutex());
    ApplyAccelerators();
}

// The dialog bar (template 2171) of the rebar's second band: always hidden.
void CMainFrame::CreateDialogBar() {
    dialogBar_ = new wxPanel(this, kDialogBarId);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialogBar_, wxID_ANY, wxString::FromUTF8("スタイル")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dialogBarList_ = new wxChoice(dialogBar_, kDialogBarListId);
    row->Add(dialogBarList_, 0);
    dialogBar_->SetSizerAndFit(row);
    dialogBar_->Hide();
}

int CMainFrame::InsertDroppedText(const char* text) {
    if (!view_) return 0;
    return view_->InsertDroppedText(text);
}

void CMainFrame::AcceptDroppedFiles() {
    acceptFiles_ = true;
}

void CMainFrame::OnDropFiles(const std::vector<CString>& paths) {
    Raise();
    for (const CString& path : paths) app_.OpenDocumentFile(path);
}

CMainFrame::~CMainFrame() {
    // The locator captures this frame, so it must be taken out before the frame is gone; a later
    // help request would otherwise call into a destroyed object.
    platform::HelpBook::Instance().SetLocator({});
    platform::HelpBook::Instance().Close();
    backupTimer_.Stop();
    // The checker was started with grammarUi_, so it ends before the view lets go of that object.
    // The object itself is a member and lives until this body is done.
    tq::GrammarCheckEnd();
    view_->SetGrammarUi(nullptr);
    // The editor's window goes before the pane's document it shows.
    view_->SetPane(nullptr);
    // The child windows are destroyed here and not left to the base class, whose destructor runs
    // only after pane_ and the other members have been destroyed.
    DestroyChildren();
    pane_.reset();
    PostedCommandRouter::Unregister(handle_);
    TheSettings().SetUiHooks(nullptr);
    view_->SetPane(nullptr);
}

bool CMainFrame::Assemble(CWembleDoc& document) {
    // Document and view must know each other before the pane is made. If the pane fails, the
    // function returns false with that link in place but without a menu or settings hooks. The new
    // document is opened only when pane, menu and hooks are ready, and the view's current
    // direction is applied last.
    view_->SetDocument(&document);
    document.SetView(view_.get());
    if (!CreatePane()) return false;
    BuildMenu();
    TheSettings().SetUiHooks(this);
    document.OpenNewDocument();
    view_->SetDirection(view_->TranslationDirection());
    return true;
}

void CMainFrame::SetEngines(TranslationEngine* je, TranslationEngine* ej) {
    view_->SetEngines(je, ej);
    AttachWordCommands(*this, *view_, je, ej);
    // The view starts with its engines: it says so when one is missing, and a caller
    // waiting for tq hears that it has started.
    view_->OnCreate();
}

bool CMainFrame::CreatePane() {
    pane_ = AttachEditorPane(*this);
    return pane_ != nullptr;
}

void CMainFrame::SetPane(ViewPane* pane, wxWindow* paneWindow) {
    view_->SetPane(pane);
    // Detach takes the old window out of the layout but neither hides nor destroys it, so the
    // caller that replaces a pane still has to deal with the old one.
    if (paneWindow_ && paneWindow_ != paneWindow) viewWindow_->GetSizer()->Detach(paneWindow_);
    paneWindow_ = paneWindow;
    if (paneWindow) {
        viewWindow_->GetSizer()->Add(paneWindow, 1, wxEXPAND);
        viewWindow_->Layout();
    }
}

void CMainFrame::BuildMenu() {
    wxMenuBar* bar = BuildMainMenu();
    SetMenuBar(bar);
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        // Only a top-level popup has no parent menu, so opening a submenu does not repeat the
        // update.
        if (event.GetMenu() != nullptr && event.GetMenu()->GetParent() == nullptr) OnUpdateReplyMail(*this);
    });
    if (wxFileHistory* recent = app_.recentFiles()) {
        // The history must know the menu first, because AddFilesToMenu fills just the menus
        // registered through UseMenu.
        recent->UseMenu(FileMenuOf(bar));
        recent->AddFilesToMenu();
    }
    // The constructor applied the accelerators when no menu existed and menuKeys_ was still empty,
    // so they are applied again once the menu's own keys are known.
    menuKeys_ = MenuHintBindings(bar);
    ApplyAccelerators();
}

void CMainFrame::ApplyAccelerators() {
    // A loaded file replaces the menu's keys as a whole; the two sets are not merged. Each binding
    // gets the next id and its command the same index: the third becomes id 26002 and is found at
    // keyCommands_[2]. The two lists must therefore grow together.
    const std::vector<KeyBinding> keys =
        accelerators_.loaded() ? KeyBindingsOf(accelerators_.records()) : menuKeys_;
    std::vector<wxAcceleratorEntry> entries;
    keyCommands_.clear();
    for (const KeyBinding& key : keys) {
        // Bindings beyond the 6000th are dropped, since their ids would lie outside the range
        // bound to OnAcceleratorKey.
        if (keyCommands_.size() >= static_cast<size_t>(kAcceleratorKeyIds)) break;
        entries.emplace_back(key.flags, key.keyCode, kAcceleratorKeyIdBase + static_cast<int>(keyCommands_.size()));
        keyCommands_.push_back(key.command);
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::OnAcceleratorKey(wxCommandEvent& event) {
    const size_t index = static_cast<size_t>(event.GetId() - kAcceleratorKeyIdBase);
    if (index >= keyCommands_.size()) return;
    const int command = keyCommands_[index];
    // Not offered: the key goes on to the window with the focus.
    if (!IsCommandEnabled(command)) {
        event.Skip();
        return;
    }
    // The command is sent out again as a menu event, so a key takes the same way as a click,
    // through OnMenu with its recent-file test and its exception guard.
    wxCommandEvent menu(wxEVT_MENU, MenuItemId(command));
    ProcessWindowEvent(menu);
}

// The toolbar is the frame's own bar and the dialog bar stays hidden: the bands'
// widths and styles are kept for the profile as they were given.
void CMainFrame::LoadBarLayout() {
    // The qualifier selects the free function. Inside the class the bare name finds this member,
    // which takes no arguments.
    tq::LoadBarLayout(Profile(), bands_);
}

void CMainFrame::SaveBarLayout() {
    // Only the toolbar's width is measured again; the second band is written with the values it
    // already holds. A list position of -1 stands for no list, the same value wxChoice gives when
    // nothing is selected.
    if (toolbar_) bands_[0].width = toolbar_->GetSize().x;
    tq::SaveBarLayout(Profile(), bands_, dialogBarList_ ? dialogBarList_->GetSelection() : -1);
}

// ---- commands -----------------------------------------------------------------------

void CMainFrame::OnMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    if (wxFileHistory* recent = app_.recentFiles()) {
        // Recent files are recognised by id before any command lookup: with three entries, ids
        // base to base + 2 become kCmdRecentFirst to kCmdRecentFirst + 2.
        const int base = recent->GetBaseId();
        if (id >= base && id < base + static_cast<int>(recent->GetCount())) {
            app_.OnOpenRecentFile(kCmdRecentFirst + (id - base));
            return;
        }
    }
    // No exception may leave an event handler.
    try {
        // A command that no handler knows is skipped, so wx can offer the event elsewhere.
        if (!DispatchCommand(CommandOfMenuId(id))) event.Skip();
    } catch (const std::exception& e) {
        ShowErrorText("%s", e.what());
    }
}

bool CMainFrame::DispatchCommand(int command) {
    // The edit commands are asked first, then the word commands, then the switch, and last
    // printing and mail. True means that the number is known, not that something happened: opening
    // a file while the view is busy also returns true.
    if (EditCommands::IsEditCommand(command)) {
        editCommands_->Dispatch(command);
        return true;
    }
    CWembleView& v = *view_;
    // An empty optional means that this is no word command, and the search goes on in the switch.
    // A value of false means a known command that cannot run now, which ends here.
    if (auto enabled = v.words().Enabled(command)) {
        // A key of a command that is not possible now does nothing.
        if (*enabled) v.words().Run(command);
        return true;
    }
    switch (command) {
        case kCmdFileNew:
            v.OnFileNew();
            return true;
        case kCmdFileOpen:
            // The idle test is needed here as well as in IsCommandEnabled, because posted commands
            // and SendFrameCommand arrive without asking whether the command is enabled.
            if (v.IsIdle()) v.OnFileOpen();
            return true;
        case kCmdFileSave:
            if (app_.document()) app_.document()->DoFileSave();
            return true;
        case kCmdFileSaveAs:
            v.OnFileSaveAs();
            return true;
        case kCmdTextOutput:
            v.OnTextOutput();
            return true;
        case kCmdAppExit:
            Close();
            return true;
        case kCmdAppAbout:
            app_.OnAppAbout();
            return true;
        case kCmdTranslate:
            v.OnTranslate();
            return true;
        case kCmdTranslateSentence:
            v.OnTranslateSentence();
            return true;
        case kCmdTranslateStop:
            v.OnTranslateStop();
            return true;
        case kCmdDictionaryRegister:
            // Dictionary commands need a PaneView. The cast gives null for a missing pane and for
            // a pane of another type, and the command then does nothing.
            if (auto* pane = dynamic_cast<PaneView*>(v.pane()); pane && v.IsIdle()) pane->OnDictionaryRegister();
            return true;
        case kCmdDictionaryLookup:
            if (auto* pane = dynamic_cast<PaneView*>(v.pane()); pane && IsCommandEnabled(command))
                pane->OnDictionaryLookup();
            return true;
        case kCmdTranslateAsTitle:
            v.OnTranslateAsTitle();
            return true;
        case kCmdTranslateAsItem:
            v.OnTranslateAsItem();
            return true;
        case kCmdTranslateAsClaim:
            v.OnTranslateAsClaim();
            return true;
        case kCmdTranslateNormal:
            v.OnTranslateNormal();
            return true;
        case kCmdTranslateSupplySubject:
            v.OnTranslateSupplySubject();
            return true;
        case kCmdTranslateOmitSubject:
            v.OnTranslateOmitSubject();
            return true;
        case kCmdAlternativeInterpretation:
            v.OnAlternativeInterpretation();
            return true;
        case kCmdDirectionEJ:
        case kCmdDirectionJE:
        case kCmdDirectionJEJ:
            v.OnDirection(command);
            return true;
        case kCmdFileTranslation:
            v.OnTranslateFiles();
            return true;
        case kCmdReturnToCaller:
            if (app_.document()) app_.document()->OnReturnToCaller();
            return true;
        case kCmdEnglishCheck:
            if (v.OnUpdateEnglishCheck()) v.OnEnglishCheck();
            return true;
        case kCmdSpellSelect:
            v.OnSpellSelect();
            return true;
        case kCmdSpellReplace:
            v.OnSpellReplace();
            return true;
        case kCmdEraseTemplateTags:
            v.OnEraseTemplateTags();
            return true;
        case kCmdEditScript:
            v.OnEditScript();
            return true;
        case kCmdBackgroundTranslate:
            v.OnBackgroundTranslate();
            return true;
        case kCmdSettings:
            // The sheet is modal, so the notices below go out only after it has closed.
            RunSettingsSheet(*this);
            // The task-bar program hears that the settings may have changed.
            if (const CallerWindow& caller = TheWorkspace().requests.callerWindow) {
                PostCallerMessage(caller, kMsgTaskbarSettingsDone, 0, 0);
                PostCallerMessage(caller, kMsgTaskbarSettingsDone, 1, 0);
            }
            return true;
        case kCmdScript:
            RunScriptSelection(this, v.scriptManager(), v.scriptView());
            return true;
        case kCmdCustomizeToolbar:
            // Queued and not called, so the customising starts from the event loop once the event
            // that asked for it has been handled.
            PostFrameCommand(kCmdToolbarCustomize);
            return true;
        case kCmdToolbarCustomize:
            if (toolbar_) toolbar_->OnCustomize();
            return true;
        case kCmdHelpContents:
        case kCmdHelpIndex:
        case kCmdHelpSearch:
        case kCmdHelp:
        case kCmdDefaultHelp:
            ShowHelp(command);
            return true;
        case kCmdThesaurus:
        case kCmdThesaurusButton:
            RunThesaurusCommand(*this);
            return true;
        case kCmdReferenceWindow:
            ShowReferenceWindowCommand(*this);
            return true;
        default:
            return DispatchPrintCommand(*this, command) || DispatchMailCommand(*this, command);
    }
}

bool CMainFrame::IsCommandEnabled(int command) {
    // The layers are asked in the same order as in DispatchCommand, so a number is judged by the
    // part that would run it. A new command needs a case in both switches: without one here its
    // key is passed on and its menu item greyed, although DispatchCommand would run it.
    if (EditCommands::IsEditCommand(command)) return editCommands_->IsEnabled(command);
    CWembleView& v = *view_;
    if (auto enabled = v.words().Enabled(command)) return *enabled;
    const bool pane = v.pane() != nullptr;
    switch (command) {
        case kCmdFileNew:
        case kCmdFileSaveAs:
        case kCmdAppExit:
        case kCmdAppAbout:
        case kCmdHelpContents:
        case kCmdHelpIndex:
        case kCmdHelpSearch:
        case kCmdHelp:
        case kCmdDefaultHelp:
            return true;
        case kCmdThesaurus:
        case kCmdThesaurusButton:
        case kCmdReferenceWindow:
            return pane && v.IsIdle();
        case kCmdFileOpen:
        case kCmdTextOutput:
            return pane && v.IsIdle();
        case kCmdFileSave:
            return pane && v.IsIdle() && app_.document() && app_.document()->IsModified();
        case kCmdTranslate:
        case kCmdTranslateSentence:
        case kCmdTranslateSupplySubject:
        case kCmdTranslateOmitSubject:
            return pane && v.busyWord() == 0;
        case kCmdTranslateStop:
            return v.OnUpdateTranslateStop();
        case kCmdTranslateAsTitle:
        case kCmdTranslateAsItem:
        case kCmdTranslateAsClaim:
        case kCmdTranslateNormal:
            return v.OnUpdateEnglishKind(false);
        case kCmdAlternativeInterpretation:
            return v.OnUpdateEnglishKind(true);
        case kCmdDirectionEJ:
        case kCmdDirectionJE:
        case kCmdDirectionJEJ:
            return v.OnUpdateDirection(command, nullptr);
        case kCmdFileTranslation:
            return v.OnUpdateTranslateFiles();
        case kCmdReturnToCaller:
            return true;
        case kCmdEnglishCheck:
            return v.OnUpdateEnglishCheck();
        case kCmdEraseTemplateTags:
            return v.OnUpdateEraseTemplateTags();
        case kCmdSettings:
        case kCmdCustomizeToolbar:
        case kCmdScript:
            return v.IsIdle();
        case kCmdToolbarCustomize:
            return true;
        case kCmdDictionaryLookup:
        case kCmdDictionaryRegister: {
            // Not while the selection spans sentences.
            return pane && v.pane()->GetSelectionKind() != 2 && v.IsIdle();
        }
        default: {
            bool enabled = false;
            // Passing &enabled is what keeps this a question; without the pointer
            // DispatchPrintCommand would run the command during a menu update.
            if (DispatchPrintCommand(*this, command, &enabled) || DispatchMailCommand(*this, command, &enabled))
                return enabled;
            // Commands of parts still to come (editing, correspondence ...).
            return false;
        }
    }
}

void CMainFrame::OnUpdateUi(wxUpdateUIEvent& event) {
    const int command = CommandOfMenuId(event.GetId());
    if (wxFileHistory* recent = app_.recentFiles()) {
        const int base = recent->GetBaseId();
        // The range here is a fixed ten ids, whereas OnMenu goes by the number of files really
        // listed. The entries are greyed while the view is not idle.
        if (event.GetId() >= base && event.GetId() < base + 10) {
            event.Enable(view_->IsIdle());
            return;
        }
    }
    // Numbers below 0x8000, which is 32768, are passed on untouched; the settings sheet's 33009
    // lies above the limit and is handled here.
    if (command < 0x8000) {
        event.Skip();
        return;
    }
    // IsCommandEnabled has no case for these two, so they must not reach the general Enable below.
    // The event returns without an Enable, which leaves the state of their items as it is.
    if (command == kCmdEditScript || command == kCmdBackgroundTranslate) {
        if (command == kCmdEditScript) view_->OnUpdateEditScript();
        else view_->OnUpdateBackgroundTranslate();
        return;
    }
    event.Enable(IsCommandEnabled(command));
    // This relies on the direction commands being consecutive and in the order of the direction
    // values: with direction 1 the check mark goes to kCmdDirectionEJ + 1 and is taken from the
    // other two.
    if (command >= kCmdDirectionEJ && command <= kCmdDirectionJEJ)
        event.Check(command - kCmdDirectionEJ == view_->TranslationDirection());
}

void CMainFrame::OnPostedMessage(wxCommandEvent& event) {
    try {
        DispatchViewRequest(*view_, static_cast<uint32_t>(event.GetId()), event.GetInt(),
                            static_cast<int32_t>(event.GetExtraLong()));
    } catch (const std::exception& e) {
        ShowErrorText("%s", e.what());
    }
}

// Another program's command is tq's own number as it stands: no menu id is looked for.
void CMainFrame::OnPostedCommand(wxCommandEvent& event) {
    try {
        // The view's posted commands come first, and only what they decline goes to
        // DispatchCommand. There is no enabled test on this way, so cases that depend on the
        // view's state have to check it themselves.
        if (!DispatchPostedCommand(*view_, event.GetId())) DispatchCommand(event.GetId());
    } catch (const std::exception& e) {
        ShowErrorText("%s", e.what());
    }
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
    const auto& state = TheWorkspace();
    // The reference-dictionary request does not hold the window: the program can always
    // be closed, with the save question where there is work.
    if (event.CanVeto() && (state.ocrRunning || !IsEnabled())) {
        event.Veto();
        return;
    }
    if (view_->busyWord() != 0 && event.CanVeto()) {
        try {
            // A close during a run is spent on stopping the run and is then refused, so the window
            // stays until another close arrives.
            view_->OnTranslateStop();
            event.Veto();
            return;
        } catch (...) {
            // A stop that fails lets the window close.
        }
    }
    // Placement and bars are stored before the save question, so they are written even when the
    // user then cancels the close.
    TheSettings().SaveMainWndPlace(1);
    SaveBarLayout();
    if (event.CanVeto() && app_.document()) {
        if (ScriptJob* job = ScriptJob::Answering()) {
            // Nobody is there to answer the save question: the work goes to its backup.
            CString backup;
            if (app_.document()->WriteSessionEndBackup(&backup)) job->NoteUnsavedWork(backup);
        } else if (!app_.document()->SaveModified()) {
            event.Veto();
            return;
        }
    }
    // The view is told while the pane and the child windows still exist. Destroy does not delete a
    // top-level window at once; wx does that later, when pending events are done.
    view_->OnDestroy();
    Destroy();
}

void CMainFrame::OnShowWindow(wxShowEvent& event) {
    event.Skip();
    // Show events also arrive for hiding and for each later showing. The flag is set only by the
    // first real showing, which keeps the menu texts from being decorated twice.
    if (!event.IsShown() || firstShowDone_) return;
    firstShowDone_ = true;
    DecorateMenuAccelerators(GetMenuBar(), accelerators_);
}

wxVisualAttributes CMainFrame::GetDefaultAttributes() const {
    // The attributes are kept after the first request. OnSysColorChange empties the cache; without
    // that the old theme's colours would still be handed out after a change.
    if (!themeAttributes_) themeAttributes_ = wxFrame::GetDefaultAttributes();
    return *themeAttributes_;
}

void CMainFrame::OnSysColorChange(wxSysColourChangedEvent& event) {
    event.Skip();
    themeAttributes_.reset();
    // The cast also covers a missing pane window: it gives null, and there are no editor colours
    // to reload.
    if (auto* window = dynamic_cast<NEdit2Window*>(paneWindow_)) window->editor().ReloadSystemColours();
    if (toolbar_) {
        toolbar_->ClearButtons();
        toolbar_->RebuildButtons();
        toolbar_->FitBand();
    }
}

void CMainFrame::OnBackupTimer(wxTimerEvent&) {
    view_->OnBackupTimer();
}

// ---- help ---------------------------------------------------------------------------

bool CMainFrame::GetHelpFilePath(CString* path) {
    *path = Profile() ? Profile()->GetProfileString("SYSTEM", "HelpFilePath", kDefaultHelpFile)
                      : CString(kDefaultHelpFile);
    // An unreadable path leads to a question, and Yes to a file dialog whose choice is stored in
    // the profile, so that the next call finds it without asking. After a No or a cancel, false is
    // returned while *path still names the file that could not be read.
    if (IsReadableFile(*path)) return true;
    if (platform::GetMessageUi().ShowMessageBox(LoadMessageText(kMsgHelpFileMissing).str(), "",
                                                platform::MessageIcon::Warning,
                                                platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
        return false;
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, kDefaultHelpFile,
                        platform::MatchExtensionsInAnyCase(kHelpFileFilter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return false;
    *path = platform::FromWxPath(dialog.GetPath());
    if (Profile()) Profile()->WriteProfileString("SYSTEM", "HelpFilePath", *path);
    return true;
}

void CMainFrame::ShowHelp(int command) {
    using View = platform::HelpBook::View;
    platform::HelpBook& book = platform::HelpBook::Instance();
    switch (command) {
        case kCmdHelpIndex:
            book.Show(View::kIndex);
            break;
        case kCmdHelpSearch:
            book.Show(View::kSearch);
            break;
        case kCmdHelp:
            book.ShowPage(kMainWindowHelpPage, this);
            break;
        case kCmdDefaultHelp:
            book.ShowPage(kDefaultHelpPage, this);
            break;
        // Of the help commands that DispatchCommand sends here, only kCmdHelpContents has no case
        // of its own and lands in this branch.
        default:
            book.Show(View::kContents);
            break;
    }
}

// ---- ViewHost -----------------------------------------------------------------------

void CMainFrame::PostViewCommand(int command) {
    // The event comes back through OnMenu after the caller has returned. wxQueueEvent takes
    // ownership of it, so it must be a fresh heap object and must not be touched afterwards.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, command));
}

std::unique_ptr<RunCommandQueue> CMainFrame::CreateRunQueue(std::function<void(int)> dispatch) {
    return std::make_unique<RunCommandWindow>(std::move(dispatch));
}

void CMainFrame::SendFrameCommand(int command) {
    // Runs at once, inside the caller, unlike the posting functions. It also bypasses OnMenu's
    // catch, so an exception travels back to the caller.
    DispatchCommand(command);
}

void CMainFrame::PostFrameCommand(int command) {
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, command));
}

void CMainFrame::PostViewMessage(uint32_t message, int32_t wparam, int32_t lparam) {
    // The id carries the message, the int wparam and the extra long lparam. OnPostedMessage
    // unpacks them in the same way, so both must change together.
    auto* event = new wxCommandEvent(EVT_POSTED_WINDOW_MESSAGE, static_cast<int>(message));
    event->SetInt(wparam);
    event->SetExtraLong(lparam);
    wxQueueEvent(this, event);
}

void CMainFrame::PostCallerMessage(const CallerWindow& caller, uint32_t message, int32_t wparam,
                                   int32_t lparam) {
    callerNotices_.Post(caller, message, wparam, lparam);
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
    // CreateStatusBar calls this virtual function, which is how the constructor gets the paced
    // bar. The override has to set the number of fields itself, because the bar's constructor is
    // not given it.
    auto* bar = new platform::PacedStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void CMainFrame::RefreshCommandState() {
    // Sends the update events now, without waiting for idle time, so menus and tools show a change
    // of state even while the program is occupied.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    if (toolbar_) toolbar_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

void CMainFrame::SetCommandStateInterval(int milliseconds) {
    // This interval is static in wx: it applies to the update events of the whole program, not
    // just to this window's.
    wxUpdateUIEvent::SetUpdateInterval(milliseconds);
}

void CMainFrame::SetMinimizeBox(bool enabled) {
    long style = GetWindowStyleFlag();
    SetWindowStyleFlag(enabled ? (style | wxMINIMIZE_BOX) : (style & ~wxMINIMIZE_BOX));
}

bool CMainFrame::IsCtrlDown() {
    return wxGetKeyState(WXK_CONTROL);
}

void CMainFrame::Beep() {
    wxBell();
}

void CMainFrame::ShowWaitCursor(bool on) {
    // Calls nest: on, on, off, off starts the busy cursor at the first call and ends it at the
    // last. An off without an on is ignored, so the depth stays at 0 or above and each end has its
    // begin.
    if (on) {
        if (waitCursorDepth_++ == 0) wxBeginBusyCursor();
    } else if (waitCursorDepth_ > 0 && --waitCursorDepth_ == 0) {
        wxEndBusyCursor();
    }
}

void CMainFrame::ApplyDirectionMenu(int command) {
    ApplyDirectionToMenu(GetMenuBar(), command);
}

bool CMainFrame::IsMenuChecked(int command) {
    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* item = bar ? bar->FindItem(MenuItemId(command)) : nullptr;
    // Without a menu bar or without the item, the answer is not checked.
    return item && item->IsChecked();
}

void CMainFrame::RelayoutPane() {
    viewWindow_->Layout();
}

void CMainFrame::ActivatePaneAt(int, int) {
    // The point is not used: the pane is a single window, and activating it means giving it the
    // focus.
    if (paneWindow_) paneWindow_->SetFocus();
}

void CMainFrame::BringToFront() {
    // Raise only changes the stacking order, so an iconized window is restored first.
    if (IsIconized()) Iconize(false);
    Raise();
}

CString CMainFrame::GetFrameTitle() {
    return platform::FromWxText(GetTitle());
}

void CMainFrame::SetFrameTitle(const CString& title) {
    SetTitle(platform::ToWxText(title.str()));
}

void CMainFrame::StartTimer(int id, int milliseconds) {
    // Other ids are ignored, as in KillTimer. An interval of zero or less is ignored too and does
    // not stop a running timer; starting again while it runs begins anew with the new interval.
    if (id == kBackupTimerId && milliseconds > 0) backupTimer_.Start(milliseconds);
}

void CMainFrame::KillTimer(int id) {
    if (id == kBackupTimerId) backupTimer_.Stop();
}

std::unique_ptr<ProgressWindow> CMainFrame::CreateProgressWindow() {
    return CreateTranslatingWindow(this);
}

int CMainFrame::ChooseInterpretation(const std::vector<CString>& texts) {
    return RunAlternativeInterpretationDialog(this, texts);
}

bool CMainFrame::RunFileDialog(DlgFileEx& dialog) {
    return RunFileDialogEx(this, dialog);
}

bool CMainFrame::OpenDocumentFile(const CString& path) {
    return app_.OpenDocumentFile(path);
}

bool CMainFrame::StartProgram(const std::vector<std::string>& argv) {
    std::vector<std::string> native;
    // Arguments are mostly paths: each as the file system names it.
    for (const auto& a : argv) native.push_back(platform::SjisToNativePath(a).native());
    // True says only that the program was started; nothing waits for it.
    return platform::SpawnDetached(native).ok();
}

bool CMainFrame::RunProgramAndWait(const std::vector<std::string>& argv) {
    std::vector<std::string> native;
    for (const auto& a : argv) native.push_back(platform::SjisToNativePath(a).native());
    platform::SpawnResult started = platform::SpawnProcess(native);
    // False means that the program could not be started. Its exit status is not looked at, so true
    // tells nothing about whether it succeeded.
    if (!started.ok()) return false;
    // The windows keep painting while the program runs.
    ScopedNestedDispatch nested;
    // Waits in slices of 100 milliseconds and handles events between them, about ten rounds a
    // second. Any status other than TimedOut ends the loop, a failed wait included.
    while (platform::WaitProcess(started.pid, std::chrono::milliseconds(100)).status ==
           platform::WaitStatus::TimedOut) {
        // The true argument makes a yield within another yield return quietly where wx would
        // otherwise assert. User events are handled here as well, so other commands can arrive
        // before this function returns.
        wxTheApp->Yield(true);
    }
    return true;
}

void CMainFrame::ShowMainWindow(bool show) {
    Show(show);
}

bool CMainFrame::IsFrameMaximized() {
    return IsMaximized();
}

void CMainFrame::GetFramePosition(int* x, int* y) {
    GetPosition(x, y);
}

// ---- DocumentHost -------------------------------------------------------------------

int CMainFrame::AskOpenMode(const CString& message, const CString& proposedMode, const CString& fileText) {
    // A script job answers in the user's place, before any dialog is created, so an unattended run
    // does not stop at the question.
    if (ScriptJob* job = ScriptJob::Answering()) return job->AnswerOpenMode(message, proposedMode);
    CModePreviewDlg dialog(this);
    dialog.message = message;
    dialog.newModeCaption = proposedMode;
    // The dialog gets only a pointer to the text. That holds because the caller's string outlives
    // the modal call.
    dialog.text = &fileText;
    switch (dialog.DoModal()) {
        case CModePreviewDlg::kAnswerNewMode:
            return kOpenModeNew;
        case CModePreviewDlg::kAnswerCurrentMode:
            return kOpenModeCurrent;
        // Whatever else ends the dialog counts as cancel, so no mode is chosen by accident.
        default:
            return kOpenModeCancel;
    }
}

bool CMainFrame::AskSavePath(CString* path, const CString& filter, const CString& title) {
    // The caller's path goes in as the proposal and is overwritten only when the dialog ends with
    // a choice; after a cancel it is unchanged.
    DlgFileEx dialog(DlgFileEx::kModeSaveAs, nullptr, false, "", *path,
                     kDlgHideReadOnly | kDlgOverwritePrompt, filter, view_->TranslationDirection(),
                     false);
    dialog.title = title;
    dialog.fileName = *path;
    if (!RunFileDialogEx(this, dialog)) return false;
    *path = dialog.chosenPath;
    return true;
}

void CMainFrame::AddToRecentFileList(const CString& path) {
    app_.AddToRecentFileList(path);
}

void CMainFrame::DocumentChanged() {
    CWembleDoc* document = app_.document();
    if (!document) return;
    CString title = document->GetTitle();
    if (title.IsEmpty()) title = SjisText("無題");
    // The title is the file's name: shown as the desktop names the file.
    SetTitle(platform::ToWxPath(title.str()) + platform::ToWxText((CString(" - ") + LoadMessageText(kMsgAppTitle)).str()));
}

// ---- SettingsUiHooks ----------------------------------------------------------------

bool CMainFrame::GetMainWindowPlacement(WindowPlacement& placement) {
    wxRect r = GetRect();
    placement.flags = 0;
    // The maximized test comes first, so 3 wins over 2, and 1 is left for a window that is
    // neither.
    placement.showCmd = IsMaximized() ? 3 : (IsIconized() ? 2 : 1);
    // Right and bottom are edges, not sizes: a window at x 200 with width 687 gives 887, and
    // InitialRect subtracts the edges again to get the width.
    placement.normalPosition = {r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

void CMainFrame::ToolbarLoadButtonStyle() {
    if (toolbar_) toolbar_->LoadButtonStyle();
}

void CMainFrame::ToolbarApplySettings() {
    if (toolbar_) toolbar_->ApplySettings();
}

int CMainFrame::GrammarCheckStart(const CString& programFolder, int level, int code) {
    // Made at the first start and reused by later ones, so the pointer held by the view stays
    // valid until the destructor clears it.
    if (!grammarUi_) {
        grammarUi_ = std::make_unique<FrameGrammarUi>(this, *view_);
        view_->SetGrammarUi(grammarUi_.get());
    }
    return tq::GrammarCheckStart(grammarUi_.get(), programFolder.str(), level, code);
}

void CMainFrame::GrammarCheckSetLevel(int level) {
    // Without the qualifier the name would find this member, and the function would call itself
    // without end.
    tq::GrammarCheckSetLevel(level);
}

void CMainFrame::ApplyDictionaryColors(int directionIndex) {
    view_->ApplyDictionaryColors(directionIndex);
}

}  // namespace tq
