// CAppSettings: the one object that holds the user settings of tq (folders, option
// files, window placement, toolbar, fonts and colours, translation modes, spelling,
// dictionary lists, mail history hook, mode-sharing library), over the application's
// registry profile. Every subsystem reads its fields directly.
//
// Store operations take an explicit flag. They write the profile when the flag or the
// option-file flag is set, and apply the values (engines, view, toolbar, grammar
// checker) when the flag is set or the option-file flag is clear.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/placed_window.h"
#include "tq/core/dict_list_entry.h"
#include "tq/core/display_types.h"
#include "tq/core/mail_history.h"
#include "tq/core/settings_host.h"

namespace tq {

class ModeLibrary;
class AccelMutex;

// Direction codes of the per-direction operations: 1 English to Japanese, any other
// value (2 in practice) Japanese to English.
inline constexpr int kSettingsDirectionEJ = 1;
inline constexpr int kSettingsDirectionJE = 2;

inline constexpr int kToolbarButtonCount = 29;
inline constexpr int kToolbarSequenceCount = 60;
inline constexpr int kUsedListMax = 12;
inline constexpr int kFullListMax = 128;

// Preferred-translation table of the English-to-Japanese mode: one row per key.
struct PreferredTranslationRow {
    const char* word;
    const char* classLetter;
    const char* use;                   // UTF-8 in the table; SjisText() for display
    std::vector<const char*> choices;  // UTF-8
};
struct PreferredTranslationGroup {
    const char* name;  // "AUX", "CONJ", "PREP", "ARTPRO", "ETC"
    std::vector<PreferredTranslationRow> rows;
};
const std::array<PreferredTranslationGroup, 5>& PreferredTranslationTable();

class CAppSettings {
  public:
    CAppSettings();
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // Windows of the workspace, the editor palette and the dictionary UI, installed
    // by the start-up; null hooks apply nothing.
    void SetUiHooks(SettingsUiHooks* hooks) { uiHooks_ = hooks; }
    void SetPalette(SettingsPalette* palette) { palette_ = palette; }
    void SetDictNameServices(DictNameServices* services) { dictNames_ = services; }
    SettingsHost* Application() const { return application_; }
    // LoadSystem stores the application too; this is for callers that only need the
    // profile before the folders are made.
    void SetApplication(SettingsHost* application) { application_ = application; }

    // The program's translation direction: 0 English to Japanese, 1 Japanese to
    // English, 2 Japanese to English with a Japanese back-translation. Read from the
    // profile's Mode\TransMode (default 2) once, at construction; only the view's
    // direction command changes it.
    int g_TranslationDirection = 2;
    // Reads it the first time only; ResetTranslationDirectionRead makes the next call
    // read again (for tests).
    void ReadTranslationDirectionOnce();
    void ResetTranslationDirectionRead() { directionRead_ = false; }

    // --- object (app_settings.cpp) ---
    void SelectDirection(int direction);
    int LoadSystem(SettingsHost* application);
    // The settings' part of the start-up, after the engine clients exist: toolbar,
    // fonts and colours, modes and dictionary lists of both directions, spelling.
    void ApplyStartupSettings();
    // Option files: import loads the current direction's settings from the file with
    // the option-file flag raised (1, or 0 when the file does not open); export writes
    // every setting into it as the Japanese-to-English option file.
    int ImportOptionFile(const CString& path);
    int ExportOptionFile(const CString& path);

    // Writes g_TranslationDirection when nothing forced it, once per process.
    void StoreTranslationDirection();
    // End of the program, called by the application object before it goes away: stores
    // the direction, frees the mode library and forgets the application, so that the
    // settings never call an application that no longer exists.
    void Shutdown();

    // --- folders and file kinds (program_folders.cpp) ---
    int InitProgramDirs();
    int InitUserDirs(int ejPass);
    int InitWorkDir();
    static int FileKindByExtension(const CString& path);

    // --- translation modes (mode_settings.cpp) ---
    void LoadModeEJ();
    void SaveModeEJ(int flag);
    void LoadModeJE();
    void SaveModeJE(int flag);
    void LoadModeArray(int group);
    CString BuildModeStringEJ() const;
    CString BuildModeStringJE();  // clamps YakuSyugo to 3
    std::vector<uint8_t> SaveModeEJToBuffer() const;
    std::vector<uint8_t> SaveModeJEToBuffer() const;
    // Reads a block of `size` bytes. Nothing changes unless the whole block is valid.
    int LoadModeEJFromBuffer(size_t size, const uint8_t* buffer, int unused = 0);
    int LoadModeJEFromBuffer(size_t size, const uint8_t* buffer, int unused = 0);
    void ReloadModeSettings();

