// Commands another program posts to the running main window: 105 reloads the shared
// translation modes, while the menu's own id 105 stays the palette command's.
#include <wx/event.h>

#include "platform/automation/dispatch_types.h"
#include "platform/profile.h"
#include "tq/core/app_settings.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq_testing {
namespace {

TEST_F(WindowTest, PostedCommand105ReloadsTheSharedModesAndTheMenuId105DoesNot) {
    // Another program finds this window as it finds a running tq: by the bus name.
    tq::InstanceChannel channel;
    ASSERT_TRUE(channel.Acquire());
    auto& settings = tq::TheSettings();
    const int changed = settings.EJRetran == 0 ? 1 : 0;
    // The mode-sharing tool wrote the modes to the profile.
    platform::AppProfile::Current().WriteProfileInt("Mode_EJ", "EJRetran", changed);

    wxCommandEvent menu(wxEVT_MENU, 105);
    frame_->ProcessWindowEvent(menu);
    EXPECT_NE(settings.EJRetran, changed) << "the palette's menu id applied the shared modes";

    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(platform::automation::kWmCommand,
                                                   tq::kCmdApplySharedMode, 0));
    EXPECT_TRUE(PumpEventsUntil([&] { return settings.EJRetran == changed; }));
}

}  // namespace
}  // namespace tq_testing
