/*
 * Answers the settings object's requests with the running program's profile, folders and messages.
 * While an option file path is set, the four profile calls read and write that .INI file;
 * otherwise they use the application profile, so callers need not know which one is active.
 * ErrorCodeToMessage leaves a severity in lastSeverity_ that ShowMessageBySeverity then uses, so
 * the two are called as a pair, in that order.
 */
#include "tq/core/profile_settings_host.h"

#include <cstdlib>
#include <string>

#include "platform/ini_file.h"
#include "platform/message_ui.h"
#include "platform/paths.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/registry_utils.h"
#include "tq/core/settings_messages.h"

namespace tq {

int ProfileSettingsHost::GetProfileInt(const char* section, const char* key, int defaultValue) {
    if (!optionFile_.IsEmpty()) {
        return static_cast<int>(::GetPrivateProfileInt(section, key, defaultValue, optionFile_));
    }
    return static_cast<int>(profile_.GetProfileInt(section, key, defaultValue));
}

CString ProfileSettingsHost::GetProfileString(const char* section, const char* key,
                                              const char* defaultValue) {
    if (!optionFile_.IsEmpty())
        return platform::ReadIniString(section, key, defaultValue, optionFile_);
    return profile_.GetProfileString(section, key, defaultValue);
}

bool ProfileSettingsHost::WriteProfileInt(const char* section, const char* key, int value) {
    if (!optionFile_.IsEmpty()) {
        CString text;
        text.Format("%d", value);
        return ::WritePrivateProfileString(section, key, text, optionFile_) != 0;
    }
    return profile_.WriteProfileInt(section, key, value) != 0;
}

bool ProfileSettingsHost::WriteProfileString(const char* section, const char* key,
                                             const char* value) {
    if (!optionFile_.IsEmpty()) {
        // The Win32 call deletes the key when the value is null. Passing "" instead keeps the key
        // with an empty value.
        return ::WritePrivateProfileString(section, key, value ? value : "", optionFile_) != 0;
    }
    return profile_.WriteProfileString(section, key, value ? value : "") != 0;
}

CString ProfileSettingsHost::ProgramModulePath() {
    // CAppSettings::InitProgramDirs cuts the file name and this "bin/" off again to find the
    // program folder, so it depends on the folder having that name.
    auto path = platform::InstallDir() / "bin" / platform::ExecutablePath().filename();
    return CString(platform::NativeToSjisPath(path));
}

CString ProfileSettingsHost::DocumentsFolder() {
    const char* home = std::getenv("HOME");
    // InitUserDirs takes the temporary folder when this answer is empty.
    if (!home || !*home) return CString();
    return CString(platform::NativeToSjisPath(home));
}

CString ProfileSettingsHost::ReadUlmaUserDir() {
    // The null section selects the engine maker's key itself. The answer points into a shared
    // buffer, so it is copied into a CString before another read can overwrite it.
    const char* value = ReadEngineRegString(nullptr, nullptr, "UserDir", "", nullptr);
    return CString(value ? value : "");
}

void ProfileSettingsHost::SyncJeEngineDictPaths(const CString& oldBase, const CString& newBase,
                                                int flag) {
    ::SyncJeEngineDictPaths(oldBase.GetString(), newBase.GetString(), flag);
}

void ProfileSettingsHost::ShowMessageId(int messageId, const CString& argument) {
    // The texts must be in the string table before an id is looked up.
    EnsureSettingsMessages();
    const UINT id = static_cast<UINT>(messageId);
    if (SettingsMessageIcon(messageId) == platform::MessageIcon::Warning) {
        tq::ShowMessageId(id, argument.GetString());
    } else {
        tq::ShowInfoMessage(id, argument.GetString());
    }
}

int ProfileSettingsHost::ErrorCodeToMessage(int32_t code) {
    return tq::ErrorCodeToMessage(code, &lastSeverity_);
}

// Always called with the id that ErrorCodeToMessage just gave, so its severity applies.
// Id 0 (a code the table does not hold) shows the text for a missing message id.
void ProfileSettingsHost::ShowMessageBySeverity(int messageId) {
    EnsureSettingsMessages();
    tq::ShowMessageBySeverity(static_cast<UINT>(messageId), lastSeverity_);
}

bool ProfileSettingsHost::AskYesNo(int messageId, const CString& argument) {
    EnsureSettingsMessages();
    return tq::AskYesNo(static_cast<UINT>(messageId), argument.GetString()) == kAnswerYes;
}

void ProfileSettingsHost::MessageBoxText(const CString& text) {
    // The text goes in as an argument, not as the format, so a percent sign in a folder name is
    // shown as it is.
    tq::ShowInfoText("%s", text.GetString());
}

}  // namespace tq
