// The command table and the dispatcher: lookup by name, accepted counts, handle marks,
// inputs fetched in order, outputs stored, and every command of the view reaching it.
#include <gtest/gtest.h>

#include <set>

#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::WriteBytes;

TEST(ScriptCommandTable, HoldsEightyCommandsWithConsistentMarks) {
    std::span<const ScriptCommandSpec> table = ScriptCommandTable();
    ASSERT_EQ(table.size(), 80u);
    std::set<std::string> names;
    for (const ScriptCommandSpec& spec : table) {
        SCOPED_TRACE(spec.name);
        EXPECT_TRUE(names.insert(spec.name).second);
        // Comparing addresses, not contents, shows that both lookups return the table's own entry.
        // That also rules out two entries with the same id.
        EXPECT_EQ(FindScriptCommand(spec.name), &spec);
        EXPECT_EQ(&GetScriptCommand(spec.id), &spec);
        EXPECT_LE(spec.minArgs, spec.maxArgs);
        EXPECT_LE(spec.markCount, spec.maxArgs);
        // Together with the check above this gives minArgs <= markCount <= maxArgs: required
        // arguments have a mark, while optional ones past markCount may go without, such as the
        // fifth of caretset.
        EXPECT_LE(spec.minArgs, spec.markCount);
        for (int i = 0; i < spec.markCount; ++i) EXPECT_NE(spec.args[i].flags, 0) << i;
    }
    // Collected into a set, so the order of the table doesn't matter. These 15 are handled without
    // the view; the other 65 go to it.
    std::set<std::string> core;
    for (const ScriptCommandSpec& spec : table) {
        if (spec.builtIn) core.insert(spec.name);
    }
    EXPECT_EQ(core, (std::set<std::string>{"close", "eof", "error", "ulsed", "open", "option", "patsc",
                                           "patsym1", "patsym2", "patconvert", "script", "transopt",
                                           "tdbset", "tdbclr", "writesent"}));
}

struct SpecCase {
    const char* name;
    int minArgs;
    int maxArgs;
    const char* marks;  // per marked argument: T, N, V, H, W (V and T), M (N and V)
};

// Turns the flags into one letter per marked argument, so a whole signature compares as a short
// string: filedialog gives "WTTT". The switch matches exact combinations, so a new mix of flags
// falls to '?' and makes the comparison fail.
std::string Marks(const ScriptCommandSpec& spec) {
    std::string s;
    for (int i = 0; i < spec.markCount; ++i) {
        switch (spec.args[i].flags) {
            case kArgText: s += 'T'; break;
            case kArgInt: s += 'N'; break;
            case kArgOut: s += 'V'; break;
            case kArgHandle: s += 'H'; break;
            case kArgOut | kArgText: s += 'W'; break;
            case kArgOut | kArgInt: s += 'M'; break;
            default: s += '?'; break;
        }
    }
    return s;
}

class ScriptCommandSpecTest : public ::testing::TestWithParam<SpecCase> {};

TEST_P(ScriptCommandSpecTest, CountsAndMarks) {
    const ScriptCommandSpec* spec = FindScriptCommand(GetParam().name);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->minArgs, GetParam().minArgs);
    EXPECT_EQ(spec->maxArgs, GetParam().maxArgs);
    EXPECT_EQ(Marks(*spec), GetParam().marks);
}

// Where the string is shorter than maxArgs, the last argument is accepted but unmarked: caretset
// allows 5 and marks 4.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptCommandSpecTest,
    ::testing::Values(SpecCase{"ascfilter", 2, 4, "TTTV"}, SpecCase{"caretset", 1, 5, "NNNN"},
                      SpecCase{"caretget", 3, 3, "VVV"}, SpecCase{"dispmode", 0, 1, "T"},
                      SpecCase{"error", 1, 2, "HV"}, SpecCase{"filedialog", 2, 4, "WTTT"},
                      SpecCase{"open", 2, 3, "HTT"}, SpecCase{"sentget", 3, 7, "NVVVVVV"},
                      SpecCase{"substr", 4, 4, "VTNN"}, SpecCase{"splitpath", 4, 4, "TVVV"},
                      SpecCase{"unknown", 3, 4, "TMVV"}, SpecCase{"ulsed", 3, 5, "TTTTT"},
                      SpecCase{"wingetint", 2, 3, "VTT"}, SpecCase{"translate", 0, 2, "NN"},
                      SpecCase{"transopt", 4, 4, "NNNN"}, SpecCase{"progend", 0, 0, ""}),
    [](const auto& info) { return info.param.name; });

