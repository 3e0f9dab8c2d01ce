// The view's script commands by family, and the view's services to them over
// CWembleView, its document, the main window and the engine clients.
#include "tq/workspace/script_view/script_view_impl.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "tq/core/transrv.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_errors.h"
#include "tq/workspace/script_view/script_tool_commands.h"
#include "tq/workspace/run/transrv_engine.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/script_view/wx_script_workspace.h"

namespace tq {

// The pane's families are asked first and the tool commands last; the first value ends the search,
// even when it is 0 or an error. Without a tool host its commands fall through to the syntax
// error.
int32_t ScriptViewImpl::RunScriptCommand(ScriptCommandCall& call) {
    for (auto family : {RunScriptDocumentCommand, RunScriptSentenceCommand, RunScriptCaretCommand,
                        RunScriptTranslateCommand}) {
        if (std::optional<int32_t> result = family(call, services_)) return *result;
    }
    if (toolHost_ != nullptr) {
        if (std::optional<int32_t> result = RunScriptToolCommand(call, *toolHost_)) return *result;
    }
    // A command nobody serves stops the script as an unknown command does.
    return kScriptErrSyntax;
}

// Direction 0 gives 1 for the source and 12 for the translation; directions 1 and 2 both give 0
// and 1. Any side other than 0 counts as the translation, so 7 acts as 1.
int16_t ScriptSideKind(int direction, int side) {
    const bool translation = side != 0;
    if (direction == 0) return translation ? 12 : 1;
    return translation ? 1 : 0;
}

// The upper limit is applied last. With 3 sentences, 0 becomes 1 and 9 becomes 3, but in a pane
// without sentences the result is 0, so callers cannot count on a valid sentence there.
int32_t ClampScriptSentence(NEdit2File& pane, int32_t sentence) {
    return std::min(std::max(sentence, 1), pane.GetSentenceCount());
}

// The text must match all in capitals or all in small letters: "ORIG" and "orig" pass, "Orig" does
// not. The second parameter has to be given in capitals, as only its lowered form is built here.
bool IsScriptWord(const std::string& text, const char* capitals) {
    if (text == capitals) return true;
    std::string small(capitals);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : small) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == small;
}

// ---- the view's services ----------------------------------------------------------

namespace {

// Passes the calls on to the view and keeps nothing but a reference to it. Pane, document and
// engine are looked up anew on each call, so a change in the view shows at once, and the view has
// to outlive this object.
class WembleScriptServices : public ScriptViewServices {
  public:
    explicit WembleScriptServices(CWembleView& view) : view_(view) {}

    NEdit2File* Pane() override { return view_.pane() ? view_.pane()->Editor() : nullptr; }
    int TranslationDirection() override { return view_.TranslationDirection(); }
    void ResetDocument() override { view_.ResetDocument(); }
    bool OpenFileOfKind(const std::string& path, int kind) override {
        return view_.OpenFileOfKind(CString(path), kind);
    }
    int LoadModeFile(const std::string& path) override { return view_.LoadModeFile(CString(path)); }
    int SaveModeFile(const std::string& path) override { return view_.SaveModeFile(CString(path)); }
    void SendCommand(int command) override { view_.host().SendFrameCommand(command); }
    bool PostFrameCommand(int command) override {
        view_.host().PostFrameCommand(command);
        return true;
    }
    bool RunActive() override { return view_.runActive(); }
    bool LastRunFailed() override { return view_.run().lastRunFailed(); }
    void WaitForMessage(int milliseconds) override { WaitForWindowMessage(milliseconds); }
    bool HasDocument() override { return view_.document() != nullptr; }
    void SetPathName(const std::string& path) override {
        if (CWembleDoc* doc = view_.document()) doc->SetPathName(CString(path), true);
    }
    bool SaveModified() override {
        CWembleDoc* doc = view_.document();
        // Without a document there is nothing to ask about, so the answer is true and the caller
        // may go on.
        return doc == nullptr || doc->SaveModified();
    }
    void SetModifiedFlag(bool modified) override {
        if (CWembleDoc* doc = view_.document()) doc->SetModifiedFlag(modified);
    }
    bool HasEngine() override { return Engine() != nullptr; }
    // Lock and Unlock each look up the engine by the direction of the moment. The direction must
    // stay the same between the two, or the unlock goes to the other engine. Without an engine
    // both give -1, which callers read as a failed lock.
    int32_t LockEngine() override { return Engine() ? Engine()->Lock() : -1; }
    int32_t UnlockEngine() override { return Engine() ? Engine()->Unlock() : -1; }
    int32_t FindUnknownWord(const std::string& text, int32_t* position, int32_t* length,
                            std::string* word) override {
        // The cast yields null both for a missing engine and for one of another type, and either
        // case answers -1 without touching the caller's values.
        auto* engine = dynamic_cast<TransrvEngine*>(Engine());
        if (engine == nullptr) return -1;
        // The engine's result buffer holds at most this much.
        std::vector<char> buffer(65536, 0);
        int32_t result = engine->client().FindUnknownWord(text.c_str(), position, length, buffer.data(),
                                                          static_cast<int32_t>(buffer.size()));
        if (result >= 0 && word) {
            // The length comes from the engine, so it is bounded before use: zero or less gives an
            // empty word, and more than 65535 is cut to 65535, one byte below the buffer's size.
            const size_t n = *length > 0 ? std::min<size_t>(*length, buffer.size() - 1) : 0;
            word->assign(buffer.data(), n);
        }
        return result;
    }

  private:
    // Directions 1 and 2 share the Japanese-to-English engine; only 0 takes the other one.
    TranslationEngine* Engine() {
        return TranslationDirection() == 0 ? view_.run().ejEngine() : view_.run().jeEngine();
    }

    CWembleView& view_;
};

}  // namespace

// The script view owns the services object, but that object only refers to the view, so the result
// must not be used after the view is gone. The tool host is still null here; until SetToolHost is
// called the dialog, file, text, profile and program commands end in the syntax error.
std::unique_ptr<ScriptViewImpl> MakeWembleScriptView(CWembleView& view) {
    return std::make_unique<ScriptViewImpl>(std::make_unique<WembleScriptServices>(view));
}

}  // namespace tq
