// An editor on a recording window with its own document in a temporary work folder.
// Metrics: margin 4, 8 pixels per single-byte character, 16 per double-byte
// character, lines of 16 pixels; the text area is 640 x 480 (28 page lines in the
// sentence table). In the EJ sentence table the English column starts its text at
// x = 56 and the Japanese column at x = 350; page line k is at y = 27 + 16 (k - 1).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/editor/tests/fake_editor_window.h"

namespace tq {

using tq_testing::Sjis;

class EditorTest : public ::testing::Test {
  protected:
    static constexpr int32_t kEnglishLeft = 56;
    static constexpr int32_t kJapaneseLeft = 350;

    void SetUp() override { GetEditorInputState().Reset(); }

    void Make(int16_t direction, int16_t layoutWord = 0, int32_t width = 640,
              int32_t height = 480) {
        window.parent = {width + 16, height};
        ASSERT_EQ(editor.Create(&window, layoutWord, nullptr, 4, "/opt/tq", dir.path().c_str(), 1),
                  0);
        doc().SetTranslationDirection(direction);
    }
    BilingualDocument& doc() { return *editor.document(); }
    // Appends a sentence by its source and translation, placed by direction.
    void Add(const std::string& source, const std::string& translation, uint16_t flags = 0) {
        int16_t d = doc().direction();
        std::string t0 = d == kDirectionEJ ? "" : source;
        std::string t1 = d == kDirectionEJ ? source : translation;
        std::string t12 = d == kDirectionEJ ? translation : "";
        if (d == kDirectionEJ) flags |= kFlagEnglishDefault;
        ASSERT_GE(doc().InsertSentence(doc().GetEntryCount(), t0.c_str(), t1.c_str(), t12.c_str(),
                                       flags, 0, 0, source.c_str(), 1),
                  0);
    }
    void AddBreak(const char* text = "\n") {
        ASSERT_GE(doc().InsertSentence(doc().GetEntryCount(), text, text, text, kFlagNotTarget, 0,
                                       0, "", 1),
                  0);
    }
    // Lays the window out, puts the caret at the start and paints everything.
    void Show() {
        editor.RecalcLayout(0);
        editor.ResetCaret(0);
        editor.OnSetFocus();
        window.surface.Clear();
        editor.Redraw(1, 1, -1, kColumnAll, 1);
    }
    void Repaint() {
        window.surface.Clear();
        editor.Redraw(0, 1, -1, kColumnAll, 1);
    }
    static int32_t LineY(int32_t pageLine) { return 27 + 16 * (pageLine - 1); }
    CaretPosition Caret() {
        CaretPosition c;
        editor.GetCaret(&c.sentence, &c.offset, &c.trailing, &c.side);
        return c;
    }
    void Key(int32_t virtualKey, bool shift = false, bool ctrl = false) {
        window.shift = shift;
        window.ctrl = ctrl;
        editor.OnKeyDown(virtualKey);
        window.shift = false;
        window.ctrl = false;
    }
    void Type(const std::string& sjis) {
        for (char c : sjis) editor.OnChar(static_cast<unsigned char>(c));
    }
    void Click(int32_t x, int32_t y, bool shift = false) {
        editor.OnLButtonDown(x, y, shift);
        editor.OnLButtonUp(x, y);
    }
    std::string Text(int32_t position, int16_t kind, int16_t mode = 1) {
        const char* t = doc().GetText(position, kind, mode);
        return t ? t : "<null>";
    }

    tq_testing::TempDir dir;
    FakeEditorWindow window;
    NEdit2 editor;
};

}  // namespace tq
