// A real settings object over its own registry hive and folders, for the bilingual
// file tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tq/document/bilingual_file.h"

namespace tq {

class FileSettingsEnvironment {
  public:
    virtual ~FileSettingsEnvironment() = default;
    static std::unique_ptr<FileSettingsEnvironment> Create();

    virtual BilingualFileSettings& blocks() = 0;
    virtual std::filesystem::path folder() const = 0;

    virtual std::string Subject() const = 0;
    virtual void SetSubject(const std::string& text) = 0;
    virtual int Desumasu() const = 0;
    virtual void SetDesumasu(int value) = 0;
    // The English-to-Japanese used list as (path, kind) pairs.
    virtual std::vector<std::pair<std::string, int>> UsedListEJ() const = 0;
    // A used list of a user dictionary (its file created) and the basic dictionary.
    virtual std::string UseUserDictionaryEJ() = 0;
    virtual void ClearUsedListEJ() = 0;
    virtual size_t DictNameCallsEJ() const = 0;
};

}  // namespace tq
