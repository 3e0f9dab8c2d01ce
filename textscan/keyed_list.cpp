/*
 * Holds the text handling and storage growth beneath the templated KeyedList: names are copied and
 * upper-cased into records, CompareTagNames orders them in the tree, and PtrVector keeps the
 * insertion order. Storage is requested with nothrow new, so a shortage appears as a null text or
 * a false answer, not as an exception. Records pair a raw pointer for readers with a private owner
 * of the same buffer, and the two must change together.
 */
#include "textscan/keyed_list.h"

#include <cstring>

namespace textscan {

namespace {

std::unique_ptr<char[]> CopyOf(const char* text) {
    size_t n = std::strlen(text);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n + 1]);
    if (copy) std::memcpy(copy.get(), text, n + 1);
    return copy;
}

}  // namespace

char* UpperCaseAscii(char* text) {
    for (char* p = text; *p; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
    return text;
}

// Bytes are compared as unsigned, so those from 0x80 up sort after ASCII. Folding changes the
// order as well as equality: "a" against "B" gives 31 without it and -1 with it, so one tree must
// be searched and filled with the same caseFold.
int CompareTagNames(const char* a, const char* b, int caseFold) {
    if (a == b) return 0;  // interned names: the same name is the same pointer
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        unsigned cx = *x;
        unsigned cy = *y;
        if (caseFold) {
            if (cx >= 'a' && cx <= 'z') cx -= 'a' - 'A';
            if (cy >= 'a' && cy <= 'z') cy -= 'a' - 'A';
        }
        if (cx != cy) return static_cast<int>(cx) - static_cast<int>(cy);
        if (cx == 0) return 0;
    }
}

// Asking for one more each time, from 0, gives capacities 1, 3, 4, 5, 6, 8: at 1 the third adds
// nothing and 2 is still too many, so 1 + 2 = 3.
int32_t GrowRecordCapacity(int32_t capacity, int32_t requested) {
    int32_t grown = capacity + capacity / 3;
    if (requested > grown) grown += requested;
    return grown;
}

bool PtrVector::GrowRecordArray(int32_t requested) {
    int32_t capacity = GrowRecordCapacity(capacity_, requested);
    std::unique_ptr<void*[]> items(new (std::nothrow) void*[capacity]);
    if (!items) return false;
    for (int32_t i = 0; i < count_; ++i) items[i] = items_[i];
    items_ = std::move(items);
    capacity_ = capacity;
    return true;
}

bool PtrVector::Append(void* pointer) {
    if (capacity_ < count_ + 1 && !GrowRecordArray(count_ + 1)) return false;
    items_[count_++] = pointer;
    return true;
}

// Bounds are clamped first. With five entries, erasing [1, 3) moves slots 3 and 4 to 1 and 2 and
// leaves a count of 3; the pointees are not freed.
int32_t PtrVector::Erase(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last > count_) last = count_;
    if (last <= first) return first;
    for (int32_t i = last; i < count_; ++i) items_[first + i - last] = items_[i];
    count_ -= last - first;
    return first;
}

StringKey::StringKey(const char* text, int32_t extraValue) : extra(extraValue) {
    if (!text) return;
    owned = CopyOf(text);
    if (owned) mode = kOwns;
}

// A borrowing key looks through the address of the owner's unique_ptr, so that holder must stay
// alive and in place.
const char* StringKey::Text() const {
    switch (mode) {
        case kOwns:
            return owned.get();
        case kBorrows:
            return borrowed ? borrowed->get() : nullptr;
        default:
            return nullptr;
    }
}

TagName::TagName(const char* text) {
    storage_ = CopyOf(text ? text : "");
    if (storage_) name = UpperCaseAscii(storage_.get());
}

// A null name leaves the whole record empty, even when a value is given.
NameValueRecord::NameValueRecord(const char* nameText, const char* valueText) {
    if (!nameText) return;
    nameStorage_ = CopyOf(nameText);
    if (nameStorage_) name = UpperCaseAscii(nameStorage_.get());
    if (valueText) {
        valueStorage_ = CopyOf(valueText);
        value = valueStorage_.get();
    }
}

NameValueRecord::NameValueRecord(NameValueRecord&& other) noexcept {
    *this = std::move(other);
}

NameValueRecord& NameValueRecord::operator=(NameValueRecord&& other) noexcept {
    if (this == &other) return *this;
    flag = other.flag;
    name = other.name;
    value = other.value;
    borrowed = other.borrowed;
    // Moving a unique_ptr keeps the buffer's address, so the raw pointers copied above stay valid.
    nameStorage_ = std::move(other.nameStorage_);
    valueStorage_ = std::move(other.valueStorage_);
    other.name = nullptr;
    other.value = nullptr;
    other.borrowed = 1;
    return *this;
}

int ParseTagListLine(char* line, NameValueRecord* out) {
    // strchr also matches the terminating zero, so both loops test for the end of the line before
    // asking it. "</font> x" yields "FONT".
    static const char kDelimiters[] = " \t\r\n</>";
    char* p = line;
    while (*p && std::strchr(kDelimiters, *p)) ++p;
    if (!*p) return -1;
    char* end = p;
    while (*end && !std::strchr(kDelimiters, *end)) ++end;
    *end = '\0';
    NameValueRecord record(p, nullptr);
    if (out) *out = std::move(record);
    return 0;
}

void CloseFileHandle(std::FILE*& file) {
    if (file) std::fclose(file);
    file = nullptr;
}

}  // namespace textscan
