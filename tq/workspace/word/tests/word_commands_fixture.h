// The view's word, phrase and lock commands over a real editor on a recording window
// with its own document, a host that records beeps and posted commands, the process's
// message texts and a recording message layer with a main window.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/recording_message_ui.h"
#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "tq/core/app_settings.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/editor/tests/fake_editor_window.h"
#include "tq/document/sentence_index.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/word/alternatives_model.h"
#include "tq/workspace/word/word_command_host.h"
#include "tq/workspace/word/word_command_texts.h"

namespace tq_testing {

// Gives the command tests a scriptable host and a fixture that ties it to a real editor. The host
// answers from public fields and records what the commands ask of it. A test calls Make first,
// since that creates the editor and hands it to the host as its last step; Caret, SetFlags and the
// editor's own selection calls then set the scene. Sentence texts are written in UTF-8, turned
// into Shift-JIS on the way into the document and back again by Text and LastStatus.
class WordHost : public tq::WordCommandHost {
  public:
    tq::NEdit2* Editor() override { return editor; }
    bool RunActive() override { return runActive; }
    int TranslationDirection() override { return direction; }
    void Beep() override { ++beeps; }
    // Any stage other than 0 uses the second engine.
    tq::WordEngine* Engine(int stage) override { return engines[stage == 0 ? 0 : 1]; }
    void PostViewCommand(int command) override { posted.push_back(command); }
    void RetranslateBack(int32_t sentence) override { retranslated.push_back(sentence); }
    int32_t LineHeight() override { return 16; }
    bool RunChoiceDialog(const tq::ChoiceDialogInput& input, tq::ChoiceDialogResult* result) override {
        // Recorded before the answer, so a cancelled dialog leaves its input behind too.
        dialogs.push_back(input);
        if (choose) return choose(input, result);
        return false;
    }

    // Stays null until Make has finished; like the engines, it is not owned.
    tq::NEdit2* editor = nullptr;
    bool runActive = false;
    int direction = 0;
    int beeps = 0;
    tq::WordEngine* engines[2] = {nullptr, nullptr};
    std::vector<int> posted;
    std::vector<int32_t> retranslated;
    std::vector<tq::ChoiceDialogInput> dialogs;
    std::function<bool(const tq::ChoiceDialogInput&, tq::ChoiceDialogResult*)> choose;
};

class WordCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This state is shared within the process, so leftovers of an earlier test have to go.
        tq::GetEditorInputState().Reset();
        tq::EnsureWorkspaceMessageTexts();
        tq::EnsureWordCommandTexts();
        messages->SetHasMainWindow(true);
    }

    // An editor of the direction (0 EJ, 1 JE, 2 JEJ) and layout over the sentences
    // {source, translation, back-translation}.
    void Make(int16_t direction, std::vector<std::vector<std::string>> sentences,
              int16_t layout = tq::kLayoutSentenceTable) {
        host.direction = direction;
        window.parent = {656, 480};
        // A failed assertion returns from Make only, not from the test; the host then still has no
        // editor.
        ASSERT_EQ(editor.Create(&window, layout, nullptr, 4, "/opt/tq", dir.path().c_str(), 1), 0);
        // Has to come before the sentences are added, because Add reads the direction to place the
        // texts.
        doc().SetTranslationDirection(direction);
        for (const auto& s : sentences) Add(s, 0);
        editor.RecalcLayout(0);
        editor.ResetCaret(0);
        editor.OnSetFocus();
        host.editor = &editor;
    }
    void Add(const std::vector<std::string>& s, uint16_t flags) {
        const int16_t d = doc().direction();
        std::string source = s.size() > 0 ? Sjis(s[0].c_str()) : "";
        std::string translation = s.size() > 1 ? Sjis(s[1].c_str()) : "";
        std::string back = s.size() > 2 ? Sjis(s[2].c_str()) : "";
        // The slots 0, 1 and 12 depend on the direction. For EJ, {"big cat", "大きい猫"} leaves 0
        // empty, puts the English into 1 and the Japanese into 12. Otherwise source, translation
        // and back-translation fill 0, 1 and 12 in that order.
        std::string t0 = d == tq::kDirectionEJ ? "" : source;
        std::string t1 = d == tq::kDirectionEJ ? source : translation;
        std::string t12 = d == tq::kDirectionEJ ? translation : back;
        if (d == tq::kDirectionEJ) flags |= tq::kFlagEnglishDefault;
        // Inserting at the entry count appends, so sentences keep the order of the list.
        ASSERT_GE(doc().InsertSentence(doc().GetEntryCount(), t0.c_str(), t1.c_str(), t12.c_str(),
                                       flags, 0, 0, source.c_str(), 1),
                  0);
    }
    tq::BilingualDocument& doc() { return *editor.document(); }
    uint16_t Flags(int32_t sentence) {
        return static_cast<uint16_t>(doc().GetSentenceFlags(sentence, editor.GetAddressMode()));
    }
    void SetFlags(int32_t sentence, uint16_t flags) {
        doc().SetSentenceFlags(sentence, flags, editor.GetAddressMode(), 0);
    }
    void Caret(int32_t sentence, int32_t offset, int16_t side) {
        // A selection left over would make a command work on its range instead of the caret's
        // sentence.
        editor.ClearSelection(0);
        editor.SetCaret(sentence, offset, 0, side, editor.GetAddressMode(), 0);
    }
    std::string Text(int32_t sentence, int16_t kind) {
        const char* t = doc().GetText(sentence, kind, 1);
        // A missing text shows as "<null>", so it cannot be mistaken for an empty one.
        return t ? Utf8(t) : "<null>";
    }
    std::string LastStatus() {
        return messages->statusTexts.empty() ? "" : Utf8(messages->statusTexts.back());
    }

    TempDir dir;
    ScopedRecordingMessageUi messages;
    // Declared before the editor, which is given its address, so that it is destroyed after it.
    tq::FakeEditorWindow window;
    tq::NEdit2 editor;
    WordHost host;
};

}  // namespace tq_testing
