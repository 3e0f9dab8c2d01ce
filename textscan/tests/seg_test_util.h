// Helpers of the segmentation tests: run a segmenter over a text and read the
// segments back as strings.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/sjis.h"
#include "textscan/segment_reader.h"

namespace textscan::testing {

// The defaulted comparison covers all three fields, so a wrong flag or region fails a test even if
// the text matches. Tests fill it by position, so the field order matters.
struct Seg {
    std::string text;
    uint32_t flags = 0;
    int32_t region = 0;
    bool operator==(const Seg&) const = default;
};

// Line ends and tabs are written as escapes to keep a failure message on one line; other bytes go
// out unchanged.
inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
    std::string shown;
    for (char c : s.text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += c;
        }
    }
    // The switch to hexadecimal stays in the stream, so it is set back before the region is
    // printed.
    return os << "{\"" << shown << "\", 0x" << std::hex << s.flags << std::dec << ", " << s.region
              << "}";
}

inline std::vector<Seg> Segments(const SegmentReader& reader, std::string_view text) {
    std::vector<Seg> out;
    for (int32_t i = 0; i < reader.SegmentCount(); ++i) {
        const SegmentRecord* r = reader.GetSegment(i);
        // The text passed in must be the very bytes that were scanned, because the records hold
        // just offsets and lengths into them.
        out.push_back(Seg{std::string(text.substr(r->Offset(), r->Length())), r->flags,
                          r->regionLabel});
    }
    return out;
}

// Segments `text` once (with flush) and returns the segments.
inline std::vector<Seg> SegmentText(SegmentReader& reader, std::string_view text,
                                    uint32_t options = 0) {
    reader.ClearLists();
    reader.options = options;
    // The return value is dropped; a test that expects a failure has to call Segment itself.
    reader.Segment(text.data(), static_cast<uint32_t>(text.size()), true);
    return Segments(reader, text);
}

inline std::vector<std::string> Bodies(const std::vector<Seg>& segs) {
    std::vector<std::string> out;
    for (const Seg& s : segs) out.push_back(s.text);
    return out;
}

using tq_testing::Sjis;

}  // namespace textscan::testing
