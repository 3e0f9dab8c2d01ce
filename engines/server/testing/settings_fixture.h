// A settings object over its own registry hive and folders: an installation folder
// with bin/, a home folder, a recording host and scriptable engines.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engines/server/dictionary_files.h"
#include "engines/server/user_dictionaries.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "tq/core/app_settings.h"
#include "tq/core/error_codes.h"
#include "tq/core/profile_settings_host.h"
#include "tq/core/settings_engine.h"
#include "tq/core/sjis_text.h"

namespace tq_testing {

// One message the host was asked to show; the argument stays empty for those shown by severity.
struct ShownMessage {
    int id;
    std::string argument;
};

// Records what the settings ask of the host instead of showing it, and answers the folder
// questions from fields that a test sets. What is not overridden here is ProfileSettingsHost's own
// behaviour.
class TestHost : public tq::ProfileSettingsHost {
  public:
    using ProfileSettingsHost::ProfileSettingsHost;
    CString modulePath;
    CString documents;
    CString ulmaUserDir;
    std::vector<ShownMessage> shown;
    std::vector<std::string> boxes;
    // Taken from the front, one for each question; once the queue is empty the answer is no.
    std::deque<bool> yesNoAnswers;
    // Old base first, then new base; the third argument of the call is not kept.
    std::vector<std::pair<std::string, std::string>> syncCalls;

    CString ProgramModulePath() override { return modulePath; }
    CString DocumentsFolder() override { return documents; }
    CString ReadUlmaUserDir() override { return ulmaUserDir; }
    void SyncJeEngineDictPaths(const CString& oldBase, const CString& newBase, int) override {
        syncCalls.emplace_back(oldBase.str(), newBase.str());
    }
    void ShowMessageId(int id, const CString& argument) override {
        shown.push_back({id, argument.str()});
    }
    // Engine errors map to their own negative value's id so tests can see them.
    int ErrorCodeToMessage(int32_t code) override { return code == -7777 ? 0 : -code; }
    void ShowMessageBySeverity(int id) override { shown.push_back({id, ""}); }
    bool AskYesNo(int id, const CString& argument) override {
        shown.push_back({id, argument.str()});
        if (yesNoAnswers.empty()) return false;
        bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    void MessageBoxText(const CString& text) override { boxes.push_back(text.str()); }

    // Finds ids from messages, messages by severity and yes/no questions alike, since all three
    // record into the same list. The texts in boxes have no id and are not searched.
    bool Shown(int id) const {
        for (const auto& m : shown) {
            if (m.id == id) return true;
        }
        return false;
    }
};

// The settings' engine calls, answering for dictionary files as the stand-in server
// does (its own code does the work), with results that tests may script.
class FakeEngine : public tq::SettingsEngine {
  public:
    explicit FakeEngine(bool englishToJapanese)
        : ej_(englishToJapanese),
          dictionaries_(englishToJapanese, tq_testing::BinaryDir() / (englishToJapanese ? "ej" : "je")) {}

    std::vector<std::string> modes;
    int yakuModeCalls = 0;
    int applyCalls = 0;
    std::vector<std::pair<std::string, int>> dictNameCalls;
    std::deque<int32_t> dictNameResults;  // 0 when empty
    int32_t setModeResult = 0;
    // Scripted kinds by file name; other files get the server's own answer.
    std::map<std::string, int32_t> checkResults;
    std::vector<std::pair<std::string, std::string>> writtenNames;
    int32_t writeNameResult = 0;  // a failure the server could give, when not 0

