/*
 * Drives the life of the shared settings object: construction reads the translation direction,
 * LoadSystem attaches the application and settles folders and option file names,
 * ApplyStartupSettings loads the stored values and puts them into effect, and Shutdown stores the
 * direction and lets the application go. Option file import and export run the same load and save
 * operations, with optionFileFlag raised for the duration. The small helpers at the end forward to
 * the application, palette or name services and fall back to a fixed result while these are not
 * installed.
 */
#include "tq/core/app_settings.h"

#include "platform/profile.h"
#include "tq/core/accel_mutex.h"
#include "tq/core/dict_files.h"
#include "tq/core/display_settings.h"
#include "tq/core/mode_library.h"
#include "tq/core/sjis_text.h"

namespace tq {

// Reads through AppProfile rather than ProfileInt, because the constructor calls this while
// application_ is still null and ProfileInt would only give back the default.
void CAppSettings::ReadTranslationDirectionOnce() {
    if (directionRead_) return;
    directionRead_ = true;
    g_TranslationDirection =
        static_cast<int>(platform::AppProfile::Current().GetProfileInt("Mode", "TransMode", 2));
}

const CString& BasicDictText() {
    static const CString text = SjisText("基本語辞書");
    return text;
}

CAppSettings::CAppSettings() {
    accelMutex_ = std::make_unique<AccelMutex>();
    ReadTranslationDirectionOnce();
}

CAppSettings::~CAppSettings() {
    Shutdown();
}

// The direction must be stored first: StoreTranslationDirection does nothing once application_ is
// null. For the same reason the destructor's call after an explicit Shutdown does not write it
// again.
void CAppSettings::Shutdown() {
    StoreTranslationDirection();
    UnloadModeLibrary();
    userFolderCopy.reset();
    application_ = nullptr;
}

CAppSettings& TheSettings() {
    static CAppSettings settings;
    return settings;
}

// Direction 2 gives index 1, so the lists become dictLists[4] and dictLists[6]. currentEngine is a
// snapshot: selected before an application is set, it stays null until the next call.
void CAppSettings::SelectDirection(int direction) {
    directionIndex = direction == kSettingsDirectionEJ ? 0 : 1;
    currentUsedList = &UsedList(directionIndex);
    currentFullList = &FullList(directionIndex);
    currentEngine = application_ ? application_->EngineClient(directionIndex) : nullptr;
}

int CAppSettings::LoadSystem(SettingsHost* application) {
    // Has to precede the ProfileString calls below, which return their defaults without an
    // application.
    application_ = application;
    if (!InitProgramDirs()) return 0;
    dictionaryFolder = programFolder + "DIC/";
    ocrProgram = ProfileString("SYSTEM", "OCR", "");
    if (!InitUserDirs(1) || !InitUserDirs(0) || !InitWorkDir()) return 0;

    // One key names the option file of both directions.
    optionFileEJ = ProfileString("SYSTEM", "OPTFILE", "");
    if (optionFileEJ.IsEmpty()) optionFileEJ = userFolder + "OPTIONEJ.INI";
    optionFileJE = ProfileString("SYSTEM", "OPTFILE", "");
    if (optionFileJE.IsEmpty()) optionFileJE = userFolder + "OPTIONJE.INI";

    for (auto& folder : rememberedFolders) folder = userFolder;
    rememberedFolderIndex = 0;
    furtherFolders[7] = userFolder + "je/";
    furtherFolders[8] = userFolder + "ej/";

    defaultToolbarFlags = kDefaultToolbarFlags;
    defaultToolbarSequence = kDefaultToolbarSequence;
    return 1;
}

// With optionFileFlag clear, a save flag of 0 means apply without writing the profile, so every
// load is followed by its save to bring the loaded values into effect.
void CAppSettings::ApplyStartupSettings() {
    LoadToolbarButtons();
    SaveToolbarButtons(0);
    LoadFontsColors(kSettingsDirectionEJ);
    SaveFontsColors(0, kSettingsDirectionEJ, 0);
    LoadModeEJ();
    SaveModeEJ(0);
    LoadDictLists(kSettingsDirectionEJ);
    ApplyDictLists(0, 0, kSettingsDirectionEJ);
    LoadFontsColors(kSettingsDirectionJE);
    SaveFontsColors(0, kSettingsDirectionJE, 0);
    LoadModeJE();
    SaveModeJE(0);
    LoadDictLists(kSettingsDirectionJE);
    ApplyDictLists(0, 0, kSettingsDirectionJE);
    LoadSpellLevel();
    SaveSpellLevel(0);
}

int CAppSettings::ImportOptionFile(const CString& path) {
    if (!FindFileNoCase(path)) return 0;
    const int direction = g_TranslationDirection == 0 ? kSettingsDirectionEJ : kSettingsDirectionJE;
    // A reference, so that the temporary path and the later restore reach the same direction's
    // field. Directions 1 and 2 both use the Japanese-to-English one.
    CString& current = direction == kSettingsDirectionEJ ? currentOptionFileEJ : currentOptionFileJE;
    const CString savedCurrent = current;
    const int savedFlag = optionFileFlag;
    optionFileFlag = 1;
    current = path;
    (direction == kSettingsDirectionEJ ? optionFileEJ : optionFileJE) = path;
    if (application_) application_->SetOptionFile(path);
    LoadToolbarButtons();
    LoadFontsColors(direction);
    if (direction == kSettingsDirectionEJ) {
        LoadModeEJ();
    } else {
        LoadModeJE();
    }
    LoadSpellLevel();
    LoadDictLists(direction);
    if (application_) application_->SetOptionFile(CString());
    optionFileFlag = savedFlag;
    current = savedCurrent;
    return 1;
}

int CAppSettings::ExportOptionFile(const CString& path) {
    const CString savedCurrent = currentOptionFileJE;
    const int savedFlag = optionFileFlag;
    // With the flag raised, the saves below, passed 0, write their values but do not apply them to
    // the running program.
    optionFileFlag = 1;
    optionFileJE = path;
    currentOptionFileJE = path;
    if (application_) application_->SetOptionFile(path);
    SaveToolbarButtons(0);
    SaveSpellLevel(0);
    SaveFontsColors(0, kSettingsDirectionJE, 0);
    SaveModeJE(0);
    SaveModeEJ(0);
    ApplyDictLists(0, 0, kSettingsDirectionJE);
    ApplyDictLists(0, 0, kSettingsDirectionEJ);
    if (application_) application_->SetOptionFile(CString());
    optionFileFlag = savedFlag;
    currentOptionFileJE = savedCurrent;
    return 1;
}

// A forced direction is not written, so the profile keeps the earlier choice. After the first
// write, later changes of direction in this run are not stored.
void CAppSettings::StoreTranslationDirection() {
    if (!application_ || forcedDirection != -1 || directionStored_) return;
    application_->WriteProfileInt("Mode", "TransMode", g_TranslationDirection);
    directionStored_ = true;
}

int CAppSettings::ProfileInt(const char* section, const char* key, int def) {
    return application_ ? application_->GetProfileInt(section, key, def) : def;
}

CString CAppSettings::ProfileString(const char* section, const char* key, const char* def) {
    return application_ ? application_->GetProfileString(section, key, def) : CString(def);
}

void CAppSettings::WriteInt(const char* section, const char* key, int value) {
    if (application_) application_->WriteProfileInt(section, key, value);
}

void CAppSettings::WriteString(const char* section, const char* key, const char* value) {
    if (application_) application_->WriteProfileString(section, key, value);
}

COLORREF CAppSettings::WindowText() {
    return palette_ ? palette_->WindowTextColour() : 0;
}

int32_t CAppSettings::PoolAdd(const CString& name) {
    return dictNames_ ? dictNames_->NamePoolAdd(name.GetString()) : -1;
}

void CAppSettings::ShowEngineError(int32_t code) {
    if (!application_) return;
    application_->ShowMessageBySeverity(application_->ErrorCodeToMessage(code));
}

}  // namespace tq