TEST(ScriptCommandTable, LookupIsExactAndCaseSensitive) {
    EXPECT_NE(FindScriptCommand("sentget"), nullptr);
    EXPECT_NE(FindScriptCommand("selectset"), nullptr);
    // "sent" and "select" are beginnings of real names, "alerts" and "xsentget" extend real ones,
    // and "Alert" differs in case. A lookup comparing just a part of the name would find some of
    // them.
    for (const char* name : {"Alert", "sent", "select", "zebra", "xsentget", "alerts", ""}) {
        EXPECT_EQ(FindScriptCommand(name), nullptr) << name;
    }
}

class DispatchTest : public tq_testing::ScriptTest {
  protected:
    // Loading a script without statements sets up the context with its view, so the tests can then
    // feed it single statements.
    DispatchTest() {
        WriteScript("empty.usc", "");
        EXPECT_EQ(LoadScript(context, "empty.usc", &view, "", "", ""), 0);
    }
    // Compiles and runs one statement. A compile error comes back through the same return value as
    // the result, so an expected error code doesn't tell which of the two steps refused.
    int32_t Evaluate(const std::string& statement) {
        std::string compiled;
        int16_t rc = context.CompileStatement(statement, &compiled);
        if (rc < 0) return rc;
        return context.EvaluateStatement(compiled);
    }
    ScriptValue& Var(const std::string& name) { return *context.Variable(context.FindVariable(name)); }
    void OpenInput(const std::string& lines) {
        WriteBytes(Path("in.txt"), lines);
        // A failing ASSERT in a helper returns from the helper alone; the calling test would go on
        // without an open &in.
        ASSERT_EQ(Evaluate("open(&in,\"" + Path("in.txt") + "\")"), 1);
    }
    ScriptContext context{&manager};
};

TEST_F(DispatchTest, UnknownNamesAreSyntaxErrors) {
    EXPECT_EQ(Evaluate("Alert(\"x\")"), kScriptErrSyntax);
    EXPECT_EQ(Evaluate("sent($a)"), kScriptErrSyntax);
    EXPECT_EQ(Evaluate("select()"), kScriptErrSyntax);
    EXPECT_EQ(Evaluate("xylophone()"), kScriptErrSyntax);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(DispatchTest, TooManyArgumentsAreRefusedBeforeAnythingIsRead) {
    OpenInput("first\nsecond\n");
    EXPECT_EQ(Evaluate("alert(&in,$x)"), kScriptErrArgument);
    EXPECT_EQ(Evaluate("alert()"), kScriptErrArgument);
    EXPECT_TRUE(view.calls.empty());
    // Reading a handle takes its next line. That "first" is still there shows that the refused
    // calls before it took nothing from the file.
    EXPECT_EQ(Evaluate("alert(&in)"), 1);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].args[0], "first");
}

TEST_F(DispatchTest, EmptyArgumentsAreNotCounted) {
    EXPECT_EQ(Evaluate("alert(,\"x\")"), 1);
    EXPECT_EQ(Evaluate("update()"), 1);
    ASSERT_EQ(view.calls.size(), 2u);
    // The empty place is dropped, not passed as an empty text: "x" becomes argument 0 of a call
    // with one argument.
    EXPECT_EQ(view.calls[0].args, std::vector<std::string>{"x"});
    EXPECT_TRUE(view.calls[1].args.empty());
}

TEST_F(DispatchTest, CaretsetTakesAFifthArgumentAndIgnoresIt) {
    EXPECT_EQ(Evaluate("caretset(1,2,3,4,5)"), 1);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].args.size(), 5u);
    EXPECT_EQ(Evaluate("caretset(1,2,3,4,5,6)"), kScriptErrArgument);
}

TEST_F(DispatchTest, HandleArgumentsMustBeHandles) {
    EXPECT_EQ(Evaluate("close($a)"), kScriptErrArgument);
    EXPECT_EQ(Evaluate("eof(\"x\")"), kScriptErrArgument);
    EXPECT_EQ(Evaluate("open($a,\"x\")"), kScriptErrArgument);
}