    // --- display (display_settings.cpp) ---
    void LoadMainWndPlace();
    void SaveMainWndPlace(int flag);
    int LoadWindowRect(const char* name, platform::PlacedWindow* window);
    void SaveWindowRect(const char* name, platform::PlacedWindow* window);
    void LoadToolbarButtons();
    void SaveToolbarButtons(int flag);
    void LoadFontsColors(int direction);
    void SaveFontsColors(int explicitFlag, int direction, int onlyCurrent);
    void LoadSpellLevel();
    int SaveSpellLevel(int flag);
    // Both bounds inclusive; top below bottom and left below right.
    static bool PassesScreenTest(const Rect& rect, int screenWidth, int screenHeight);
    static bool ParseFont(const CString& szFont, const CString& szFontName, LogFont& font);
    static CString FormatFont(const LogFont& font);

    // --- dictionary lists (dict_lists.cpp) ---
    void LoadDictLists(int direction);
    void SaveDictLists(int usedList, int direction);
    int ReadDictListSection(int usedList, int direction);
    void BuildFullDictList(int direction);
    int ReadDictListFile(const CString& file, std::vector<CString>& paths,
                         std::vector<CString>& names, int direction);
    void ScanSharedDictFolder(std::vector<DictListEntry>& out, int direction);
    void AddToFullDictList(int direction, const CString& path, const char* name, int id, int shared,
                           int use);
    void CleanFullDictList(int direction);
    void AssignDictId(DictListEntry& entry);
    int CheckDictionaryFile(const CString& file, int direction);
    int ApplyDictLists(int explicitFlag, int modeWord, int direction);
    void BuildDictListString(CString& out, int withLearning, int explicitFlag, int direction);
    std::vector<uint8_t> WriteDictConfigBlock(int direction);
    int ReadDictConfigBlock(int direction, size_t size, const uint8_t* block, int olderForm);

    // --- dictionary list operations (dict_list_ops.cpp) ---
    static CString& StripExtension(CString& path);
    CString& UserDictExtension(CString& path, int direction);
    static CString DictDisplayName(DictListEntry& entry);
    static CString DictKindLabel(DictListEntry& entry, int withName);
    int FindDictListEntry(DictListEntry& out, const char* path, int direction);
    void SetDictUseFlag(const CString& path, int use, int direction);
    int GetWritableUserDict(CString& path, CString& fileName, CString* folder, int direction);
    int AddDictListEntry(DictListEntry& entry, int direction);
    int UpdateDictListEntry(int direction, int index, const CString& newName, const char* path,
                            int listsOnly);
    int DictPartFiles(int direction, const CString& path, int checkOnly);
    static int CheckOrDeletePartFile(const CString& file, int checkOnly);

    // --- mail history and mode sharing (mail_history.cpp, mode_sharing.cpp) ---
    void LoadMailHistory();
    void SaveMailHistory();
    CString GetMailAddress(int n);
    void PromoteMailAddress(int n);
    void SetMailHistoryValue(int n, int value);
    int LoadModeLibrary();
    int GetSharedMode(int mode);
    int SetSharedMode(int mode);
    // The run is over: another program may take the mode.
    void ReleaseSharedMode();
    void UnloadModeLibrary();
    bool ModeLibraryLoaded() const;

    // ---------------- fields ----------------
    struct WorkspaceBlock {
        std::array<int, 15> values{};
        CString text1;
        CString text2;
    } workspace;

