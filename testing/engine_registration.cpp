/*
 * Forwards to the registration in tq, passing root and result through unchanged.
 */
#include "testing/engine_registration.h"

#include "platform/automation/engine_servers.h"

namespace tq_testing {

bool RegisterEngineServers(const std::filesystem::path& installRoot) {
    return tq::RegisterEngineServers(installRoot);
}

}  // namespace tq_testing
