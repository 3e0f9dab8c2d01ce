// Catalogue files (".cat") of SGML and HTML imports: lines "DTD path", "TRANSLATE
// path", "IGNORE path" and "REMOVE path", each path one character after its keyword.
// A relative path is resolved in the catalogue's folder; every file a catalogue names
// must lie inside that folder's tree.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "textscan/sgml_file_access.h"

namespace tq::imports {

struct CatalogueLine {
    enum class Keyword { kDtd, kTranslate, kIgnore, kRemove };
    Keyword keyword;
    std::string path;  // as written, Shift-JIS
};

// The keyword lines of a catalogue's text, in order; other lines are ignored.
std::vector<CatalogueLine> ParseCatalogue(const std::string& text);

// True when the path ends in ".cat" (compared without regard to case).
bool IsCatalogueFile(const char* path);

// The path a catalogue line names: absolute paths ("/" or "\" first, or a drive letter
// and ":") as they are, others below the catalogue's folder; "\" becomes "/".
std::string ResolveCataloguePath(const std::string& cataloguePath, const std::string& path);

// What the files of a catalogue may be opened from: its own folder's tree.
textscan::SgmlFileAccess CatalogueAccess(const std::string& cataloguePath);

// True when the file (Shift-JIS path) opens under the access rules.
bool CanOpen(const textscan::SgmlFileAccess& access, const std::string& path);

}  // namespace tq::imports
