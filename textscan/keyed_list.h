// Sorted keyed lists and the small name records the SGML reader and the HTML translation
// keep in them. A list is an unbalanced binary search tree (insertion order decides its
// shape) plus a vector of every key ever inserted, in insertion order. Entries are never
// unlinked one by one: they are marked deleted and revived by a later insert.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace textscan {

// Upper-cases ASCII letters in place; bytes of 0x80 and above (Shift-JIS) are kept.
char* UpperCaseAscii(char* text);

// Byte-wise comparison of two zero-terminated texts; with caseFold nonzero both are
// compared upper-cased (ASCII only). Negative, 0 or positive.
int CompareTagNames(const char* a, const char* b, int caseFold);

// Growth rule of the record arrays and the reader's stacks: capacity + capacity / 3, and
// the requested count added on top when that is still too small.
int32_t GrowRecordCapacity(int32_t capacity, int32_t requested);

// Insertion-order vector of pointers; it never frees what they point to.
class PtrVector {
public:
    PtrVector() = default;
    ~PtrVector() = default;
    PtrVector(const PtrVector&) = delete;
    PtrVector& operator=(const PtrVector&) = delete;

    // False when the storage cannot be grown; the vector is then unchanged.
    bool Append(void* pointer);
    // Removes [first, last); answers first.
    int32_t Erase(int32_t first, int32_t last);
    // Forgets every pointer but keeps the storage.
    void Empty() { count_ = 0; }

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    void* at(int32_t i) const { return items_[i]; }

private:
    bool GrowRecordArray(int32_t requested);

    std::unique_ptr<void*[]> items_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// Key kind B: a text owned by the key (mode 1), or borrowed from the location that holds
// another key's text (mode 2), with an integer carried along.
struct StringKey {
    enum : int32_t { kEmpty = 0, kOwns = 1, kBorrows = 2 };

    StringKey() = default;
    // A key owning a copy of text (empty when text is null or memory is short).
    explicit StringKey(const char* text, int32_t extra = 0);
    StringKey(StringKey&&) noexcept = default;
    StringKey& operator=(StringKey&&) noexcept = default;

    const char* Text() const;

    int32_t mode = kEmpty;
    std::unique_ptr<char[]> owned;
    const std::unique_ptr<char[]>* borrowed = nullptr;
    int32_t extra = 0;
};

// Compare operation per key kind: kind A (record pointer whose name is given by KeyName),
// kind B (StringKey) and kind C (plain text pointer).
template <class Key>
struct KeyTraits {
    static int Compare(const Key& stored, const Key& searched, int caseFold) {
        return CompareTagNames(KeyName(stored), KeyName(searched), caseFold);
    }
    static void MoveInto(Key& from, Key& node) { node = from; }
};

template <>
struct KeyTraits<StringKey> {
    static int Compare(const StringKey& stored, const StringKey& searched, int caseFold) {
        const char* a = stored.Text();
        const char* b = searched.Text();
        return CompareTagNames(a ? a : "", b ? b : "", caseFold);
    }
    // The node takes the text; a caller that owned it now borrows it from the node, so
    // the text is freed once, by the list.
    static void MoveInto(StringKey& from, StringKey& node) {
        node.mode = from.mode;
        node.extra = from.extra;
        node.borrowed = from.borrowed;
        node.owned = std::move(from.owned);
        if (from.mode == StringKey::kOwns) {
            from.mode = StringKey::kBorrows;
            from.borrowed = &node.owned;
        }
    }
};

template <>
struct KeyTraits<const char*> {
    static int Compare(const char* stored, const char* searched, int caseFold) {
        return CompareTagNames(stored, searched, caseFold);
    }
    static void MoveInto(const char*& from, const char*& node) { node = from; }
};

template <class Key, class Traits = KeyTraits<Key>>
class KeyedList {
public:
    struct Node {
        Node* left = nullptr;
        Node* right = nullptr;
        Key key{};
        bool deleted = false;
    };

    KeyedList() = default;
    ~KeyedList() { Clear(); }
    KeyedList(const KeyedList&) = delete;
    KeyedList& operator=(const KeyedList&) = delete;

    // Answers true with the node of an equal key; otherwise false and the link where a
    // node for the key belongs. Deleted entries are found like any other.
    bool Find(const Key& key, int caseFold, Node** node, Node*** link) {
        Node** at = &root_;
        while (*at) {
            int c = Traits::Compare((*at)->key, key, caseFold);
            if (c == 0) {
                if (node) *node = *at;
                if (link) *link = at;
                return true;
            }
            at = c < 0 ? &(*at)->right : &(*at)->left;
        }
        if (node) *node = nullptr;
        if (link) *link = at;
        return false;
    }

