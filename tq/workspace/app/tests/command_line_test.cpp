/*
 * Checks the way from the arguments of a start to the message that start sends. The parser fills
 * two objects at once: the program's own requests and the general info with the file name and
 * shell command. Relative file names in both are then resolved against the start folder. The
 * StartupRequests tests skip the parser and set the requests by hand, then ask which single
 * message goes to a running tq or to the program's own window.
 */
#include "tq/workspace/app/command_line.h"

#include <gtest/gtest.h>

#include "tq/workspace/requests/startup_requests.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {
namespace {

// The info writes into the requests it was constructed with. They must therefore be declared
// first, and the pair must stay at one address: a copy's info would still fill the old requests.
struct Parsed {
    CommandLineRequests requests;
    CTranslatorCommandLineInfo info{requests};
};

// Returned through a pointer so that the pair is never copied or moved.
std::unique_ptr<Parsed> Parse(std::vector<std::string> args) {
    auto parsed = std::make_unique<Parsed>();
    ParseCommandLine(parsed->info, args);
    return parsed;
}

// The lower-case row gives 0, the same as no kind at all. A dash introduces a switch as well as a
// slash does, and two different switches may share one kind, as the two rows with 14 do.
TEST(CommandLine, FileKindSwitchesAreCaseSensitive) {
    struct Case {
        const char* arg;
        int kind;
    } cases[] = {{"/FILE_TARNEL", 14}, {"/FILE_YORREL", 14}, {"/FILE_TEXT", 6}, {"/FILE_PAT3", 21},
                 {"/FILE_MED", 22},    {"/file_text", 0},   {"-FILE_HTML", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(Parse({c.arg})->requests.fileKind, c.kind);
    }
}

TEST(CommandLine, OneLetterFlagsInEitherCase) {
    auto p = Parse({"/c", "/T", "-x", "/mc", "/je", "/Browser", "/no"});
    EXPECT_EQ(p->requests.clip, 1);
    EXPECT_EQ(p->requests.translate, 1);
    EXPECT_EQ(p->requests.direct, 1);
    EXPECT_EQ(p->requests.clipOption, 1);
    EXPECT_EQ(p->requests.direction, 1);
    EXPECT_EQ(p->requests.browser, 1);
    EXPECT_EQ(p->requests.noLauncher, 1);
}

// The quotes around the path are stripped, two in front and one behind, while those inside the
// name stay. A caller that is no bus name leaves the field empty without spoiling the switches
// around it.
TEST(CommandLine, PathsScriptsAndCallerWindow) {
    auto p = Parse({"/FI\"\"/tmp/a \"b\".txt\"", "/FO/tmp/out.txt", "/FHabc", "/s=pre.usc"});
    EXPECT_EQ(p->requests.requestFile.str(), "/tmp/a \"b\".txt");
    EXPECT_EQ(p->requests.requestOutput.str(), "/tmp/out.txt");
    EXPECT_FALSE(p->requests.callerWindow);
    EXPECT_EQ(p->requests.scriptToRun.str(), "pre.usc");
    // The letter S alone is no switch of the program.
    auto s = Parse({"/S"});
    EXPECT_TRUE(s->requests.scriptToRun.IsEmpty());
}

// The caller is named by its bus name, and the window of it the notices are for.
TEST(CommandLine, CallerWindowIsABusNameWithAnOptionalWindow) {
    // A unique bus name starts with a colon and any other needs at least two parts joined by dots,
    // so abc, 1234 and org..x are refused. A comma must be followed by a whole number: with 12x
    // the entire caller is dropped, not just its window. Without a comma the window is 0.
    const struct {
        const char* value;
        tq::CallerWindow caller;
    } cases[] = {
        {"/FH:1.42", {":1.42", 0}},
        {"/FHorg.example.TaskBar", {"org.example.TaskBar", 0}},
        {"/FH:1.42,65537", {":1.42", 65537}},
        {"/FH1234", {}},  // a bare window handle says nothing about whose window it is
        {"/FHabc", {}},
        {"/FH", {}},
        {"/FH:1.42,", {}},
        {"/FH:1.42,12x", {}},
        {"/FHorg..x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse({c.value})->requests.callerWindow, c.caller) << c.value;
}

// /P sets a request of the program and leaves the shell command at FileNew, so nothing is printed.
// /pt keeps its usual meaning of printing to a named printer.
TEST(CommandLine, PrintSwitchPIsTheProgramsFlag) {
    auto p = Parse({"/P"});
    EXPECT_EQ(p->requests.settings, 1);
    EXPECT_EQ(p->info.shellCommand, CommandLineInfo::FileNew);
    EXPECT_EQ(Parse({"/pt"})->info.shellCommand, CommandLineInfo::FilePrintTo);
}

// A slash begins both switches and absolute paths, so an argument that matches no switch has to be
// taken as a file here.
TEST(CommandLine, FileNamesOpenAndAbsolutePathsAreFiles) {
    auto p = Parse({"/home/user/a.txt"});
    EXPECT_EQ(p->info.fileName.str(), "/home/user/a.txt");
    EXPECT_EQ(p->info.shellCommand, CommandLineInfo::FileOpen);
    EXPECT_EQ(Parse({"/Embedding"})->info.runEmbedded, 1);
}

// The shell command has to become FileOpen even when the last argument is a switch and the file
// name came earlier.
TEST(CommandLine, FileNamedBeforeALastOwnSwitchIsStillOpened) {
    auto p = Parse({"a.txt", "/EJ"});
    EXPECT_EQ(p->info.fileName.str(), "a.txt");
    EXPECT_EQ(p->info.shellCommand, CommandLineInfo::FileOpen);
    EXPECT_EQ(p->requests.direction, 0);
}

// Start-up leaves the folder it was started in, so every file of the command line is
// made absolute against that folder first; absolute paths and switches stay as given.
TEST(CommandLine, FilesOfTheCommandLineAreResolvedAgainstTheStartFolder) {
    // Dot segments are folded away: ../up/x.txt against /start/here becomes /start/up/x.txt. Names
    // that were not given must stay empty and not turn into the start folder itself, as the last
    // row shows.
    const struct {
        std::vector<std::string> args;
        std::string fileName, requestFile, requestOutput;
    } kCases[] = {
        {{"files/x.txt"}, "/start/here/files/x.txt", "", ""},
        {{"./x.txt"}, "/start/here/x.txt", "", ""},
        {{"../up/x.txt"}, "/start/up/x.txt", "", ""},
        {{"/abs/x.txt"}, "/abs/x.txt", "", ""},
        {{"/FIin.txt", "/FOout/y.EDR"}, "", "/start/here/in.txt", "/start/here/out/y.EDR"},
        {{"/FI/abs/in.txt", "/EJ"}, "", "/abs/in.txt", ""},
        {{"/EJ"}, "", "", ""},
    };
    for (const auto& c : kCases) {
        auto p = Parse(c.args);
        ResolveCommandLinePaths(p->info, p->requests, "/start/here");
        EXPECT_EQ(p->info.fileName.str(), c.fileName) << c.args[0];
        EXPECT_EQ(p->requests.requestFile.str(), c.requestFile) << c.args[0];
        EXPECT_EQ(p->requests.requestOutput.str(), c.requestOutput) << c.args[0];
    }
}

TEST(StartupRequests, SecondStartHandsOverAtMostOneMessage) {
    CommandLineRequests none;
    EXPECT_FALSE(HandOverRequest(none));

    CommandLineRequests kindOnly;
    kindOnly.fileKind = 6;
    // A kind without a file asks for nothing.
    EXPECT_FALSE(HandOverRequest(kindOnly));

    CommandLineRequests file = kindOnly;
    file.requestFile = "/tmp/x.txt";
    auto r = HandOverRequest(file);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, static_cast<int>(kMsgInstanceRequest));
    EXPECT_EQ(r->wparam, kRequestFile);
    // The message has room for the kind only. writeOutFilePath tells the sender to put the path
    // into the profile before posting.
    EXPECT_EQ(r->lparam, 6);
    EXPECT_TRUE(r->writeOutFilePath);

    CommandLineRequests direction;
    direction.direction = 1;
    r = HandOverRequest(direction);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->wparam, kRequestDirection);
    EXPECT_EQ(r->lparam, 1);

    // /MC /X is no file request.
    CommandLineRequests clip;
    clip.direct = 1;
    clip.clipOption = 1;
    r = HandOverRequest(clip);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->wparam, kRequestDirectionWithClipOption);
    // With no direction switch given, -1 stands for no direction, as 0 and 1 are both real ones.
    EXPECT_EQ(r->lparam, -1);

    // /R: the reference window, as other programs ask for it.
    CommandLineRequests reference;
    reference.reference = 1;
    r = HandOverRequest(reference);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->target, StartupRequest::Target::View);
    EXPECT_EQ(r->id, static_cast<int>(kMsgTaskbarDictionary));
    EXPECT_FALSE(r->writeOutFilePath);
}

