// The test side's reader of one whole frame (what the host writes, read back by the
// harness), over the same length and piece reads the host's port uses.
#pragma once

#include <string>

#include "ieoltrex/native_message.h"

namespace ieoltrex {

inline ReadStatus ReadWholeNativeMessage(int fd, std::string& message) {
    message.clear();
    uint32_t length = 0;
    const ReadStatus status = ReadNativeMessageLength(fd, length);
    if (status != ReadStatus::kMessage) return status;
    std::string piece;
    while (message.size() < length) {
        if (!ReadNativeMessagePiece(fd, length - message.size(), piece)) {
            message.clear();
            return ReadStatus::kBroken;
        }
        message += piece;
    }
    return ReadStatus::kMessage;
}

}  // namespace ieoltrex
