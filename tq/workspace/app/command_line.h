// The command line of tq. The framework part (CommandLineInfo) knows the file to open
// and its own switches (Embedding, Automation, dde, p, pt, Unregister); the program's
// own switches (CTranslatorCommandLineInfo) set the requests of the workspace state.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

class CommandLineInfo {
  public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing };

    virtual ~CommandLineInfo() = default;

    // One parameter without its sign; the framework's handling of files and switches.
    virtual void ParseParam(const char* param, bool isSwitch, bool isLast);
    // The end-of-line handling: a file name makes the shell command "open".
    void ParseLast(bool isLast);

    ShellCommand shellCommand = FileNew;
    CString fileName;
    CString printerName;
    int runEmbedded = 0;
    int runAutomated = 0;
};

class CTranslatorCommandLineInfo : public CommandLineInfo {
  public:
    explicit CTranslatorCommandLineInfo(CommandLineRequests& requests) : requests_(requests) {}
    void ParseParam(const char* param, bool isSwitch, bool isLast) override;

  private:
    // True when the switch is one of the program's own.
    bool ParseOwnSwitch(const char* param);
    CommandLineRequests& requests_;
};

// Hands the parameters of argv (without argv[0]) to the info one by one. A parameter
// that begins with "-", or with "/" and is a switch, is a switch; on Linux a path also
// begins with "/", so a "/" parameter with a further "/" is a file name unless it
// begins with a switch that takes a path (FI, FO, FH, S=).
void ParseCommandLine(CommandLineInfo& info, const std::vector<std::string>& args);
bool IsSwitchParameter(const std::string& parameter);

// The files a command line names (the file to open, /FI and /FO) are the user's, relative
// to the folder tq was started in; start-up works in the program folder and a running tq
// in its own, so they are made absolute against startFolder first.
void ResolveCommandLinePaths(CommandLineInfo& info, CommandLineRequests& requests,
                             const std::filesystem::path& startFolder);

}  // namespace tq