// Rows that set several requests at once pin down which one wins: clip beats dictionary, reference
// beats a direction, and with browser set the same clip request becomes message 1035 instead of a
// command.
TEST(StartupRequests, FirstMatchingRowOfTheStartTable) {
    struct Case {
        const char* name;
        CommandLineRequests requests;
        bool command;
        int id;
    };
    // Builds default requests changed by the given lambda, so each row states only what differs.
    auto with = [](auto set) {
        CommandLineRequests r;
        set(r);
        return r;
    };
    Case cases[] = {
        {"browser clip", with([](auto& r) { r.browser = r.clip = 1; }), false, 1035},
        {"browser lookup", with([](auto& r) { r.browser = r.dictionary = 1; }), false, 1037},
        {"browser file", with([](auto& r) { r.browser = 1; }), false, 1034},
        {"clip", with([](auto& r) { r.clip = 1; r.dictionary = 1; }), true, kCmdTranslate},
        {"translate", with([](auto& r) { r.translate = 1; }), true, kCmdTranslate},
        {"lookup", with([](auto& r) { r.dictionary = 1; }), true, kCmdReturnToCaller},
        // The shown program opens the reference window as the task-bar program's does.
        {"reference", with([](auto& r) { r.reference = 1; r.direction = 0; }), false, 1036},
        {"browser reference", with([](auto& r) { r.browser = r.reference = 1; }), false, 1036},
        {"file", with([](auto& r) { r.fileKind = 6; r.requestFile = "a"; r.direction = 0; }), false,
         static_cast<int>(kMsgInstanceRequest)},
        {"direction", with([](auto& r) { r.direction = 0; }), false,
         static_cast<int>(kMsgInstanceRequest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = FirstStartRequest(c.requests);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->isCommand, c.command);
        EXPECT_EQ(r->id, c.id);
    }
    // Default requests match no row, so an ordinary start posts nothing.
    EXPECT_FALSE(FirstStartRequest(CommandLineRequests()));
    // The clipboard text has to be in the pane before the translate command runs.
    EXPECT_TRUE(FirstStartRequest(with([](auto& r) { r.clip = 1; }))->pasteClipboardFirst);
}

}  // namespace
}  // namespace tq
