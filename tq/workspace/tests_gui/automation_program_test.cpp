// The running tq as other programs drive it: TrnsTQ.Document through the stock
// `gdbus call` command line and through our own automation client, and copy data that
// names a file to open, all on the test's own session bus and display.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/codepage.h"
#include "platform/wx/testing/wx_test_app.h"
#include "platform/wx/wx_clipboard.h"
#include "tq/workspace/document_automation.h"
#include "tq/workspace/instance_channel.h"
#include "tq/workspace/tests_gui/program_fixture.h"
#include "tq/workspace/workspace_ids.h"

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

// A BSTR argument in GVariant text form: the UTF-16LE bytes of the text.
std::string BstrText(const std::string& utf8) {
    std::string out = "<@ay [";
    const std::u16string text = platform::Utf8ToUtf16(utf8);
    bool first = true;
    for (char16_t c : text) {
        for (unsigned byte : {static_cast<unsigned>(c & 0xFF), static_cast<unsigned>(c >> 8)}) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%s0x%02x", first ? "" : ", ", byte);
            out += hex;
            first = false;
        }
    }
    return out + "]>";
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
// The text of the reply's last argument (a BSTR of UTF-16LE bytes).
std::string LastTextOf(const GdbusReply& reply) {
    const size_t start = reply.text.rfind('<');
    if (start == std::string::npos) return "";
    std::string last = reply.text.substr(start);
    std::u16string text;
    std::vector<unsigned> bytes;
    const std::regex hex(R"(0x([0-9a-f]{2}))");
    for (auto it = std::sregex_iterator(last.begin(), last.end(), hex); it != std::sregex_iterator(); ++it)
        bytes.push_back(static_cast<unsigned>(std::stoul((*it)[1], nullptr, 16)));
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    return platform::Utf16ToUtf8(text);
}

// The desktop clipboard's text, as another program reads it.
std::string ClipboardText() {
    platform::WxClipboard clipboard;
    bool hasText = false;
    std::optional<platform::ClipboardContent> content = clipboard.Get(&hasText);
    return content && hasText ? content->text : std::string();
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

TEST_F(AutomationProgramTest, GdbusOpensTranslatesReadsBackAndCloses) {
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
    EXPECT_EQ(ResultOf(InvokeWithGdbus(tq::kDispTranOpen, "[<1>, <1>, <@ay []>]")), -2);

    const std::string english = "The river is long. I will walk.";
    GdbusReply start =
        InvokeWithGdbus(tq::kDispTranStart, "[<0>, " + BstrText(english) + ", <1>, <1>, <1>]");
    ASSERT_TRUE(start.ok) << start.text;
    EXPECT_EQ(ResultOf(start), 0) << start.text;

    // The caller polls: the Japanese side reaches the clipboard once the run is done.
    std::string japanese;
    EXPECT_TRUE(PumpEventsUntil([&] {
        GdbusReply copy = InvokeWithGdbus(tq::kDispTranGet, "[<2>, <0>, <@ay []>, <@ay []>]");
        if (!copy.ok || IntArgOf(copy, 1) != 0) return false;
        japanese = ClipboardText();
        return japanese.find("です") != std::string::npos && japanese.find("私") != std::string::npos;
    }, 60s)) << japanese;

    get = InvokeWithGdbus(tq::kDispTranGet, "[<0>, <0>, <@ay []>, <@ay []>]");
    ASSERT_TRUE(get.ok) << get.text;
    EXPECT_EQ(IntArgOf(get, 1), 0) << get.text;
    EXPECT_EQ(LastTextOf(get), "The river is long.  I will walk.  ") << get.text;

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

    GdbusReply close = InvokeWithGdbus(tq::kDispTranClose, "[]");
    ASSERT_TRUE(close.ok) << close.text;
    get = InvokeWithGdbus(tq::kDispTranGet, "[<0>, <0>, <@ay []>, <@ay []>]");
    EXPECT_EQ(IntArgOf(get, 1), -1) << get.text;
    // A malformed call is refused by name.
    GdbusReply bad = InvokeWithGdbus(tq::kDispTranOpen, "[<1>]");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.text.find("BadParamCount"), std::string::npos) << bad.text;

    CloseTq(pid);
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
    EXPECT_EQ(ResultOf(InvokeWithGdbus(tq::kDispTranOpen, "[<1>, <1>, <@ay []>]")), -2);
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
