// Loading a script: every line reduced, classified and compiled into the statement
// table, then the jump distance of every statement.
#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_manager.h"
#include "tq/script/script_text_file.h"

namespace tq {
namespace {

// The file name without folder and extension.
std::string ScriptName(std::string_view path) {
    // The folder goes first, so that a dot in a folder name is not taken for the start of the
    // extension: "a.d/tool" gives "tool".
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // Only the last extension is dropped: "tool.v2.txt" gives "tool.v2".
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace

// Rewrites a statement so that names and literals become slot numbers, which spares any name
// lookup at run time. If A has slot 10 and B slot 11, "$A=$B" compiles to a text that starts with
// "$10=$11". Names and constants met for the first time get their slots here, as a side effect on
// the context, and tokens_ is overwritten.
int16_t ScriptContext::CompileStatement(std::string_view source, std::string* compiled) {
    compiled->clear();
    if (int16_t rc = TokenizeScriptStatement(source, &tokens_); rc < 0) return rc;
    int assign = 0;
    if (int16_t rc = CheckScriptTokens(&tokens_, &assign); rc < 0) return rc;
    // Values other than 0 and 1 are refused; with 1, the first token is the assignment target.
    if (assign != 0 && assign != 1) return kScriptErrSyntax;
    size_t k = 0;
    if (assign == 1) {
        const ScriptToken& target = tokens_[0];
        int32_t slot;
        if (target.kind == kOperandVariable) {
            slot = FindVariable(target.text.substr(1));
        } else if (target.kind == kOperandHandle) {
            slot = FindHandle(target.text.substr(1));
        } else {
            return kScriptErrSyntax;
        }
        if (slot < 0) return kScriptErrSyntax;
        compiled->append(1, target.text[0]).append(std::to_string(slot)).append("=");
        k = 1;
    } else {
        // A statement without a target stores its result in slot 0, the variable "_" that Setup
        // creates first, so the compiled text has a target in both cases.
        compiled->append("$0=");
    }
    for (; k < tokens_.size(); ++k) {
        const ScriptToken& t = tokens_[k];
        int32_t slot = 0;
        switch (t.kind) {
            case kOperandVariable:
                // The flags add up over the whole script, from LoadScript's reset on. An
                // assignment target is skipped by this loop, so a statement that merely assigns to
                // $INFILE does not count as using it.
                if (t.text == "$INFILE") usage |= kScriptUsesInfile;
                if (t.text == "$OUTFILE") usage |= kScriptUsesOutfile;
                slot = FindVariable(t.text.substr(1));
                break;
            case kOperandHandle:
                slot = FindHandle(t.text.substr(1));
                break;
            case kOperandText:
                // A literal that cannot be stored comes back as a negative code, which the check
                // below turns into a syntax error.
                slot = AddTextConstant(t.text);
                break;
            case kOperandNumber: {
                int32_t n = 0;
                ParseScriptInt(t.text, &n);
                slot = AddNumberConstant(n);
                break;
            }
            case kOperandCommand:
                // Commands stay in the text by name and are looked up when they are dispatched;
                // slot remains 0, so the check below lets them through.
                compiled->append(t.text);
                break;
            default:
                break;
        }
        if (slot < 0) return kScriptErrSyntax;
        if (t.kind == kOperandHandle) {
            compiled->append("&").append(std::to_string(slot));
        } else if (t.kind == kOperandVariable || t.kind == kOperandText || t.kind == kOperandNumber) {
            compiled->append("$").append(std::to_string(slot));
        }
        compiled->append(ScriptOperatorText(t.op));
    }
    return 0;
}

// A jump is relative: i + jump is the index of the statement it leads to, so 1 means the next one
// and a negative value goes back. For an opener, a break or a close, target staying at -1 means
// that the matching statement is missing, and the load fails at that index.
int16_t ScriptContext::ResolveJumps(int* failingIndex) {
    const int count = static_cast<int>(statements_.size());
    // Finds the first later close, or else if asked, at the same level. Nested blocks have other
    // levels and are passed over.
    auto forward = [&](int from, uint8_t level, bool elseToo) {
        for (int j = from + 1; j < count; ++j) {
            const ScriptStatement& s = statements_[j];
            if (s.Level() != level) continue;
            if (s.Type() == kStmtClose || (elseToo && s.Type() == kStmtElse)) return j;
        }
        return -1;
    };
    for (int i = 0; i < count; ++i) {
        ScriptStatement& s = statements_[i];
        int target = -1;
        switch (s.Type()) {
            case kStmtIf:
                // The jump lands one past the else or close. With an if at 0, its else at 3 and
                // the close at 6, the if gets 4 and leads to statement 4, the first of the else
                // branch; the else gets 4 and leads to 7, past the block.
                target = forward(i, s.Level(), true);
                if (target >= 0) s.jump = static_cast<int32_t>(target - i + 1);
                break;
            case kStmtWhile:
            case kStmtElse:
                target = forward(i, s.Level(), false);
                if (target >= 0) s.jump = static_cast<int32_t>(target - i + 1);
                break;
            case kStmtBreak: {
                // The innermost enclosing while: walking back, each opener one level
                // further out encloses the break.
                int want = s.Level() - 1;
                int loop = -1;
                // With a while at level 1, an if at level 2 and the break at level 3, want starts
                // at 2, drops to 1 at the if, and then matches the while. Statements at other
                // levels, such as blocks closed earlier, are ignored.
                for (int j = i - 1; j >= 0 && want >= 0 && loop < 0; --j) {
                    const ScriptStatement& o = statements_[j];
                    if (o.Level() != want) continue;
                    if (o.Type() == kStmtWhile) {
                        loop = j;
                    } else if (o.Type() == kStmtIf || o.Type() == kStmtElse) {
                        --want;
                    }
                }
                // The break leaves by the loop's own close and lands just after it. With no
                // enclosing while, target stays -1 and the break is a syntax error.
                if (loop >= 0) target = forward(loop, statements_[loop].Level(), false);
                if (target >= 0) s.jump = static_cast<int32_t>(target - i + 1);
                break;
            }
            case kStmtClose:
                // The nearest opener at this level is the partner. After an if or else the run
                // goes on with the next statement; after a while it returns to the while itself: a
                // while at 2 closed at 5 gives -3.
                for (int j = i - 1; j >= 0; --j) {
                    const ScriptStatement& o = statements_[j];
                    if (o.Level() != s.Level()) continue;
                    if (o.Type() == kStmtIf || o.Type() == kStmtElse) {
                        target = j;
                        s.jump = 1;
                        break;
                    }
                    if (o.Type() == kStmtWhile) {
                        target = j;
                        s.jump = static_cast<int32_t>(j - i);
                        break;
                    }
                }
                break;
            case kStmtExit:
            case kStmtExit0:
            case kStmtEndScript:
                s.jump = 0;
                target = i;
                break;
            default:
                s.jump = 1;
                // Marks the statement as resolved; it is not where the jump leads.
                target = i;
                break;
        }
        if (target < 0) {
            *failingIndex = i;
            return kScriptErrSyntax;
        }
    }
    return 0;
}

// Checks the file and its header, compiles line by line, and resolves the jumps last. Returns 0 or
// a negative code; a compile failure also leaves its source line in context.errorLine.
int16_t LoadScript(ScriptContext& context, std::string_view file, ScriptView* view,
                   std::string_view infile, std::string_view outfile, std::string_view option) {
    // Setup and Reset leave these three fields alone, so a context that is loaded again has to
    // clear them here.
    context.stop = 0;
    context.errorLine = 0;
    context.usage = 0;
    // Setup returns -1 for a view that is null or has no pane, so loading stops there before any
    // file is touched.
    if (int16_t rc = context.Setup(view, infile, outfile, option); rc < 0) return rc;
    const ScriptManager* manager = context.Manager();
    if (manager == nullptr) return kScriptErrInit;
    ScriptWorkspace& workspace = context.Workspace();
    const std::string path = manager->ScriptPath(file);
    // This first opening only tests that the file exists, so a missing file is reported as such,
    // with its path, and not as a bad header. The result is dropped at once, and the text is
    // opened again below.
    if (!OpenScriptText(path, "r")) {
        ShowScriptError(workspace, kScriptBoxNotFound, path, kScriptErrFileNotFound, 0);
        return kScriptErrFileNotFound;
    }
    const std::string name = ScriptName(path);
    // Set before compiling, because the context's warnings show this name.
    context.SetName(name);

    ScriptListEntry entry;
    const std::string fileName(file);
    if (ReadScriptHeader(-1, fileName.c_str(), &entry, manager->GetScriptDir()) != 0) {
        ShowScriptError(workspace, kScriptBoxHeader, name, kScriptErrSyntax, 0);
        return kScriptErrSyntax;
    }
    std::unique_ptr<ScriptText> text = OpenScriptText(path, "r");
    if (!text) {
        ShowScriptError(workspace, kScriptBoxNotFound, name, kScriptErrFileNotFound, 0);
        return kScriptErrFileNotFound;
    }
    std::string source;
    // The whole header line, however long it is.
    if (!ReadWholeScriptLine(*text, &source)) return kScriptErrSyntax;

    int16_t result = 0;
    int errorLine = 0;
    int line = 1;
    int level = 0;
    bool inComment = false;
    std::string reduced;
    std::string compiled;
    auto fail = [&](int16_t code, int atLine) {
        result = code;
        errorLine = atLine;
    };
    // Lines are read whole, so that a line too long is refused at its own number rather
    // than loaded in pieces that shift the lines after it.
    while (result == 0 && ReadWholeScriptLine(*text, &source)) {
        ++line;
        if (int16_t rc = NormalizeScriptLine(source, &reduced); rc < 0) {
            fail(rc, line);
            break;
        }
        if (reduced.empty()) continue;
        // Inside a comment block nothing counts but its end, so that what is commented
        // out neither opens blocks nor fails the load.
        if (inComment) {
            // The first end mark closes the block, so comment blocks do not nest.
            if (reduced == "</COMMENT>") inComment = false;
            continue;
        }
        ScriptLineClass cls;
        // The level is carried from line to line: the classifier reads and updates it, so lines
        // must reach it in file order.
        if (int16_t rc = ClassifyScriptLine(reduced, &level, &cls); rc < 0) {
            fail(rc, line);
            break;
        }
        // Ends the reading: what follows the end mark is neither checked nor stored, and the mark
        // itself gets no statement.
        if (cls.type == kStmtEndScript) break;
        if (cls.type == kStmtCommentStart) {
            inComment = true;
            continue;
        }
        if (cls.type == kStmtCommentEnd) continue;
        const std::string* statementText = nullptr;
        // These three types carry an expression to compile; the others are stored without a text.
        if (cls.type == kStmtPlain || cls.type == kStmtIf || cls.type == kStmtWhile) {
            if (int16_t rc = context.CompileStatement(cls.text, &compiled); rc < 0) {
                fail(rc, line);
                break;
            }
            statementText = &compiled;
        }
        if (int16_t rc = context.AddStatement(cls.type, cls.level, line, statementText); rc < 0) {
            fail(rc, line);
            break;
        }
    }
    // Jumps need the whole table, since an opener's partner comes after it.
    if (result == 0) {
        int failing = 0;
        if (int16_t rc = context.ResolveJumps(&failing); rc < 0) {
            // Turns the statement index into a source line, so an if without a close is reported
            // at the line of the if.
            fail(rc, context.Statements()[failing].line);
        }
    }
    if (result < 0) {
        // What was compiled before the failure stays in the context until the next Setup or Reset
        // clears it.
        context.errorLine = errorLine;
        ShowScriptError(workspace, kScriptBoxLoad, name, result, errorLine);
    }
    return result;
}

}  // namespace tq
