// Decides whether a line begins with a list or numbering marker (1. , (iv), -, ・,
// ①, （注） …) and how long the marker is. The sentence scanners ask it at the head of
// a line; each sentence scanner owns one instance, so scans on several threads do not
// share it.
#pragma once

#include <cstdint>
#include <memory>

#include "textscan/scanner_runtime.h"

namespace textscan {

inline constexpr uint32_t kNoLineMarker = 0;
inline constexpr uint32_t kAsciiLineMarker = 0x200;
inline constexpr uint32_t kWideLineMarker = 0x280;

class LineMarkerScanner {
public:
    explicit LineMarkerScanner(MessageSink* sink = nullptr);
    ~LineMarkerScanner();
    LineMarkerScanner(const LineMarkerScanner&) = delete;
    LineMarkerScanner& operator=(const LineMarkerScanner&) = delete;

    // Scans the descriptor's memory text; returns kNoLineMarker, kAsciiLineMarker or
    // kWideLineMarker and stores the marker's byte length in *length for a marker.
    uint32_t MatchLineMarker(uint32_t* length, ScanInput* descriptor);
    uint32_t MatchLineMarkerInText(uint32_t* length, const char* text, uint32_t textLength);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace textscan
