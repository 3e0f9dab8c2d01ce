// Rows of delimited fields: tab-separated (import and export format 1) and
// comma-separated with double quotes (format 2).
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace tq {

// One field to fill: at most capacity - 1 bytes are stored (none for capacity 0).
struct FieldBuffer {
    std::string* text;
    size_t capacity;
};

// Reads fields in order into the buffers: white space before a field is skipped; a field
// that starts with '"' is quoted (a doubled quote inside stands for one); an unquoted one
// loses its trailing white space. Returns the number of buffers filled.
int SplitFields(std::string_view line, char delimiter, std::span<const FieldBuffer> fields);
int SplitTabFields(std::string_view line, std::span<const FieldBuffer> fields);
int SplitCommaFields(std::string_view line, std::span<const FieldBuffer> fields);

// Joins the texts with the delimiter into at most size - 1 bytes, each in double quotes
// (quotes inside doubled) when asked. A text that does not fit ends the join and is left
// out whole. Returns the number of texts written.
int JoinFields(std::string& out, size_t size, char delimiter, std::span<const std::string_view> texts, bool quote);
int JoinTabFields(std::string& out, size_t size, std::span<const std::string_view> texts);
int JoinCommaFields(std::string& out, size_t size, std::span<const std::string_view> texts);

// Writes the texts as one row and a line end. The number of fields, or -1 when the file
// reports a write error.
int WriteFieldRow(std::FILE* file, char delimiter, std::span<const std::string_view> texts, bool quote);
int WriteTabRow(std::FILE* file, std::span<const std::string_view> texts);
int WriteCommaRow(std::FILE* file, std::span<const std::string_view> texts);

}  // namespace tq
