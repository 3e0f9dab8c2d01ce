// The settings host of the running program: the application's registry profile, the
// installation's program path, the user's home as documents folder, and messages
// through the message layer and the string table. The workspace installs the engine
// clients as they are created and may override the message mapping.
#pragma once

#include <array>

#include "platform/profile.h"
#include "platform/registry.h"
#include "tq/core/settings_host.h"

namespace tq {

class ProfileSettingsHost : public SettingsHost {
public:
    // Both must outlive the host.
    ProfileSettingsHost(platform::AppProfile& profile, platform::Registry& hive) : profile_(profile), hive_(hive) {}

    void SetEngineClient(int directionIndex, SettingsEngine* engine) {
        engines_.at(static_cast<size_t>(directionIndex)) = engine;
    }

    int GetProfileInt(const char* section, const char* key, int defaultValue) override;
    CString GetProfileString(const char* section, const char* key, const char* defaultValue) override;
    bool WriteProfileInt(const char* section, const char* key, int value) override;
    bool WriteProfileString(const char* section, const char* key, const char* value) override;
    SettingsEngine* EngineClient(int directionIndex) override {
        return directionIndex == 0 || directionIndex == 1 ? engines_[static_cast<size_t>(directionIndex)] : nullptr;
    }
    // <installation>/bin/<program>: the installation folder decides, as for every
    // program of the installation.
    CString ProgramModulePath() override;
    // The user's home folder ($HOME): the user folder becomes ~/Orvanta/tova1/.
    CString DocumentsFolder() override;
    // HKEY_CURRENT_USER\Software\Ulma, value UserDir.
    CString ReadUlmaUserDir() override;
    void SyncJeEngineDictPaths(const CString&, const CString&, int) override {}

    // Message text of the string table, "%s" filled with the argument.
    void ShowMessageId(int messageId, const CString& argument) override;
    int ErrorCodeToMessage(int32_t) override { return 0; }
    void ShowMessageBySeverity(int messageId) override;
    bool AskYesNo(int messageId, const CString& argument) override;
    void MessageBoxText(const CString& text) override;

protected:
    CString MessageText(int messageId, const CString& argument) const;

private:
    platform::AppProfile& profile_;
    platform::Registry& hive_;
    std::array<SettingsEngine*, 2> engines_{};
};

}  // namespace tq
