/*
 * Asks for the name and file of a new user dictionary and decides whether it may be made. The
 * model holds the values and the rules, while the dialog copies text between its controls and the
 * model. Each handler first reads the controls, then lets the model work, then writes the result
 * back, so typed text is not overwritten by older values. OK closes the dialog when Validate
 * answers 0; the caller then reads the path and name from the model.
 */
#include "tq/dictionary_ui/new_dic_dlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/dictionary_ui/dic_name_dlg.h"
#include "tq/dictionary_ui/dic_page_model.h"
#include "tq/dictionary_ui/dictionary_ui_messages.h"

namespace tq {

namespace {

// The cast keeps bytes from 0x80 up from reaching the test as negative numbers where char is
// signed.
bool IsLead(char c) { return platform::IsMbcsLeadByte(static_cast<unsigned char>(c)); }

// The byte offset of the last `wanted` that is not the second byte of a double-byte
// character, or npos.
size_t LastSingle(const std::string& s, char wanted) {
    size_t found = std::string::npos;
    // A lead byte at the very end has no partner and is stepped over as a single byte, so the walk
    // stays inside the string.
    for (size_t i = 0; i < s.size(); i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1)
        if (s[i] == wanted) found = i;
    return found;
}

CString LastPart(const CString& file) {
    const std::string& s = file.str();
    size_t slash = LastSingle(s, '/');
    return CString(slash == std::string::npos ? s : s.substr(slash + 1));
}

CString WithoutExtension(const CString& file) {
    const std::string& s = file.str();
    size_t dot = LastSingle(s, '.');
    size_t slash = LastSingle(s, '/');
    // A full stop before the last slash belongs to a folder: "v1.2/my" stays whole, while
    // "a/b.c.udc" loses just its last extension and becomes "a/b.c".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return CString(s.substr(0, dot));
}

}  // namespace

int DicFileNameCheck(CString& text) {
    std::string s = text.str();
    if (s.empty()) return -2;
    size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) {
        s.clear();
    } else {
        s.erase(0, start);
    }
    // Trailing blanks and full stops go; a double-byte character's second byte is
    // never one of them.
    size_t keep = 0;
    // keep ends one past the last byte worth keeping. For "my.dic. " the 'c' at offset 5 sets it
    // to 6, and the closing full stop and blank leave it there.
    for (size_t i = 0; i < s.size();) {
        size_t step = IsLead(s[i]) && i + 1 < s.size() ? 2 : 1;
        if (step == 2 || (s[i] != ' ' && s[i] != '.')) keep = i + step;
        i += step;
    }
    const bool tidied = keep != s.size() || start != 0;
    s.resize(keep);
    // Written back before the checks below, so the caller gets the tidied text even when the name
    // is then refused.
    text = CString(s);
    if (s.empty()) return -2;
    // Whole characters are stepped over because a Shift-JIS second byte can equal a forbidden one:
    // 表 is 95 5C, and 5C alone is a backslash. The slash is in the list too, so an accepted name
    // holds no folder part.
    for (size_t i = 0; i < s.size(); i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1)
        if (!IsLead(s[i]) && std::strchr("\\/:,;*?\"<>|", s[i])) return -1;
    if (s[0] == '.') return -3;
    // The stem ends at the last full stop, so "CON.udc" is compared as "CON" and matches without
    // regard to case.
    size_t dot = LastSingle(s, '.');
    CString stem(dot == std::string::npos ? s : s.substr(0, dot));
    for (const char* reserved : {"aux", "con", "prn"})
        if (stem.CompareNoCase(reserved) == 0) return -4;
    return tidied ? 1 : 0;
}

void NewDicModel::Initialise(const CAppSettings& settings, int directionIndex) {
    direction = directionIndex == 0 ? 0 : 1;
    folder = settings.newDictFolder[static_cast<size_t>(direction)];
    if (folder.IsEmpty()) folder = settings.userFolder + (direction == 0 ? "ej/" : "je/");
    // GetFullPath joins folder and file with nothing between them, so the closing slash has to be
    // there.
    if (folder.Right(1) != "/") folder += "/";
}

void NewDicModel::OnFileKillFocus() {
    // The extension goes first, so a name taken from the file has none; a name already typed is
    // kept.
    file = WithoutExtension(file);
    if (name.IsEmpty()) name = LastPart(file);
}

// Splits at the last '/', so the path has to use that separator. "/d/my.udc" gives folder "/d/"
// and file "my"; a bare file name leaves the folder as it was.
void NewDicModel::TakeChosenFile(const CString& path) {
    const std::string& s = path.str();
    size_t slash = LastSingle(s, '/');
    if (slash == std::string::npos) {
        file = path;
    } else {
        folder = CString(s.substr(0, slash + 1));
        file = CString(s.substr(slash + 1));
    }
    OnFileKillFocus();
}

