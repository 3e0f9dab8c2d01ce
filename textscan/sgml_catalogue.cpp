/*
 * Turns catalogue files into a map from public identifier to file path. Load makes the path
 * absolute and gives it to Read, which splits the text with Tokens, enters the PUBLIC pairs and
 * then calls itself for the catalogues named. Identifiers are normalised both on entry and in
 * Resolve, so the two spellings meet. Successive loads add to the same map until Clear empties it.
 */
#include "textscan/sgml_catalogue.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "textscan/sgml_file_access.h"

namespace textscan {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The keyword must be given in upper case, as only the token is folded. The cast keeps bytes above
// 127 from reaching toupper as negative values.
bool SameKeyword(std::string_view token, std::string_view keyword) {
    if (token.size() != keyword.size()) return false;
    for (size_t i = 0; i < token.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(token[i])) != keyword[i]) return false;
    }
    return true;
}

// How many parameters an entry of the catalogue form takes.
int ParameterCount(std::string_view keyword) {
    struct Entry {
        std::string_view name;
        int parameters;
    };
    // Entries that Read makes no use of are listed too, so that their parameters go with them.
    // Without ENTITY here, the line ENTITY base "x.ent" would have "base" taken for a BASE entry.
    static constexpr Entry kEntries[] = {
        {"PUBLIC", 2},  {"SYSTEM", 2},   {"CATALOG", 1},  {"DOCTYPE", 2}, {"ENTITY", 2},
        {"LINKTYPE", 2}, {"NOTATION", 2}, {"SGMLDECL", 1}, {"DTDDECL", 2}, {"DOCUMENT", 1},
        {"BASE", 1},    {"OVERRIDE", 1}, {"DELEGATE", 2},
    };
    for (const Entry& e : kEntries) {
        if (SameKeyword(keyword, e.name)) return e.parameters;
    }
    return -1;
}

// The tokens of a catalogue, comments passed over.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    std::optional<std::string_view> Next() {
        for (;;) {
            while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
            if (at_ >= text_.size()) return std::nullopt;
            if (text_.compare(at_, 2, "--") == 0) {
                // The search starts behind the opening pair, so that it cannot close itself. A
                // comment left open runs to the end of the text.
                size_t end = text_.find("--", at_ + 2);
                at_ = end == std::string_view::npos ? text_.size() : end + 2;
                continue;
            }
            const char quote = text_[at_];
            if (quote == '"' || quote == '\'') {
                size_t end = text_.find(quote, at_ + 1);
                // An unclosed literal takes the rest of the text; at_ then ends one past the size,
                // which the >= test above allows for.
                if (end == std::string_view::npos) end = text_.size();
                std::string_view literal = text_.substr(at_ + 1, end - at_ - 1);
                at_ = end + 1;
                return literal;
            }
            size_t start = at_;
            while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
            return text_.substr(start, at_ - start);
        }
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

std::optional<std::string> ReadCatalogueFile(const std::string& path) {
    std::FILE* file = SgmlFileAccess::OpenOwnFile(path.c_str());
    if (!file) return std::nullopt;
    std::string text;
    char buffer[1 << 14];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    // A read error discards what was read, so that half a catalogue is not used; an empty file
    // still counts as read.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
}

// With the catalogue "/c/cat", "d/x.dtd" becomes "/c/d/x.dtd", while "/d/x.dtd" stays as it is.
std::string BesideCatalogue(const std::string& catalogue, std::string_view file) {
    if (!file.empty() && file[0] == '/') return std::string(file);
    size_t slash = catalogue.rfind('/');
    if (slash == std::string::npos) return std::string(file);
    return catalogue.substr(0, slash + 1) + std::string(file);
}

}  // namespace

std::string NormalisePublicId(std::string_view id) {
    std::string out;
    for (char c : id) {
        if (IsBlank(c)) {
            // A blank is added only after a word, so leading ones vanish and a run leaves one; at
            // most one is left to drop at the end. " A \n B " gives "A B".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool SgmlCatalogue::Load(const std::string& path) {
    const size_t before = files_.size();
    // Files are named relative to the catalogue: from an absolute path they stay valid
    // wherever a declaration file names them from.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    Read(ec ? path : absolute.lexically_normal().string(), 0);
    // Success is judged by files_ having grown, so a path already read gives false as well.
    return files_.size() > before;
}

void SgmlCatalogue::Clear() {
    entries_.clear();
    files_.clear();
}

// The pointer leads into the map and is good until Clear.
const std::string* SgmlCatalogue::Resolve(std::string_view publicId) const {
    if (entries_.empty()) return nullptr;
    auto found = entries_.find(NormalisePublicId(publicId));
    return found == entries_.end() ? nullptr : &found->second;
}

void SgmlCatalogue::Read(const std::string& path, int depth) {
    if (depth > kMaxNesting) return;
    // Paths are compared as text. This also ends the recursion when catalogues name each other,
    // because a path is recorded before those it names are followed.
    for (const std::string& read : files_) {
        if (read == path) return;
    }
    std::optional<std::string> text = ReadCatalogueFile(path);
    if (!text) return;
    files_.push_back(path);
    // Named catalogues wait until this file is done, so its own PUBLIC entries win even when they
    // stand after the CATALOG line.
    std::vector<std::string> named;
    Tokens tokens(*text);
    while (std::optional<std::string_view> keyword = tokens.Next()) {
        const int count = ParameterCount(*keyword);
        if (count < 0) continue;  // no entry of this form: passed over a token at a time
        std::string_view parameters[2];
        int have = 0;
        while (have < count) {
            std::optional<std::string_view> parameter = tokens.Next();
            if (!parameter) break;
            parameters[have++] = *parameter;
        }
        if (have < count) break;
        if (SameKeyword(*keyword, "PUBLIC")) {
            entries_.try_emplace(NormalisePublicId(parameters[0]), BesideCatalogue(path, parameters[1]));
        } else if (SameKeyword(*keyword, "CATALOG")) {
            named.push_back(BesideCatalogue(path, parameters[0]));
        }
    }
    for (const std::string& next : named) Read(next, depth + 1);
}

}  // namespace textscan
