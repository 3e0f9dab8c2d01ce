/*
 * Keeps the state of one script: its statements, variables, file handles and constants. The
 * compiler asks for slots by name or literal, and running code reaches the same slots by number
 * through "$n" and "&n" operands. Setup empties the context and creates the predefined variables,
 * so it has to come before compiling. The argument functions hide the kind of operand from their
 * callers: a "$" operand reads or sets a value, while a "&" operand reads or writes the next line
 * of a file.
 */
#include "tq/script/script_context.h"

#include "tq/script/script_errors.h"
#include "tq/script/script_manager.h"
#include "tq/script/script_workspace.h"

namespace tq {

namespace {

// Past any table a script can build; keeps the number within an int.
constexpr int kMaxSlot = 100'000'000;

}  // namespace

// Accepts a sigil followed by digits alone: "$12" gives '$' and 12, while "$", "12" and "$1x"
// fail. On failure the two outputs are left untouched.
bool ParseScriptSlot(std::string_view operand, char* sigil, int* slot) {
    if (operand.size() < 2 || (operand[0] != '$' && operand[0] != '&')) return false;
    int n = 0;
    for (size_t i = 1; i < operand.size(); ++i) {
        char c = operand[i];
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
        // Tested after each digit, so n is below 100,000,000 before the next multiplication and
        // reaches 999,999,999 at most, which fits an int.
        if (n >= kMaxSlot) return false;
    }
    *sigil = operand[0];
    *slot = n;
    return true;
}

bool ScriptContext::HasSlot(std::string_view operand) const {
    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(operand, &sigil, &slot)) return false;
    const size_t size = sigil == '$' ? variables_.size() : handles_.size();
    return static_cast<size_t>(slot) < size;
}

ScriptContext::ScriptContext(ScriptManager* manager, ScriptContext* parent)
    : manager_(manager), parent_(parent) {}

ScriptWorkspace& ScriptContext::Workspace() const {
    // A context without a manager gets this shared stand-by workspace, so callers need no null
    // check.
    static NullScriptWorkspace none;
    return manager_ ? manager_->Workspace() : none;
}

// When an outermost context that was set up is destroyed, Reset still calls the manager's
// workspace, so the manager has to outlive it.
ScriptContext::~ScriptContext() {
    Reset();
}

void ScriptContext::Reset() {
    // Saved because setUp_ is cleared before the test at the end. A second Reset in a row, such as
    // the destructor's, then does not close the dialog again.
    bool wasSetUp = setUp_;
    statements_.clear();
    statements_.shrink_to_fit();
    capacity_ = 0;
    constantCount_ = 0;
    variables_.clear();
    handles_.clear();  // closes every open file
    // The name and constant maps hold indexes into the tables just emptied, so they must be
    // cleared along with them.
    variableSlots_.clear();
    handleSlots_.clear();
    textConstants_.clear();
    numberConstants_.clear();
    link_ = ScriptDocLink{};
    tokens_.clear();
    setUp_ = false;
    // Only the outermost run owns the processing dialog: a nested script that ends must
    // not take it away from its caller.
    if (wasSetUp && parent_ == nullptr) Workspace().CloseScriptProgress();
}

// The variables are created even when the result is -1 for a missing pane. The slots depend on the
// order of creation.
int16_t ScriptContext::Setup(ScriptView* view, std::string_view infile, std::string_view outfile,
                             std::string_view option) {
    Reset();
    setUp_ = true;
    capacity_ = kStatementStep;
    statements_.reserve(kStatementStep);

    int16_t result = 0;
    docId_ = Workspace().GetClientId();
    link_.owner = this;
    link_.view = view;
    link_.hasPane = view != nullptr && view->HasPane();
    if (!link_.hasPane) result = -1;

    ScriptValue* value = nullptr;
    // These come first so that "_" gets slot 0, the one compiled statements without an assignment
    // write to.
    for (const char* name : {"_", "__", "___"}) NewVariable(name, &value);
    NewVariable("DOCID", &value);
    value->SetInt(docId_);
    NewVariable("INFILE", &value);
    value->SetText(infile);
    NewVariable("OUTFILE", &value);
    value->SetText(outfile);
    NewVariable("OPTION", &value);
    value->SetText(option);
    if (manager_) {
        const ScriptManager& m = *manager_;
        const std::pair<const char*, const std::string*> folders[] = {
            {"SYSDIR", &m.GetSystemDir()}, {"USRDIR", &m.GetUserDir()}, {"TMPDIR", &m.GetTempDir()}};
        for (const auto& [name, folder] : folders) {
            // An empty folder defines no variable; a script that names it gets a new one from
            // FindVariable instead.
            if (folder->empty()) continue;
            NewVariable(name, &value);
            value->SetText(*folder);
        }
        if (!m.GetWorkDir().empty()) {
            NewVariable("USRTMPDIR", &value);
            value->SetText(m.GetWorkDir());
        }
    }
    return result;
}

