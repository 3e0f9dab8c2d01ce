// A recording stand-in for the editor window: remembers the messages, beeps and
// carets the document asks for, and answers the addressing mode and caret side the
// test sets.
#pragma once

#include <string>
#include <vector>

#include "tq/document/document_editor.h"

namespace tq {

// Overrides that neither record nor answer do nothing. The fields are public so that a test can
// set the answers before a call and read the records after it. The lists and the question, beep
// and redraw counts only grow, so a test that acts twice sees the sum of both steps.
class FakeEditor : public DocumentEditor {
  public:
    int16_t addressMode = 1;
    int16_t caretSide = 0;
    bool answerYes = true;
    std::vector<int32_t> messages;
    std::vector<std::string> texts;
    int questions = 0;
    int beeps = 0;
    struct Caret {
        int32_t position;
        int32_t offset;
        int16_t side;
        int16_t mode;
    };
    std::vector<Caret> carets;
    int redraws = 0;
    // Returns to 0 when each suspend is matched by a resume; a negative value means more resumes
    // than suspends.
    int suspendDepth = 0;

    int16_t GetAddressMode() override { return addressMode; }
    int16_t GetCaretSide() override { return caretSide; }
    // The third and the last argument are dropped, so a test cannot check them through carets.
    void SetCaret(int32_t position, int32_t offset, int32_t, int16_t side, int16_t mode,
                  int16_t) override {
        carets.push_back({position, offset, side, mode});
    }
    void ResetCaret() override {}
    void ClearSelection(int16_t) override {}
    void Redraw(int16_t, int16_t, int32_t, int16_t, int16_t) override { ++redraws; }
    void RedrawSentence(int32_t, int32_t, int16_t, int16_t, int16_t) override { ++redraws; }
    void RedrawAll() override { ++redraws; }
    void SuspendRedraw(bool suspend) override { suspendDepth += suspend ? 1 : -1; }
    void ClearCurrentSentence(int16_t) override {}
    void NotifyDialog(int16_t) override {}
    void SetDocModified() override {}
    void SetModifiedFlag(bool) override {}
    void ReloadColours() override {}
    void TakeFocus() override {}
    int16_t GetColourSlot(int16_t code) override { return static_cast<int16_t>(code + 20); }
    void ShowStatusMessage(int32_t id) override { messages.push_back(id); }
    void ShowStatusText(const char* text) override { texts.push_back(text); }
    void Beep() override { ++beeps; }
    bool AskYesNo(const char*) override {
        ++questions;
        return answerYes;
    }

    // Gives 0 when nothing was reported, which looks the same as a reported id of 0.
    int32_t LastMessage() const { return messages.empty() ? 0 : messages.back(); }
};

}  // namespace tq
