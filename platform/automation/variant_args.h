// The argument array of an Invoke call or reply on the wire: one variant per argument,
// `i` for an I4 and `ay` for the bytes of a BSTR.
#pragma once

#include <gio/gio.h>

#include <vector>

#include "platform/automation/dispatch_types.h"

namespace platform::automation {

// A floating "av" value holding the arguments in order.
GVariant* ArgsToVariantArray(const std::vector<DispArg>& args);

}  // namespace platform::automation
