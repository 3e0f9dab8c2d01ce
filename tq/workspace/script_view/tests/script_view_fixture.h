// Scripts run against the view's script commands over a real bilingual pane (the editor
// on a recording window, its own document with the real importer and files), with
// services that record what goes to the view, the main window and the engine.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "tq/core/app_settings.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/bilingual_pane.h"
#include "tq/document/editor/tests/fake_editor_window.h"
#include "tq/import/document_importer.h"
#include "tq/script/script_manager.h"
#include "tq/script/tests/script_test_support.h"
#include "tq/workspace/script_view/script_view_impl.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq_testing {

class RecordingScriptServices : public tq::ScriptViewServices {
  public:
    explicit RecordingScriptServices(tq::NEdit2File* pane) : pane_(pane) {}

    tq::NEdit2File* Pane() override { return hasPane ? pane_ : nullptr; }
    int TranslationDirection() override { return direction; }
    void ResetDocument() override {
        ++resets;
        if (pane_ && pane_->document()) pane_->document()->Reset(1, 1);
    }
    bool OpenFileOfKind(const std::string& path, int kind) override {
        opened.emplace_back(path, kind);
        return true;
    }
    int LoadModeFile(const std::string& path) override {
        modeFiles.push_back("load " + path);
        return std::filesystem::exists(path) ? 0 : -1;
    }
    int SaveModeFile(const std::string& path) override {
        modeFiles.push_back("save " + path);
        return 0;
    }
    // The view starts a run on the translate command; it stays active for
    // `runMessages` dispatched messages, and the user stops it at `stopAt`.
    void SendCommand(int command) override {
        sent.push_back(command);
        if (command == tq::kCmdTranslate) runLeft = runMessages;
    }
    bool PostFrameCommand(int command) override {
        posted.push_back(command);
        return hasFrame;
    }
    bool RunActive() override { return runLeft > 0; }
    void WaitForMessage(int milliseconds) override {
        EXPECT_EQ(milliseconds, 1);
        ++waits;
        if (runLeft > 0 && --runLeft == stopAt && stopFlag) *stopFlag = 1;
    }
    bool HasDocument() override { return hasDocument; }
    void SetPathName(const std::string& path) override { pathName = path; }
    bool SaveModified() override { return !cancelSave; }
    void SetModifiedFlag(bool modified) override { modifiedFlag = modified; }
    bool HasEngine() override { return hasEngine; }
    int32_t LockEngine() override {
        ++locks;
        if (lockResult < 0) return lockResult;
        EXPECT_FALSE(locked) << "the engine is reserved already";
        locked = true;
        return 0;
    }
    int32_t UnlockEngine() override {
        ++unlocks;
        if (!locked) return -104;
        locked = false;
        return 0;
    }
    // Unknown words are the words of the text that are written in capitals only, as a
    // stand-in engine would find words missing from its dictionary.
    int32_t FindUnknownWord(const std::string& text, int32_t* position, int32_t* length,
                            std::string* word) override {
        EXPECT_TRUE(locked) << "the engine is asked without its reservation";
        for (size_t i = static_cast<size_t>(std::max(*position, 0)); i < text.size();) {
            size_t end = text.find_first_of(" .,", i);
            if (end == std::string::npos) end = text.size();
            std::string w = text.substr(i, end - i);
            if (w.size() > 1 && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) {
                *position = static_cast<int32_t>(i);
                *length = static_cast<int32_t>(w.size());
                *word = w;
                return 1;
            }
            i = end + 1;
        }
        return 0;
    }

    bool hasPane = true;
    bool hasFrame = true;
    bool hasDocument = true;
    bool hasEngine = true;
    bool cancelSave = false;
    int32_t lockResult = 0;
    bool locked = false;
    int locks = 0;
    int unlocks = 0;
    int resets = 0;
    int runMessages = 0;
    int runLeft = 0;
    int stopAt = -1;
    int direction = 0;
    int16_t* stopFlag = nullptr;  // the stop request that the user's stop sets
    int waits = 0;
    std::vector<std::pair<std::string, int>> opened;
    std::vector<std::string> modeFiles;
    std::vector<int> sent;
    std::vector<int> posted;
    std::string pathName;
    bool modifiedFlag = true;

  private:
    tq::NEdit2File* pane_;
};

class ScriptViewTest : public ScriptTest {
  protected:
    ScriptViewTest() {
        messages->SetHasMainWindow(true);
        services.stopFlag = &workspace.runStopFlag;
    }

    // The pane with an empty document in a direction (0 EJ, 1 JE, 2 JEJ).
    void Make(int16_t direction) {
        services.direction = direction;
        window.parent = {656, 480};
        ASSERT_EQ(pane.Create(&window, 0, nullptr, 4, Folder("install").c_str(), Folder("user/work").c_str(), 1), 0);
        doc().SetTranslationDirection(direction);
        doc().SetImporter(std::make_unique<tq::imports::DocumentImporter>());
    }
    tq::BilingualDocument& doc() { return *pane.document(); }
    // Appends a sentence by its source and translation (UTF-8), placed by direction.
    void Add(const std::string& source, const std::string& translation) {
        const std::string s = Sjis(source);
        const std::string t = Sjis(translation);
        const int16_t d = doc().direction();
        const uint16_t flags = d == 0 ? tq::kFlagEnglishDefault : 0;
        ASSERT_GE(doc().InsertSentence(doc().GetEntryCount(), d == 0 ? "" : s.c_str(),
                                       d == 0 ? s.c_str() : t.c_str(), d == 0 ? t.c_str() : "", flags, 0,
                                       0, s.c_str(), 1),
                  0);
    }
    // A side of a sentence by the pane's kind (UTF-8).
    std::string Text(int32_t sentence, int16_t kind) {
        const char* t = doc().GetText(sentence, kind, 1);
        return t ? platform::SjisToUtf8(t) : "<null>";
    }

    // Runs the statements (UTF-8) with &o open on an output file; answers what they
    // wrote (UTF-8) and leaves the run's result in `result`.
    std::string RunBody(const std::string& body) {
        WriteScript("job.usc", "open(&o, $OUTFILE, \"w\")\r\n" + body + "\r\nclose(&o)\r\n");
        const std::string out = Path("out.txt");
        std::filesystem::remove(out);
        result = manager.RunScript("job.usc", &scripts, "", out.c_str(), "", 1);
        return platform::SjisToUtf8(ReadBytes(out));
    }

    tq::FakeEditorWindow window;
    tq::CBilingualPane pane{nullptr};
    RecordingScriptServices services{&pane};
    tq::ScriptViewImpl scripts{services};
    int16_t result = 0;
};

}  // namespace tq_testing
