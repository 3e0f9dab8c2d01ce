// ScriptContext: one loaded script and its run: the statement table that LoadScript
// fills with compiled statements, the variables, the file handles and the document link
// to the workspace view. A nested script started by the command `script` gets a context
// of its own whose parent is the caller's.
//
// The compiled form of a statement names variables by slot ("$12") and handles by slot
// ("&3"), always begins with its target ("$0=" when the script wrote none) and keeps
// command names and operators as written: `strlen($name)` compiles to "$0=strlen($7)".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tq/script/script_language.h"
#include "tq/script/script_stream.h"
#include "tq/script/script_value.h"

namespace tq {

class ScriptManager;
class ScriptView;
class ScriptWorkspace;

struct ScriptStatement {
    std::string text;    // compiled statement or condition; empty when hasText is false
    bool hasText = false;
    uint16_t code = 0;   // high byte the statement type, low byte the nesting level
    int32_t jump = 1;    // distance to the next statement when it does not simply continue
    int32_t line = -1;   // source line, the header being line 1

    uint8_t Type() const { return static_cast<uint8_t>(code >> 8); }
    uint8_t Level() const { return static_cast<uint8_t>(code & 0xFF); }
};

// The context's tie to the workspace view that started it.
struct ScriptDocLink {
    ScriptContext* owner = nullptr;
    ScriptView* view = nullptr;
    bool hasPane = false;
};

// Usage bits: a statement reads $INFILE / $OUTFILE.
constexpr int16_t kScriptUsesInfile = 1;
constexpr int16_t kScriptUsesOutfile = 2;

// Flag word: warnings beep instead of asking.
constexpr int16_t kScriptQuiet = 1;

class ScriptContext {
  public:
    // The tables grow with the script: a script of any number of lines, variables,
    // constants and handles loads while memory lasts.
    static constexpr int kMaxNameBytes = 35;
    static constexpr int kStatementStep = 1000;
    // Working slots of the evaluator: the accumulator, the right side of a comparison,
    // and the operand read from a handle or returned by a command.
    static constexpr int kSlotAccumulator = 0;
    static constexpr int kSlotRight = 1;
    static constexpr int kSlotOperand = 2;

    // The manager that loads and runs the script (null: loading fails, and the
    // workspace's services are the null ones); a nested script shares its caller's.
    explicit ScriptContext(ScriptManager* manager, ScriptContext* parent = nullptr);
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // Builds the tables and the predefined variables. 0, or -1 for a missing view or a
    // view without its pane (the tables are built all the same).
    int16_t Setup(ScriptView* view, std::string_view infile, std::string_view outfile,
                  std::string_view option);
    // Frees everything, closing every open handle.
    void Reset();

    // Loading.
    int16_t CompileStatement(std::string_view source, std::string* compiled);
    // 0, or -506 with the index of the statement whose jump has no target.
    int16_t ResolveJumps(int* failingIndex);
    // Slot of the variable (created when new).
    int32_t FindVariable(std::string_view name);
    // Slot of the handle (created when new).
    int32_t FindHandle(std::string_view name);
    // Slot of a constant holding the literal (with its quotes) or the number; an equal
    // constant is shared. A negative code when the literal's value is refused.
    int32_t AddTextConstant(std::string_view literal);
    int32_t AddNumberConstant(int32_t n);
    // Stores a statement.
    int16_t AddStatement(uint8_t type, uint8_t level, int32_t line, const std::string* compiled);

    // Running.
    // Evaluates a compiled statement: its value (-1 and above), or an error code.
    int32_t EvaluateStatement(std::string_view compiled);
    // Argument access for the commands. An operand is "$n", "&n" or empty (missing).
    std::string GetArgText(std::string_view operand);
    int32_t GetArgInt(std::string_view operand);
    // 0, or the code of a value that refused (-509 for a constant).
    int16_t SetArgText(std::string_view operand, std::string_view text);
    int16_t SetArgInt(std::string_view operand, int32_t n);
    // Asks the user whether to stop for a warning (AskStopScript) and sets the stop
    // flag on yes.
    void RaiseWarning(int16_t code);

    ScriptContext* Parent() const { return parent_; }
    ScriptManager* Manager() const { return manager_; }
    // The workspace's services to this run.
    ScriptWorkspace& Workspace() const;
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::vector<ScriptStatement>& Statements() const { return statements_; }
    int StatementCapacity() const { return capacity_; }
    // True for "$n" or "&n" naming a slot of the tables.
    bool HasSlot(std::string_view operand) const;
    // Null for a free or out-of-range slot.
    ScriptValue* Variable(int slot);
    const std::string& VariableName(int slot) const;
    ScriptStream* Handle(int slot);
    const ScriptDocLink& DocLink() const { return link_; }
    std::vector<ScriptToken>& Tokens() { return tokens_; }
    int32_t ConstantCount() const { return constantCount_; }

    int32_t current = 0;    // statement being run; -1 after exit0
    int16_t stop = 0;       // 1: stop after the current statement
    int16_t flags = 0;      // kScriptQuiet
    int32_t errorLine = 0;  // source line at which loading failed
    int16_t usage = 0;      // kScriptUsesInfile | kScriptUsesOutfile

    // Source line of the current statement (0 when none).
    int CurrentLine() const;

  private:
    struct VariableSlot {
        std::string name;
        std::unique_ptr<ScriptValue> value;
    };
    struct HandleSlot {
        std::string name;
        std::unique_ptr<ScriptStream> stream;
    };
    int32_t NewVariable(std::string_view name, ScriptValue** value);
    // The value an operand names, or null.
    ScriptValue* OperandValue(std::string_view operand);
    // The next line of a handle (null on a failure, which is raised as a warning unless
    // it is the end of the file).
    const std::string* ReadHandleLine(int slot);

    ScriptManager* manager_;
    ScriptContext* parent_;
    std::string name_;
    bool setUp_ = false;
    std::vector<ScriptStatement> statements_;
    int capacity_ = 0;
    int32_t constantCount_ = 0;
    std::vector<VariableSlot> variables_;
    std::vector<HandleSlot> handles_;
    // Where each name and constant lies, so that a long script loads in linear time.
    std::unordered_map<std::string, int32_t> variableSlots_;
    std::unordered_map<std::string, int32_t> handleSlots_;
    std::unordered_map<std::string, int32_t> textConstants_;
    std::unordered_map<int32_t, int32_t> numberConstants_;
    ScriptDocLink link_;
    int32_t docId_ = 0;
    std::vector<ScriptToken> tokens_;
};

// Parses "$n" or "&n": the sigil and the slot, or false (also for a number past any
// table).
bool ParseScriptSlot(std::string_view operand, char* sigil, int* slot);

// Loads a script into the context for the view: `file` is a name under the scripts
// folder or a full path. 0 or a negative code; boxes tell the user what failed. Needs
// the context's ScriptManager.
int16_t LoadScript(ScriptContext& context, std::string_view file, ScriptView* view,
                   std::string_view infile, std::string_view outfile, std::string_view option);

// Runs a loaded script: the index of the statement at which it stopped (the count after
// a normal end), -1 after exit0. It counts itself in its manager's g_ScriptDepth and
// fails with -511 past the profile's nesting limit.
int32_t ExecuteScript(ScriptContext& context);

// Asks whether to stop after a warning: 1 to stop. In quiet mode it beeps and answers 0.
int AskStopScript(ScriptContext& context, const std::string& name, int code, int line);

// The text in the main window's status line.
void ShowScriptStatus(const std::string& text);

}  // namespace tq
