/*
 * Keeps tag records sorted by case-folded name so that lookups can use binary search. Load fills
 * the list from a file and sorts it; entries added one by one need a Sort before the first lookup.
 * ConvertTagsByTable loads its table into this same object, replacing what was there, and then
 * lets the tag scanner look names up in it.
 */
#include "textscan/tag_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "textscan/detail/tag_converter.h"
#include "textscan/sgml_file_access.h"

namespace textscan {

TagList::~TagList() { CloseFileHandle(file_); }

int32_t TagList::Load(const char* path, LineParser parse) {
    entries_.clear();
    CloseFileHandle(file_);
    if (!path) return 0;
    file_ = std::fopen(path, "rb");
    if (!file_) return 0;
    char piece[256];
    while (std::fgets(piece, sizeof piece, file_)) {
        size_t n = std::strlen(piece);
        // Turns "BR\r\n" into "BR\n", and an empty CR LF line into "\n", which the test below then
        // skips.
        if (n >= 2 && piece[n - 2] == '\r' && piece[n - 1] == '\n') {
            piece[n - 2] = '\n';
            piece[n - 1] = '\0';
        }
        if (piece[0] == '#' || piece[0] == '\n') continue;
        NameValueRecord record;
        if (parse(piece, &record) == 0) entries_.push_back(std::move(record));
    }
    if (!entries_.empty()) Sort();
    CloseFileHandle(file_);
    return count();
}

void TagList::Sort() {
    std::sort(entries_.begin(), entries_.end(),
              [](const NameValueRecord& a, const NameValueRecord& b) {
                  // A null name sorts as an empty one; Search must treat it the same way, or its
                  // halving would not match this order.
                  return CompareTagNames(a.name ? a.name : "", b.name ? b.name : "", 1) < 0;
              });
}

const NameValueRecord* TagList::Search(const char* name) const {
    if (!name) return nullptr;
    size_t lo = 0;
    size_t hi = entries_.size();
    // The match, if there is one, lies in [lo, hi). With BR, P, TD and "td", mid 1 is too small,
    // lo becomes 2 and TD is hit.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const char* entry = entries_[mid].name ? entries_[mid].name : "";
        int c = CompareTagNames(entry, name, 1);
        if (c > 0) {
            hi = mid;
        } else if (c == 0) {
            return &entries_[mid];
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

bool TagList::Find(const char* name, uint8_t* mark) const {
    const NameValueRecord* found = Search(name);
    if (found && mark) *mark = static_cast<uint8_t>(found->flag);
    return found != nullptr;
}

bool TagList::FindTagReplacement(const char** value, const char* name) const {
    const NameValueRecord* found = Search(name);
    // The caller gets the entry's own pointer, which must not be used after the list is loaded
    // again.
    if (found && value) *value = found->value;
    return found != nullptr;
}

int TagList::ConvertTagsByTable(const char* outputPath, const char* tablePath,
                                const char* inputPath, MessageSink* sink) {
    if (!outputPath || !tablePath || !inputPath) return -1;
    std::FILE* input = SgmlFileAccess::OpenOwnFile(inputPath);
    if (!input) return -1;
    // Opened after the input, so a missing input does not empty an existing output file.
    std::FILE* output = std::fopen(outputPath, "wb");
    if (!output) {
        std::fclose(input);
        return -1;
    }
    Load(tablePath);
    int scanned = ScanTagsForConversion(output, input, *this, sink ? *sink : StderrMessageSink());
    // A read error ends the scan like the end of the input; the copy is then short, and
    // a caller that replaces its page with it would lose the rest of the page.
    bool complete = scanned == 0 && !std::ferror(input);
    std::fclose(input);
    bool written = !std::ferror(output);
    // fclose writes out what is still buffered, so its result counts too; it stands first so that
    // an earlier error cannot skip the close.
    written = std::fclose(output) == 0 && written;
    if (complete && written) return 0;
    std::remove(outputPath);
    return -1;
}

}  // namespace textscan
