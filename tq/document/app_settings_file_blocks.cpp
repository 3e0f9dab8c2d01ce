/*
 * Passes the translation options and dictionary configuration of one direction between the
 * settings object and the byte blocks of bilingual files, turning the status words of its loads
 * into bools.
 */
#include "tq/document/app_settings_file_blocks.h"

#include "tq/core/app_settings.h"

namespace tq {

std::vector<uint8_t> AppSettingsFileBlocks::SaveModeBlock(bool englishToJapanese) {
    return englishToJapanese ? settings_.SaveModeEJToBuffer() : settings_.SaveModeJEToBuffer();
}

// The loaded options are saved through SaveModeEJ or SaveModeJE once the load has answered 1; a
// refused block returns false before that save.
bool AppSettingsFileBlocks::LoadModeBlock(bool englishToJapanese, std::span<const uint8_t> block) {
    if (englishToJapanese) {
        if (settings_.LoadModeEJFromBuffer(block.size(), block.data(), 0) != 1) return false;
        settings_.SaveModeEJ(0);
    } else {
        if (settings_.LoadModeJEFromBuffer(block.size(), block.data(), 0) != 1) return false;
        settings_.SaveModeJE(0);
    }
    return true;
}

std::vector<uint8_t> AppSettingsFileBlocks::WriteDictionaryBlock(int directionCode) {
    return settings_.WriteDictConfigBlock(directionCode);
}

// Reading is followed by ApplyDictLists for the same direction, and success needs a nonzero read
// and an apply that answers exactly 1.
bool AppSettingsFileBlocks::ReadDictionaryBlock(int directionCode, std::span<const uint8_t> block) {
    if (settings_.ReadDictConfigBlock(directionCode, block.size(), block.data(), 0) == 0)
        return false;
    return settings_.ApplyDictLists(0, 0, directionCode) == 1;
}

}  // namespace tq
