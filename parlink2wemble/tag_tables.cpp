/*
 * Turns tag table files into name lists with a paired flag: the constructors go through Load,
 * which hands ParseLine to the list as its line parser, and Find then asks that list.
 */
#include "parlink2wemble/tag_tables.h"

#include <memory>

#include "parlink2wemble/text_functions.h"

namespace plk {

namespace {

constexpr std::string_view kDelimiters = " \t\r\n</>";

}  // namespace

int TagTable::ParseLine(std::string_view line, textscan::NameValueRecord& entry) {
    size_t start = line.find_first_not_of(kDelimiters);
    // A blank line or one of bare delimiters such as "<>" ends here, with entry left untouched.
    if (start == std::string_view::npos) return -1;
    size_t end = line.find_first_of(kDelimiters, start);
    std::string name(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    bool paired = false;
    if (end != std::string_view::npos) {
        size_t second = line.find_first_not_of(kDelimiters, end);
        if (second != std::string_view::npos) {
            size_t secondEnd = line.find_first_of(kDelimiters, second);
            std::string_view other = line.substr(
                second, secondEnd == std::string_view::npos ? std::string_view::npos : secondEnd - second);
            // Only the second token counts: "<b></b>" gives b and b, so paired; "<br>" has no
            // second, and "<a href></a>" compares href with a, so neither is.
            paired = EqualsNoCase(other, name);
        }
    }
    entry = textscan::NameValueRecord(name.c_str(), nullptr);
    // Set after the assignment above, which replaces the whole record.
    entry.flag = paired ? 1 : 0;
    return 0;
}

int32_t TagTable::Load(const char* path) {
    // The old entries are gone even when the file then yields none.
    list_ = std::make_unique<textscan::TagList>();
    // The list reads lines of at most 255 bytes (longer ones as several), drops CR before
    // LF and passes comments over; each line is parsed with the paired rule.
    return list_->Load(path, [](char* line, textscan::NameValueRecord* out) { return ParseLine(line, *out); });
}

bool TagTable::Find(const char* name, uint8_t* paired) const {
    return list_->Find(name, paired);
}

TagTablePair::TagTablePair(const char* tagTablePath, const char* ignoreTablePath) {
    // A null path leaves the pointer null, so tags() answers null; a path whose file is absent
    // still gives a table, an empty one.
    if (tagTablePath) tags_ = std::make_unique<TagTable>(tagTablePath);
    if (ignoreTablePath) ignore_ = std::make_unique<TagTable>(ignoreTablePath);
}

}  // namespace plk