int NewDicModel::Validate(CAppSettings& settings) {
    if (name.IsEmpty()) name = WithoutExtension(LastPart(file));
    switch (DicFileNameCheck(file)) {
        case -1: return kMsgBadCharacter;
        case -2: return kMsgNoFileName;
        case -3: return kMsgLeadingFullStop;
        default: break;
    }
    // File names keep their case here; the checks below compare without it.
    file = WithoutExtension(file);
    // Built after the extension has gone, so the comparisons below see the same path that
    // GetFullPath later gives the caller.
    const CString full = GetFullPath();
    for (const DictListEntry& entry : settings.UsedList(direction))
        if (entry.path.CompareNoCase(full) == 0) return kMsgInUse;
    if (direction == 0 && settings.learningDict[0].CompareNoCase(full) == 0) return kMsgLearningInUse;
    const int code = direction == 0 ? kSettingsDirectionEJ : kSettingsDirectionJE;
    if (settings.DictPartFiles(code, full, 1) == 1) return kMsgExists;
    // Reached when no check has objected, so a refused attempt leaves the remembered folder alone.
    settings.newDictFolder[static_cast<size_t>(direction)] = folder;
    return 0;
}

namespace {
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

CNewDicDlg::CNewDicDlg(wxWindow* parent, CAppSettings& settings, int directionIndex)
    : wxDialog(parent, IDD, T("新規辞書作成")), settings_(settings) {
    // The controls are created empty here; DoModal fills them from the model. The settings are
    // held by reference and must outlive the dialog.
    EnsureDictionaryUiMessages();
    model_.Initialise(settings, directionIndex);
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 8));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, T("辞書名：")), 0, wxALIGN_CENTER_VERTICAL);
    name_ = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(300, -1));
    grid->Add(name_, 1, wxEXPAND);
    // Fills the third column in a row without a button, so that the next label starts a new row.
    grid->AddSpacer(1);
    grid->Add(new wxStaticText(this, wxID_ANY, T("ﾌｧｲﾙ：")), 0, wxALIGN_CENTER_VERTICAL);
    file_ = new wxTextCtrl(this, kIdFile, wxString(), wxDefaultPosition, wxSize(300, -1));
    grid->Add(file_, 1, wxEXPAND);
    grid->Add(new wxButton(this, kIdBrowse, T("参照...")));
    grid->Add(new wxStaticText(this, wxID_ANY, T("場所：")), 0, wxALIGN_CENTER_VERTICAL);
    folder_ = new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(300, -1), wxTE_READONLY);
    grid->Add(folder_, 1, wxEXPAND);
    grid->AddSpacer(1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kIdOk, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdCancel, T("ｷｬﾝｾﾙ")));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    // The cancel button does not carry wxID_CANCEL, so wxWidgets must be told which button Escape
    // stands for.
    SetEscapeId(kIdCancel);

    Bind(wxEVT_BUTTON, &CNewDicDlg::OnOk, this, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    Bind(wxEVT_BUTTON, &CNewDicDlg::OnBrowse, this, kIdBrowse);
    file_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // Focus events have to be passed on, or the native control misses its own focus handling.
        e.Skip();
        TransferDataFromWindow();
        model_.OnFileKillFocus();
        TransferDataToWindow();
    });
    name_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        CString text(platform::FromWxText(name_->GetValue()));
        // The limit counts bytes, so a double-byte character uses two. ChangeValue sends no text
        // event, so the replacement below does not call this handler again.
        if (text.GetLength() <= DicPageModel::kMaxNameBytes) return;
        name_->ChangeValue(platform::ToWxText(DicNameModel::FitName(text).str()));
        name_->SetInsertionPointEnd();
    });
}

bool CNewDicDlg::TransferDataToWindow() {
    name_->ChangeValue(platform::ToWxText(model_.name.str()));
    file_->ChangeValue(platform::ToWxText(model_.file.str()));
    folder_->ChangeValue(platform::ToWxText(model_.folder.str()));
    return true;
}

bool CNewDicDlg::TransferDataFromWindow() {
    model_.name = platform::FromWxText(name_->GetValue());
    // The folder is not read back: its control is read-only, and the model changes it when a file
    // is chosen.
    model_.file = platform::FromWxText(file_->GetValue());
    return true;
}

int CNewDicDlg::DoModal() {
    TransferDataToWindow();
    return ShowModal() == wxID_OK ? kIdOk : kIdCancel;
}

void CNewDicDlg::OnOk(wxCommandEvent&) {
    TransferDataFromWindow();
    const int message = model_.Validate(settings_);
    // Done on failure as well, so the user sees the tidied file name and any name filled in from
    // it.
    TransferDataToWindow();
    if (message != 0) {
        ShowInfoMessage(static_cast<UINT>(message));
        return;
    }
    EndModal(wxID_OK);
}

void CNewDicDlg::OnBrowse(wxCommandEvent&) {
    TransferDataFromWindow();
    const bool ej = model_.direction == 0;
    // No overwrite prompt is requested; a dictionary that already exists is reported by Validate
    // at OK.
    wxFileDialog dialog(this, T("辞書ファイル作成"), platform::ToWxText(model_.folder.str()),
                        ej ? "*.udc" : "*.jdc", T(ej ? "辞書ﾌｧｲﾙ (*.udc)|*.udc" : "辞書ﾌｧｲﾙ (*.jdc)|*.jdc"),
                        wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) return;
    model_.TakeChosenFile(CString(platform::FromWxPath(dialog.GetPath())));
    TransferDataToWindow();
}

}  // namespace tq
