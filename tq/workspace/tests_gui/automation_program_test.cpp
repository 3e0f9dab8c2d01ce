// The running tq as other programs drive it: TrnsTQ.Document through the stock
// `gdbus call` command line, through our own automation client and through callers on
// bus connections of their own, and copy data that names a file to open, all on the
// test's own session bus and display.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/codepage.h"
#include "platform/wx/testing/wx_test_app.h"
#include "platform/wx/wx_clipboard.h"
#include "tq/workspace/requests/document_automation.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/workspace/tests_gui/program_fixture.h"
#include "tq/workspace/base/workspace_ids.h"
#include "platform/automation/testing/other_connection.h"
#include "tq/workspace/tests_gui/x_screen.h"
// Last: Xlib's macros clash with other headers.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

namespace pa = platform::automation;

// What `gdbus call` printed, and whether it ended well.
struct GdbusReply {
    bool ok = false;
    std::string text;
};

GdbusReply Gdbus(const std::string& arguments) {
    GdbusReply reply;
    const std::string command = "timeout 30 gdbus call --session " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return reply;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) reply.text.append(buffer, n);
    reply.ok = pclose(pipe) == 0;
    return reply;
}

// An Invoke of TrnsTQ.Document from the command line; `args` in GVariant text form.
GdbusReply InvokeWithGdbus(int dispid, const std::string& args) {
    return Gdbus("--dest TrnsTQ.Document --object-path /Dispatch --method Orvanta.Dispatch.Invoke " +
                 std::to_string(dispid) + " \"" + args + "\"");
}

// The I4 result of a reply "(result, [args])".
int ResultOf(const GdbusReply& reply) {
    std::smatch m;
    if (!std::regex_search(reply.text, m, std::regex(R"(^\((-?\d+),)"))) return 9999;
    return std::stoi(m[1]);
}
// The I4 argument at an index of the reply's arguments.
int IntArgOf(const GdbusReply& reply, size_t index) {
    std::vector<int> values;
    const std::regex number(R"(<(-?\d+)>)");
    for (auto it = std::sregex_iterator(reply.text.begin(), reply.text.end(), number); it != std::sregex_iterator(); ++it)
        values.push_back(std::stoi((*it)[1]));
    return index < values.size() ? values[index] : 9999;
}
// The desktop clipboard's text, as another program reads it.
std::string ClipboardText() {
    platform::WxClipboard clipboard;
    bool hasText = false;
    std::optional<platform::ClipboardContent> content = clipboard.Get(&hasText);
    return content && hasText ? content->text : std::string();
}

// A caller's reply: the I4 result and the final arguments.
struct Reply {
    int32_t result = 9999;
    std::vector<pa::DispArg> args;
    // TranGet's code, its second argument.
    int32_t Code() const { return args.size() > 1 ? std::get<int32_t>(args[1]) : 9999; }
    std::string Text(size_t index) const {
        return platform::Utf16ToUtf8(pa::Utf16FromBstr(std::get<pa::BstrBytes>(args.at(index))));
    }
};

Reply Call(OtherConnection& caller, int32_t dispid, std::vector<pa::DispArg> args, int timeoutMs = 10000) {
    Reply reply;
    reply.args = std::move(args);
    try {
        reply.result = caller.Invoke(tq::kDocumentProgId, dispid, reply.args, timeoutMs);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "dispid " << dispid << ": " << e.what();
    }
    return reply;
}

pa::DispArg Text(const std::string& utf8) {
    return pa::Bstr(pa::BstrFromUtf16(platform::Utf8ToUtf16(utf8)));
}

// The title of a program's main window (_NET_WM_NAME, UTF-8), as the desktop shows it.
std::string WindowTitleOf(pid_t pid) {
    FakeUserInput screen(kDisplay);
    XWindowAttributes attributes;
    const Window window = screen.WindowOf(pid, &attributes);
    if (!window) return "";
    Display* display = XOpenDisplay(kDisplay.c_str());
    if (!display) return "";
    std::string title;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return title;
}

class AutomationProgramTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // English to Japanese already: an open asks nothing about the file's language.
        platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    }
    // tq as the automation runtime starts it, for a client that found it registered.
    pid_t StartForAutomation() {
        EXPECT_TRUE(tq::RegisterDocumentAutomation(BinaryDir() / "bin/tq"));
        pid_t pid = StartTq({"-Embedding"});
        EXPECT_TRUE(pa::AutomationBus::Instance().WaitForName(tq::kDocumentProgId, 30s));
        return pid;
    }
    void CloseTq(pid_t pid) {
        ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
        platform::WaitResult end = platform::WaitProcess(pid, 30s);
        ASSERT_EQ(end.status, platform::WaitStatus::Exited);
        EXPECT_EQ(end.code, 0);
    }
};

