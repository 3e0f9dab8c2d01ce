/*
 * Writes and reads comma-separated lines so that fields with commas, quotes or line breaks survive
 * the round trip. Writing quotes a field only where needed; reading first collects bytes up to a
 * line break outside quotes, then splits them. Files are opened in binary mode, so the bytes are
 * not translated.
 */
#include "ieoltrex/csv_file.h"

#include "ieoltrex/path_utils.h"

namespace ieoltrex {

CsvFile OpenCsvForRead(const std::string& path) { return CsvFile(std::fopen(path.c_str(), "rb")); }

CsvFile OpenCsvForWrite(const std::string& path) {
    CsvFile file(std::fopen(path.c_str(), "wb"));
    if (file) return file;
    const std::string folder = SplitFolder(path);
    if (folder.empty() || !MakeDirRecursive(RemoveTrailingSeparator(folder))) return nullptr;
    return CsvFile(std::fopen(path.c_str(), "wb"));
}

std::string JoinCsvFields(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        const std::string& f = fields[i];
        // Plain fields go out as they are. Otherwise a"b is written as "a""b".
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (char c : f) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            // A moved-from string has unspecified content, so it is emptied before reuse.
            field.clear();
        } else {
            field += c;
        }
    }
    if (quoted) return false;
    // The last field has no comma after it. An empty line therefore gives one empty field.
    fields.push_back(std::move(field));
    return true;
}

bool ReadCsvLine(std::FILE* file, std::vector<std::string>& fields) {
    std::string line;
    bool any = false;
    // A quoted field may hold a line break: read on until the quotes close.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        any = true;
        if (c == '\n') {
            size_t quotes = 0;
            for (char ch : line) quotes += ch == '"';
            // An even number of quotes means the break lies outside quotes; doubled quotes add two
            // and leave the parity alone. After "ab with one quote so far, the break belongs to
            // the field.
            if (quotes % 2 == 0) break;
        }
        line += static_cast<char>(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return SplitCsvLine(line, fields);
}

bool WriteCsvLine(std::FILE* file, const std::vector<std::string>& fields) {
    if (fields.empty()) return false;
    const std::string line = JoinCsvFields(fields) + "\n";
    return std::fwrite(line.data(), 1, line.size(), file) == line.size();
}

}  // namespace ieoltrex
