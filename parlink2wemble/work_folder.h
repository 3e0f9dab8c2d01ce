// A folder of one run's own below the temporary folder (mode 0700, made with mkdtemp),
// removed with everything in it when the run ends: the page and parse files of an HTML
// translation live there, out of reach of other users and of other runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace plk {

class WorkFolder {
  public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // A new empty file in the folder (mkstemps), or nullopt.
    std::optional<std::filesystem::path> NewFile(std::string_view prefix, std::string_view suffix) const;

  private:
    std::filesystem::path path_;
};

// Removes a file when it goes out of scope.
class TempFileGuard {
  public:
    explicit TempFileGuard(std::filesystem::path path) : path_(std::move(path)) {}
    ~TempFileGuard();
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

  private:
    std::filesystem::path path_;
};

}  // namespace plk
