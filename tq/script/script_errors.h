// Result codes of the script system and the texts the user sees for them. Codes of -1
// and above are values; codes below -1 are errors: -500 to -511 general, -520 to -526
// input and output, -540 variable size. Texts are Shift-JIS.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

class ScriptWorkspace;

constexpr int16_t kScriptErrInit = -500;           // no scripts folder
constexpr int16_t kScriptErrRunning = -501;        // a script is already running
constexpr int16_t kScriptErrLineTooLong = -502;    // a line over 1,024 bytes
constexpr int16_t kScriptErrNoMemory = -503;       // memory, table or text area full
constexpr int16_t kScriptErrMemory = -504;         // a value cannot be created or is too long
constexpr int16_t kScriptErrFileNotFound = -505;   // a script or list file does not open
constexpr int16_t kScriptErrSyntax = -506;         // every syntax error
constexpr int16_t kScriptErrJump = -507;           // (kept for the message table)
constexpr int16_t kScriptErrArgument = -508;       // wrong arguments to a command
constexpr int16_t kScriptErrVariable = -509;       // a constant assigned
constexpr int16_t kScriptErrServer = -510;         // the engine cannot be used
constexpr int16_t kScriptErrDepth = -511;          // nesting deeper than allowed
constexpr int16_t kScriptErrOpen = -520;           // a file does not open
constexpr int16_t kScriptErrMode = -521;           // read on a writer or write on a reader
constexpr int16_t kScriptErrNotOpen = -522;        // a handle that is not open
constexpr int16_t kScriptErrRead = -523;           // a read error
constexpr int16_t kScriptErrWrite = -524;          // a write error of a list file
constexpr int16_t kScriptErrEof = -525;            // a read at the end of the file
constexpr int16_t kScriptErrIo = -526;             // a failed write of a handle
constexpr int16_t kScriptErrTruncated = -540;      // a text cut at the size of a variable

// The longest text a variable holds.
constexpr int kScriptMaxText = 32000;

// The message of a code and, for input/output and variable codes, its group text
// ("入出力", "変数"; empty for the others).
void ScriptErrorText(std::string* message, std::string* group, int code);

// Kinds of ShowScriptError.
constexpr int kScriptBoxHeader = 0;    // the header is not a script header
constexpr int kScriptBoxLoad = 1;      // a statement does not load
constexpr int kScriptBoxRun = 2;       // a statement failed while running
constexpr int kScriptBoxWarning = 3;   // a run-time warning (the stop question)
constexpr int kScriptBoxNotFound = 4;  // the script file is missing

// The box's own sentences of a kind that names no code (kScriptBoxHeader,
// kScriptBoxNotFound), lines apart as the box shows them; empty for the other kinds.
std::string ScriptBoxSentence(int kind);

// One of the four warning boxes; `line` counts the header as line 1 and is shown as it
// is, so that the user finds it at that line of the file.
// The workspace may tell it itself instead.
void ShowScriptError(ScriptWorkspace& workspace, int kind, const std::string& name, int code,
                     int line);

// Texts of the status line and the questions of a run.
std::string ScriptStoppedText(const std::string& name);
std::string ScriptFinishedText(const std::string& name);
std::string ScriptStopQuestionText();

}  // namespace tq
