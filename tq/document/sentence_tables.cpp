/*
 * Keeps the original texts and nine text pools in step with the sentence index, so that one entry
 * number finds everything stored for a sentence. Methods that change something take a position and
 * a mode, which the index turns into an entry number, while the readers take the entry number
 * directly. Inserting and removing touch the index and all the lists. A setter replaces one string
 * in one list, so it is up to the caller to keep a text, its attribute words and its alignment
 * matching. Create has to succeed before entries can be inserted.
 */
#include "tq/document/sentence_tables.h"

#include <cstring>
#include <vector>

#include "tq/document/result_codes.h"

namespace tq {

// A null array counts as one word, the size of an empty array, so callers may leave it out. Two
// entries give 1 + 5 * 2 = 11 words. The count is checked because the answer decides how many
// words are then read from the array.
int32_t AlignmentArrayWords(const int16_t* array) {
    if (array == nullptr) return 1;
    int16_t count = array[0];
    if (count < 0 || count > kMaxAlignmentEntries) return -1;
    return 1 + 5 * count;
}

// Creates the index, then the pools, and stops at the first negative status. Destroy then clears
// what was already built, so a failed Create leaves no half-made set.
int16_t SentenceTables::Create(int16_t large) {
    large_ = large;
    int32_t step = large ? 100 : 10;
    int32_t block = large ? 32000 : 1024;
    int16_t status = index_.Create(100);
    struct PoolLayout {
        TextPool* pool;
        int16_t unit;
        int32_t block;
    };
    // The unit is the byte size of one element: 1 for text, 2 for attribute words and alignment
    // arrays. Lengths passed to the pools are therefore counts of elements, not of bytes.
    const PoolLayout pools[] = {
        {&text0_, 1, block},      {&attributes0_, 2, block},
        {&alignment0_, 2, 1024},  {&text1_, 1, block},  {&attributes1_, 2, block},
        {&alignment1_, 2, 1024},  {&text12_, 1, block}, {&attributes12_, 2, block},
        {&alignment12_, 2, 1024},
    };
    for (const PoolLayout& layout : pools) {
        if (status < 0) break;
        status = layout.pool->Create(layout.unit, step, layout.block);
    }
    if (status < 0) Destroy();
    return status;
}

void SentenceTables::Destroy() {
    index_.Destroy();
    original_.Clear();
    for (TextPool* pool : {&text0_, &attributes0_, &alignment0_, &text1_, &attributes1_,
                           &alignment1_, &text12_, &attributes12_, &alignment12_}) {
        pool->Destroy();
    }
}

// Every pool is reset even after one has failed, and the first error is kept. On an error the
// whole set is destroyed and created again with the stored `large_`, so the caller then gets the
// status of Create.
int16_t SentenceTables::Reset(int16_t full) {
    int16_t status = index_.Reset(full);
    original_.Clear();
    for (TextPool* pool : {&text0_, &attributes0_, &alignment0_, &text1_, &attributes1_,
                           &alignment1_, &text12_, &attributes12_, &alignment12_}) {
        int16_t s = pool->Reset(full);
        if (status >= 0) status = s;
    }
    if (status < 0) {
        Destroy();
        return Create(large_);
    }
    return status;
}

TextPool& SentenceTables::TextPoolOf(int16_t kind) {
    return kind == kKindOutput ? text12_ : kind != 0 ? text1_ : text0_;
}
TextPool& SentenceTables::AttributePoolOf(int16_t kind) {
    return kind == kKindOutput ? attributes12_ : kind != 0 ? attributes1_ : attributes0_;
}
TextPool& SentenceTables::AlignmentPoolOf(int16_t kind) {
    return kind == kKindOutput ? alignment12_ : kind != 0 ? alignment1_ : alignment0_;
}
const TextPool& SentenceTables::TextPoolOf(int16_t kind) const {
    // The cast lets both versions share one choice of pool. The non-const version changes nothing,
    // and the reference goes out as const again.
    return const_cast<SentenceTables*>(this)->TextPoolOf(kind);
}
const TextPool& SentenceTables::AttributePoolOf(int16_t kind) const {
    return const_cast<SentenceTables*>(this)->AttributePoolOf(kind);
}
const TextPool& SentenceTables::AlignmentPoolOf(int16_t kind) const {
    return const_cast<SentenceTables*>(this)->AlignmentPoolOf(kind);
}

int32_t SentenceTables::ResolveEntry(int32_t position, int16_t mode) {
    return index_.FindEntry(position, mode);
}

int16_t SentenceTables::InsertEntry(int32_t position, int16_t mode, uint16_t flags, int16_t hint,
                                    int32_t recordOffset, const char* original, const char* text0,
                                    const uint16_t* attributes0, const int16_t* alignment0,
                                    const char* text1, const uint16_t* attributes1,
                                    const int16_t* alignment1, const char* text12,
                                    const uint16_t* attributes12, const int16_t* alignment12) {
    if (!created()) return kErrBadArgument;
    const int16_t* alignments[] = {alignment0, alignment1, alignment12};
    // All three arrays are checked before anything is inserted, so a bad count leaves nothing to
    // undo.
    for (const int16_t* a : alignments) {
        if (AlignmentArrayWords(a) < 0) return kErrBadArgument;
    }
    int32_t after = ResolveEntry(position, mode);
    // A resolved number outside the list is pulled to its nearest end: -1 becomes 0 and the entry
    // goes first, a number past the count makes it last. With `after` at 2 the new entry is number
    // 3.
    if (after < 0) after = 0;
    if (after > index_.count()) after = index_.count();
    int16_t status = index_.Insert(after, flags, hint, recordOffset);
    if (status < 0) return status;
    int32_t entry = after + 1;

    static const int16_t kEmptyAlignment[1] = {0};
    const char* texts[] = {text0 ? text0 : "", text1 ? text1 : "", text12 ? text12 : ""};
    const uint16_t* words[] = {attributes0, attributes1, attributes12};
    const int16_t kinds[] = {kKindJapanese, kKindEnglish, kKindOutput};
    std::vector<TextPool*> done;
    // Does nothing once a step has failed, so the loop below needs no checks of its own and `done`
    // holds just the pools that must be undone.
    auto insert = [&](TextPool& pool, const void* data, int32_t length) {
        if (status < 0) return;
        status = pool.Insert(after, data, length);
        if (status >= 0) done.push_back(&pool);
    };
    std::vector<uint16_t> zeros;
    for (int side = 0; side < 3; ++side) {
        // The NUL is stored too and has its own attribute word: "abc" takes 4 bytes and 4 words.
        int32_t length = static_cast<int32_t>(std::strlen(texts[side])) + 1;
        insert(TextPoolOf(kinds[side]), texts[side], length);
        const uint16_t* w = words[side];
        if (w == nullptr) {
            zeros.assign(static_cast<size_t>(length), 0);
            w = zeros.data();
        }
        insert(AttributePoolOf(kinds[side]), w, length);
        const int16_t* a = alignments[side] ? alignments[side] : kEmptyAlignment;
        insert(AlignmentPoolOf(kinds[side]), a, AlignmentArrayWords(a));
    }
    const char* orig = original ? original : "";
    // The original text goes in last. If this step fails its list has not grown, so only the pools
    // and the index need undoing.
    if (status >= 0) status = original_.Insert(after, orig);
    if (status < 0) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) (*it)->Remove(entry);
        index_.Remove(entry);
    }
    return status;
}

