// The view as scripts see it: the commands of the document, its sentences, the caret
// and selection, the display and the translation, run on the view's pane through
// ScriptViewServices. MakeWembleScriptView makes one over CWembleView itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "tq/script/script_workspace.h"
#include "tq/workspace/script_view/script_view_services.h"

namespace tq {

class CWembleView;
class NEdit2File;
class ScriptToolHost;

class ScriptViewImpl : public ScriptView {
  public:
    explicit ScriptViewImpl(ScriptViewServices& services) : services_(services) {}
    explicit ScriptViewImpl(std::unique_ptr<ScriptViewServices> services)
        : ownServices_(std::move(services)), services_(*ownServices_) {}

    bool HasPane() const override { return services_.Pane() != nullptr; }
    int32_t RunScriptCommand(ScriptCommandCall& call) override;
    // What the dialog, file, text, profile and program commands need of the program;
    // without it those commands stop the script as unknown ones do.
    void SetToolHost(ScriptToolHost* host) { toolHost_ = host; }

  private:
    std::unique_ptr<ScriptViewServices> ownServices_;
    ScriptViewServices& services_;
    ScriptToolHost* toolHost_ = nullptr;
};

// The scripts of the view over the view itself: the application makes them while its
// script engine runs and lends them to the view (CWembleView::SetScripts).
std::unique_ptr<ScriptViewImpl> MakeWembleScriptView(CWembleView& view);

// The command families; nullopt for a command of another family. Without the pane
// every command of a family answers 0 and does nothing.
std::optional<int32_t> RunScriptDocumentCommand(ScriptCommandCall& call, ScriptViewServices& view);
std::optional<int32_t> RunScriptSentenceCommand(ScriptCommandCall& call, ScriptViewServices& view);
std::optional<int32_t> RunScriptCaretCommand(ScriptCommandCall& call, ScriptViewServices& view);
std::optional<int32_t> RunScriptTranslateCommand(ScriptCommandCall& call, ScriptViewServices& view);

// Scripts name the sides of a sentence as 0 its source and 1 its translation; the pane
// names them by language (0 Japanese, 1 English, 12 the English-to-Japanese
// translation). The pane's side of a script side in the translation direction.
int16_t ScriptSideKind(int direction, int side);
// A number of a script clamped to the sentences of the pane (1 to the count).
int32_t ClampScriptSentence(NEdit2File& pane, int32_t sentence);
// The words that name sides: "ORIG"/"orig", "TRAN"/"tran", "PAIR"/"pair", "BOTH" (and
// the other words of the commands), compared exactly in either letter case.
bool IsScriptWord(const std::string& text, const char* capitals);

}  // namespace tq
