// The settings host of the running program: the application's registry profile, the
// installation's program path, the user's home as documents folder, and messages
// through the message layer and the string table. The workspace installs the engine
// clients as they are created and may override the message mapping.
#pragma once

#include <array>

#include "platform/profile.h"
#include "tq/core/settings_host.h"

namespace tq {

class ProfileSettingsHost : public SettingsHost {
  public:
    // The profile must outlive the host.
    explicit ProfileSettingsHost(platform::AppProfile& profile) : profile_(profile) {}

    void SetEngineClient(int directionIndex, SettingsEngine* engine) {
        engines_.at(static_cast<size_t>(directionIndex)) = engine;
    }

    int GetProfileInt(const char* section, const char* key, int defaultValue) override;
    CString GetProfileString(const char* section, const char* key,
                             const char* defaultValue) override;
    bool WriteProfileInt(const char* section, const char* key, int value) override;
    bool WriteProfileString(const char* section, const char* key, const char* value) override;
    // Profile calls go to this .INI file while it is set.
    void SetOptionFile(const CString& path) override { optionFile_ = path; }
    SettingsEngine* EngineClient(int directionIndex) override {
        return directionIndex == 0 || directionIndex == 1
                   ? engines_[static_cast<size_t>(directionIndex)]
                   : nullptr;
    }
    // <installation>/bin/<program>: the installation folder decides, as for every
    // program of the installation.
    CString ProgramModulePath() override;
    // The user's home folder ($HOME): the user folder becomes ~/Orvanta/tova1/.
    CString DocumentsFolder() override;
    // HKEY_CURRENT_USER\Software\Ulma, value UserDir.
    CString ReadUlmaUserDir() override;
    void SyncJeEngineDictPaths(const CString& oldBase, const CString& newBase, int flag) override;

    // The message helpers of the core, with the settings' own texts registered.
    void ShowMessageId(int messageId, const CString& argument) override;
    int ErrorCodeToMessage(int32_t code) override;
    void ShowMessageBySeverity(int messageId) override;
    bool AskYesNo(int messageId, const CString& argument) override;
    void MessageBoxText(const CString& text) override;

  private:
    int16_t lastSeverity_ = 2;
    CString optionFile_;
    platform::AppProfile& profile_;
    std::array<SettingsEngine*, 2> engines_{};
};

}  // namespace tq
