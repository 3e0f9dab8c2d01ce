/*
 * Swaps known lines of a text for numbered marker lines and later swaps them back. The write step
 * empties the process-wide store, fills it from the sectioned file and copies the input with
 * markers in place of matches. The expand step looks the numbers up in that same store, so it has
 * to follow in the same process with no other write step between them.
 */
#include "tq/script/segment_markers.h"

#include <cstring>
#include <unordered_map>

#include "tq/script/script_text_file.h"

namespace tq {
namespace {

constexpr int kLineBuffer = 4096;
constexpr std::string_view kMarkerHead = "#@#@#@# ";
constexpr std::string_view kMarkerTail = " #@#@#@#\n";

bool WriteAll(std::FILE* file, std::string_view bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The segment number of a marker line, or 0.
size_t MarkerNumber(std::string_view line) {
    if (!line.starts_with(kMarkerHead)) return 0;
    std::string_view rest = line.substr(kMarkerHead.size());
    size_t digits = 0;
    size_t n = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        n = n * 10 + static_cast<size_t>(rest[digits] - '0');
        // Held one above the limit, a long row of digits cannot overflow n, and the number still
        // names no segment.
        if (n > SegmentStore::kMaxSegments) n = SegmentStore::kMaxSegments + 1;
        ++digits;
    }
    // The tail includes the line feed, so a marker with more text behind it is an ordinary line.
    if (digits == 0 || rest.substr(digits) != kMarkerTail) return 0;
    return n;
}

}  // namespace

SegmentStore& GetSegmentStore() {
    static SegmentStore store;
    return store;
}

void AddSegment(const char* text, size_t length) {
    SegmentStore& store = GetSegmentStore();
    if (store.segments.size() >= SegmentStore::kMaxSegments || length > SegmentStore::kMaxSegmentBytes) {
        return;
    }
    store.segments.emplace_back(text, length);
}

int CollectSegments(const char* sectionedFile) {
    UniqueFile in = OpenTextFile(sectionedFile ? sectionedFile : "", "r");
    if (!in) return -1;
    char line[kLineBuffer];
    while (ReadTextLine(line, sizeof(line), in.get())) {
        if (std::strcmp(line, "--\n") != 0) continue;
        // The line after "--" is taken whatever it holds, so a second "--" right there is a
        // segment and not a separator.
        if (!ReadTextLine(line, sizeof(line), in.get())) break;
        size_t length = std::strlen(line);
        // A blank line has length 1 and is left out; stored, it would turn each blank input line
        // into a marker.
        if (length > 1) AddSegment(line, length);
    }
    return 0;
}

int WriteSegmentMarkerFile(const char* sectionedFile, const char* input, const char* output) {
    GetSegmentStore().segments.clear();
    if (CollectSegments(sectionedFile) != 0) return -1;
    UniqueFile in = OpenTextFile(input ? input : "", "r");
    if (!in) return -1;
    UniqueFile out = OpenTextFile(output ? output : "", "w");
    if (!out) return -1;

    // The first of equal segments gives the number.
    const std::vector<std::string>& segments = GetSegmentStore().segments;
    // The keys view the strings in the store, so no segment may be added while the map is in use.
    std::unordered_map<std::string_view, size_t> numbers;
    for (size_t i = 0; i < segments.size(); ++i) numbers.emplace(segments[i], i + 1);

    char line[kLineBuffer];
    bool ok = true;
    while (ok && ReadTextLine(line, sizeof(line), in.get())) {
        auto found = numbers.find(std::string_view(line));
        if (found == numbers.end()) {
            ok = WriteAll(out.get(), line);
        } else {
            std::string marker(kMarkerHead);
            marker.append(std::to_string(found->second)).append(kMarkerTail);
            ok = WriteAll(out.get(), marker);
        }
    }
    // fclose writes out the last buffered bytes, so its result counts too; release() keeps
    // UniqueFile from closing the file a second time.
    return ok && std::fclose(out.release()) == 0 ? 0 : -1;
}

int ExpandSegmentMarkerFile(const char*, const char* input, const char* output) {
    UniqueFile in = OpenTextFile(input ? input : "", "r");
    if (!in) return -1;
    UniqueFile out = OpenTextFile(output ? output : "", "w");
    if (!out) return -1;
    const std::vector<std::string>& segments = GetSegmentStore().segments;
    char line[kLineBuffer];
    bool ok = true;
    while (ok && ReadTextLine(line, sizeof(line), in.get())) {
        size_t n = MarkerNumber(line);
        ok = WriteAll(out.get(), n >= 1 && n <= segments.size() ? segments[n - 1] : std::string(line));
    }
    return ok && std::fclose(out.release()) == 0 ? 0 : -1;
}

}  // namespace tq
