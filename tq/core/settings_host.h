// What the settings object needs from the program around it. The application object
// (profile, engine clients, messages) and the windows of the workspace (main frame,
// toolbar, view, grammar checker, editor palette) sit above this layer, so they reach
// the settings through these interfaces, installed at start-up.
#pragma once

#include <cstdint>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

class SettingsEngine;

class SettingsHost {
  public:
    virtual ~SettingsHost() = default;

    // The application's profile: sections below the application's registry key.
    virtual int GetProfileInt(const char* section, const char* key, int defaultValue) = 0;
    virtual CString GetProfileString(const char* section, const char* key,
                                     const char* defaultValue) = 0;
    virtual bool WriteProfileInt(const char* section, const char* key, int value) = 0;
    virtual bool WriteProfileString(const char* section, const char* key, const char* value) = 0;

    // While an option file is imported or exported the profile calls go to that file
    // (an empty path ends it).
    virtual void SetOptionFile(const CString& /*path*/) {}

    // Engine client of a direction index (0 English to Japanese, 1 Japanese to
    // English); null until the application has created it.
    virtual SettingsEngine* EngineClient(int directionIndex) = 0;

    // Path of the running program module.
    virtual CString ProgramModulePath() = 0;
    // The application's own user-folder string (empty unless the workspace set one).
    virtual CString UserFolderOverride() { return CString(); }
    // The user's documents folder (empty when it cannot be had).
    virtual CString DocumentsFolder() = 0;
    // The engine maker's values under Software\Ulma: the user folder it knows, and
    // bringing its dictionary paths in step when that folder moved.
    virtual CString ReadUlmaUserDir() = 0;
    virtual void SyncJeEngineDictPaths(const CString& oldBase, const CString& newBase,
                                       int flag) = 0;

    // Messages by string id (the message helpers of this subsystem).
    virtual void ShowMessageId(int messageId, const CString& argument) = 0;
    // Maps an error code to a message id (0 when the table has none) ...
    virtual int ErrorCodeToMessage(int32_t code) = 0;
    // ... and shows such an id with the severity the table gives it.
    virtual void ShowMessageBySeverity(int messageId) = 0;
    virtual bool AskYesNo(int messageId, const CString& argument) = 0;
    // A plain message box with an OK button.
    virtual void MessageBoxText(const CString& text) = 0;
};

// The effects of a store on windows of the workspace. Every hook has a harmless
// default for the time before the main window exists.
class SettingsUiHooks {
  public:
    virtual ~SettingsUiHooks() = default;
    // Main frame: its current placement (false when there is no main window).
    virtual bool GetMainWindowPlacement(WindowPlacement&) { return false; }
    virtual void ToolbarLoadButtonStyle() {}
    virtual void ToolbarApplySettings() {}  // rebuilds the bar and redraws the menu bar
    virtual bool HasActiveView() { return false; }
    virtual void ApplyDictionaryColors(int /*directionIndex*/) {}
    // Grammar checker: 0 when started, negative when it cannot be.
    virtual int GrammarCheckStart(const CString& /*programFolder*/, int /*level*/, int /*code*/) {
        return -1;
    }
    virtual void GrammarCheckSetLevel(int /*level*/) {}
};

// Default colours of the editor's attribute palette and the system colours and font.
class SettingsPalette {
  public:
    virtual ~SettingsPalette() = default;
    virtual COLORREF DefaultBackgroundColour(int which) = 0;
    virtual COLORREF GetBackTranslationColour() = 0;
    virtual COLORREF DefaultColor(int code) = 0;
    virtual COLORREF DefaultAlternateColour(int which) = 0;
    virtual COLORREF DefaultMarkerColour() = 0;
    virtual COLORREF WindowTextColour() = 0;
    virtual LogFont SystemFont() = 0;
};

// Services of the dictionary UI that the dictionary lists call.
class DictNameServices {
  public:
    virtual ~DictNameServices() = default;
    virtual int32_t NamePoolAdd(const char* name) = 0;
    virtual int32_t EncodeBase36Pair(char* out, int32_t value) = 0;
    // The dictionary-name dialog: proposes `name`, shows `path`; true after OK with
    // `name` holding the entered name (at most 63 bytes).
    virtual bool AskDictName(CString& name, const CString& path) = 0;
};

}  // namespace tq
