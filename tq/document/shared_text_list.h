// The original texts of the document's entries, numbered 1..count like the text pools.
// Every piece of a sentence that is broken gets the sentence's original text; neighbours
// with the same text share one copy, so that breaking a long sentence into many pieces
// keeps memory proportional to the document instead of to its square.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq {

class SharedTextList {
  public:
    void Clear() { texts_.clear(); }
    // After entry `after` (0: first). Negative on failure.
    int16_t Insert(int32_t after, const char* text);
    int16_t Remove(int32_t i);
    int16_t Replace(int32_t i, const char* text);
    // Valid until entry i changes; null outside 1..count.
    const char* Get(int32_t i) const;
    // Entry i's copy itself, kept alive by whoever holds it; none outside 1..count.
    std::shared_ptr<const std::string> Share(int32_t i) const;
    int32_t count() const { return static_cast<int32_t>(texts_.size()); }

  private:
    using Text = std::shared_ptr<const std::string>;
    // The text of entry i when it equals `text`, else none.
    Text SameAs(int32_t i, const char* text) const;
    Text Shared(const char* text, int32_t before, int32_t after) const;

    std::vector<Text> texts_;
};

}  // namespace tq