    Key* Insert(Key& key, bool resultWanted, int caseFold) {
        Node* found = nullptr;
        Node** link = nullptr;
        if (Find(key, caseFold, &found, &link)) {
            found->deleted = false;
            return resultWanted ? &found->key : nullptr;
        }
        auto node = std::unique_ptr<Node>(new (std::nothrow) Node);
        if (!node) return nullptr;
        try {
            nodes_.push_back(nullptr);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        Node* raw = node.get();
        nodes_.back() = std::move(node);
        Traits::MoveInto(key, raw->key);
        *link = raw;
        order_.Append(&raw->key);
        return &raw->key;
    }
    Key* InsertQuiet(Key& key, int caseFold) { return Insert(key, false, caseFold); }
    Key* InsertGet(Key& key, int caseFold) { return Insert(key, true, caseFold); }
    Key* InsertQuiet(Key&& key, int caseFold) { return Insert(key, false, caseFold); }
    Key* InsertGet(Key&& key, int caseFold) { return Insert(key, true, caseFold); }

    Key* InsertOrReplace(Key& key, Key* oldKey, int caseFold) {
        Node* found = nullptr;
        if (Find(key, caseFold, &found, nullptr)) {
            if (oldKey) *oldKey = std::move(found->key);
            Traits::MoveInto(key, found->key);
            found->deleted = false;
            return &found->key;
        }
        return Insert(key, true, caseFold);
    }
    Key* InsertOrReplace(Key&& key, Key* oldKey, int caseFold) {
        return InsertOrReplace(key, oldKey, caseFold);
    }

    // -1 absent, 1 already marked deleted, 0 marked now.
    int MarkDeleted(const Key& key, int caseFold) {
        Node* found = nullptr;
        if (!Find(key, caseFold, &found, nullptr)) return -1;
        if (found->deleted) return 1;
        found->deleted = true;
        return 0;
    }

    int Reserved(void*, void*) { return 0; }

    // Frees every node (and the texts kind B nodes own); the order vector keeps its storage.
    void Clear() {
        root_ = nullptr;
        nodes_.clear();
        order_.Empty();
    }

    // The entry of an equal key that is not marked deleted, or null.
    Key* FindLive(const Key& key, int caseFold) {
        Node* found = nullptr;
        if (!Find(key, caseFold, &found, nullptr) || found->deleted) return nullptr;
        return &found->key;
    }

    Node* root() const { return root_; }
    int32_t OrderCount() const { return order_.count(); }
    Key* OrderAt(int32_t i) const { return static_cast<Key*>(order_.at(i)); }

private:
    Node* root_ = nullptr;
    // Node storage apart from the tree links, so that neither destruction nor any walk
    // recurses as deep as a degenerate tree is tall.
    std::vector<std::unique_ptr<Node>> nodes_;
    PtrVector order_;
};

// Tag-name record: upper-cased copy of a name, a mark byte for its user, and a flag
// telling whether the name buffer belongs to someone else.
class TagName {
public:
    explicit TagName(const char* text);
    TagName(const TagName&) = delete;
    TagName& operator=(const TagName&) = delete;

    int32_t flag = 0;
    char* name = nullptr;
    uint8_t mark = 0;
    uint8_t borrowed = 0;

private:
    std::unique_ptr<char[]> storage_;
};

inline const char* KeyName(const TagName* record) { return record->name; }

// Upper-cased name with an optional value text (kept as written).
class NameValueRecord {
public:
    NameValueRecord() = default;
    NameValueRecord(const char* name, const char* value);
    // Takes the texts; the source is left borrowed with null texts.
    NameValueRecord(NameValueRecord&& other) noexcept;
    NameValueRecord& operator=(NameValueRecord&& other) noexcept;

    int32_t flag = 0;
    char* name = nullptr;
    char* value = nullptr;
    int32_t borrowed = 0;

private:
    std::unique_ptr<char[]> nameStorage_;
    std::unique_ptr<char[]> valueStorage_;
};

// Takes the first token of a tag-list line (split in place at blank, tab, CR, LF, '<',
// '/' and '>'), upper-cased, into out; -1 when the line holds no token.
int ParseTagListLine(char* line, NameValueRecord* out);

// Closes the held stream when one is open and clears the holder.
void CloseFileHandle(std::FILE*& file);

}  // namespace textscan