int16_t SentenceTables::RemoveEntry(int32_t position, int16_t mode) {
    int32_t entry = ResolveEntry(position, mode);
    if (entry < 1 || entry > index_.count()) return kErrBadArgument;
    int16_t status = 0;
    original_.Remove(entry);
    for (TextPool* pool : {&alignment12_, &attributes12_, &text12_, &alignment1_,
                           &attributes1_, &text1_, &alignment0_, &attributes0_, &text0_}) {
        int16_t s = pool->Remove(entry);
        if (s < 0 && status >= 0) status = s;  // keep going: the entry must leave every pool
    }
    int16_t s = index_.Remove(entry);
    // An error from a pool takes precedence over the status of the index.
    return status < 0 ? status : s;
}

int16_t SentenceTables::SetOriginal(int32_t position, int16_t mode, const char* text) {
    if (text == nullptr) return kErrBadArgument;
    int32_t entry = ResolveEntry(position, mode);
    return original_.Replace(entry, text);
}

// Replaces the text alone. When its length changes, new attribute words have to follow, since
// there must be one per byte plus the terminator's.
int16_t SentenceTables::SetText(int32_t position, int16_t mode, int16_t kind, const char* text) {
    if (text == nullptr) return kErrBadArgument;
    int32_t entry = ResolveEntry(position, mode);
    return TextPoolOf(kind).Replace(entry, text, static_cast<int32_t>(std::strlen(text)) + 1);
}

int16_t SentenceTables::SetAttributes(int32_t position, int16_t mode, int16_t kind,
                                      const uint16_t* words) {
    if (words == nullptr) return kErrBadArgument;
    int32_t entry = ResolveEntry(position, mode);
    // The number of words comes from the stored text, so a new text has to be set before its
    // attribute words.
    const char* text = Text(entry, kind);
    if (text == nullptr) return kErrBadArgument;
    return AttributePoolOf(kind).Replace(entry, words, static_cast<int32_t>(std::strlen(text)) + 1);
}

int16_t SentenceTables::SetAlignment(int32_t position, int16_t mode, int16_t kind,
                                     const int16_t* array) {
    if (array == nullptr) return kErrBadArgument;
    int32_t words = AlignmentArrayWords(array);
    if (words < 0) return kErrBadArgument;
    int32_t entry = ResolveEntry(position, mode);
    return AlignmentPoolOf(kind).Replace(entry, array, words);
}

const char* SentenceTables::Text(int32_t entry, int16_t kind) const {
    return static_cast<const char*>(TextPoolOf(kind).Get(entry));
}
const uint16_t* SentenceTables::Attributes(int32_t entry, int16_t kind) const {
    return static_cast<const uint16_t*>(AttributePoolOf(kind).Get(entry));
}
const int16_t* SentenceTables::Alignment(int32_t entry, int16_t kind) const {
    return static_cast<const int16_t*>(AlignmentPoolOf(kind).Get(entry));
}
const char* SentenceTables::Original(int32_t entry) const {
    return original_.Get(entry);
}
int32_t SentenceTables::TextLength(int32_t entry, int16_t kind) const {
    int32_t length = TextPoolOf(kind).Length(entry);
    // The pool's length includes the NUL, so "abc" gives 4 - 1 = 3. A length of zero or below
    // answers 0, the same as an empty text.
    return length > 0 ? length - 1 : 0;
}

}  // namespace tq
