// Shows the user what the registry hive noticed (a damaged hive moved aside, settings
// that cannot be saved and why) through the message layer. The program calls it at
// start-up, once its window-system message layer is installed, and may call it again
// after saving settings.
#pragma once

#include "platform/registry.h"

namespace platform {

// One warning box per notice the hive has not given out yet; answers how many.
int ShowRegistryNotices(Registry& hive = Registry::Default());

}  // namespace platform
