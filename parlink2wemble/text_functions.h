// Small text and file helpers of the client library. Texts are byte strings; searches
// are Shift-JIS aware (a match never starts on the trail byte of a double-byte character).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

std::string LowerAscii(std::string text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Copies text into a fixed zero-terminated field; false (and the field emptied) when it
// does not fit.
bool CopyToField(char* field, size_t fieldSize, std::string_view text);
bool CopyToField(char16_t* field, size_t fieldUnits, std::u16string_view text);
// The text of a zero-terminated field (never reading past its size).
std::string FieldText(const char* field, size_t fieldSize);
std::u16string FieldText(const char16_t* field, size_t fieldUnits);

// The first occurrence of what at or after from that starts on a character boundary;
// npos when none.
size_t FindMbcs(std::string_view text, std::string_view what, size_t from = 0);
// Replaces every occurrence of a non-empty `from`, searching from `start` and going on
// behind each inserted text. Answers the number of replacements.
size_t ReplaceAll(std::string& text, std::string_view from, std::string_view to, size_t start = 0);
std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator);
// The pieces between separators (the piece after the last one included); an empty
// separator gives the whole text as one item, an empty text no item.
void SplitString(std::string_view text, std::vector<std::string>& list, std::string_view separator);

std::optional<std::string> ReadFileText(const std::filesystem::path& path);
bool WriteFileText(const std::filesystem::path& path, std::string_view text);

// A path written in the configuration or the registry with '\' separators, as a path of
// this system ('/').
std::string NativeSeparators(std::string path);

}  // namespace plk
