#include "tq/core/profile_settings_host.h"

#include <cstdlib>
#include <string>

#include "platform/message_ui.h"
#include "platform/paths.h"
#include "platform/registry_text.h"
#include "platform/string_table.h"
#include "tq/core/settings_messages.h"

namespace tq {

int ProfileSettingsHost::GetProfileInt(const char* section, const char* key, int defaultValue) {
    return static_cast<int>(profile_.GetProfileInt(section, key, defaultValue));
}

CString ProfileSettingsHost::GetProfileString(const char* section, const char* key, const char* defaultValue) {
    return profile_.GetProfileString(section, key, defaultValue);
}

bool ProfileSettingsHost::WriteProfileInt(const char* section, const char* key, int value) {
    return profile_.WriteProfileInt(section, key, value) != 0;
}

bool ProfileSettingsHost::WriteProfileString(const char* section, const char* key, const char* value) {
    return profile_.WriteProfileString(section, key, value ? value : "") != 0;
}

CString ProfileSettingsHost::ProgramModulePath() {
    auto path = platform::InstallDir() / "bin" / platform::ExecutablePath().filename();
    auto sjis = platform::NativeToSjisPath(path);
    return sjis ? CString(*sjis) : CString();
}

CString ProfileSettingsHost::DocumentsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return CString();
    auto sjis = platform::NativeToSjisPath(home);
    return sjis ? CString(*sjis) : CString();
}

CString ProfileSettingsHost::ReadUlmaUserDir() {
    auto value = hive_.QueryString(platform::RegRoot::CurrentUser, "Software\\Ulma", "UserDir");
    if (!value) return CString();
    auto sjis = platform::HiveTextToSjis(*value);
    return sjis ? CString(*sjis) : CString();
}

CString ProfileSettingsHost::MessageText(int messageId, const CString& argument) const {
    CString format;
    if (!platform::GetStringTable().Load(static_cast<uint32_t>(messageId), format)) {
        format.Format("No Message ID. ID = %d", messageId);
    }
    if (format.Find("%s") < 0) return format;
    CString text = format;
    text.Replace("%s", argument.GetString());
    return text;
}

void ProfileSettingsHost::ShowMessageId(int messageId, const CString& argument) {
    platform::GetMessageUi().ShowMessageBox(MessageText(messageId, argument).str(), "",
                                            SettingsMessageIcon(messageId), platform::MessageButtons::Ok);
}

void ProfileSettingsHost::ShowMessageBySeverity(int messageId) {
    if (messageId == 0) return;
    ShowMessageId(messageId, CString());
}

bool ProfileSettingsHost::AskYesNo(int messageId, const CString& argument) {
    return platform::GetMessageUi().ShowMessageBox(MessageText(messageId, argument).str(), "",
                                                   platform::MessageIcon::Question,
                                                   platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

void ProfileSettingsHost::MessageBoxText(const CString& text) {
    platform::GetMessageUi().ShowMessageBox(text.str(), "", platform::MessageIcon::None, platform::MessageButtons::Ok);
}

}  // namespace tq
