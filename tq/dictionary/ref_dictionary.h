// Reference dictionaries: read-mostly look-up dictionaries of the kind publishers
// supply. A pair of files with one base path: an index (a RecordDb keyed by headword)
// and a data file holding a 256-byte header and the scrambled entry records. An entry
// holds headwords (kind 10), each with an optional text shown in 《》 beside it (kind
// 15), and translation and explanation lines of several kinds.
//
// Data file header (numbers big-endian): "ULREFDIC", zero, version major and minor,
// zero, number 1, zero, numbers 2 and 3, a 64-byte name. A record: its length (two
// bytes, big-endian), items {kind byte, text, NUL}..., and a 0; stored scrambled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/dictionary/record_db.h"

namespace tq {

constexpr int kRefErrShort = -4017;

// The scrambling of records: s(0) = p(0) ^ k, s(i) = p(i) ^ s(i - 1).
constexpr uint8_t kRefScrambleStart = 0xA5;
void RefScramble(std::vector<uint8_t>& bytes);
void RefUnscramble(std::vector<uint8_t>& bytes);

// One entry as the look-up shows it.
class RefDicResult {
  public:
    struct Headword {
        std::string text;
        std::string note;  // the 《》 text
        bool hasNote = false;
    };
    struct Line {
        int kind = 0;
        std::string text;
    };

    // 0; -1001 for kind 15 before any headword.
    int AddItem(int kind, const std::string& text);
    int GetHeadwordCount() const { return static_cast<int>(headwords_.size()); }
    const Headword& HeadwordAt(int i) const { return headwords_.at(static_cast<size_t>(i)); }
    const std::vector<Line>& Translations() const { return lines_; }
    void SelectHeadword(const std::string& text);
    // The selected headword first, then "/" and each other one; a headword with a note
    // as headword + "《" + note + "》".
    const std::string& GetJoinedText();

  private:
    std::vector<Headword> headwords_;
    std::vector<Line> lines_;
    int selected_ = 0;
    std::string joined_;
    bool joinedBuilt_ = false;
};

// One index record as the builder gives it.
struct RefDicIndexEntry {
    std::string key;
    int32_t dataOffset = 0;
    uint32_t dataLength = 0;
};

class CRefDictionary : public RecordDb {
  public:
    ~CRefDictionary() override;
    // mode 0 create, 1 update, 2 read; 0 or a code.
    int Open(const std::string& basePath, int mode);
    int OpenForReading(const std::string& basePath) { return Open(basePath, 2); }
    int Close();
    // The count byte of the key found (> 0), 0 when absent (the index then stands on the
    // next greater key), or a code. The word is searched as it is.
    int FindHeadword(const std::string& word);
    int First();
    int Last();
    int Next() { return RecordDb::Next(); }
    int Prev() { return RecordDb::Prev(); }
    int ReadKey();
    int ReadRecordText();
    // A result for the current record, or null with LastStatus telling why.
    std::unique_ptr<RefDicResult> ReadEntry();
    std::unique_ptr<RefDicResult> FindEntry(const std::string& word);
    // Appends the entry's record and enters it under each of its headwords.
    int WriteEntry(const RefDicResult& result);
    int BuildRecord(const RefDicResult& result, uint32_t& length);
    int AddIndexEntry(const RefDicIndexEntry& entry);
    std::unique_ptr<RefDicIndexEntry> GetIndexEntry();
    int GetVersion() const { return versionMajor_ * 100 + versionMinor_; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name.substr(0, 63); }
    void SetVersion(int major, int minor) {
        versionMajor_ = major;
        versionMinor_ = minor;
    }
    int LastStatus() const { return status_; }
    const std::vector<uint8_t>& keyBuffer() const { return key_; }
    const std::vector<uint8_t>& recordBuffer() const { return record_; }

    virtual std::string MakeKey(const std::string& headword) = 0;
    virtual std::string KeyToDisplay(const std::string& key) = 0;
    // '0' + the count byte, then the key text (without an EJ marker pair); empty when the
    // key cannot be read.
    virtual std::string GetCurrentHeadword() = 0;
    virtual int CompareHeadwords(const std::string& a, const std::string& b) = 0;

  protected:
    CRefDictionary(std::string indexExtension, std::string dataExtension, size_t keyBuffer, size_t recordBuffer);
    int ReadHeader();
    int WriteHeader();
    // From the first index record of `key` to the last record that compares equal.
    int MoveToLastOfKey(const std::vector<uint8_t>& key);

    std::string indexExtension_, dataExtension_;
    std::FILE* data_ = nullptr;
    int mode_ = 2;
    int status_ = 0;
    std::vector<uint8_t> key_;
    std::vector<uint8_t> record_;
    uint8_t versionMajor_ = 1, versionMinor_ = 0;
    uint32_t number1_ = 0, number2_ = 0, number3_ = 0;
    std::string name_;
};

// English headwords: ".ewx" index, ".ewd" data; keys compare on letters and digits only.
class CRefDictionaryEJ : public CRefDictionary {
  public:
    CRefDictionaryEJ() : CRefDictionary(".ewx", ".ewd", 80, 4096) {}
    int Compare(const uint8_t* searchKey, uint32_t searchLength, const uint8_t* storedKey,
                uint32_t storedLength) override;
    std::string MakeKey(const std::string& headword) override;
    std::string KeyToDisplay(const std::string& key) override;
    std::string GetCurrentHeadword() override;
    int CompareHeadwords(const std::string& a, const std::string& b) override;
};

// Japanese headwords: ".wex" index, ".wed" data; kana order, hiragana and katakana alike.
class CRefDictionaryJE : public CRefDictionary {
  public:
    CRefDictionaryJE() : CRefDictionary(".wex", ".wed", 50, 1024) {}
    int Compare(const uint8_t* searchKey, uint32_t searchLength, const uint8_t* storedKey,
                uint32_t storedLength) override;
    std::string MakeKey(const std::string& headword) override { return headword; }
    std::string KeyToDisplay(const std::string& key) override { return key; }
    std::string GetCurrentHeadword() override;
    int CompareHeadwords(const std::string& a, const std::string& b) override;
};

int CompareKeyEJ(const uint8_t* a, size_t an, const uint8_t* b, size_t bn);
int CompareKeyJE(const uint8_t* a, size_t an, const uint8_t* b, size_t bn);

}  // namespace tq
