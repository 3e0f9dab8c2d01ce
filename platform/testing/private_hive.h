// Test helper: a folder of the test's own holding the registry hive that
// ORVANTA_REGISTRY names while it lives. The default registry is opened afresh on that
// hive and closed before the folder goes, so no test sees another's settings.
#pragma once

#include "platform/registry.h"
#include "platform/testing/temp_dir.h"

namespace tq_testing {

class PrivateHive : public TempDir {
  public:
    PrivateHive() : hive_("ORVANTA_REGISTRY", (*this / "hive.sqlite").string()) {
        platform::Registry::ResetDefault();
    }
    ~PrivateHive() { platform::Registry::ResetDefault(); }

  private:
    ScopedEnv hive_;
};

}  // namespace tq_testing
