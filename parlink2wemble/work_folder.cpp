/*
 * Creates a uniquely named folder for one run and deletes it, contents included, on destruction.
 */
#include "parlink2wemble/work_folder.h"

#include <cstdlib>
#include <string>

#include "platform/paths.h"

namespace plk {

WorkFolder::WorkFolder() {
    std::string pattern = (platform::TempFolder() / "parlink2wemble-XXXXXX").string();
    // mkdtemp writes the chosen name into pattern itself; on failure path_ stays empty, which ok()
    // reports.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

WorkFolder::~WorkFolder() {
    if (path_.empty()) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::optional<std::filesystem::path> WorkFolder::NewFile(std::string_view prefix, std::string_view suffix) const {
    if (path_.empty()) return std::nullopt;
    return platform::CreateTempFile(path_, prefix, suffix);
}

TempFileGuard::~TempFileGuard() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

}  // namespace plk
