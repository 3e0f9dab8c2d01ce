/*
 * Stores a reference dictionary as an index, kept by the RecordDb base, and a data file of
 * scrambled records behind a fixed header. A look-up places the index on a key, reads the key with
 * its count byte, then fetches and unscrambles the record that the index entry points to and
 * splits it into a RefDicResult. Writing goes the other way: the record is appended to the data
 * file first, then one index entry is added for each headword. The EJ and JE classes supply the
 * key order through Compare, and searching, inserting and walking over equal keys must all use
 * that same order.
 */
#include "tq/dictionary/ref_dictionary.h"

#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq {

namespace {

constexpr size_t kRefHeader = 256;
// Bounds the length taken from the index before memory is set aside for it.
constexpr uint32_t kMaxRecord = 1 << 20;

// Kinds 10 and 15 build the headwords of a result, the others become its lines. 0 is not a kind,
// as it ends the record.
bool IsRefKind(int kind) {
    switch (kind) {
        case 10: case 15: case 20: case 30: case 40: case 50: case 55: case 60: case 65: case 70: case 80: case 90:
            return true;
        default: return false;
    }
}

bool IsAlnum(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned Upper(unsigned c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

// ---- the Japanese key order ----

enum class CharClass { End, Ignorable, LetterDigit, Kana, Kanji, Other };

struct KeyChar {
    CharClass cls = CharClass::End;
    unsigned code = 0;  // letters and digits upper-cased, kana as their folded index
};

// Kana indexes: 1 ぁ ... 83 ん (the hiragana order); 84 ヴ.
constexpr int kVu = 84;

// Gives the rank of a kana without regard to size or voicing, and in secondary the difference
// within that rank. か (11) and が (12) both rank 5, with secondary 0 and 1.
int Primary(int kana, int& secondary) {
    secondary = 0;
    if (kana >= 1 && kana <= 10) {
        // Odd indexes are the small vowels, so ぁ (1) and あ (2) share rank 0 and the small one
        // comes second.
        secondary = (kana % 2 == 1) ? 1 : 0;
        return (kana - 1) / 2;
    }
    if (kana >= 11 && kana <= 34) {
        // か-こ, さ-そ, た ち: plain and voiced in pairs.
        secondary = (kana - 11) % 2;
        return 5 + (kana - 11) / 2;
    }
    if (kana >= 35 && kana <= 37) {
        // っ, つ and づ form a group of three, which breaks the pairing of the kana before and after
        // them; plain つ comes first, then っ, then づ.
        secondary = kana == 35 ? 1 : kana == 36 ? 0 : 2;
        return 17;
    }
    if (kana >= 38 && kana <= 41) {
        secondary = (kana - 38) % 2;
        return 18 + (kana - 38) / 2;
    }
    if (kana >= 42 && kana <= 46) return 20 + (kana - 42);
    if (kana >= 47 && kana <= 61) {
        secondary = (kana - 47) % 3;
        return 25 + (kana - 47) / 3;
    }
    if (kana >= 62 && kana <= 66) return 30 + (kana - 62);
    if (kana >= 67 && kana <= 72) {
        secondary = (kana % 2 == 1) ? 1 : 0;
        // や, ゆ and よ get 35, 37 and 39. The gaps do no harm, because only the order of the ranks
        // counts.
        return 35 + 2 * ((kana - 67) / 2);
    }
    if (kana >= 73 && kana <= 77) return 40 + (kana - 73);
    if (kana == 78 || kana == 79) {
        secondary = kana == 78 ? 1 : 0;
        return 45;
    }
    switch (kana) {
        case 80: return 46;
        case 81: return 48;
        case 82: return 49;
        case 83: return 50;
        default: return 51;
    }
}

// The small vowel that ー after a kana stands for.
int LongVowel(int kana) {
    static const char* const rows[5] = {
        "あかがさざただなはばぱまゃやらゎわん", "いきぎしじちぢにひびぴみりゐ", "うくぐすずっつづぬふぶぷむゅゆる",
        "えけげせぜてでねへべぺめれゑ", "おこごそぞとどのほぼぽもょよろを"};
    // Built once from the rows. Each text is walked as two-byte characters, and subtracting 0x829E
    // gives the same indexes that Classify uses, so か (0x82A9) becomes 11.
    static const std::vector<std::vector<int>> members = [] {
        std::vector<std::vector<int>> m(5);
        for (int v = 0; v < 5; ++v) {
            const std::string sjis = SjisText(rows[v]).str();
            m[static_cast<size_t>(v)].push_back(2 * v + 1);  // the small vowel itself
            for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
                const unsigned code = (static_cast<unsigned char>(sjis[i]) << 8) | static_cast<unsigned char>(sjis[i + 1]);
                m[static_cast<size_t>(v)].push_back(static_cast<int>(code - 0x829E));
            }
        }
        return m;
    }();
    // か is in row 0 and gives 1, the small ぁ; き is in row 1 and gives 3, the small ぃ.
    for (int v = 0; v < 5; ++v)
        for (int k : members[static_cast<size_t>(v)])
            if (k == kana) return 2 * v + 1;
    return 0;
}

// The kana that a following ゛ or ゜ makes of a plain one, 0 when it takes none.
int Voiced(int kana) {
    if (kana == 6) return 54;  // ヴ reads as ぶ
    // Up to ち (33) the plain kana are the odd indexes, each followed by its voiced form. From つ
    // (36) on the parity changes, hence the separate cases.
    if (kana >= 11 && kana <= 33 && kana % 2 == 1) return kana + 1;
    if (kana == 36) return 37;
    if (kana == 38 || kana == 40) return kana + 1;
    // The は row runs in threes of plain, voiced and semi-voiced: は 47, ば 48, ぱ 49.
    if (kana >= 47 && kana <= 61 && (kana - 47) % 3 == 0) return kana + 1;
    return 0;
}

int SemiVoiced(int kana) {
    return (kana >= 47 && kana <= 61 && (kana - 47) % 3 == 0) ? kana + 2 : 0;
}

// Reads a Shift-JIS key as a sequence of ordered characters, so that different spellings of one
// sound compare alike. It stops at the NUL, so the count byte behind a stored key takes no part in
// the order.
class JapaneseKeyReader {
  public:
    JapaneseKeyReader(const uint8_t* text, size_t length) : p_(text), end_(text + length) {}

    // The next character that takes part in the order.
    KeyChar Next() {
        for (;;) {
            unsigned c = 0;
            if (!Raw(c)) return {};
            KeyChar k = Classify(c);
            if (k.cls == CharClass::Ignorable) {
                // ー counts as a vowel only after a kana. かー reads as か, ぁ, so it has the ranks of
                // かあ and follows it only by the secondary difference. The vowel becomes the
                // previous kana in turn, so a second ー repeats it.
                if (k.code == 0x815B && previousKana_) {
                    const int vowel = LongVowel(previousKana_);
                    if (vowel) return Kana(vowel);
                }
                // Skipped characters leave previousKana_ alone, so a ー behind a skipped sign still
                // lengthens the kana before it.
                continue;
            }
            if (k.cls != CharClass::Kana) previousKana_ = 0;
            return k;
        }
    }

  private:
    bool Raw(unsigned& c) {
        if (p_ >= end_ || *p_ == 0) return false;
        const unsigned b = *p_++;
        // A lead byte is joined only with a valid trail byte inside the text; otherwise it is
        // taken alone, and the reader never steps over the end.
        if (IsSjisLeadByte(static_cast<unsigned char>(b)) && p_ < end_ && IsSjisTrailByte(*p_)) {
            c = (b << 8) | *p_++;
        } else if (IsHalfWidthKana(static_cast<unsigned char>(b))) {
            // Half-width kana are widened here, so the rest of the class deals with the full-width
            // codes.
            c = WidenChar(static_cast<unsigned char>(b));
        } else {
            c = b;
        }
        return true;
    }

    // Reads ahead and puts the position back. A caller that uses the character must call Raw again
    // to consume it.
    bool PeekRaw(unsigned& c) {
        const uint8_t* save = p_;
        const bool ok = Raw(c);
        p_ = save;
        return ok;
    }

    KeyChar Kana(int index) {
        previousKana_ = index;
        return {CharClass::Kana, static_cast<unsigned>(index)};
    }

    KeyChar Classify(unsigned c) {
        if (c <= 0x7F) {
            if (IsAlnum(c)) return {CharClass::LetterDigit, Upper(c)};
            return {CharClass::Ignorable, c};
        }
        // In Shift-JIS the kanji begin at 0x889F. They are compared by code alone.
        if (c >= 0x889F && c <= 0xFFFF) return {CharClass::Kanji, c};
        if (c == 0x815B) return {CharClass::Ignorable, c};
        int kana = 0;
        if (c >= 0x829F && c <= 0x82F1) kana = static_cast<int>(c - 0x829E);
        // Katakana fold onto the hiragana indexes. Shift-JIS leaves out 0x837F, so the offset
        // changes there: ミ (0x837E) gives 63 and ム (0x8380) gives 64.
        if (c >= 0x8340 && c <= 0x8396) kana = static_cast<int>(c <= 0x837E ? c - 0x833F : c - 0x8340);
        // Both small signs are read as か.
        if (kana == 85 || kana == 86) kana = 11;  // ヵ ヶ
        // ヴ and a small vowel make a single kana of the ば row, so ヴァ is read as ば and the vowel is
        // consumed. Without such a vowel ヴ is read as ぶ.
        if (kana == kVu) {
            unsigned next = 0;
            if (PeekRaw(next)) {
                int target = 0;
                if (next == 0x8340 || next == 0x829F) target = 48;  // ァ ぁ: ば
                if (next == 0x8342 || next == 0x82A1) target = 51;  // ィ ぃ: び
                if (next == 0x8344 || next == 0x82A3) target = 54;  // ゥ ぅ: ぶ
                if (next == 0x8346 || next == 0x82A5) target = 57;  // ェ ぇ: べ
                if (next == 0x82A7) target = 60;                   // ぉ: ぼ
                if (target) {
                    unsigned used = 0;
                    Raw(used);
                    return Kana(target);
                }
            }
            return Kana(54);
        }
        if (kana > 0) {
            unsigned next = 0;
            if (PeekRaw(next)) {
                // 0x814A is ゛ and 0x814B is ゜. A mark that fits is consumed with its kana, so か
                // and ゛ become が (12); one that does not fit stays and is read as the next
                // character.
                const int voiced = next == 0x814A ? Voiced(kana) : next == 0x814B ? SemiVoiced(kana) : 0;
                if (voiced) {
                    unsigned used = 0;
                    Raw(used);
                    return Kana(voiced);
                }
            }
            return Kana(kana);
        }
        // Full-width letters and digits fold to one byte and then rank as their ASCII forms. What
        // remains, such as punctuation, has no weight in the order.
        const uint16_t folded = FoldWideChar16(static_cast<uint16_t>(c));
        if (folded <= 0xFF) {
            if (IsHalfWidthKana(static_cast<unsigned char>(folded))) return {CharClass::Ignorable, c};
            if (IsAlnum(folded)) return {CharClass::LetterDigit, Upper(folded)};
            return {CharClass::Ignorable, c};
        }
        return {CharClass::Ignorable, c};
    }

    const uint8_t* p_;
    const uint8_t* end_;
    // The kana last handed out, or 0 after a letter, digit or kanji, where a ー has nothing to
    // lengthen.
    int previousKana_ = 0;
};

// The EJ texts: letters and digits only, up to the marker byte 1.
class EnglishKeyReader {
  public:
    EnglishKeyReader(const uint8_t* text, size_t length) : p_(text), end_(text + length) {}
    // The next letter or digit upper-cased, or 0 at the end.
    unsigned Next() {
        while (p_ < end_ && *p_ != 0 && *p_ != 1) {
            const unsigned c = *p_++;
            // Double-byte characters are skipped as pairs, as a trail byte can have the value of
            // an ASCII letter. A NUL is not taken as the second byte, so the end is still seen.
            if (IsSjisLeadByte(static_cast<unsigned char>(c)) && p_ < end_ && *p_) {
                ++p_;
                continue;
            }
            if (IsAlnum(c)) return Upper(c);
        }
        return 0;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

void PutBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint32_t GetBig32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The text of a key and the count byte behind its NUL.
void SplitKey(const std::vector<uint8_t>& key, size_t length, std::string& text, int& count) {
    // The key bytes "run", 0, 2 give the text "run" and count 2. A key that ends at its NUL, or
    // has none, gives count 0.
    const size_t n = strnlen(reinterpret_cast<const char*>(key.data()), length);
    text.assign(reinterpret_cast<const char*>(key.data()), n);
    count = n + 1 < length ? key[n + 1] : 0;
}

}  // namespace

// Case and all signs are ignored, so "U.S." equals "us". When one key runs out first, it is the
// smaller.
int CompareKeyEJ(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    EnglishKeyReader left(a, an), right(b, bn);
    for (;;) {
        const unsigned x = left.Next(), y = right.Next();
        if (x != y) {
            if (!x) return -1;
            if (!y) return 1;
            return static_cast<int>(x) - static_cast<int>(y);
        }
        if (!x) return 0;
    }
}

// Letters and digits come before kana, and kana before kanji.
int CompareKeyJE(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    JapaneseKeyReader left(a, an), right(b, bn);
    int secondary = 0;
    for (;;) {
        const KeyChar x = left.Next(), y = right.Next();
        if (x.cls == CharClass::End) return y.cls == CharClass::End ? secondary : -1;
        if (y.cls == CharClass::End) return 1;
        if (x.cls == CharClass::LetterDigit && y.cls == CharClass::LetterDigit) {
            if (x.code != y.code) return static_cast<int>(x.code) - static_cast<int>(y.code);
            continue;
        }
        if (x.cls == CharClass::Kana) {
            if (y.cls == CharClass::LetterDigit) return 1;
            if (y.cls == CharClass::Kanji) return -1;
            if (y.cls == CharClass::Kana) {
                int sx = 0, sy = 0;
                const int px = Primary(static_cast<int>(x.code), sx), py = Primary(static_cast<int>(y.code), sy);
                if (px != py) return px - py;
                // Only the first secondary difference is kept, and it counts only when the keys
                // are equal to the end. がか therefore comes before かき: か and が tie on rank 5, then
                // か (5) is below き (6).
                if (!secondary && sx != sy) secondary = sx - sy;
                continue;
            }
        }
        if (y.cls == CharClass::Kana) return x.cls == CharClass::Kanji ? 1 : -1;
        // Here stand two kanji, or a kanji and a letter or digit. The code alone decides, since
        // letter codes lie below those of kanji.
        if (x.code != y.code) return x.code < y.code ? -1 : 1;
    }
}

// Each byte is combined with the stored form of the byte before it, so the bytes must be handled
// from the front and as one whole record.
void RefScramble(std::vector<uint8_t>& bytes) {
    uint8_t previous = kRefScrambleStart;
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(b ^ previous);
        previous = b;
    }
}

void RefUnscramble(std::vector<uint8_t>& bytes) {
    uint8_t previous = kRefScrambleStart;
    for (uint8_t& b : bytes) {
        // The stored value must be saved before b is overwritten, because it, and not the plain
        // byte, is the key for the next one.
        const uint8_t stored = b;
        b = static_cast<uint8_t>(b ^ previous);
        previous = stored;
    }
}

// ---- RefDicResult ----

int RefDicResult::AddItem(int kind, const std::string& text) {
    // A note belongs to the headword added last, so a kind 15 item without a kind 10 before it is
    // refused. A second note replaces the first.
    if (kind == 15) {
        if (headwords_.empty()) return kErrInvalidArgument;
        headwords_.back().note = text;
        headwords_.back().hasNote = true;
        joinedBuilt_ = false;
        return 0;
    }
    if (kind == 10) {
        headwords_.push_back({text, {}, false});
        joinedBuilt_ = false;
        return 0;
    }
    // The joined text holds only headwords and notes, so it stays valid when a line is added.
    lines_.push_back({kind, text});
    return 0;
}

// Needs an exact match and takes the first of equal texts; without a match the first headword is
// selected.
void RefDicResult::SelectHeadword(const std::string& text) {
    selected_ = 0;
    for (size_t i = 0; i < headwords_.size(); ++i) {
        if (headwords_[i].text == text) {
            selected_ = static_cast<int>(i);
            break;
        }
    }
    joinedBuilt_ = false;
}

// The selected headword goes first, the others follow in their order. With A, B (note n) and C and
// B selected, the text is B《n》/A/C. The reference is to a member that is rebuilt after a headword
// change or a new selection.
const std::string& RefDicResult::GetJoinedText() {
    if (joinedBuilt_) return joined_;
    static const std::string open = SjisText("《").str(), close = SjisText("》").str();
    auto shown = [&](const Headword& h) { return h.hasNote ? h.text + open + h.note + close : h.text; };
    joined_.clear();
    if (!headwords_.empty()) {
        joined_ = shown(headwords_[static_cast<size_t>(selected_)]);
        for (size_t i = 0; i < headwords_.size(); ++i) {
            if (static_cast<int>(i) == selected_) continue;
            joined_ += "/" + shown(headwords_[i]);
        }
    }
    joinedBuilt_ = true;
    return joined_;
}

// ---- CRefDictionary ----

CRefDictionary::CRefDictionary(std::string indexExtension, std::string dataExtension, size_t keyBuffer,
                               size_t recordBuffer)
    : indexExtension_(std::move(indexExtension)), dataExtension_(std::move(dataExtension)) {
    // ReadKey uses this capacity as its first buffer size, so a fitting value saves it the second
    // try.
    key_.reserve(keyBuffer);
    record_.reserve(recordBuffer);
}

CRefDictionary::~CRefDictionary() {
    // The header is not written back here; Close does that.
    if (data_) std::fclose(data_);
    data_ = nullptr;
}

int CRefDictionary::WriteHeader() {
    uint8_t h[kRefHeader] = {};
    std::memcpy(h, "ULREFDIC", 8);
    h[12] = versionMajor_;
    h[13] = versionMinor_;
    PutBig32(h + 16, number1_);
    PutBig32(h + 24, number2_);
    PutBig32(h + 28, number3_);
    // At most 63 bytes are copied into the zeroed header, so the name always has a NUL within the
    // 64 bytes that ReadHeader looks at.
    std::memcpy(h + 32, name_.data(), std::min<size_t>(name_.size(), 63));
    if (!data_ || std::fseek(data_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, kRefHeader, data_) != kRefHeader ||
        std::fflush(data_) != 0)
        return kErrWrite;
    return 0;
}

int CRefDictionary::ReadHeader() {
    uint8_t h[kRefHeader] = {};
    if (!data_ || std::fseek(data_, 0, SEEK_SET) != 0 || std::fread(h, 1, kRefHeader, data_) != kRefHeader)
        return kErrRead;
    if (std::memcmp(h, "ULREFDIC", 8) != 0) return kErrBadFormat;
    versionMajor_ = h[12];
    versionMinor_ = h[13];
    number1_ = GetBig32(h + 16);
    number2_ = GetBig32(h + 24);
    number3_ = GetBig32(h + 28);
    name_.assign(reinterpret_cast<const char*>(h + 32), strnlen(reinterpret_cast<const char*>(h + 32), 64));
    return 0;
}

int CRefDictionary::Open(const std::string& basePath, int mode) {
    if (mode < 0 || mode > 2) return status_ = 0;
    mode_ = mode;
    // Mode 0 creates or empties the files, 1 opens them for reading and writing, 2 for reading
    // only. The index is opened before the data file.
    static const char* const indexModes[] = {"w+", "r+", "r"};
    static const char* const dataModes[] = {"w+b", "r+b", "rb"};
    if (const int r = RecordDb::Open(basePath + indexExtension_, indexModes[mode])) return status_ = r;
    data_ = std::fopen((basePath + dataExtension_).c_str(), dataModes[mode]);
    if (!data_) return status_ = kErrOpen;
    return status_ = (mode == 0 ? WriteHeader() : ReadHeader());
}

int CRefDictionary::Close() {
    int r = 0;
    // Header fields changed while the dictionary was open reach the file here, except in read-only
    // mode. An error does not stop the closing of either file, and a header error is reported
    // ahead of one from the index.
    if (data_ && mode_ != 2) r = WriteHeader();
    if (data_) std::fclose(data_);
    data_ = nullptr;
    const int closed = RecordDb::Close();
    return status_ = (r ? r : closed);
}

// Returns the number of records for the word, 0 when it is not there, or a negative error. The
// search key has no count byte; the key orders stop at the NUL, so it still matches stored keys
// that have one.
int CRefDictionary::FindHeadword(const std::string& word) {
    std::vector<uint8_t> key(word.begin(), word.end());
    key.push_back(0);
    const int r = Find(key.data(), static_cast<uint32_t>(key.size()));
    if (r < 0) return status_ = r;
    if (r == 0) {
        // Stand on the next greater key, which the window offers instead.
        const int moved = Next();
        return status_ = moved < 0 ? moved : 0;
    }
    if (const int k = ReadKey()) return status_ = k;
    std::string text;
    int count = 0;
    SplitKey(key_, key_.size(), text, count);
    // A stored key without a count, or with 0, still stands for one record.
    return status_ = std::max(count, 1);
}

int CRefDictionary::First() {
    const int r = RecordDb::First();
    // The base returns 1 for a record and 0 for none; here success is 0 and an empty index is an
    // error.
    return status_ = (r == 1 ? 0 : r == 0 ? kRefErrShort : r);
}

int CRefDictionary::Last() {
    const int r = RecordDb::Last();
    return status_ = (r == 1 ? 0 : r == 0 ? kRefErrShort : r);
}

int CRefDictionary::ReadKey() {
    uint32_t size = static_cast<uint32_t>(std::max<size_t>(key_.capacity(), 16));
    key_.resize(size);
    int r = GetKey(size, key_.data());
    if (r == kErrTooSmall) {
        // GetKey changes size to what it needs, so the second try has room.
        key_.resize(size);
        r = GetKey(size, key_.data());
    }
    if (r != 1) return status_ = kErrBadFormat;
    // Cut to the real length, because SplitKey takes the size of key_ to tell whether a count byte
    // is there.
    key_.resize(size);
    return status_ = 0;
}

// Leaves the plain record in record_. The index gives its length and position, so the current
// index entry must be the wanted one.
int CRefDictionary::ReadRecordText() {
    uint32_t length = 0;
    int32_t offset = 0;
    if (GetCurrent(length, offset) != 1 || offset < 0) return status_ = kErrNotFound;
    if (length > kMaxRecord) return status_ = kRefErrShort;
    record_.resize(length);
    if (!data_ || std::fseek(data_, offset, SEEK_SET) != 0 || std::fread(record_.data(), 1, length, data_) != length)
        return status_ = kRefErrShort;
    RefUnscramble(record_);
    return status_ = 0;
}

std::unique_ptr<RefDicResult> CRefDictionary::ReadEntry() {
    if (ReadKey() != 0) return nullptr;
    if (ReadRecordText() != 0) return nullptr;
    auto result = std::make_unique<RefDicResult>();
    // The first two bytes hold the record length and are skipped. Then come items of a kind byte,
    // a text and a NUL, until a kind of 0.
    size_t at = 2;
    while (at < record_.size()) {
        const int kind = record_[at++];
        if (kind == 0) break;
        const size_t end = at + strnlen(reinterpret_cast<const char*>(record_.data() + at), record_.size() - at);
        // An end at the record size means that the NUL is missing, so the text was cut off and the
        // record is rejected.
        if (!IsRefKind(kind) || end >= record_.size()) {
            status_ = kDbErrNotDatabase;
            return nullptr;
        }
        if (result->AddItem(kind, std::string(reinterpret_cast<const char*>(record_.data() + at), end - at)) != 0) {
            status_ = kDbErrNotDatabase;
            return nullptr;
        }
        at = end + 1;
    }
    std::string text;
    int count = 0;
    SplitKey(key_, key_.size(), text, count);
    // All headwords of an entry share one record, so the key shows which of them was looked up;
    // that one is to lead the joined text.
    result->SelectHeadword(KeyToDisplay(text));
    status_ = 0;
    return result;
}

std::unique_ptr<RefDicResult> CRefDictionary::FindEntry(const std::string& word) {
    // A null result with status 0 means the word was not found; the index then stands behind the
    // place where it would be.
    if (FindHeadword(word) <= 0) return nullptr;
    return ReadEntry();
}

int CRefDictionary::BuildRecord(const RefDicResult& result, uint32_t& length) {
    std::vector<uint8_t> r = {0, 0};
    auto add = [&](int kind, const std::string& text) {
        r.push_back(static_cast<uint8_t>(kind));
        r.insert(r.end(), text.begin(), text.end());
        r.push_back(0);
    };
    for (int i = 0; i < result.GetHeadwordCount(); ++i) {
        const auto& h = result.HeadwordAt(i);
        add(10, h.text);
        if (h.hasNote) add(15, h.note);
    }
    for (const auto& line : result.Translations()) add(line.kind, line.text);
    r.push_back(0);
    // The length field has two bytes and counts itself. Headword "ab" and one line "x" take 2 + 4
    // + 3 + 1 = 10 bytes, stored as 0, 10.
    if (r.size() > 0xFFFF) return status_ = kErrTooSmall;
    r[0] = static_cast<uint8_t>(r.size() >> 8);
    r[1] = static_cast<uint8_t>(r.size());
    record_ = std::move(r);
    length = static_cast<uint32_t>(record_.size());
    return status_ = 0;
}

int CRefDictionary::WriteEntry(const RefDicResult& result) {
    uint32_t length = 0;
    if (const int r = BuildRecord(result, length)) return r;
    // A copy is scrambled, so record_ keeps the plain form.
    std::vector<uint8_t> stored = record_;
    RefScramble(stored);
    // The data goes to the end of the file before any index entry is made, so an entry never
    // points at a record that failed to be written.
    if (!data_ || std::fseek(data_, 0, SEEK_END) != 0) return status_ = kErrWrite;
    const long offset = std::ftell(data_);
    if (offset < static_cast<long>(kRefHeader) || std::fwrite(stored.data(), 1, stored.size(), data_) != stored.size() ||
        std::fflush(data_) != 0)
        return status_ = kErrWrite;
    for (int i = 0; i < result.GetHeadwordCount(); ++i) {
        std::string key = MakeKey(result.HeadwordAt(i).text);
        std::vector<uint8_t> bytes(key.begin(), key.end());
        bytes.push_back(0);
        int count = 1;
        int r = Find(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (r < 0) return status_ = r;
        if (r == 1) {
            // The look-up reads the count from the first record of the key.
            if (ReadKey() != 0) return status_;
            std::string text;
            int stored = 0;
            SplitKey(key_, key_.size(), text, stored);
            // The count must fit one byte and stops at 255. When a third record is added to a key
            // whose first record says 2, that one is set to 3 and the new one also gets 3; the
            // second keeps its 2.
            count = std::min(stored + 1, 255);
            // The text is taken from the stored key, not from the new one, as the two may differ
            // in characters that the order ignores.
            std::vector<uint8_t> first(text.begin(), text.end());
            first.push_back(0);
            first.push_back(static_cast<uint8_t>(count));
            uint32_t dataLength = 0;
            int32_t dataOffset = 0;
            // UpdateCurrent takes the data position along with the key, so the old values are read
            // first and passed back unchanged.
            GetCurrent(dataLength, dataOffset);
            if ((r = UpdateCurrent(first.data(), static_cast<uint32_t>(first.size()), dataLength, dataOffset)) != 0)
                return status_ = r;
            // The look-up shows the records of a headword in their order: the new one
            // goes behind the last of them, not behind the first.
            if ((r = MoveToLastOfKey(bytes)) != 0) return status_ = r;
        }
        bytes.push_back(static_cast<uint8_t>(count));
        if ((r = Insert(bytes.data(), static_cast<uint32_t>(bytes.size()), length, static_cast<int32_t>(offset))) != 0)
            return status_ = r;
    }
    return status_ = 0;
}

// Must start on a record of the key. It walks forward to the first different key and steps back
// once; equality is that of Compare, so keys that differ only in ignored characters belong
// together.
int CRefDictionary::MoveToLastOfKey(const std::vector<uint8_t>& key) {
    for (;;) {
        const int moved = Next();
        if (moved < 0) return moved;
        if (moved == 0) return 0;  // the last record of the index is of this key
        if (ReadKey() != 0) return status_;
        if (Compare(key.data(), static_cast<uint32_t>(key.size()), key_.data(), static_cast<uint32_t>(key_.size())) != 0) {
            const int back = Prev();
            return back < 0 ? back : 0;
        }
    }
}

// The key goes in as it stands, without MakeKey, so it must already contain its NUL and count
// byte, as the entries from GetIndexEntry do.
int CRefDictionary::AddIndexEntry(const RefDicIndexEntry& entry) {
    return status_ = Append(reinterpret_cast<const uint8_t*>(entry.key.data()), static_cast<uint32_t>(entry.key.size()),
                            entry.dataLength, entry.dataOffset);
}

std::unique_ptr<RefDicIndexEntry> CRefDictionary::GetIndexEntry() {
    if (ReadKey() != 0) return nullptr;
    auto entry = std::make_unique<RefDicIndexEntry>();
    entry->key.assign(key_.begin(), key_.end());
    GetCurrent(entry->dataLength, entry->dataOffset);
    return entry;
}

// ---- EJ ----

int CRefDictionaryEJ::Compare(const uint8_t* searchKey, uint32_t searchLength, const uint8_t* storedKey,
                              uint32_t storedLength) {
    return CompareKeyEJ(searchKey, searchLength, storedKey, storedLength);
}

// "run[v]" becomes "run", the byte 1 and "v". Only one character behind the bracket is kept, and
// the English order stops at the marker, so all such forms of a word are equal keys.
std::string CRefDictionaryEJ::MakeKey(const std::string& headword) {
    std::string key;
    for (size_t i = 0; i < headword.size(); ++i) {
        const auto c = static_cast<unsigned char>(headword[i]);
        // Tested first, because a trail byte can have the value of a backslash or a bracket.
        if (IsSjisLeadByte(c) && i + 1 < headword.size()) {
            key += headword[i];
            key += headword[++i];
        } else if (c == '\\' && i + 1 < headword.size()) {
            key += headword[++i];
        } else if (c == '[') {
            key += '\x01';
            if (i + 1 < headword.size()) key += headword[i + 1];
            break;
        } else {
            key += static_cast<char>(c);
        }
    }
    return key;
}

std::string CRefDictionaryEJ::KeyToDisplay(const std::string& key) {
    const size_t n = key.size();
    // Only a marker directly before the last character is turned back into brackets.
    if (n >= 2 && key[n - 2] == '\x01') return key.substr(0, n - 2) + "[" + key[n - 1] + "]";
    return key;
}

// The count is put in front as one character from '0' up, so a "run" with two records gives
// "2run". Counts above 9 go on past '9': 12 gives '<'. An empty string means that the key could
// not be read.
std::string CRefDictionaryEJ::GetCurrentHeadword() {
    if (ReadKey() != 0) return {};
    std::string text;
    int count = 0;
    SplitKey(key_, key_.size(), text, count);
    const size_t marker = text.find('\x01');
    if (marker != std::string::npos) text.erase(marker);
    return std::string(1, static_cast<char>('0' + count)) + text;
}

int CRefDictionaryEJ::CompareHeadwords(const std::string& a, const std::string& b) {
    // Both texts are expected in the form of GetCurrentHeadword; the count character is dropped,
    // so "2run" and "1run" are equal.
    const std::string x = a.size() > 1 ? a.substr(1) : "", y = b.size() > 1 ? b.substr(1) : "";
    return CompareKeyEJ(reinterpret_cast<const uint8_t*>(x.data()), x.size(),
                        reinterpret_cast<const uint8_t*>(y.data()), y.size());
}

// ---- JE ----

int CRefDictionaryJE::Compare(const uint8_t* searchKey, uint32_t searchLength, const uint8_t* storedKey,
                              uint32_t storedLength) {
    return CompareKeyJE(searchKey, searchLength, storedKey, storedLength);
}

std::string CRefDictionaryJE::GetCurrentHeadword() {
    if (ReadKey() != 0) return {};
    std::string text;
    int count = 0;
    SplitKey(key_, key_.size(), text, count);
    // The same form as in the EJ class, but the key text is kept whole, with no marker cut off.
    return std::string(1, static_cast<char>('0' + count)) + text;
}

int CRefDictionaryJE::CompareHeadwords(const std::string& a, const std::string& b) {
    // The leading count character takes no part in the order here either.
    const std::string x = a.size() > 1 ? a.substr(1) : "", y = b.size() > 1 ? b.substr(1) : "";
    return CompareKeyJE(reinterpret_cast<const uint8_t*>(x.data()), x.size(),
                        reinterpret_cast<const uint8_t*>(y.data()), y.size());
}

}  // namespace tq
