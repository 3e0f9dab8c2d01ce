#include "parlink2wemble/tag_tables.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "parlink2wemble/text_functions.h"

namespace plk {

namespace {

constexpr std::string_view kDelimiters = " \t\r\n</>";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int TagTable::ParseLine(std::string_view line, textscan::NameValueRecord& entry) {
    size_t start = line.find_first_not_of(kDelimiters);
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
            paired = EqualsNoCase(other, name);
        }
    }
    entry = textscan::NameValueRecord(name.c_str(), nullptr);
    entry.flag = paired ? 1 : 0;
    return 0;
}

int32_t TagTable::Load(const char* path) {
    list_ = std::make_unique<textscan::TagList>();
    if (!path) return 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return 0;
    // Lines of more than 255 bytes are read as several lines.
    char piece[256];
    while (std::fgets(piece, sizeof piece, file.get())) {
        std::string_view line(piece, std::strlen(piece));
        if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") line.remove_suffix(2);
        if (line.empty() || line[0] == '#' || line[0] == '\n') continue;
        textscan::NameValueRecord entry;
        if (ParseLine(line, entry) == 0) list_->Add(std::move(entry));
    }
    if (list_->count() > 0) list_->Sort();
    return list_->count();
}

bool TagTable::Find(const char* name, uint8_t* paired) const {
    return list_->Find(name, paired);
}

TagTablePair::TagTablePair(const char* tagTablePath, const char* ignoreTablePath) {
    if (tagTablePath) tags_ = std::make_unique<TagTable>(tagTablePath);
    if (ignoreTablePath) ignore_ = std::make_unique<TagTable>(ignoreTablePath);
}

}  // namespace plk
