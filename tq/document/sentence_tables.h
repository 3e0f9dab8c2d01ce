// The storage of one bilingual document: the sentence index and ten text pools (the
// original text, and per text kind the text, its attribute words and its alignment
// array). String i of every pool belongs to entry i of the index.
#pragma once

#include <cstdint>

#include "tq/document/sentence_index.h"
#include "tq/document/shared_text_list.h"
#include "tq/document/text_pool.h"

namespace tq {

// Text kinds.
inline constexpr int16_t kKindJapanese = 0;
inline constexpr int16_t kKindEnglish = 1;
inline constexpr int16_t kKindOutput = 12;

// Translation directions.
inline constexpr int16_t kDirectionEJ = 0;
inline constexpr int16_t kDirectionJE = 1;
inline constexpr int16_t kDirectionJEJ = 2;

// Alignment arrays: a count word, then five words per entry, at most 32 entries.
inline constexpr int kMaxAlignmentEntries = 32;
inline constexpr int kAlignmentWords = 1 + 5 * kMaxAlignmentEntries;

// Number of words an alignment array occupies, or -1 when its count is outside 0..32.
int32_t AlignmentArrayWords(const int16_t* array);

class SentenceTables {
  public:
    SentenceTables() = default;
    SentenceTables(const SentenceTables&) = delete;
    SentenceTables& operator=(const SentenceTables&) = delete;

    int16_t Create(int16_t large);
    void Destroy();
    int16_t Reset(int16_t full);

    // Inserts one entry after the entry that FindEntry(position, mode) names. Null
    // texts are stored as "", missing attribute words as zeros, missing alignment as
    // an empty array. On failure nothing of the new entry remains.
    int16_t InsertEntry(int32_t position, int16_t mode, uint16_t flags, int16_t hint,
                        int32_t recordOffset, const char* original, const char* text0,
                        const uint16_t* attributes0, const int16_t* alignment0, const char* text1,
                        const uint16_t* attributes1, const int16_t* alignment1, const char* text12,
                        const uint16_t* attributes12, const int16_t* alignment12);
    int16_t RemoveEntry(int32_t position, int16_t mode);

    int16_t SetOriginal(int32_t position, int16_t mode, const char* text);
    int16_t SetText(int32_t position, int16_t mode, int16_t kind, const char* text);
    // `words` holds one word per text byte plus the terminator word.
    int16_t SetAttributes(int32_t position, int16_t mode, int16_t kind, const uint16_t* words);
    // Refuses (-1) an array whose count is outside 0..32.
    int16_t SetAlignment(int32_t position, int16_t mode, int16_t kind, const int16_t* array);

    // Readers by entry index and pool kind (12 the kind-12 pools, other non-zero kinds
    // the kind-1 pools); null when the entry does not exist.
    const char* Text(int32_t entry, int16_t kind) const;
    const uint16_t* Attributes(int32_t entry, int16_t kind) const;
    const int16_t* Alignment(int32_t entry, int16_t kind) const;
    const char* Original(int32_t entry) const;
    std::shared_ptr<const std::string> ShareOriginal(int32_t entry) const { return original_.Share(entry); }
    int32_t TextLength(int32_t entry, int16_t kind) const;  // bytes without the NUL

    SentenceIndex& index() { return index_; }
    const SentenceIndex& index() const { return index_; }
    int16_t large() const { return large_; }
    bool created() const { return index_.created(); }

  private:
    TextPool& TextPoolOf(int16_t kind);
    TextPool& AttributePoolOf(int16_t kind);
    TextPool& AlignmentPoolOf(int16_t kind);
    const TextPool& TextPoolOf(int16_t kind) const;
    const TextPool& AttributePoolOf(int16_t kind) const;
    const TextPool& AlignmentPoolOf(int16_t kind) const;
    int32_t ResolveEntry(int32_t position, int16_t mode);

    int16_t large_ = 0;
    SentenceIndex index_;
    SharedTextList original_;
    TextPool text0_, attributes0_, alignment0_;
    TextPool text1_, attributes1_, alignment1_;
    TextPool text12_, attributes12_, alignment12_;
};

}  // namespace tq
