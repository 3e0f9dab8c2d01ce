// Sorted list of tag names read from a tag-list file: which elements the SGML reader hands
// to translation, which it leaves out, and which tags the tag converter drops.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "textscan/keyed_list.h"
#include "textscan/scanner_runtime.h"

namespace textscan {

class TagList {
public:
    TagList() = default;
    ~TagList();
    TagList(const TagList&) = delete;
    TagList& operator=(const TagList&) = delete;

    // Parses one piece of a list line (at most 255 bytes, changed in place) into a
    // record; -1 when the piece holds no entry.
    using LineParser = int (*)(char* line, NameValueRecord* out);

    // Replaces the entries with the names of the file; answers the entry count (0 when
    // the path is null or the file cannot be opened).
    int32_t Load(const char* path) { return Load(path, ParseTagListLine); }
    // The same with a line parser of the caller's.
    int32_t Load(const char* path, LineParser parse);
    // Appends one entry (for lists built in code); Sort() afterwards.
    void Add(NameValueRecord record) { entries_.push_back(std::move(record)); }
    void Sort();

    // Binary search, case folded: true when the name is listed; mark gets the entry's
    // flag byte.
    bool Find(const char* name, uint8_t* mark = nullptr) const;
    // Binary search, case folded: true with the entry's value (possibly null).
    bool FindTagReplacement(const char** value, const char* name) const;

    // Copies the tagged file at inputPath to outputPath, dropping (or replacing by the
    // entry's value) every start and end tag the table file names. 0, or -1 when a path
    // is null, a file cannot be opened, or the input cannot be read or the output written
    // whole; after a failure the output file does not exist. A tag ends at ">", "/>" or
    // a lone "/"; read errors go to sink (standard error when null).
    int ConvertTagsByTable(const char* outputPath, const char* tablePath, const char* inputPath,
                           MessageSink* sink = nullptr);

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    const NameValueRecord& at(int32_t i) const { return entries_[i]; }

private:
    const NameValueRecord* Search(const char* name) const;

    std::vector<NameValueRecord> entries_;
    std::FILE* file_ = nullptr;
};

}  // namespace textscan
