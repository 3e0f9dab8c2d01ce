// Segment marker files: protect whole lines of a text while other steps work on it.
// WriteSegmentMarkerFile collects the segments of a sectioned file (each line that
// follows a line "--") and replaces every input line equal to one of them by the marker
// line "#@#@#@# n #@#@#@#" of the first equal segment; ExpandSegmentMarkerFile later
// puts the segments back. The segments stay in memory between the two, for the rest of
// the program run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

struct SegmentStore {
    static constexpr size_t kMaxSegments = 10000;
    static constexpr size_t kMaxSegmentBytes = 16384;
    // Each with its line feed.
    std::vector<std::string> segments;
};

// The one store of the process.
SegmentStore& GetSegmentStore();

// 0, or -1 when a file does not open (the output is then not written).
int WriteSegmentMarkerFile(const char* sectionedFile, const char* input, const char* output);
// The first argument is not used: the segments are those of the last
// WriteSegmentMarkerFile. A marker naming no stored segment is copied unchanged.
int ExpandSegmentMarkerFile(const char* unused, const char* input, const char* output);

// Fills the store from a sectioned file; 0 or -1.
int CollectSegments(const char* sectionedFile);
// Stores one segment; ignored beyond 10,000 segments or above 16,384 bytes.
void AddSegment(const char* text, size_t length);

}  // namespace tq
