// The line file of the engine-list cache. A field holding ',' '"' or a line break is
// quoted, with '"' doubled inside, so a name with a comma keeps its place.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ieoltrex {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CsvFile = std::unique_ptr<std::FILE, FileCloser>;

CsvFile OpenCsvForRead(const std::string& path);
// Creates the file's folder when the first open fails, and tries once more.
CsvFile OpenCsvForWrite(const std::string& path);
// Appends the fields of the next line to fields; false at the end of the file and for a
// line that is not well formed (an open quote).
bool ReadCsvLine(std::FILE* file, std::vector<std::string>& fields);
// One line ended by "\n"; false when writing fails or there is no field.
bool WriteCsvLine(std::FILE* file, const std::vector<std::string>& fields);

// The line's text without its "\n", and the reverse.
std::string JoinCsvFields(const std::vector<std::string>& fields);
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields);

}  // namespace ieoltrex
