// The document fixture with the real importer, opened over a temporary work folder and
// registry hive, with a recording message layer and a host that records what the import
// asks of the program around it. The program folder is the build tree, which holds the
// abbreviation lists and the HTML DTD with its catalogue.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"
#include "tq/core/message_display.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/tests/document_fixture.h"
#include "tq/import/document_importer.h"

namespace tq::imports {

// Stands in for the program around the import. Tests set silent and catalogueChoice beforehand and
// read the other fields afterwards.
class RecordingHost : public ImportHost {
  public:
    std::vector<int16_t> switches;
    bool silent = false;
    // Back at 0 when begins and ends balance. waitBegun only grows, so it still shows that a wait
    // took place.
    int waitDepth = 0;
    int waitBegun = 0;
    std::string catalogueChoice;

    void SwitchDirection(BilingualDocument& document, int16_t direction) override {
        switches.push_back(direction);
        // Passes the call on after noting it, so the base class behaviour still takes place.
        ImportHost::SwitchDirection(document, direction);
    }
    bool IsSilentMode() override { return silent; }
    void BeginWaitCursor() override {
        ++waitDepth;
        ++waitBegun;
    }
    void EndWaitCursor() override { --waitDepth; }
    bool PromptCatalogue(std::string* path) override {
        // An empty choice plays the user who cancels, and path is then left untouched.
        if (catalogueChoice.empty()) return false;
        *path = catalogueChoice;
        return true;
    }
};

// A test calls Open before it imports anything; the constructor prepares only the surroundings.
class ImportTest : public DocumentTest {
  protected:
    // The environment variable is set by hive_ before the body runs, so the resets come after it
    // and the profile written next belongs to this test. The work folder has to exist before Open
    // passes its path on.
    ImportTest() : hive_("ORVANTA_REGISTRY", (dir.path() / "hive.sqlite").string()) {
        platform::Registry::ResetDefault();
        platform::AppProfile::Reset();
        messages->SetHasMainWindow(true);
        SetJapaneseEnabled(true);
        std::filesystem::create_directories(dir.path() / "work");
    }
    // The body runs before the members are destroyed, so the resets happen while the environment
    // variable still points to the temporary hive.
    ~ImportTest() override {
        platform::AppProfile::Reset();
        platform::Registry::ResetDefault();
    }

    static void SetJapaneseEnabled(bool enabled) {
        platform::AppProfile::Current().WriteProfileInt("SYSTEM", "HASJPN", enabled ? 1 : 0);
    }
    static std::string ProgramFolder() { return tq_testing::BinaryDir().string(); }
    std::string WorkFolder() const { return (dir.path() / "work").string(); }

    // The importer is attached before doc.Open. An ASSERT here leaves only this function, so the
    // test itself goes on after a failed opening.
    void Open(int16_t direction, int16_t addressMode = 0, int32_t number = 1) {
        editor.addressMode = addressMode;
        doc.SetTranslationDirection(direction);
        auto owned = std::make_unique<DocumentImporter>(&host);
        // Taken before the move, which empties owned. The document owns the importer from then on,
        // and this pointer is only for looking at it.
        importer = owned.get();
        doc.SetImporter(std::move(owned));
        ASSERT_EQ(doc.Open(&editor, addressMode == 1 ? 0 : 1, ProgramFolder().c_str(),
                           WorkFolder().c_str(), number),
                  0);
    }

    // Binary mode keeps CR LF and other bytes as given. The name may contain folders, which are
    // created. The temporary stream closes at the end of its statement, so the file is complete
    // when the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = dir.path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Entries are numbered from 1, so element 0 is the flags of entry 1. Hints counts the same
    // way.
    std::vector<int32_t> Flags() {
        std::vector<int32_t> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) all.push_back(doc.GetSentenceFlags(i, 0));
        return all;
    }
    std::vector<int16_t> Hints() {
        std::vector<int16_t> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) all.push_back(doc.GetSentenceHint(i, 0));
        return all;
    }
    // The sentences (entries that are translation targets) of a side.
    std::vector<std::string> Sentences(int16_t kind) {
        std::vector<std::string> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            // Breaks and other entries marked kFlagNotTarget are left out, so positions in the
            // result are not entry numbers.
            if (!(doc.GetSentenceFlags(i, 0) & kFlagNotTarget)) all.push_back(Text(i, kind));
        }
        return all;
    }
    template <typename... Args>
    static std::string MessageText(unsigned id, const Args&... args) {
        return LoadMessageText(id, {MessageArg(args)...}).str();
    }
    bool StatusShown(unsigned id) {
        // Loaded without arguments and compared whole, so this suits messages without
        // placeholders; for the others compare LastStatus with MessageText.
        std::string text = LoadMessageText(id).str();
        for (const std::string& shown : messages->statusTexts) {
            if (shown == text) return true;
        }
        return false;
    }
    std::string LastStatus() {
        return messages->statusTexts.empty() ? std::string() : messages->statusTexts.back();
    }
    // Whether a box began with the text of the id (formatted texts begin with their
    // fixed part).
    bool BoxShown(unsigned id) {
        std::string text = LoadMessageText(id).str();
        // Without a '%' find returns npos and substr keeps the whole text, so the box must then
        // begin with all of it.
        std::string head = text.substr(0, text.find('%'));
        for (const auto& box : messages->boxes) {
            if (box.text.compare(0, head.size(), head) == 0) return true;
        }
        return false;
    }

    // Declared first, so it is set up before the members below and undone after them.
    tq_testing::ScopedEnv hive_;
    tq_testing::ScopedRecordingMessageUi messages;
    RecordingHost host;
    DocumentImporter* importer = nullptr;
};

}  // namespace tq::imports