    int32_t SetYakuMode(const CString&, const CString&, const CString&, const CString&) override {
        ++yakuModeCalls;
        return 0;
    }
    int32_t SetMode(const CString& options) override {
        modes.push_back(options.str());
        return setModeResult;
    }
    int32_t ApplySettings() override {
        ++applyCalls;
        return 0;
    }
    // The call is recorded whatever result is scripted, and each call uses up one result.
    int32_t SetDictName(const CString& list, int32_t mode) override {
        dictNameCalls.emplace_back(list.str(), mode);
        if (dictNameResults.empty()) return 0;
        int32_t r = dictNameResults.front();
        dictNameResults.pop_front();
        return r;
    }
    // A scripted result is chosen by the last part of the path alone, so files of the same name in
    // two folders share it. Without one the server's own test decides, and a file of no known kind
    // becomes kErrOpen.
    int32_t CheckDictFile(const CString& file) override {
        auto it = checkResults.find(std::filesystem::path(file.str()).filename().string());
        if (it != checkResults.end()) return it->second;
        auto kind = engines::DictionaryFileKind(file.str(), ej_, "/nonexistent/basic");
        return kind ? *kind : tq::kErrOpen;
    }
    // The capacity counts the bytes of the name without a terminator: a name of 10 bytes fits a
    // capacity of 10 and is refused at 9. The caller's name is assigned only on success.
    int32_t ReadDictName(const CString& path, int32_t capacity, CString& name) override {
        std::string stored;
        int32_t rc = dictionaries_.ReadName(File(path), stored);
        if (rc < 0) return rc;
        if (capacity < 0 || stored.size() > static_cast<size_t>(capacity)) return -1002;
        name = stored.c_str();
        return 0;
    }
    // The order of the checks matters to tests: the call is recorded even when it fails, a
    // scripted failure leaves the dictionary file untouched, and an empty path is refused before a
    // file is derived from it.
    int32_t WriteDictName(const CString& path, const CString& name) override {
        writtenNames.emplace_back(path.str(), name.str());
        if (writeNameResult != 0) return writeNameResult;
        if (path.IsEmpty()) return tq::kErrInvalidArgument;
        return dictionaries_.WriteName(File(path), name.str());
    }

    // Gives a dictionary (a list path) its name as the server keeps it.
    void Name(const std::string& path, const std::string& name) {
        // Goes to the dictionary files directly, so a test's preparation does not appear in
        // writtenNames and is not stopped by a scripted writeNameResult.
        EXPECT_EQ(dictionaries_.WriteName(File(path.c_str()), name), 0) << path;
    }

  private:
    // The direction takes part in the mapping, so reading and writing must both come through here
    // to meet at the same file.
    std::filesystem::path File(const CString& path) const {
        return engines::UserDictionaryFile(path.str(), ej_);
    }
    bool ej_;
    // The servers' own dictionary files, so that names are kept as the servers keep them.
    engines::UserDictionaries dictionaries_;
};

// A plain pool and base-36 pairs, standing in for the dictionary UI's.
class FakeDictNames : public tq::DictNameServices {
  public:
    std::vector<std::string> pool;
    int askCalls = 0;
    bool askAnswer = false;
    std::string askName;