TEST_F(DispatchTest, InputsAreFetchedInArgumentOrder) {
    OpenInput("one\ntwo\nthree\n");
    // Each use of &in takes another line, so the recorded order is the order of reading; another
    // order would swap "one" and "two".
    EXPECT_EQ(Evaluate("filecopy(&in,&in,&in)"), 1);
    ASSERT_EQ(view.calls.size(), 1u);
    // The third is an integer input: the length of the line read.
    EXPECT_EQ(view.calls[0].args, (std::vector<std::string>{"one", "two", "5"}));
}

TEST_F(DispatchTest, SlotNumbersBeyondTheTablesAreRefused) {
    // Looking up a name that isn't there yet adds it, so this is the newest slot and the next
    // number is past the end of the table. The same is done for the handle.
    const int last = context.FindVariable("last");
    const int handle = context.FindHandle("h");
    // The compiled form is written by hand here, since numbers beyond the tables don't come out of
    // CompileStatement.
    EXPECT_EQ(context.EvaluateStatement("$0=alert($" + std::to_string(last) + ")"), 1);
    EXPECT_EQ(context.EvaluateStatement("$0=alert($" + std::to_string(last + 1) + ")"), kScriptErrSyntax);
    EXPECT_EQ(context.EvaluateStatement("$0=close(&" + std::to_string(handle + 1) + ")"), kScriptErrSyntax);
    // A number too large for 32 bits must be refused, not wrapped round to some slot that exists.
    EXPECT_EQ(context.EvaluateStatement("$0=alert($99999999999)"), kScriptErrSyntax);
    EXPECT_EQ(context.EvaluateStatement("$0=alert($x1)"), kScriptErrSyntax);
    EXPECT_EQ(view.calls.size(), 1u);
}

TEST_F(DispatchTest, OutputsReachVariablesAndHandles) {
    // Outputs are keyed by argument position from 0: argument 0 is the 3, so 1 is $src, 2 is $tr
    // and 5 is $status.
    view.Outputs("sentget", {{1, "source text"}, {2, "translation"}, {5, "E"}});
    EXPECT_EQ(Evaluate("$ok=sentget(3,$src,$tr,$hint,$state,$status)"), 1);
    EXPECT_EQ(Var("src").GetText(), "source text");
    EXPECT_EQ(Var("tr").GetText(), "translation");
    EXPECT_EQ(Var("status").GetText(), "E");
    // Output arguments are recorded as "<out>", so the list shows which places were passed as
    // targets, not their values.
    EXPECT_EQ(view.calls[0].args, (std::vector<std::string>{"3", "<out>", "<out>", "<out>", "<out>", "<out>"}));

    ASSERT_EQ(Evaluate("open(&o,\"" + Path("o.txt") + "\",\"w\")"), 1);
    view.Outputs("dialog", {{1, "typed"}});
    EXPECT_EQ(Evaluate("dialog(\"prompt\",&o)"), 1);
    ASSERT_EQ(Evaluate("close(&o)"), 1);
    // The text stored through the handle lands in the file as it is, with no line end added.
    EXPECT_EQ(tq_testing::ReadBytes(Path("o.txt")), "typed");
}

TEST_F(DispatchTest, AConstantGivenAsAnOutputFails) {
    view.Outputs("caretget", {{0, "1"}});
    // The literal "a" passes the count check but is a constant, so storing the output into it
    // fails with the same code as SetText on a constant.
    EXPECT_EQ(Evaluate("caretget(\"a\",$b,$c)"), kScriptErrVariable);
}

TEST_F(DispatchTest, ResultBelowMinusOneStopsTheStatement) {
    view.Answer("textout", kScriptErrFileNotFound);
    // A command result below -1 becomes the result of the whole statement. A result of -1 is
    // stored in $r instead, and the statement goes on.
    EXPECT_EQ(Evaluate("$r=textout(\"\")"), kScriptErrFileNotFound);
    view.Answer("alert", -1);
    EXPECT_EQ(Evaluate("$r=alert(\"x\")"), 1);  // -1 is a value
    EXPECT_EQ(Var("r").GetInt(), -1);
}

