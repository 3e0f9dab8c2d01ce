/*
 * Checks that window messages posted by an automation server on a private bus reach a registered
 * event handler as posted-command events. One program plays both ends: the driver's call hands the
 * server the handle under which the sink is registered, and the server posts its messages back to
 * the caller for that handle. The test then pumps events until the sink has collected enough ids
 * and compares them.
 */
#include "tq/workspace/base/posted_command_router.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <vector>

#include "platform/automation/dispatch_driver.h"
#include "platform/automation/dispatch_server.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/automation/testing/registered_here.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/wx/testing/wx_test_app.h"

namespace tq {
namespace {

namespace pa = platform::automation;

class CommandSink : public wxEvtHandler {
  public:
    CommandSink() {
        Bind(EVT_POSTED_COMMAND, [this](wxCommandEvent& e) { ids.push_back(e.GetId()); });
        // A posted command is never taken for a menu id.
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { menuIds.push_back(e.GetId()); });
    }
    std::vector<int> ids;
    std::vector<int> menuIds;
};

TEST(PostedCommandRouter, ServerNoticesBecomeQueuedPostedCommandsInOrder) {
    tq_testing::PrivateHive dir;
    ASSERT_TRUE(tq_testing::RegisterThisProgram("Test.Poster.Object"));
    tq_testing::PrivateBus bus;
    // Runs for the driver's Invoke below, whatever member number that passes. The first argument
    // must hold an int32_t, or std::get throws.
    pa::DispatchServer server("Test.Poster.Object", [&server](const pa::CallInfo& call, int32_t,
                                                              std::vector<pa::DispArg>& args) {
        int32_t window = std::get<int32_t>(args[0]);
        // The third id has a bit set above the low word: 0x10000 + 32774 is 98310, and its low 16
        // bits give the 32774 expected below.
        for (int id : {32788, 32789, 0x10000 + 32774})
            server.PostMessage(call.sender, {window, pa::kWmCommand, id, 0});
        // Another message and another window are not this window's commands.
        server.PostMessage(call.sender, {window, 0x0400, 1, 0});
        // Only one sink is registered, so the next handle number is not its own.
        server.PostMessage(call.sender, {window + 1, pa::kWmCommand, 2, 0});
        return 0;
    });
    ASSERT_TRUE(server.Publish());
    server.Start();
    CommandSink sink;
    PostedCommandRouter::Install();
    int32_t handle = PostedCommandRouter::Register(&sink);
    EXPECT_NE(handle, 0);
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Poster.Object"));
    std::vector<pa::DispArg> args = {pa::I4(handle)};
    driver.Invoke(1, args);
    ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return sink.ids.size() >= 3; }));
    EXPECT_EQ(sink.ids, (std::vector<int>{32788, 32789, 32774}));
    EXPECT_TRUE(sink.menuIds.empty());
    // Done while the sink still exists, so the router is not left with a handle to a destroyed
    // handler.
    PostedCommandRouter::Unregister(handle);
    PostedCommandRouter::Uninstall();
}

}  // namespace
}  // namespace tq
