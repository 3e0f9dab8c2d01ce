// The view's side of its word, phrase and lock commands: the view's editor, run state,
// engines and windows as those commands ask for them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tq/workspace/word/word_command_host.h"
#include "tq/workspace/word/word_commands.h"

namespace tq {

class CWembleView;

class ViewWordCommands : public WordCommandHost {
  public:
    using ChoiceDialogRunner = std::function<bool(const ChoiceDialogInput&, ChoiceDialogResult*)>;

    explicit ViewWordCommands(CWembleView& view) : view_(view), commands_(*this) {}
    WordCommands& commands() { return commands_; }
    void SetEngines(WordEngine* je, WordEngine* ej) {
        engines_[0] = ej;
        engines_[1] = je;
    }
    void SetChoiceDialogRunner(ChoiceDialogRunner runner) { runner_ = std::move(runner); }
    void SetLineHeight(std::function<int32_t()> lineHeight) { lineHeight_ = std::move(lineHeight); }
    // A run has ended: a back-translation's sentence gets its flags back.
    void RunEnded();

    NEdit2* Editor() override;
    bool RunActive() override;
    // The direction of the settings the view works with.
    int TranslationDirection() override;
    void Beep() override;
    WordEngine* Engine(int stage) override { return engines_[stage == 0 ? 0 : 1]; }
    void PostViewCommand(int command) override;
    void RetranslateBack(int32_t sentence) override;
    int32_t LineHeight() override { return lineHeight_ ? lineHeight_() : 16; }
    bool RunChoiceDialog(const ChoiceDialogInput& input, ChoiceDialogResult* result) override {
        return runner_ && runner_(input, result);
    }

  private:
    CWembleView& view_;
    WordCommands commands_;
    WordEngine* engines_[2] = {nullptr, nullptr};
    ChoiceDialogRunner runner_;
    std::function<int32_t()> lineHeight_;
    struct SavedFlags {
        int32_t sentence;
        uint16_t flags;
    };
    std::optional<SavedFlags> backTranslation_;
};

}  // namespace tq