// The stock `gdbus call` command line is a caller too; each call is a caller of its own
// that leaves the bus at once, and its connection with it.
TEST_F(AutomationProgramTest, GdbusCallsAreServedAndALeavingCallerFreesTheConnection) {
    pid_t pid = StartTq({"/EJ"});
    auto& bus = pa::AutomationBus::Instance();
    ASSERT_TRUE(bus.WaitForName(tq::kDocumentProgId, 30s));

    // Nothing before the connection is open.
    GdbusReply get = InvokeWithGdbus(tq::kDispTranGet, "[<0>, <0>, <@ay []>, <@ay []>]");
    ASSERT_TRUE(get.ok) << get.text;
    EXPECT_EQ(IntArgOf(get, 1), -1) << get.text;

    GdbusReply open = InvokeWithGdbus(tq::kDispTranOpen, "[<1>, <1>, <@ay []>]");
    ASSERT_TRUE(open.ok) << open.text;
    EXPECT_EQ(ResultOf(open), 0) << open.text;
    // The caller that opened has gone: the next one may open.
    EXPECT_TRUE(PumpEventsUntil([] {
        return ResultOf(InvokeWithGdbus(tq::kDispTranOpen, "[<1>, <1>, <@ay []>]")) == 0;
    }, 30s));

    // Our own client finds the registered program's object and reads its version.
    {
        pa::DispatchDriver driver;
        ASSERT_TRUE(driver.AttachRunning(tq::kDocumentProgId));
        std::vector<pa::DispArg> args{pa::Bstr({})};
        EXPECT_EQ(driver.Invoke(tq::kDispTranVersion, args), 0);
        ASSERT_EQ(args.size(), 1u);
        EXPECT_EQ(platform::Utf16ToUtf8(pa::Utf16FromBstr(std::get<pa::BstrBytes>(args[0]))), "トヴァル V6");
        args = {};
        EXPECT_EQ(driver.Invoke(tq::kDispGetVisible, args), 1);
    }

    // A malformed call is refused by name.
    GdbusReply bad = InvokeWithGdbus(tq::kDispTranOpen, "[<1>]");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.text.find("BadParamCount"), std::string::npos) << bad.text;

    CloseTq(pid);
}

// A caller on a connection of its own opens, hands a text over, lets tq translate it
// and reads both sides back: the English as text, the Japanese as text and on the
// clipboard.
TEST_F(AutomationProgramTest, CallerReadsBothSidesOfItsTranslationBack) {
    pid_t pid = StartTq({"/EJ"});
    ASSERT_TRUE(pa::AutomationBus::Instance().WaitForName(tq::kDocumentProgId, 30s));
    OtherConnection caller;
    ASSERT_EQ(Call(caller, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result, 0);
    ASSERT_EQ(Call(caller, tq::kDispTranStart,
                   {pa::I4(0), Text("The river is long. I will walk."), pa::I4(1), pa::I4(1), pa::I4(1)})
                  .result,
              0);

    // The caller polls until the run is done.
    std::string japanese;
    EXPECT_TRUE(PumpEventsUntil([&] {
        Reply get = Call(caller, tq::kDispTranGet, {pa::I4(2), pa::I4(0), Text(""), pa::Bstr({})});
        if (get.Code() != 0) return false;
        japanese = get.Text(3);
        return japanese.find("です") != std::string::npos && japanese.find("私") != std::string::npos;
    }, 60s)) << japanese;
    EXPECT_EQ(ClipboardText(), japanese);

    Reply get = Call(caller, tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(get.Code(), 0);
    EXPECT_EQ(get.Text(3), "The river is long.  I will walk.  ");

    Call(caller, tq::kDispTranClose, {});
    EXPECT_EQ(Call(caller, tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})}).Code(), -1);
    CloseTq(pid);
}

