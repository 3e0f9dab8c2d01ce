// Fixture of the script tool commands: scripts run through the real script core on a
// view that hands every command to RunScriptToolCommand, with a host whose dialogs,
// processing window and clipboard are recorded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "tq/core/file_utils.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/tests/script_test_support.h"
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq_testing {

class FakeScriptToolHost : public tq::ScriptToolHost {
  public:
    bool StartProgress(const CString& text, bool prefilter) override {
        // The real window refuses a second one.
        if (progressShown) return false;
        progressShown = true;
        progressTitle = prefilter ? "置換して読み込み" : "特許処理";
        progressText = text.str();
        progressPercent = 0;
        ++progressStarts;
        return true;
    }
    void SetProgress(const CString& text, int percent) override {
        if (!progressShown) return;
        progressText = text.str();
        progressPercent = percent;
    }
    void EndProgress() override { progressShown = false; }
    bool IsProgressShown() const override { return progressShown; }
    bool AskScriptInput(const std::string& prompt, std::string* answer) override {
        prompts.push_back(prompt);
        if (inputAnswers.empty()) return false;
        std::optional<std::string> next = inputAnswers.front();
        inputAnswers.pop_front();
        if (!next) return false;
        *answer = *next;
        return true;
    }
    int PromptFile(CString* path, int mode, const char* title, const char* filter) override {
        // As the real prompt: a null path answers 0 at once.
        if (path == nullptr) return 0;
        fileRequests.push_back(tq::MakeFileDialogRequest(*path, mode, title, filter, "/"));
        if (!chosenFile) return 0;
        *path = *chosenFile;
        return 1;
    }
    void RedrawEditor() override { ++redraws; }
    platform::ClipboardStore& Clipboard() override { return clipboard; }
    void PumpMessages() override {
        ++pumps;
        if (onPump) {
            auto run = std::move(onPump);
            onPump = nullptr;
            run();
        }
    }

    bool progressShown = false;
    std::string progressTitle;
    std::string progressText;
    int progressPercent = -1;
    int progressStarts = 0;
    std::deque<std::optional<std::string>> inputAnswers;  // nullopt: Cancel
    std::vector<std::string> prompts;
    std::optional<std::string> chosenFile;                // none: Cancel
    std::vector<platform::FileDialogRequest> fileRequests;
    int redraws = 0;
    platform::MemoryClipboard clipboard;
    int pumps = 0;
    std::function<void()> onPump;
};

// The view: every command it is handed must be a tool command.
class ToolScriptView : public tq::ScriptView {
  public:
    explicit ToolScriptView(tq::ScriptToolHost& host) : host_(host) {}
    bool HasPane() const override { return hasPane; }
    int32_t RunScriptCommand(tq::ScriptCommandCall& call) override {
        std::optional<int32_t> result = tq::RunScriptToolCommand(call, host_);
        EXPECT_TRUE(result.has_value()) << call.Name() << " is not a tool command";
        return result.value_or(0);
    }
    bool hasPane = true;

  private:
    tq::ScriptToolHost& host_;
};

class ToolCommandTest : public ScriptTest {
  protected:
    ToolCommandTest() { messages->SetHasMainWindow(true); }

    // Runs the statements (UTF-8) as a script of their own; the context stays for
    // reading its variables.
    tq::ScriptContext& RunBody(const std::string& body) {
        WriteScript("t.usc", body + "\n</SCRIPT>");
        context_ = std::make_unique<tq::ScriptContext>(&manager);
        EXPECT_EQ(tq::LoadScript(*context_, "t.usc", &toolView, "", "", ""), 0) << body;
        tq::ExecuteScript(*context_);
        return *context_;
    }
    // A variable of the last run, as UTF-8.
    std::string Var(const std::string& name) {
        tq::ScriptValue* value = context_->Variable(context_->FindVariable(name));
        return value ? platform::SjisToUtf8(value->GetText()) : "<none>";
    }
    // A path in the test's folder, quoted for a script's text literal.
    std::string Quoted(const std::string& name) { return "\"" + Path(name) + "\""; }

    FakeScriptToolHost host;
    ToolScriptView toolView{host};
    std::unique_ptr<tq::ScriptContext> context_;
};

}  // namespace tq_testing
