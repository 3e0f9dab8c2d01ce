/*
 * Builds the path of each direction's engine program below an installation folder and registers
 * both programs as local servers.
 */
#include "engines/server/engine_registration.h"

#include "platform/automation/class_registry.h"

namespace engines {

std::filesystem::path EngineProgramPath(const std::filesystem::path& installRoot, bool englishToJapanese) {
    return englishToJapanese ? installRoot / "ej" / "bin" / "tqej6.srv" : installRoot / "je" / "bin" / "tqje6.srv";
}

bool RegisterEngineServers(const std::filesystem::path& installRoot) {
    using platform::automation::RegisterLocalServer;
    // The Japanese-to-English server is not tried once the first has failed.
    return RegisterLocalServer(kProgIdEJ, kClsidEJ, EngineProgramPath(installRoot, true)) &&
           RegisterLocalServer(kProgIdJE, kClsidJE, EngineProgramPath(installRoot, false));
}

}  // namespace engines
