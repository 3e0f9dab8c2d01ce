/*
 * Holds the table of script commands and runs one compiled call against it. DispatchScriptCommand
 * starts at the name token, gathers the operands up to the closing parenthesis, finds the table
 * row, checks the argument count and the handle marks, and then builds a ScriptCommandCall.
 * FetchInputs has to run before the handler, because Text and Int return what it stored. The row's
 * builtIn flag decides whether RunBuiltInScriptCommand or the linked view handles the call. Output
 * values go back through SetText and SetInt, whose first failure replaces a result of -1 or above.
 */
#include "tq/script/script_commands.h"

#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_workspace.h"

namespace tq {

int32_t RunBuiltInScriptCommand(ScriptCommandCall& call);  // script_core_commands.cpp

namespace {

using Id = ScriptCommandId;
constexpr ScriptArgSpec T{kArgText};
constexpr ScriptArgSpec N{kArgInt};
constexpr ScriptArgSpec V{kArgOut};
constexpr ScriptArgSpec H{kArgHandle};
constexpr ScriptArgSpec VT{kArgOut | kArgText};  // an output that is also read
constexpr ScriptArgSpec NV{kArgInt | kArgOut};
// The default applies when the argument is missing, not when it is empty: open with two arguments
// has Text(2) equal to "r", while an empty text passed as the third stays empty.
constexpr ScriptArgSpec Tdef(const char* text) { return {kArgText, text, 0}; }
constexpr ScriptArgSpec Ndef(int32_t n) { return {kArgInt, "", n}; }

// Values for the builtIn column: true runs in the script core, false goes to the view.
constexpr bool kCore = true;
constexpr bool kView = false;

// clang-format off
constexpr ScriptCommandSpec kCommands[] = {
    {"alert",        Id::alert,        1, 1, 1, {T}, kView},
    {"answer",       Id::answer,       1, 1, 1, {T}, kView},
    {"ascfilter",    Id::ascfilter,    2, 4, 4, {T, T, T, V}, kView},
    {"caretset",     Id::caretset,     1, 5, 4, {N, N, N, N}, kView},
    {"caretget",     Id::caretget,     3, 3, 3, {V, V, V}, kView},
    {"clipload",     Id::clipload,     1, 1, 1, {T}, kView},
    {"clipsave",     Id::clipsave,     1, 1, 1, {T}, kView},
    {"close",        Id::close,        1, 1, 1, {H}, kCore},
    {"display",      Id::display,      1, 1, 1, {N}, kView},
    {"dispmode",     Id::dispmode,     0, 1, 1, {T}, kView},
    {"dialog",       Id::dialog,       2, 2, 2, {T, V}, kView},
    {"execute",      Id::execute,      1, 2, 2, {T, Ndef(0)}, kView},
    {"eof",          Id::eof,          1, 1, 1, {H}, kCore},
    {"error",        Id::error,        1, 2, 2, {H, V}, kCore},
    {"filedialog",   Id::filedialog,   2, 4, 4, {VT, T, T, T}, kView},
    {"fileremove",   Id::fileremove,   1, 1, 1, {T}, kView},
    {"filerename",   Id::filerename,   2, 2, 2, {T, T}, kView},
    {"filemove",     Id::filemove,     2, 2, 2, {T, T}, kView},
    {"filecopy",     Id::filecopy,     2, 3, 3, {T, T, Ndef(0)}, kView},
    {"getfiletype",  Id::getfiletype,  0, 0, 0, {}, kView},
    {"isselect",     Id::isselect,     0, 0, 0, {}, kView},
    {"isempty",      Id::isempty,      0, 0, 0, {}, kView},
    {"ismodified",   Id::ismodified,   0, 0, 0, {}, kView},
    {"isfile",       Id::isfile,       1, 1, 1, {T}, kView},
    {"index",        Id::index,        2, 3, 3, {T, T, Ndef(0)}, kView},
    {"isej",         Id::isej,         0, 0, 0, {}, kView},
    {"jump",         Id::jump,         0, 1, 1, {Ndef(-1)}, kView},
    {"kanaconv",     Id::kanaconv,     2, 2, 2, {T, V}, kView},
    {"load",         Id::load,         1, 3, 3, {T, T, T}, kView},
    {"locks",        Id::locks,        3, 3, 3, {N, N, N}, kView},
    {"modified",     Id::modified,     1, 1, 1, {N}, kView},
    {"modeload",     Id::modeload,     1, 1, 1, {T}, kView},
    {"modesave",     Id::modesave,     1, 1, 1, {T}, kView},
    {"ulsed",        Id::ulsed,        3, 5, 5, {T, T, T, T, T}, kCore},
    {"open",         Id::open,         2, 3, 3, {H, T, Tdef("r")}, kCore},
    {"option",       Id::option,       1, 1, 1, {T}, kCore},
    {"patsc",        Id::patsc,        3, 4, 4, {T, T, T, T}, kCore},
    {"patseg",       Id::patseg,       2, 2, 2, {T, T}, kView},
    {"patsym1",      Id::patsym1,      3, 3, 3, {T, T, T}, kCore},
    {"patsym2",      Id::patsym2,      3, 3, 3, {T, T, T}, kCore},
    {"pathset",      Id::pathset,      1, 1, 1, {T}, kView},
    {"progstart",    Id::progstart,    1, 1, 1, {T}, kView},
    {"progset",      Id::progset,      2, 2, 2, {T, N}, kView},
    {"progend",      Id::progend,      0, 0, 0, {}, kView},
    {"patconvert",   Id::patconvert,   2, 2, 2, {T, T}, kCore},
    {"quit",         Id::quit,         0, 1, 1, {T}, kView},
    {"sentadd",      Id::sentadd,      2, 5, 5, {N, T, T, T, T}, kView},
    {"sentdel",      Id::sentdel,      1, 1, 1, {N}, kView},
    {"sentset",      Id::sentset,      3, 3, 3, {N, N, T}, kView},
    {"sentget",      Id::sentget,      3, 7, 7, {N, V, V, V, V, V, V}, kView},
    {"sentstat",     Id::sentstat,     2, 2, 2, {N, T}, kView},
    {"sentkind",     Id::sentkind,     2, 2, 2, {N, T}, kView},
    {"sentnum",      Id::sentnum,      0, 0, 0, {}, kView},
    {"selectall",    Id::selectall,    0, 1, 1, {Tdef("BOTH")}, kView},
    {"selectclr",    Id::selectclr,    0, 0, 0, {}, kView},
    {"selectset",    Id::selectset,    2, 3, 3, {N, N, Tdef("BOTH")}, kView},
    {"substr",       Id::substr,       4, 4, 4, {V, T, N, N}, kView},
    {"save",         Id::save,         0, 0, 0, {}, kView},
    {"saveas",       Id::saveas,       1, 1, 1, {T}, kView},
    {"savemodified", Id::savemodified, 0, 0, 0, {}, kView},
    {"splitpath",    Id::splitpath,    4, 4, 4, {T, V, V, V}, kView},
    {"script",       Id::script,       1, 4, 4, {T, T, T, T}, kCore},
    {"showmsg",      Id::showmsg,      1, 1, 1, {T}, kView},
    {"strlen",       Id::strlen,       1, 1, 1, {T}, kView},
    {"stats",        Id::stats,        4, 4, 4, {N, N, N, T}, kView},
    {"translate",    Id::translate,    0, 2, 2, {Ndef(-1), Ndef(-1)}, kView},
    {"transchk",     Id::transchk,     0, 0, 0, {}, kView},
    {"transopt",     Id::transopt,     4, 4, 4, {N, N, N, N}, kCore},
    {"textin",       Id::textin,       1, 2, 2, {T, T}, kView},
    {"textout",      Id::textout,      1, 2, 2, {T, T}, kView},
    {"tdbset",       Id::tdbset,       1, 1, 1, {T}, kCore},
    {"tdbclr",       Id::tdbclr,       0, 0, 0, {}, kCore},
    {"tagdump",      Id::tagdump,      2, 2, 2, {T, T}, kView},
    {"unknown",      Id::unknown,      3, 4, 4, {T, NV, V, V}, kView},
    {"update",       Id::update,       0, 0, 0, {}, kView},
    {"writesent",    Id::writesent,    2, 2, 2, {T, T}, kCore},
    {"wingetint",    Id::wingetint,    2, 3, 3, {V, T, Tdef("SCRIPT")}, kView},
    {"wingetstr",    Id::wingetstr,    2, 3, 3, {V, T, Tdef("SCRIPT")}, kView},
    {"winsetint",    Id::winsetint,    2, 3, 3, {N, T, Tdef("SCRIPT")}, kView},
    {"winsetstr",    Id::winsetstr,    2, 3, 3, {T, T, Tdef("SCRIPT")}, kView},
};
// clang-format on
static_assert(std::size(kCommands) == kScriptCommandCount);

// Evaluated at compile time, since GetScriptCommand uses the id as an index without searching. A
// row moved in the table without the same change in ScriptCommandId stops the build.
constexpr bool TableInIdOrder() {
    for (int i = 0; i < kScriptCommandCount; ++i) {
        if (static_cast<int>(kCommands[i].id) != i) return false;
    }
    return true;
}
static_assert(TableInIdOrder(), "the table is indexed by ScriptCommandId");

// Text returns a reference, so its empty result needs an object that outlives the call.
const std::string kEmpty;

}  // namespace

std::span<const ScriptCommandSpec> ScriptCommandTable() {
    return kCommands;
}

const ScriptCommandSpec* FindScriptCommand(std::string_view name) {
    // Names begin with "a" to "w"; anything else is no command.
    if (name.empty() || name[0] < 'a' || name[0] > 'w') return nullptr;
    for (const ScriptCommandSpec& spec : kCommands) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

const ScriptCommandSpec& GetScriptCommand(ScriptCommandId id) {
    // There is no range check: the id has to be one of the enumerators, which the assertions on
    // row count and order tie to a row.
    return kCommands[static_cast<int>(id)];
}

// The operands are views, and the context and table row are kept by reference, so the token text
// and both objects must outlive the call record.
ScriptCommandCall::ScriptCommandCall(ScriptContext& context, const ScriptCommandSpec& spec,
                                     std::vector<std::string_view> operands)
    : context_(context), spec_(spec), operands_(std::move(operands)) {}

std::string_view ScriptCommandCall::Operand(int i) const {
    return Has(i) ? operands_[i] : std::string_view();
}

// Inputs are fetched once and in argument order because reading a "&n" operand takes the next line
// from that file: two text arguments that both name &0 receive two successive lines. Handlers can
// then ask for Text(i) repeatedly without moving the file on.
void ScriptCommandCall::FetchInputs() {
    const int marked = std::min<int>(spec_.markCount, kScriptMaxArgs);
    // Sized by the marks rather than by the arguments given, so a missing argument has an entry
    // for its default. Arguments past the marks get none: caretset accepts five, but its fifth is
    // not fetched.
    texts_.assign(marked, std::string());
    ints_.assign(marked, 0);
    for (int i = 0; i < marked; ++i) {
        const ScriptArgSpec& arg = spec_.args[i];
        if (!Has(i)) {
            texts_[i] = arg.defaultText;
            ints_[i] = arg.defaultInt;
            continue;
        }
        // A plain V or H argument matches neither test, so its operand is not read; for a handle
        // this means that no line is consumed. VT and NV arguments are read here and can be
        // written later.
        if (arg.flags & kArgText) texts_[i] = context_.GetArgText(operands_[i]);
        if (arg.flags & kArgInt) ints_[i] = context_.GetArgInt(operands_[i]);
    }
}

const std::string& ScriptCommandCall::Text(int i) const {
    // Covers indexes past the marks, and any index before FetchInputs has run.
    if (i < 0 || i >= static_cast<int>(texts_.size())) return kEmpty;
    return texts_[i];
}

int32_t ScriptCommandCall::Int(int i) const {
    if (i < 0 || i >= static_cast<int>(ints_.size())) return 0;
    return ints_[i];
}

ScriptStream* ScriptCommandCall::Handle(int i) {
    char sigil = 0;
    int slot = 0;
    // A "$n" operand gives null too. The dispatcher checks the sigil only for arguments with the H
    // mark, so the test is needed here for the others.
    if (!Has(i) || !ParseScriptSlot(operands_[i], &sigil, &slot) || sigil != '&') return nullptr;
    return context_.Handle(slot);
}

bool ScriptCommandCall::IsOutput(int i) const {
    // Has(i) comes first because it rejects a negative index; the test against markCount then
    // keeps args[i] on a marked entry.
    return Has(i) && i < spec_.markCount && (spec_.args[i].flags & kArgOut) != 0;
}

void ScriptCommandCall::SetText(int i, std::string_view text) {
    // An omitted optional output is skipped without an error, so a handler can set its outputs
    // without testing Has first.
    if (!IsOutput(i)) return;
    int16_t rc = context_.SetArgText(operands_[i], text);
    // The first failure is kept, and later outputs are still written. A failed write to a "&n"
    // operand does not show up here: the context raises a warning for it and returns 0.
    if (rc < 0 && outputError_ == 0) outputError_ = rc;
}

void ScriptCommandCall::SetInt(int i, int32_t n) {
    if (!IsOutput(i)) return;
    int16_t rc = context_.SetArgInt(operands_[i], n);
    if (rc < 0 && outputError_ == 0) outputError_ = rc;
}

int32_t DispatchScriptCommand(ScriptContext& context, size_t* position) {
    std::vector<ScriptToken>& tokens = context.Tokens();
    size_t p = *position;
    if (p >= tokens.size() || tokens[p].kind != kOperandCommand) return kScriptErrSyntax;
    const std::string_view name = tokens[p].text;
    std::vector<std::string_view> operands;
    size_t q = p + 1;
    // A token pairs an operand text with the operator after it, so the token that carries the ")"
    // can also hold the last operand. Its text is therefore taken before the operator is tested. A
    // token without text adds no operand.
    for (; q < tokens.size(); ++q) {
        const ScriptToken& t = tokens[q];
        if (!t.text.empty()) {
            // Ensures that the operand is a sigil with a slot number inside the current tables;
            // the operands[i][0] test further down relies on it being non-empty.
            if (!context.HasSlot(t.text)) return kScriptErrSyntax;
            operands.push_back(t.text);
        }
        if (t.op == kOpClose) break;
    }
    // Up to here an error leaves *position where it was. The errors below are returned with it
    // already moved past the call.
    if (q >= tokens.size()) return kScriptErrSyntax;
    *position = q + 1;

    const ScriptCommandSpec* spec = FindScriptCommand(name);
    if (spec == nullptr) return kScriptErrSyntax;
    const int count = static_cast<int>(operands.size());
    if (count < spec->minArgs || count > spec->maxArgs) return kScriptErrArgument;
    for (int i = 0; i < std::min<int>(count, spec->markCount); ++i) {
        // For example, close($3) is refused here, while close(&3) passes.
        if ((spec->args[i].flags & kArgHandle) && operands[i][0] != '&') return kScriptErrArgument;
    }

    ScriptCommandCall call(context, *spec, std::move(operands));
    // Runs after the checks, so a refused call has not consumed a line from any file.
    call.FetchInputs();
    int32_t result;
    if (spec->builtIn) {
        result = RunBuiltInScriptCommand(call);
    } else {
        const ScriptDocLink& link = context.DocLink();
        // Without a view the command does nothing and counts as 0.
        result = link.view ? link.view->RunScriptCommand(call) : 0;
    }
    // A handler's own error code below -1 takes precedence. Otherwise a refused output decides: a
    // handler that returns 1 after writing to a constant yields the constant's error code.
    if (result >= -1 && call.OutputError() < 0) return call.OutputError();
    return result;
}

}  // namespace tq
