// Native messaging: each message is a 32-bit length in the machine's byte order followed
// by that many bytes of UTF-8 JSON. The browser refuses a message from the host over
// 1 MB, so a long message goes as parts (see NextPartEnd) that the other side joins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ieoltrex {

// Longest message the host accepts from the browser (the browser sends at most 64 MiB).
inline constexpr uint32_t kMaxIncomingMessage = 64u << 20;
// The browser's limit for one message from the host.
inline constexpr size_t kMaxOutgoingMessage = 1u << 20;
// The bytes of text one part carries; escaped in JSON it stays under the limit.
inline constexpr size_t kPartPayload = 128u << 10;

enum class ReadStatus { kMessage, kEnd, kBroken };

// Reads one message from the file descriptor in steps, so that the body is taken as it
// arrives: the length (kEnd at a clean end of input, kBroken for a cut-off length or one
// over the bound: the port cannot be trusted after that), then the body's pieces (at most
// 64 KiB each) until `remaining` is 0; a piece is false when the input ends before it.
ReadStatus ReadNativeMessageLength(int fd, uint32_t& length);
bool ReadNativeMessagePiece(int fd, size_t remaining, std::string& piece);
// Writes one message whole; false when the other side is gone.
bool WriteNativeMessage(int fd, const std::string& message);

// The framing over bytes in memory, for tests and the fuzzer: consumes one message from
// the front of buffer.
ReadStatus TakeNativeMessage(std::string& buffer, std::string& message);

// The one escape at json[at] (a backslash): appends it to out, a \u escape of a lone
// UTF-16 surrogate made U+FFFD, and answers the characters it took. Twelve characters
// from `at` are all it looks at. A browser script's JSON.stringify writes such escapes for
// text that is not well formed, and a JSON reader refuses them.
size_t RepairEscapeAt(std::string_view json, size_t at, std::string& out);

// Where the part of text (UTF-8) that starts at `at` ends: at most `payload` bytes on,
// never inside a character.
size_t NextPartEnd(std::string_view text, size_t at, size_t payload = kPartPayload);

}  // namespace ieoltrex
