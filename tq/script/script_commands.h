// The script commands: the table of all 80 (name, accepted argument counts, the mark of
// each argument), the dispatcher that checks a call against it, fetches the inputs and
// runs the handler, and the call record a handler works with.
//
// Handlers of the commands that belong to the script core (file handles, nested
// scripts, the option word, the pattern filter, the segment markers and the commands
// without effect) are built in; every other command goes to the workspace view
// (ScriptView::RunScriptCommand) with its call already checked.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class ScriptContext;
class ScriptStream;

// Argument marks: an input fetched as a text (T) or an integer (N), an output (V), a
// handle that must be written with "&" (H). "V path (also input)" is kArgOut|kArgText.
enum ScriptArgFlag : uint8_t {
    kArgText = 1,
    kArgInt = 2,
    kArgOut = 4,
    kArgHandle = 8,
};

struct ScriptArgSpec {
    uint8_t flags = 0;
    const char* defaultText = "";  // a missing text input
    int32_t defaultInt = 0;        // a missing integer input
};

enum class ScriptCommandId : uint8_t {
    alert, answer, ascfilter, caretset, caretget, clipload, clipsave, close, display, dispmode,
    dialog, execute, eof, error, filedialog, fileremove, filerename, filemove, filecopy,
    getfiletype, isselect, isempty, ismodified, isfile, index, isej, jump, kanaconv, load, locks,
    modified, modeload, modesave, ulsed, open, option, patsc, patseg, patsym1, patsym2, pathset,
    progstart, progset, progend, patconvert, quit, sentadd, sentdel, sentset, sentget, sentstat,
    sentkind, sentnum, selectall, selectclr, selectset, substr, save, saveas, savemodified,
    splitpath, script, showmsg, strlen, stats, translate, transchk, transopt, textin, textout,
    tdbset, tdbclr, tagdump, unknown, update, writesent, wingetint, wingetstr, winsetint,
    winsetstr,
};
constexpr int kScriptCommandCount = 80;
constexpr int kScriptMaxArgs = 7;

struct ScriptCommandSpec {
    const char* name;
    ScriptCommandId id;
    int8_t minArgs;
    int8_t maxArgs;    // arguments past the marked ones are accepted and ignored
    int8_t markCount;  // arguments that have a mark
    std::array<ScriptArgSpec, kScriptMaxArgs> args;
    bool builtIn;      // handled by the script core, not by the view
};

// The table, in its documented order.
std::span<const ScriptCommandSpec> ScriptCommandTable();
// The command of that exact name (letter case counts), or null.
const ScriptCommandSpec* FindScriptCommand(std::string_view name);
const ScriptCommandSpec& GetScriptCommand(ScriptCommandId id);

// One call of a command, its arguments checked against the table and its inputs fetched
// in argument order.
class ScriptCommandCall {
  public:
    ScriptCommandCall(ScriptContext& context, const ScriptCommandSpec& spec,
                      std::vector<std::string_view> operands);

    const ScriptCommandSpec& Spec() const { return spec_; }
    ScriptCommandId Id() const { return spec_.id; }
    const char* Name() const { return spec_.name; }
    ScriptContext& Context() { return context_; }
    // Arguments given.
    int Count() const { return static_cast<int>(operands_.size()); }
    bool Has(int i) const { return i >= 0 && i < Count(); }
    // The operand as compiled ("$n" or "&n").
    std::string_view Operand(int i) const;
    // Inputs (T and N marks; a missing one gives the table's default).
    const std::string& Text(int i) const;
    int32_t Int(int i) const;
    // The stream of an H argument (null when missing).
    ScriptStream* Handle(int i);
    // Outputs (V marks only; a missing argument is left alone). A value that refuses
    // (a constant given as an output) makes the call fail with its code.
    void SetText(int i, std::string_view text);
    void SetInt(int i, int32_t n);
    // The first failure of an output, or 0.
    int16_t OutputError() const { return outputError_; }

    // Fetches the inputs; called by the dispatcher.
    void FetchInputs();

  private:
    bool IsOutput(int i) const;

    ScriptContext& context_;
    const ScriptCommandSpec& spec_;
    std::vector<std::string_view> operands_;
    std::vector<std::string> texts_;
    std::vector<int32_t> ints_;
    int16_t outputError_ = 0;
};

// Runs the command whose name is the token at *position of the context's tokens: the
// command's result (-1 and above) or an error code below -1 (-506 for an unknown name or
// an unreadable argument, -508 for a wrong count or a handle not written with "&").
// Afterwards *position designates the token after the command's ")".
int32_t DispatchScriptCommand(ScriptContext& context, size_t* position);

}  // namespace tq