// The value is allocated on its own, so the pointer handed out stays valid when variables_ grows.
int32_t ScriptContext::NewVariable(std::string_view name, ScriptValue** value) {
    const int32_t slot = static_cast<int32_t>(variables_.size());
    VariableSlot& v = variables_.emplace_back();
    v.name.assign(name.substr(0, kMaxNameBytes));
    v.value = std::make_unique<ScriptValue>(this);
    variableSlots_.try_emplace(v.name, slot);  // the first slot of a name is the one found
    *value = v.value.get();
    return slot;
}

// A name not seen before is created rather than refused, so a misspelled variable is no compile
// error.
int32_t ScriptContext::FindVariable(std::string_view name) {
    if (auto it = variableSlots_.find(std::string(name)); it != variableSlots_.end())
        return it->second;
    ScriptValue* value = nullptr;
    return NewVariable(name, &value);
}

int32_t ScriptContext::FindHandle(std::string_view name) {
    if (auto it = handleSlots_.find(std::string(name)); it != handleSlots_.end()) return it->second;
    const int32_t slot = static_cast<int32_t>(handles_.size());
    HandleSlot& h = handles_.emplace_back();
    h.name.assign(name.substr(0, kMaxNameBytes));
    // The stream object exists from the first mention of the name, so a compiled "&n" finds one
    // even before a file is opened on it.
    h.stream = std::make_unique<ScriptStream>();
    handleSlots_.try_emplace(h.name, slot);
    return slot;
}

// Constants live in the variable table, so compiled text addresses them as "$n" like variables.
// Returns a slot, or a negative code if the literal is refused.
int32_t ScriptContext::AddTextConstant(std::string_view literal) {
    std::string_view bare = literal;
    if (!bare.empty() && bare.front() == '"') bare.remove_prefix(1);
    if (!bare.empty() && bare.back() == '"') bare.remove_suffix(1);
    // Constants are looked up by their stored text: an escape literal ("\n") never
    // equals its own value, so each of its uses takes a slot of its own.
    if (auto it = textConstants_.find(std::string(bare)); it != textConstants_.end())
        return it->second;
    ScriptValue* value = nullptr;
    const int32_t slot = NewVariable("_" + std::to_string(constantCount_), &value);
    ++constantCount_;
    if (int16_t rc = value->SetLiteral(literal); rc < 0) return rc;
    // Comes after the value is set, because a constant refuses later writes.
    value->MakeConstant();
    textConstants_.try_emplace(value->GetText(), slot);
    return slot;
}

// Numbers are keyed by value and kept apart from the texts: 5 used twice shares one slot, while 5
// and "5" take two.
int32_t ScriptContext::AddNumberConstant(int32_t n) {
    if (auto it = numberConstants_.find(n); it != numberConstants_.end()) return it->second;
    ScriptValue* value = nullptr;
    const int32_t slot = NewVariable("_" + std::to_string(constantCount_), &value);
    ++constantCount_;
    value->SetInt(n);
    value->MakeConstant();
    numberConstants_.try_emplace(n, slot);
    return slot;
}

