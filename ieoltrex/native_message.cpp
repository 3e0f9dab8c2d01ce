/*
 * Frames messages over a file descriptor or a memory buffer, and prepares text for sending. A
 * reader takes the length first, then asks for pieces while counting down the remaining bytes
 * itself. RepairEscapeAt and NextPartEnd work on text alone and keep no state between calls, so
 * the caller advances its position by their answers.
 */
#include "ieoltrex/native_message.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ieoltrex {
namespace {

// A message body is read in pieces of this size: the declared length is only a promise,
// so memory grows with the bytes that really arrive.
constexpr size_t kReadChunk = 64u << 10;

// Reads n bytes; answers how many came before the end of input.
size_t ReadFully(int fd, char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        // End of input and a read error both stop here, so callers see only a short count.
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

}  // namespace

ReadStatus ReadNativeMessageLength(int fd, uint32_t& length) {
    const size_t got = ReadFully(fd, reinterpret_cast<char*>(&length), sizeof length);
    // No byte at all is a clean end; one to three bytes are a length cut off midway.
    if (got == 0) return ReadStatus::kEnd;
    if (got < sizeof length || length > kMaxIncomingMessage) return ReadStatus::kBroken;
    return ReadStatus::kMessage;
}

bool ReadNativeMessagePiece(int fd, size_t remaining, std::string& piece) {
    // A body of 150000 bytes comes as pieces of 65536, 65536 and 18928.
    piece.resize(std::min(remaining, kReadChunk));
    if (ReadFully(fd, piece.data(), piece.size()) == piece.size()) return true;
    piece.clear();
    return false;
}

bool WriteNativeMessage(int fd, const std::string& message) {
    if (message.size() > UINT32_MAX) return false;
    const uint32_t length = static_cast<uint32_t>(message.size());
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame += message;
    size_t sent = 0;
    // A pipe may take only part of the frame, so each write resumes after the bytes already sent.
    while (sent < frame.size()) {
        const ssize_t w = write(fd, frame.data() + sent, frame.size() - sent);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        sent += static_cast<size_t>(w);
    }
    return true;
}

ReadStatus TakeNativeMessage(std::string& buffer, std::string& message) {
    if (buffer.empty()) return ReadStatus::kEnd;
    uint32_t length = 0;
    if (buffer.size() < sizeof length) return ReadStatus::kBroken;
    std::memcpy(&length, buffer.data(), sizeof length);
    // The size check above keeps this subtraction from wrapping below zero. A broken buffer is
    // left unconsumed.
    if (length > kMaxIncomingMessage || buffer.size() - sizeof length < length) return ReadStatus::kBroken;
    message.assign(buffer, sizeof length, length);
    buffer.erase(0, sizeof length + length);
    return ReadStatus::kMessage;
}

size_t RepairEscapeAt(std::string_view json, size_t at, std::string& out) {
    if (at + 1 >= json.size()) {
        out += json[at];
        return 1;
    }
    auto unit = [&](size_t i) -> int {
        if (i + 6 > json.size() || json[i] != '\\' || json[i + 1] != 'u') return -1;
        int value = 0;
        for (size_t k = i + 2; k < i + 6; ++k) {
            const char c = json[k];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    auto high = [](int u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto low = [](int u) { return u >= 0xDC00 && u <= 0xDFFF; };
    const int u = unit(at);
    if (u < 0) {
        out.append(json, at, 2);  // any other escape, kept whole
        return 2;
    }
    if (high(u) && low(unit(at + 6))) {
        out.append(json, at, 12);
        return 12;
    }
    out.append(high(u) || low(u) ? "\\ufffd" : json.substr(at, 6));
    return 6;
}

// Expects `at` below text.size(). With "aé" (three bytes) and a payload of 2, the end backs off
// from 2 to 1; the next part runs from 1 to 3.
size_t NextPartEnd(std::string_view text, size_t at, size_t payload) {
    auto inside = [&](size_t i) { return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    size_t end = std::min(text.size(), at + payload);
    // Back off to the start of a character; a piece smaller than one character holds
    // that character whole.
    while (end > at && inside(end)) --end;
    if (end == at) {
        end = at + 1;
        while (inside(end)) ++end;
    }
    return end;
}

}  // namespace ieoltrex
