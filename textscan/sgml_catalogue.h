// The public identifiers a catalogue maps to files, in the SGML Open catalogue form:
//   PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "REC-html401-19991224/loose.dtd"
//   CATALOG "more/catalog"
// Entries are whitespace-separated tokens, literals in double or single quotes, comments
// between "--" pairs; keywords in any letter case. A file is relative to the catalogue
// that names it. Other entries are passed over, and so are tokens no entry knows, so the
// DTD and tag-list lines of the translator's own catalogues may stand in the same file.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textscan {

class SgmlCatalogue {
public:
    // Catalogues naming catalogues are followed this deep.
    static constexpr int kMaxNesting = 8;

    // Reads the catalogue at path and those it names (each once); the first entry for an
    // identifier wins. False when the catalogue itself cannot be read.
    bool Load(const std::string& path);
    void Clear();

    // The file of a public identifier (blanks and line ends between its words count as
    // one blank), or null.
    const std::string* Resolve(std::string_view publicId) const;

    // Every catalogue file read, the first one first.
    const std::vector<std::string>& files() const { return files_; }
    bool empty() const { return entries_.empty(); }

private:
    void Read(const std::string& path, int depth);

    std::unordered_map<std::string, std::string> entries_;
    std::vector<std::string> files_;
};

// A public identifier as catalogues compare it: runs of blanks and line ends made one
// blank, none at either end.
std::string NormalisePublicId(std::string_view id);

}  // namespace textscan