int16_t ScriptContext::AddStatement(uint8_t type, uint8_t level, int32_t line,
                                    const std::string* compiled) {
    ScriptStatement s;
    // The type goes into the high byte and the level into the low one: type 2 at level 3 gives
    // 0x0203.
    s.code = static_cast<uint16_t>((type << 8) | level);
    s.line = line;
    if (compiled) {
        s.text = *compiled;
        // Tells a statement with an empty text from one that has none.
        s.hasText = true;
    }
    statements_.push_back(std::move(s));
    // Grows by a fixed step once fewer than three places are free. This can move the statements,
    // so references to them do not survive an addition.
    if (capacity_ - static_cast<int>(statements_.size()) < 3) {
        capacity_ += kStatementStep;
        statements_.reserve(capacity_);
    }
    return 0;
}

ScriptValue* ScriptContext::Variable(int slot) {
    if (slot < 0 || slot >= static_cast<int>(variables_.size())) return nullptr;
    return variables_[slot].value.get();
}

const std::string& ScriptContext::VariableName(int slot) const {
    static const std::string kNone;
    if (slot < 0 || slot >= static_cast<int>(variables_.size())) return kNone;
    return variables_[slot].name;
}

ScriptStream* ScriptContext::Handle(int slot) {
    if (slot < 0 || slot >= static_cast<int>(handles_.size())) return nullptr;
    return handles_[slot].stream.get();
}

// Gives 0, meaning no line, while current is outside the table.
int ScriptContext::CurrentLine() const {
    if (current < 0 || current >= static_cast<int>(statements_.size())) return 0;
    return statements_[current].line;
}

void ScriptContext::RaiseWarning(int16_t code) {
    // An answer of 1 sets the stop flag and nothing more; the operation that raised the warning
    // still returns to its caller.
    if (AskStopScript(*this, name_, code, CurrentLine()) == 1) stop = 1;
}

ScriptValue* ScriptContext::OperandValue(std::string_view operand) {
    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(operand, &sigil, &slot) || sigil != '$') return nullptr;
    return Variable(slot);
}

// Returns null both at the end of the file and on a failure. The pointer refers to the line
// ReadLine returned, so callers copy or measure it before reading again.
const std::string* ScriptContext::ReadHandleLine(int slot) {
    ScriptStream* stream = Handle(slot);
    if (!stream) return nullptr;
    const std::string& line = stream->ReadLine();
    int16_t status = stream->GetStatus();
    // The end of the file is no warning: the line is empty.
    if (status < 0 && status != kScriptErrEof) RaiseWarning(status);
    return status < 0 ? nullptr : &line;
}

std::string ScriptContext::GetArgText(std::string_view operand) {
    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(operand, &sigil, &slot)) return std::string();
    if (sigil == '&') {
        // Each call moves the file on by one line; at its end the text is empty, which looks the
        // same as an empty line.
        const std::string* line = ReadHandleLine(slot);
        return line ? *line : std::string();
    }
    ScriptValue* v = Variable(slot);
    return v ? v->GetText() : std::string();
}

int32_t ScriptContext::GetArgInt(std::string_view operand) {
    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(operand, &sigil, &slot)) return 0;
    if (sigil == '&') {
        const std::string* line = ReadHandleLine(slot);
        // A handle read as an integer gives the length of the line in bytes, not a number parsed
        // from it: the line "12" gives 2.
        return line ? static_cast<int32_t>(line->size()) : 0;
    }
    ScriptValue* v = Variable(slot);
    return v ? v->GetInt() : 0;
}

int16_t ScriptContext::SetArgText(std::string_view operand, std::string_view text) {
    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(operand, &sigil, &slot)) return 0;
    if (sigil == '$') {
        ScriptValue* v = Variable(slot);
        return v ? v->SetText(text) : 0;
    }
    ScriptStream* stream = Handle(slot);
    if (!stream) return 0;
    // A failed write becomes a warning and the function still returns 0, so a negative result
    // means that a variable refused the value.
    if (int16_t rc = stream->WriteLine(text); rc < 0) RaiseWarning(rc);
    return 0;
}

int16_t ScriptContext::SetArgInt(std::string_view operand, int32_t n) {
    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(operand, &sigil, &slot)) return 0;
    if (sigil == '$') {
        ScriptValue* v = Variable(slot);
        return v ? v->SetInt(n) : 0;
    }
    // A file receives the number as a line of decimal text.
    return SetArgText(operand, std::to_string(n));
}

}  // namespace tq
