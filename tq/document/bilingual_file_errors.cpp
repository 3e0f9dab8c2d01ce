// Kept apart from the document headers: the core's error table names its codes with
// the same identifiers as the document's result codes.
#include <cstdint>

#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"

namespace tq {

void ShowCodeOrFallback(int32_t code, unsigned fallbackId) {
    int16_t severity = 3;
    uint16_t id = ErrorCodeToMessage(code, &severity);
    if (id != 0) {
        ShowMessageBySeverity(id, severity);
    } else {
        ShowErrorMessage(fallbackId, code);
    }
}

}  // namespace tq
