// The settings blocks of bilingual files over the program's settings object: the
// translation options of a direction and its dictionary configuration.
#pragma once

#include "tq/document/bilingual_file.h"

namespace tq {

class CAppSettings;

class AppSettingsFileBlocks : public BilingualFileSettings {
  public:
    explicit AppSettingsFileBlocks(CAppSettings& settings) : settings_(settings) {}

    std::vector<uint8_t> SaveModeBlock(bool englishToJapanese) override;
    bool LoadModeBlock(bool englishToJapanese, std::span<const uint8_t> block) override;
    std::vector<uint8_t> WriteDictionaryBlock(int directionCode) override;
    bool ReadDictionaryBlock(int directionCode, std::span<const uint8_t> block) override;

  private:
    CAppSettings& settings_;
};

}  // namespace tq