    int EJRetran = 0;
    int JEJClipMode = 0;
    COLORREF backTranslationColour = 0;
    int forcedDirection = -1;
    CString commonFolder;
    CString programFolder;
    CString userFolder;
    CString currentOptionFileJE;
    CString currentOptionFileEJ;
    CString optionFileEJ;
    CString optionFileJE;
    CString ocrProgram;
    CString requestedFile;
    int optionFileFlag = 0;
    CString workFolder;
    WindowPlacement mainWindowPlacement;
    int toolbarStyle = 0;
    std::array<int, kToolbarButtonCount> toolbarButtons{};
    std::array<int, kToolbarSequenceCount> toolbarSequence{};
    int directionIndex = 0;
    // The settings sheet's page on its next opening (-1 the Japanese-to-English mode).
    int setupSheetPage = 0;
    std::array<LogFont, 2> fonts{};
    // Per direction: F1, F2, Stay, Html, text colour, two alternates, marker; the
    // others of the 13 belong to the view's pane.
    struct DirectionColours {
        COLORREF background1 = 0;
        COLORREF background2 = 0;
        COLORREF stay = 0;
        COLORREF html = 0;
        COLORREF text = 0;
        COLORREF alternate1 = 0;
        COLORREF alternate2 = 0;
        COLORREF marker = 0;
        std::array<COLORREF, 5> pane{};
    };
    std::array<DirectionColours, 2> colours{};
    int TranAuto = 0;
    int Up = 0, Long = 0, Meirei = 0, Desumasu = 0, Nakaguro = 0;
    std::array<std::vector<CString>, 5> preferredTranslations;  // AUX, CONJ, PREP, ARTPRO, ETC
    int NotShort = 0;
    int YakuSyugo = 0;
    int yakuSyugoRemainder = 0;
    CString sSyugo;
    int iSyugo = 0;
    int YakuSiteiru = 0;
    int YakuMokuteki = 0;
    CString sMokuteki;
    int iMokuteki = 0;
    int jeSpare = 0;
    int grammarCheckNotStarted = 1;
    int SPELL = 0;
    int LEVEL = 0;
    // Per direction index: 3 used-list widths, 4 + 4 full-list widths.
    struct ColumnWidths {
        std::array<int, 3> used{-1, -1, -1};
        std::array<int, 4> full{-1, -1, -1, -1};
        std::array<int, 4> full2{-1, -1, -1, -1};
    };
    std::array<ColumnWidths, 2> columnWidths{};
    std::array<int, 2> useLearn{};             // UseLearn EJ, JE
    std::array<int, 2> hasWritableUserDict{};  // EJ, JE
    std::array<CString, 2> learningDict;       // EJ, JE
    CString learningDictCopy;
    DictListArray* currentUsedList = nullptr;
    DictListArray* currentFullList = nullptr;
    SettingsEngine* currentEngine = nullptr;
    // used EJ, work copy, full EJ, work copy, used JE, work copy, full JE, work copy
    std::array<DictListArray, 8> dictLists;
    std::array<CString, 2> newDictFolder;  // by direction index
    // The application's dictionary folder: program folder plus "DIC/".
    CString dictionaryFolder;
    int commandLineFileKind = 0;
    int workspaceSpare = 0;
    MailRecipientList* mailRecipients = nullptr;
    const int* defaultToolbarFlags = nullptr;
    const int* defaultToolbarSequence = nullptr;
    std::array<CString, 4> rememberedFolders;
    int rememberedFolderIndex = 0;
    std::array<CString, 11> furtherFolders;
    // Heap copy of the user folder that the text preparation reads.
    std::unique_ptr<std::string> userFolderCopy;

    DictListArray& UsedList(int dirIndex) { return dictLists[dirIndex == 0 ? 0 : 4]; }
    DictListArray& FullList(int dirIndex) { return dictLists[dirIndex == 0 ? 2 : 6]; }

    // The accelerator mutex ("VUVIZ") the workspace holds while it writes the
    // accelerator file; and the name of the message it broadcasts afterwards.
    AccelMutex* AcceleratorMutex() const { return accelMutex_.get(); }
    static constexpr const char* kAcceleratorMessage = "WMJE_ACCELKEY_UPDATE";

    // The application's profile; without one, reads give the default and writes do nothing.
    int ProfileInt(const char* section, const char* key, int def);
    CString ProfileString(const char* section, const char* key, const char* def = "");
    void WriteInt(const char* section, const char* key, int value);
    void WriteString(const char* section, const char* key, const char* value);

  private:
    bool ShouldWrite(int flag) const { return flag || optionFileFlag; }
    bool ShouldApply(int flag) const { return flag || !optionFileFlag; }
    COLORREF WindowText();
    int32_t PoolAdd(const CString& name);
    void ShowEngineError(int32_t code);
    bool FileExists(const CString& path) const;
    static const char* DirExt(int direction) { return direction == kSettingsDirectionEJ ? ".UDC" : ".JDC"; }

    SettingsHost* application_ = nullptr;
    SettingsUiHooks* uiHooks_ = nullptr;
    SettingsPalette* palette_ = nullptr;
    DictNameServices* dictNames_ = nullptr;
    std::unique_ptr<AccelMutex> accelMutex_;
    std::unique_ptr<ModeLibrary> modeLibrary_;
    bool directionStored_ = false;
    bool directionRead_ = false;
};

// The program's one settings object.
CAppSettings& TheSettings();

}  // namespace tq
