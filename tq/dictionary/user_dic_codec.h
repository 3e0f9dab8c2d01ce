// The value records of user dictionaries as the transfer sees them.
#pragma once

#include "tq/dictionary/dict_transfer.h"

namespace tq {

class UserDicValueCodec : public UserDicRecordCodec {
  public:
    void Clear(std::span<uint8_t> record) override;
    bool IsWritableEntry(std::span<const uint8_t> record) override;
    int MergeLine(std::span<uint8_t> record, const UserDicLineFields& fields) override;
    // Every line of the entry, written whole however long it is.
    int FormatLines(std::span<const uint8_t> record, std::string& text) override;
    void TranslationPairs(std::span<const uint8_t> record,
                          std::vector<std::pair<std::string, std::string>>& pairs) override;
};

}  // namespace tq