    // A name's number is 10 plus its place in the pool. The first name makes the pool's size 1 and
    // gets 9 + 1 = 10, the same number a later look-up returns for place 0. Names that differ only
    // in case share one number; null or empty gives -3 and adds nothing.
    int32_t NamePoolAdd(const char* name) override {
        if (!name || !*name) return -3;
        for (size_t i = 0; i < pool.size(); ++i) {
            if (CString(pool[i]).CompareNoCase(name) == 0) return static_cast<int32_t>(10 + i);
        }
        pool.emplace_back(name);
        return static_cast<int32_t>(9 + pool.size());
    }
    // Writes exactly two characters and no terminator. For example 47 is 1 * 36 + 11 and gives
    // "1B"; the largest value, 1295, is 35 * 36 + 35 and gives "ZZ". Outside that range both
    // characters become spaces and the result is -1.
    int32_t EncodeBase36Pair(char* out, int32_t value) override {
        static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        if (value < 0 || value > 1295) {
            out[0] = out[1] = ' ';
            return -1;
        }
        out[0] = digits[value / 36];
        out[1] = digits[value % 36];
        return 0;
    }
    // The name is changed only when the scripted answer is yes, as after a cancelled question it
    // must stay as it was.
    bool AskDictName(CString& name, const CString&) override {
        ++askCalls;
        if (askAnswer) name = askName.c_str();
        return askAnswer;
    }
};

// Counts and records the calls the settings make to the user interface; activeView and
// grammarStartResult steer what they get back.
class RecordingUiHooks : public tq::SettingsUiHooks {
  public:
    bool activeView = true;
    int loadStyleCalls = 0;
    int applyToolbarCalls = 0;
    std::vector<int> colourCalls;
    int grammarStartResult = 0;
    int grammarStarts = 0;
    // Filled by both starting the grammar check and changing its level, in the order of the calls;
    // grammarStarts tells how many were starts.
    std::vector<int> levels;
    void ToolbarLoadButtonStyle() override { ++loadStyleCalls; }
    void ToolbarApplySettings() override { ++applyToolbarCalls; }
    bool HasActiveView() override { return activeView; }
    void ApplyDictionaryColors(int d) override { colourCalls.push_back(d); }
    int GrammarCheckStart(const CString&, int level, int) override {
        ++grammarStarts;
        levels.push_back(level);
        return grammarStartResult;
    }
    void GrammarCheckSetLevel(int level) override { levels.push_back(level); }
};

// Gives each test its own folder, hive, profile, host and engines, with the settings object built
// on top of them.
class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest()
        : installEnv_("ORVANTA_INSTALL_DIR", (dir_.path() / "install").string()),
          runtimeEnv_("XDG_RUNTIME_DIR", dir_.path().string()),
          hive_(dir_.path() / "hive.sqlite"),
          profile_(hive_),
          host(profile_) {
        platform::AppProfile::Reset();
        std::filesystem::create_directories(install() / "bin");
        std::filesystem::create_directories(install() / "DIC");
        std::filesystem::create_directories(home());
        host.modulePath = (install() / "bin" / "tq").string().c_str();
        host.documents = home().string().c_str();
        host.SetEngineClient(0, &ej);
        host.SetEngineClient(1, &je);
        // Built only after the folders exist and the host has its paths and both engines, with
        // client 0 translating from English and client 1 from Japanese.
        settings = std::make_unique<tq::CAppSettings>();
        settings->SetDictNameServices(&names);
        settings->SetUiHooks(&ui);
    }
    ~SettingsTest() override {
        // The settings end before the profile is reset, so they never outlive the state they were
        // built over.
        settings.reset();
        platform::AppProfile::Reset();
    }

    std::filesystem::path install() const { return dir_.path() / "install"; }
    std::filesystem::path home() const { return dir_.path() / "home"; }
    std::filesystem::path userFolder() const { return home() / "Orvanta" / "tova1"; }
    // Creates missing parent folders and replaces the content of an existing file; without content
    // the file ends up empty.
    void Touch(const std::filesystem::path& file, const std::string& content = "") {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    // Both defaults are marker values. A value counts as present when either the text read or the
    // number read returns something other than its marker.
    bool HasValue(const char* section, const char* key) {
        return host.GetProfileString(section, key, "\x01missing").str() != "\x01missing" ||
               host.GetProfileInt(section, key, -12345) != -12345;
    }
    int Int(const char* section, const char* key, int def = -12345) {
        return host.GetProfileInt(section, key, def);
    }
    std::string Str(const char* section, const char* key) {
        return host.GetProfileString(section, key, "").str();
    }

    // The order of the members is needed: the variables and the hive take paths inside dir_, the
    // profile takes the hive, and the host below takes the profile. Destruction runs the other
    // way, so the folder goes last.
    PrivateHive dir_;
    ScopedEnv installEnv_;
    ScopedEnv runtimeEnv_;
    platform::Registry hive_;
    platform::AppProfile profile_;

  public:
    TestHost host;
    FakeEngine ej{true};
    FakeEngine je{false};
    FakeDictNames names;
    RecordingUiHooks ui;
    std::unique_ptr<tq::CAppSettings> settings;
};

}  // namespace tq_testing
