// execute: starts a program named by a command line, split into its words here and
// never handed to a shell.

#include "platform/codepage.h"
#include "platform/process.h"
#include "tq/script/script_commands.h"
#include "tq/workspace/script_view/script_program_words.h"
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq {

// Walks the line once with two states: inWord says that a word has begun, even if it is still
// empty, and quoted says that blanks belong to it. For example, a "b c"d gives the words a and b
// cd, and "" gives one empty word. A quote left open runs to the end of the line.
std::vector<std::string> SplitScriptCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

namespace {

int32_t Execute(ScriptCommandCall& call, ScriptToolHost& host) {
    std::vector<std::string> argv;
    for (const std::string& word : SplitScriptCommandLine(call.Text(0))) {
        argv.push_back(platform::SjisToUtf8Lossy(word));
    }
    if (argv.empty()) return 0;
    // With argument 1 at 0 the command returns at once; any other value waits for the program to
    // end. Either way the result tells whether the start worked, not how the program exited.
    if (call.Int(1) == 0) return platform::SpawnDetached(argv).ok() ? 1 : 0;
    const platform::SpawnResult started = platform::SpawnProcess(argv);
    if (!started.ok()) return 0;
    // The windows keep painting while the program runs.
    while (platform::WaitProcess(started.pid, std::chrono::milliseconds(100)).status ==
           platform::WaitStatus::TimedOut) {
        host.PumpMessages();
    }
    return 1;
}

}  // namespace

std::optional<int32_t> RunScriptProgramCommand(ScriptCommandCall& call, ScriptToolHost& host) {
    if (call.Id() != ScriptCommandId::execute) return std::nullopt;
    return Execute(call, host);
}

}  // namespace tq