// A caller learns the direction in force from its text: in Japanese to English (a new
// profile's direction) its English is answered -7 and goes nowhere; its Japanese goes in.
TEST_F(AutomationProgramTest, CallersTextInTheOtherLanguageIsAnsweredAndLeftOut) {
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 2);
    WriteFileBytes(dir / "english.txt", "The river is long.\n");
    StartTq({});
    ASSERT_TRUE(pa::AutomationBus::Instance().WaitForName(tq::kDocumentProgId, 30s));
    OtherConnection caller;
    ASSERT_EQ(Call(caller, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result, 0);
    EXPECT_EQ(Call(caller, tq::kDispTranStart, {pa::I4(0), Text("The river is long."), pa::I4(1), pa::I4(1), pa::I4(0)})
                  .result,
              -7);
    EXPECT_EQ(Call(caller, tq::kDispTranStart,
                   {pa::I4(1), Text((dir / "english.txt").string()), pa::I4(1), pa::I4(1), pa::I4(0)})
                  .result,
              -7);
    Reply get = Call(caller, tq::kDispTranGet, {pa::I4(2), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(get.Code(), 0);
    EXPECT_EQ(get.Text(3).find("river"), std::string::npos) << get.Text(3);

    EXPECT_EQ(Call(caller, tq::kDispTranStart, {pa::I4(0), Text("川は長い。"), pa::I4(1), pa::I4(1), pa::I4(0)}).result, 0);
    get = Call(caller, tq::kDispTranGet, {pa::I4(2), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(get.Code(), 0);
    EXPECT_NE(get.Text(3).find("川は長い。"), std::string::npos) << get.Text(3);
}

// Two callers on connections of their own: the one refused cannot act on the other's
// connection; once the holder leaves the bus, the other may open.
TEST_F(AutomationProgramTest, RefusedCallerCannotActOnTheHoldersConnection) {
    StartTq({"/EJ"});
    ASSERT_TRUE(pa::AutomationBus::Instance().WaitForName(tq::kDocumentProgId, 30s));
    auto holder = std::make_unique<OtherConnection>();
    OtherConnection other;
    ASSERT_EQ(Call(*holder, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result, 0);
    ASSERT_EQ(Call(*holder, tq::kDispTranStart, {pa::I4(0), Text("Text of the holder."), pa::I4(1), pa::I4(1), pa::I4(0)})
                  .result,
              0);

    EXPECT_EQ(Call(other, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result, -2);
    EXPECT_EQ(Call(other, tq::kDispTranStart, {pa::I4(0), Text("Text of the other."), pa::I4(1), pa::I4(1), pa::I4(1)})
                  .result,
              -2);
    Reply stolen = Call(other, tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(stolen.Code(), -2);
    EXPECT_EQ(stolen.Text(3), "");
    Call(other, tq::kDispTranClose, {});

    Reply mine = Call(*holder, tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(mine.Code(), 0);
    EXPECT_EQ(mine.Text(3), "Text of the holder.  ");

    holder.reset();
    EXPECT_TRUE(PumpEventsUntil([&] {
        return Call(other, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result == 0;
    }, 30s));
}

// A text over the sentence limit is answered at once with the limit's code; no box
// waits on the display for someone to click it.
TEST_F(AutomationProgramTest, TextOverTheSentenceLimitIsAnsweredAtOnce) {
    StartTq({"/EJ"});
    ASSERT_TRUE(pa::AutomationBus::Instance().WaitForName(tq::kDocumentProgId, 30s));
    OtherConnection caller;
    ASSERT_EQ(Call(caller, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result, 0);
    std::string many;
    for (int i = 1; i <= 10000; ++i) many += "Line " + std::to_string(i) + ". ";
    // The call fails by its timeout should a box hold it (the time is for a slow machine:
    // the load itself takes a second or two).
    EXPECT_EQ(Call(caller, tq::kDispTranStart, {pa::I4(0), Text(many), pa::I4(1), pa::I4(1), pa::I4(0)}, 60000).result,
              -5000);
    Reply get = Call(caller, tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(get.Code(), 0);
    EXPECT_NE(get.Text(3).find("Line 9999.  "), std::string::npos);
    EXPECT_EQ(get.Text(3).find("Line 10000."), std::string::npos);
    SaveScreenArea(0, 0, 1280, 1024, (dir / "sentence_limit.png").string());
}

// The user's file is open: a caller's clear gives the caller a new untitled document,
// and the user's file is left as it is.
TEST_F(AutomationProgramTest, CallersClearLeavesTheUsersFile) {
    const std::filesystem::path usersFile = dir / "users.txt";
    std::ofstream(usersFile) << "The user wrote this.\n";
    pid_t pid = StartTq({"/EJ", usersFile.string()});
    ASSERT_TRUE(pa::AutomationBus::Instance().WaitForName(tq::kDocumentProgId, 30s));
    std::string title;
    ASSERT_TRUE(PumpEventsUntil([&] {
        title = WindowTitleOf(pid);
        return title.rfind("users.", 0) == 0;
    }, 30s)) << title;

    OtherConnection caller;
    ASSERT_EQ(Call(caller, tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}).result, 0);
    ASSERT_EQ(Call(caller, tq::kDispTranStart, {pa::I4(0), Text("From the caller."), pa::I4(1), pa::I4(1), pa::I4(1)})
                  .result,
              0);
    EXPECT_TRUE(PumpEventsUntil([&] {
        title = WindowTitleOf(pid);
        return title.rfind("無題", 0) == 0;
    }, 30s)) << title;
    Reply get = Call(caller, tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})});
    EXPECT_EQ(get.Text(3), "From the caller.  ");
    std::ifstream in(usersFile);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, "The user wrote this.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "users.EDR"));
}

TEST_F(AutomationProgramTest, CopyDataFromAnotherProgramOpensTheFile) {
    const std::string input = CopySample();
    pid_t pid = StartTq({"/EJ"});
    auto& bus = pa::AutomationBus::Instance();
    ASSERT_TRUE(bus.WaitForName(tq::MainWindowBusName(), 30s));

    // gdbus's b'…' ends the bytes with a NUL, as a sender's C string does.
    GdbusReply sent = Gdbus("--dest " + tq::MainWindowBusName() +
                            " --object-path /Window --method Orvanta.Window.CopyData 4711 \"b'" + input + "'\"");
    ASSERT_TRUE(sent.ok) << sent.text;
    EXPECT_NE(sent.text.find("(0,)"), std::string::npos) << sent.text;

    bool opened = PumpEventsUntil([&] {
        platform::AppProfile::Reset();
        return platform::AppProfile::Current().GetProfileString("Recent File List", "File1", "").str() == input;
    }, 30s);
    EXPECT_TRUE(opened);

    // Our own sender: the end of the file-translation program, answered at once.
    EXPECT_EQ(tq::InstanceChannel::SendCopyDataToRunning(tq::kCopyDataFileTranslationEnded, {}), 0);
    CloseTq(pid);
}

// A tq started for automation lives while a caller holds its document (our client holds
// it while attached; a bare gdbus call holds nothing) and ends with the last holder.
TEST_F(AutomationProgramTest, StartedForAutomationEndsWhenItsLastHolderLetsGo) {
    pid_t pid = StartForAutomation();
    EXPECT_EQ(ResultOf(InvokeWithGdbus(tq::kDispTranOpen, "[<1>, <1>, <@ay []>]")), 0);
    {
        pa::DispatchDriver driver;
        ASSERT_TRUE(driver.AttachRunning(tq::kDocumentProgId));
        // Another holder that leaves at once: ours still holds.
        GdbusReply hold = Gdbus("--dest TrnsTQ.Document --object-path /Dispatch --method Orvanta.Dispatch.Hold");
        ASSERT_TRUE(hold.ok) << hold.text;
        std::vector<pa::DispArg> args;
        EXPECT_EQ(driver.Invoke(tq::kDispGetVisible, args), 1);
        EXPECT_EQ(platform::WaitProcess(pid, 0ms).status, platform::WaitStatus::TimedOut);
    }
    platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

// A translation in the document keeps a tq started for automation after its caller has
// gone.
TEST_F(AutomationProgramTest, StartedForAutomationStaysWithWorkInTheDocument) {
    pid_t pid = StartForAutomation();
    const pa::DispArg text = pa::Bstr(pa::BstrFromUtf16(platform::Utf8ToUtf16("Kept text.")));
    {
        pa::DispatchDriver caller;
        ASSERT_TRUE(caller.AttachRunning(tq::kDocumentProgId));
        std::vector<pa::DispArg> args{pa::I4(1), pa::I4(1), pa::Bstr({})};
        ASSERT_EQ(caller.Invoke(tq::kDispTranOpen, args), 0);
        args = {pa::I4(0), text, pa::I4(1), pa::I4(1), pa::I4(1)};
        ASSERT_EQ(caller.Invoke(tq::kDispTranStart, args), 0);
    }
    // Served after the first caller's release, on the same connection.
    pa::DispatchDriver next;
    ASSERT_TRUE(next.AttachRunning(tq::kDocumentProgId));
    std::vector<pa::DispArg> args{pa::I4(0), pa::I4(0), pa::Bstr({}), pa::Bstr({})};
    ASSERT_EQ(next.Invoke(tq::kDispTranGet, args), 0);
    EXPECT_EQ(platform::Utf16ToUtf8(pa::Utf16FromBstr(std::get<pa::BstrBytes>(args[3]))), "Kept text.  ");
    EXPECT_EQ(platform::WaitProcess(pid, 0ms).status, platform::WaitStatus::TimedOut);
}

}  // namespace
}  // namespace tq_testing
