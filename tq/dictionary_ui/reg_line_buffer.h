// The lines of one English headword's user-dictionary entry while the registration
// dialog edits them: read from the English-to-Japanese engine, changed line by line
// (every new line normalised and checked by the engine first) and written back whole.
// One process-wide buffer; results are 0 or a count, or negative codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq {

class Transrv;

class RegLineBuffer {
  public:
    static constexpr size_t kCapacity = 32768;
    static constexpr int kMaxLines = 128;
    static constexpr size_t kMaxLineBytes = 1022;  // before the line feed

    // The engine asked; the program's English-to-Japanese client when none is set.
    void SetEngine(Transrv* engine) { engine_ = engine; }

    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    // The whole text, every line ending with its line feed.
    std::string Text() const;

    // Splits a text into lines. A text of more lines than the buffer holds is refused
    // whole (-1002), so that storing the entry again can never drop lines.
    int Split(const std::string& text);
    int Load(const char* headword);
    // Replaces the headword's entry by the text: backup, delete, register, and the backup
    // registered again when registering fails. 0 or the first failure's code;
    // RestoreFailed() tells whether the entry could not be put back either.
    int Store(const char* headword);
    int DeleteEntry(const char* headword);
    bool RestoreFailed() const { return restoreFailed_; }

    // The line with its line feed; -1001, -1002 (size not above its length) or -4007
    // (a continued line, copied cut all the same).
    int Get(int index, std::string& out, size_t size = kCapacity) const;
    int GetDisplay(int index, std::string& out, size_t size = 1024) const;
    int Replace(int index, const char* line);
    int Append(const char* line);
    int Insert(int index, const char* line);
    int Remove(int index);
    int Contains(const char* line) const;

  private:
    struct Line {
        std::string text;  // with its line feed
        bool continued = false;
        // The engine's display text of this text, once asked: the engine makes it from
        // the line alone, so the list shown again after a change asks only for new lines.
        struct Shown {
            std::string text;
            const Transrv* engine = nullptr;
            size_t size = 0;
            int32_t rc = 0;
        };
        mutable std::optional<Shown> shown;
    };
    Transrv* Engine() const;
    size_t Total() const;
    // Normalised and checked by the engine: 0 or the code.
    int Prepare(const char* line, std::string& normalised) const;

    std::vector<Line> lines_;
    // Where a load or a store's backup reads the entry, kept from one read to the next.
    std::vector<uint8_t> read_;
    Transrv* engine_ = nullptr;
    bool restoreFailed_ = false;
};

RegLineBuffer& TheRegLineBuffer();

// Line checks of user-dictionary lines.
int NormalizeUserDicLine(const char* line, std::string& out);
int CompareUserDicLines(const char* a, const char* b);
int CheckConjugationConsistency(const char* line);
int EffectiveConjugationClass(const char* classLetter, const char* posName, const char* translation);

}  // namespace tq
