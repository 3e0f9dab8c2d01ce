// Profile settings of the scripts, in the application's profile (section "SCRIPT"
// unless the script names another).
#include "platform/profile.h"
#include "tq/script/script_commands.h"
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq {

// Nullopt means the id is none of the four handled here; 0 and 1 are results for the script.
// Argument 0 holds the value, which the get commands write and the set commands read.
std::optional<int32_t> RunScriptProfileCommand(ScriptCommandCall& call) {
    using Id = ScriptCommandId;
    const Id id = call.Id();
    if (id != Id::wingetint && id != Id::wingetstr && id != Id::winsetint && id != Id::winsetstr) {
        return std::nullopt;
    }
    const std::string& key = call.Text(1);
    const std::string& section = call.Text(2);
    // Returns before the profile is touched, so argument 0 keeps what it held.
    if (key.empty() || section.empty()) return 0;
    platform::AppProfile& profile = platform::AppProfile::Current();
    switch (id) {
        case Id::wingetint:
            // A missing entry reads as 0 and the command still returns 1.
            call.SetInt(0, static_cast<int32_t>(profile.GetProfileInt(section.c_str(), key.c_str(), 0)));
            return 1;
        case Id::wingetstr:
            call.SetText(0, profile.GetProfileString(section.c_str(), key.c_str(), "").str());
            return 1;
        case Id::winsetint:
            return profile.WriteProfileInt(section.c_str(), key.c_str(), call.Int(0)) ? 1 : 0;
        // Only winsetstr gets here, because the check above lets four ids through.
        default:
            return profile.WriteProfileString(section.c_str(), key.c_str(), call.Text(0).c_str()) ? 1 : 0;
    }
}

}  // namespace tq
