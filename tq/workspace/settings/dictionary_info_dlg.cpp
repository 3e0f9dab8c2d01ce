/*
 * Reads one dictionary's description and counts and shows them in a box, or shows a message with
 * the error code. CountDictionaryEntries runs the sequence: ReadDictionaryInfo opens, counts and
 * closes the file, and the messageId it returns decides between box and message. The message texts
 * are registered at the start of each read, so they are in the string table before a failure can
 * be reported.
 */
#include "tq/workspace/settings/dictionary_info_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <mutex>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/dict_files.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/jdc_file.h"
#include "platform/string_table.h"

namespace tq {

namespace {

void EnsureTexts() {
    static std::once_flag once;
    // Later reads skip the registration, so the entries go into the process-wide table once.
    std::call_once(once, [] {
        static const platform::StringTableEntry entries[] = {
            {kMsgDictionaryNameLabel, "辞書名："},
            {kMsgDictionaryVerifyError, "ベリファイエラー Err = [%d]"},
            {kMsgDictionaryOpenError, "辞書オープンエラー Err = [%d]"},
        };
        platform::GetProcessStringTable().Register(entries);
    });
}

}  // namespace

CDictionaryInfoDlg::CDictionaryInfoDlg(wxWindow* parent)
    : wxDialog(parent, IDD, wxString::FromUTF8("辞書情報")) {
    edit_ = new wxTextCtrl(this, kIdText, wxString(), wxDefaultPosition, wxSize(340, 150),
                           wxTE_MULTILINE | wxTE_READONLY);
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8("ＯＫ"));
    ok->SetDefault();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(edit_, 1, wxEXPAND | wxALL, 10);
    top->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

int CDictionaryInfoDlg::DoModal() {
    // The text reaches the control only here, so SetText must come before DoModal. ChangeValue,
    // unlike SetValue, sends no text event.
    edit_->ChangeValue(platform::ToWxText(text_.str()));
    // 1 and 2 are the Win32 values of IDOK and IDCANCEL.
    return ShowModal() == wxID_OK ? 1 : 2;
}

DictionaryInfo ReadDictionaryInfo(const CString& path) {
    EnsureTexts();
    CAppSettings& settings = TheSettings();
    const std::string program = platform::SjisToNativePath(settings.programFolder.str()).string();
    const std::string work = platform::SjisToNativePath((settings.userFolder + "work/").str()).string();
    // The extension names the dictionary's family, whichever direction is on show.
    CString extension = path.Mid(path.ReverseFind('.') + 1);
    // For "a/b.jdc" the extension is "jdc", which matches because case is ignored. Anything other
    // than JDC is opened as a user dictionary.
    const bool compiled = extension.CompareNoCase("JDC") == 0;
    DicFileModule* module = compiled ? theDicToolKit.EnsureJdcModule(program, work)
                                     : theDicToolKit.EnsureUserDicModule(program, work);
    // Files keep their case on disk: open the one the name means.
    CString file = FindFileNoCase(path).value_or(path);
    // A compiled dictionary is opened by its name without the extension, a user dictionary by its
    // full file name.
    if (compiled) CAppSettings::StripExtension(file);
    // A module that could not be had becomes an ordinary open error, so the check below handles
    // both.
    DicFileRef ref = module ? module->Open(platform::SjisToNativePath(file.str()).string(), 2)
                            : DicFileRef{nullptr, kDicErrMemory};
    DictionaryInfo info;
    if (ref.error != 0 || !ref.object) {
        info.messageId = kMsgDictionaryOpenError;
        info.code = ref.error != 0 ? ref.error : kDicErrMemory;
        return info;
    }
    int counted = 0;
    {
        wxBusyCursor wait;
        counted = ref.object->CountEntries();
    }
    // The result is an error code, not a number of entries; the counts come from the getters
    // below. The dictionary is open by now, so this exit has to close it too.
    if (counted != 0) {
        module->Close(ref);
        info.messageId = kMsgDictionaryVerifyError;
        info.code = counted;
        return info;
    }
    CString counts;
    counts.Format(SjisText("見出し語数：%d\r\n訳語数：%d").GetString(), ref.object->GetEntryCount(),
                  ref.object->GetTranslationCount());
    SmallString description;
    ref.object->GetDescription(description);
    info.text = LoadMessageText(kMsgDictionaryNameLabel) + CString(description.str()) + "\r\n" + counts;
    // Closing waits until the description and both counts have been read from ref.object.
    module->Close(ref);
    return info;
}

void CountDictionaryEntries(const CString& path, wxWindow* parent) {
    DictionaryInfo info = ReadDictionaryInfo(path);
    if (info.messageId != 0) {
        ShowInfoMessage(static_cast<UINT>(info.messageId), info.code);
        return;
    }
    CDictionaryInfoDlg dialog(parent);
    dialog.SetText(info.text);
    dialog.DoModal();
}

}  // namespace tq
