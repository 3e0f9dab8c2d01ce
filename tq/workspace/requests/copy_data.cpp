#include "tq/workspace/requests/copy_data.h"

#include <cstring>
#include <string>

#include "platform/paths.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {

// The decimal number at the start of a text that need not be ended: 0 when it does
// not begin with a digit (after blanks and a sign, as atoi reads it).
long ReadDecimal(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i < size && (data[i] == ' ' || data[i] == '\t')) ++i;
    bool negative = false;
    if (i < size && (data[i] == '+' || data[i] == '-')) negative = data[i++] == '-';
    long value = 0;
    for (; i < size && data[i] >= '0' && data[i] <= '9'; ++i) {
        value = value * 10 + (data[i] - '0');
        if (value > 1000000) break;  // far beyond any mode; no overflow
    }
    return negative ? -value : value;
}

}  // namespace

CopyDataRequest ParseCopyData(uint32_t code, const uint8_t* data, size_t size) {
    CopyDataRequest request;
    if (!data) size = 0;
    switch (code) {
        case kCopyDataNothing:
            break;
        case kCopyDataFileTranslationEnded:
            request.action = CopyDataRequest::Action::ClearFileTranslationMarker;
            break;
        case kCopyDataSharedMode: {
            const long mode = ReadDecimal(data, size);
            if (mode >= 0 && mode <= 2) request.action = CopyDataRequest::Action::ApplySharedMode;
            break;
        }
        default: {
            const auto* end = size ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
            const size_t length = end ? static_cast<size_t>(end - data) : size;
            if (length > kCopyDataPathBytes) {
                request.action = CopyDataRequest::Action::RefusedPath;
                break;
            }
            request.action = CopyDataRequest::Action::OpenFile;
            // Another program names the file as the file system does.
            if (length)
                request.path = CString(platform::NativeToSjisPath(std::string(reinterpret_cast<const char*>(data), length)));
            break;
        }
    }
    return request;
}

}  // namespace tq