// A view that keeps the values its handlers would read, missing arguments included.
class DefaultsView : public tq_testing::RecordingScriptView {
  public:
    int32_t RunScriptCommand(ScriptCommandCall& call) override {
        texts.clear();
        ints.clear();
        // Runs over the marked arguments, not the ones given, so places the statement left out are
        // read as well and yield their defaults.
        for (int i = 0; i < call.Spec().markCount; ++i) {
            texts.push_back(call.Text(i));
            ints.push_back(call.Int(i));
        }
        // Passing the call on to the base keeps the recording and the prepared answers working.
        return RecordingScriptView::RunScriptCommand(call);
    }
    std::vector<std::string> texts;
    std::vector<int32_t> ints;
};

TEST_F(DispatchTest, MissingOptionalArgumentsTakeTheirDefaults) {
    DefaultsView defaults;
    // Declared after its view, so it is destroyed first.
    ScriptContext c(&manager);
    ASSERT_EQ(LoadScript(c, "empty.usc", &defaults, "", "", ""), 0);
    // The ASSERT macros need a function returning void, which this lambda is. A failure leaves
    // just the lambda, and the checks after it would see the values of an earlier command.
    auto run = [&](const std::string& statement) {
        std::string compiled;
        ASSERT_EQ(c.CompileStatement(statement, &compiled), 0);
        ASSERT_EQ(c.EvaluateStatement(compiled), 1);
    };
    run("translate()");
    EXPECT_EQ(defaults.ints, (std::vector<int32_t>{-1, -1}));
    run("jump()");
    EXPECT_EQ(defaults.ints, (std::vector<int32_t>{-1}));
    // The two arguments given fill places 0 and 1; the default is expected at 2. Defaults differ
    // by command and place: -1 for translate, 0 for the second of execute.
    run("selectset(1,2)");
    EXPECT_EQ(defaults.texts[2], "BOTH");
    run("wingetstr($v,\"KEY\")");
    EXPECT_EQ(defaults.texts[2], "SCRIPT");
    run("execute(\"x\")");
    EXPECT_EQ(defaults.ints[1], 0);
}

// Every command of the view reaches it with its fewest and its most arguments.
TEST_F(DispatchTest, EveryViewCommandReachesTheView) {
    // One open handle serves all arguments marked as handles in the loop below.
    ASSERT_EQ(Evaluate("open(&h,\"" + Path("h.txt") + "\",\"w\")"), 1);
    for (const ScriptCommandSpec& spec : ScriptCommandTable()) {
        if (spec.builtIn) continue;
        // Commands whose two counts are equal run twice with the same statement. A count of 0
        // gives "name()".
        for (int count : {static_cast<int>(spec.minArgs), static_cast<int>(spec.maxArgs)}) {
            SCOPED_TRACE(std::string(spec.name) + " with " + std::to_string(count));
            std::string statement = std::string(spec.name) + "(";
            for (int i = 0; i < count; ++i) {
                if (i > 0) statement += ",";
                // The index is checked against markCount first, because an argument past it, such
                // as the fifth of caretset, has no mark to look at.
                bool handle = i < spec.markCount && (spec.args[i].flags & kArgHandle);
                statement += handle ? "&h" : "$v" + std::to_string(i);
            }
            statement += ")";
            size_t before = view.calls.size();
            EXPECT_EQ(Evaluate(statement), 1);
            // Stops here if no call was added, so back() below doesn't look at the call of an
            // earlier command.
            ASSERT_EQ(view.calls.size(), before + 1);
            EXPECT_EQ(view.calls.back().name, spec.name);
            EXPECT_EQ(view.calls.back().args.size(), static_cast<size_t>(count));
        }
    }
}

TEST_F(DispatchTest, CommandsWithoutEffectAnswerZero) {
    // These are among the built-in commands: they accept their arguments and answer 0 without
    // calling the view. transopt below answers 1, also without the view.
    for (const char* statement : {"$r=patsc(1,2,3)", "$r=patconvert(1,2)", "$r=tdbset(1)", "$r=tdbclr()",
                                  "$r=writesent(1,2)"}) {
        EXPECT_EQ(Evaluate(statement), 0) << statement;
    }
    EXPECT_EQ(Evaluate("$r=transopt(1,2,3,4)"), 1);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace tq
