#include "tq/core/dict_files.h"

#include <filesystem>
#include <system_error>

namespace tq {
namespace fs = std::filesystem;

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) { return CString(a).CompareNoCase(b.c_str()) == 0; }

}  // namespace

std::optional<CString> FindFileNoCase(const CString& path) {
    if (path.IsEmpty()) return std::nullopt;
    std::error_code ec;
    if (fs::is_regular_file(path.str(), ec)) return path;
    fs::path p(path.str());
    fs::path parent = p.parent_path();
    if (parent.empty()) parent = ".";
    // Walk the folders without regard to case as well, one level at a time.
    fs::path resolved = p.is_absolute() ? fs::path("/") : fs::path();
    fs::path rel = p.is_absolute() ? p.relative_path() : p;
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        fs::path candidate = resolved / *it;
        if (fs::exists(candidate, ec)) {
            resolved = candidate;
            continue;
        }
        bool found = false;
        fs::path dir = resolved.empty() ? fs::path(".") : resolved;
        for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
            if (EqualNoCase(d->path().filename().string(), it->string())) {
                resolved = resolved / d->path().filename();
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    if (!fs::is_regular_file(resolved, ec)) return std::nullopt;
    return CString(resolved.string());
}

CString FileNamePart(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

bool HasExtension(const CString& path) { return FileNamePart(path).Find('.') >= 0; }

}  // namespace tq
