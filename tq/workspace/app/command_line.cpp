/*
 * Turns the program's arguments into a shell command with its file and into the workspace's
 * requests. ParseCommandLine sorts each argument into switch or name and feeds it to the info
 * object, which tries the program's own switches before the framework's. ResolveCommandLinePaths
 * has to run after the parsing, since it rewrites the paths that were stored by it.
 */
#include "tq/workspace/app/command_line.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "tq/workspace/base/caller_window.h"

namespace tq {

namespace {

bool Is(const char* param, const char* name) {
    return strcasecmp(param, name) == 0;
}

// An empty path stays empty; joined, it would become the folder itself. The rest is plain text
// work without looking at the disk: "../a.txt" against "/home/u" gives "/home/a.txt".
void MakeAbsolute(CString& path, const std::filesystem::path& folder) {
    if (path.IsEmpty()) return;
    const std::filesystem::path native = platform::SjisToNativePath(path.str());
    if (native.is_absolute()) return;
    path = platform::NativeToSjisPath((folder / native).lexically_normal());
}

}  // namespace

// The first name is the file; a second one counts only as the printer, and only once "pt" has been
// seen. Further names and unknown switches are dropped.
void CommandLineInfo::ParseParam(const char* param, bool isSwitch, bool isLast) {
    if (isSwitch) {
        if (Is(param, "pt")) {
            shellCommand = FilePrintTo;
        } else if (Is(param, "p")) {
            shellCommand = FilePrint;
        } else if (Is(param, "Unregister") || Is(param, "Unregserver")) {
            shellCommand = AppUnregister;
        } else if (Is(param, "dde")) {
            shellCommand = FileDDE;
        } else if (Is(param, "Embedding")) {
            runEmbedded = 1;
        } else if (Is(param, "Automation")) {
            runAutomated = 1;
        }
    } else if (fileName.IsEmpty()) {
        fileName = param;
    } else if (shellCommand == FilePrintTo && printerName.IsEmpty()) {
        printerName = param;
    }
    ParseLast(isLast);
}

void CommandLineInfo::ParseLast(bool isLast) {
    // Only the default command turns into "open", so a print or DDE command keeps its meaning
    // although a file is named.
    if (isLast && shellCommand == FileNew && !fileName.IsEmpty()) shellCommand = FileOpen;
}

void CTranslatorCommandLineInfo::ParseParam(const char* param, bool isSwitch, bool isLast) {
    if (isSwitch && ParseOwnSwitch(param)) {
        // A file named before a last switch of the program is opened too: the end of
        // the line is the framework's to handle whatever the last parameter was.
        ParseLast(isLast);
        return;
    }
    CommandLineInfo::ParseParam(param, isSwitch, isLast);
}

// The order of the tests matters: the kind names begin with "FI" too, so after the prefix test
// "FILE_TEXT" would be taken as a request file called "LE_TEXT".
bool CTranslatorCommandLineInfo::ParseOwnSwitch(const char* param) {
    static const struct {
        const char* name;
        int kind;
    } kFileKinds[] = {
        {"FILE_TARNEL", 14}, {"FILE_MED", 22},  {"FILE_WEMBLE", 1},    {"FILE_TEXT", 6},
        {"FILE_OUT", 2},     {"FILE_HTML", 7},  {"FILE_SGML", 16},     {"FILE_IMAGE", 18},
        {"FILE_QUOSSET", 8}, {"FILE_DOC", 23},  {"FILE_PDF", 24},      {"FILE_WORK", 25},
        {"FILE_TEMPLATE", 13}, {"FILE_PAT", 19}, {"FILE_PAT2", 20},    {"FILE_PAT3", 21},
        {"FILE_YORREL", 14},
    };
    for (const auto& k : kFileKinds) {
        if (std::strcmp(param, k.name) == 0) {
            requests_.fileKind = k.kind;
            return true;
        }
    }
    if (strncasecmp(param, "S=", 2) == 0) {
        requests_.scriptToRun = param + 2;
        return true;
    }
    // Not static like the table above, because the pointers lead into this object's own requests.
    const struct {
        const char* name;
        int* flag;
    } kFlags[] = {
        {"C", &requests_.clip},        {"D", &requests_.dictionary}, {"T", &requests_.translate},
        {"R", &requests_.reference},   {"P", &requests_.settings},   {"K", &requests_.kill},
        {"X", &requests_.direct},      {"BROWSER", &requests_.browser},
        {"CLSID", &requests_.clsid},
    };
    for (const auto& f : kFlags) {
        if (Is(param, f.name)) {
            *f.flag = 1;
            return true;
        }
    }
    if (std::strncmp(param, "FI", 2) == 0) {
        std::string path = param + 2;
        // Strips quotes from both ends: for "in.txt" in quotes, first is 1 and last is 6, which
        // leaves the six characters between. A value of nothing but quotes gives an empty path.
        size_t first = path.find_first_not_of('"');
        size_t last = path.find_last_not_of('"');
        requests_.requestFile =
            first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
        return true;
    }
    if (std::strncmp(param, "FO", 2) == 0) {
        requests_.requestOutput = param + 2;
        return true;
    }
    if (std::strncmp(param, "FH", 2) == 0) {
        requests_.callerWindow = ParseCallerWindow(param + 2);
        return true;
    }
    if (Is(param, "NO")) {
        requests_.noLauncher = 1;
        return true;
    }
    if (Is(param, "MC")) {
        requests_.clipOption = 1;
        return true;
    }
    if (Is(param, "EJ")) {
        requests_.direction = 0;
        return true;
    }
    if (Is(param, "JE")) {
        requests_.direction = 1;
        return true;
    }
    return false;
}

// "/K" is a switch, "/home/u/a.txt" a file because of its second slash, and "/FI/tmp/a" a switch
// again through its prefix. A lone "-" or "/" counts as a name.
bool IsSwitchParameter(const std::string& parameter) {
    if (parameter.size() < 2) return false;
    if (parameter[0] == '-') return true;
    if (parameter[0] != '/') return false;
    std::string rest = parameter.substr(1);
    if (rest.compare(0, 2, "FI") == 0 || rest.compare(0, 2, "FO") == 0 ||
        rest.compare(0, 2, "FH") == 0 || strncasecmp(rest.c_str(), "S=", 2) == 0)
        return true;
    return rest.find('/') == std::string::npos;
}

void ParseCommandLine(CommandLineInfo& info, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        bool isSwitch = IsSwitchParameter(args[i]);
        // Skips the one sign character of a switch; names are passed whole.
        const char* text = args[i].c_str() + (isSwitch ? 1 : 0);
        info.ParseParam(text, isSwitch, i + 1 == args.size());
    }
}

void ResolveCommandLinePaths(CommandLineInfo& info, CommandLineRequests& requests,
                             const std::filesystem::path& startFolder) {
    MakeAbsolute(info.fileName, startFolder);
    MakeAbsolute(requests.requestFile, startFolder);
    MakeAbsolute(requests.requestOutput, startFolder);
}

}  // namespace tq
