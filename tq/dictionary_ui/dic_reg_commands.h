// The commands of the registration dialog over its control model: look a headword up,
// show what is registered, register, replace and delete translations, delete the
// headword, and write what is pending when the dialog closes. Japanese headwords are
// written to the user dictionary at every command; English headwords keep their lines
// in the line buffer until another headword is looked up or the dialog closes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tq/dictionary_ui/inflection_set.h"
#include "tq/dictionary_ui/reg_line_buffer.h"

namespace tq {

class RegPageHost;
class Transrv;

// What the dialog's controls hold (Shift-JIS texts).
struct DicRegModel {
    int direction = 0;            // 0 English to Japanese, 1 Japanese to English
    std::string headword;         // 1027
    std::string translation;      // 1023
    // 1075: the entry as source text; direction 1: headword line, pattern line and
    // translation line in one.
    std::string content;
    std::string patternLine;      // 1079: direction 1
    std::string translationLine;  // 1076: direction 1
    bool addInFront = true;       // 1074
    int currentPos = 1;           // 1-based part of speech of the direction
    int16_t posCode = 0;          // direction 1: code of the part of speech
    int16_t subCode = 0;          // direction 1: code of the conjugation class
    bool editMode = false;

    std::vector<std::string> listRows;  // 1050
    bool listEnabled = false;
    int selIndex = -1;  // 1-based; 0 the not-registered line; -1 none
    std::string headwordLine;  // direction 1: the block line of the shown item

    std::string lookedUp;  // the headword looked up last
    std::string current;   // the current headword
    bool listChanged = false;
    bool inflectedLookup = false;

    // 1030, 1035, 1038, 1043: the inflected forms of the English word, with their labels.
    InflectionEdits inflections;
    // Direction 0: the translation a registered line gave the translation edit, and the
    // conjugation suffix (" (R)") cut from it; the suffix is written back after the
    // translation while that is unchanged.
    std::string shownTranslation;
    std::string translationMarker;
};

// An engine's answer to GetEntry for one headword, as this client knows it from a read
// or a write of its own earlier in the same command: the next read of that entry from
// that engine takes it instead of asking again.
struct KnownEntry {
    Transrv* engine = nullptr;
    std::string headword;
    int32_t rc = 0;  // 0, or kErrNotRegistered
    std::vector<uint8_t> bytes;
    // The registration cursor was loaded from these bytes just now: the look-up shows it
    // without decoding and checking the image a second time.
    bool inCursor = false;

    bool Answers(const Transrv* asked, const std::string& word) const { return asked == engine && word == headword; }
};

class DicRegCommands {
  public:
    DicRegCommands(DicRegModel& model, Transrv* englishToJapanese, Transrv* japaneseToEnglish);

    int LookUp();
    int PrepareLookup();
    void ShowListItem(int index);
    // The content checked before a register or replace: 1, or 0 after a message. A
    // Japanese headword's content (one source line) gives the pattern and translation
    // lines, and in edit mode the part of speech and class of its headword line.
    int ValidateContent();
    int RegisterTranslation(int kind);
    int DeleteRegistered(int kind);
    int CommitPending();
    int CommitList(const std::string& headword);
    int CheckInflectedForm(std::string& base, const std::string& headword);

    // The inflection sets of the parts of speech: checked before a register, their forms
    // forgotten after every command.
    void SetInflections(RegPageHost* host) { inflections_ = host; }
    // Where a list that could not be written is kept (the folder of options files).
    void SetOptionsFolder(std::filesystem::path folder) { optionsFolder_ = std::move(folder); }
    // The options file of a headword: a safe name inside the folder.
    std::filesystem::path OptionsFileFor(const std::string& headword) const;

  private:
    Transrv* Engine() const { return model_.direction ? je_ : ej_; }
    void FillNotRegistered();
    // The registered headword of which the word is a regular form ("routers": "router"),
    // empty when none; the line buffer is left empty.
    std::string RegisteredBaseOf(const std::string& word);
    void ForgetForms();

    DicRegModel& model_;
    Transrv* ej_;
    Transrv* je_;
    // After a Japanese headword's entry is written: what it now holds, for the look-up
    // that follows.
    void RememberWritten(const std::string& headword);
    // The end of every Japanese command: the entry written, the translation and forms
    // gone, and the list looked up again from what was written. 1, or -1 when the write
    // failed.
    int WriteAndShowEntry(const std::string& headword);
    // The list shows the English lines in memory; they reach the dictionary when committed.
    void ShowBufferedLines();

    // A Japanese headword's entry as the client knows it from a read or a write of its
    // own just before: the look-up that follows shows it instead of reading it again.
    std::optional<KnownEntry> read_, written_;
    // Buffers of entry images kept from one command to the next: allocating and freeing
    // them for every word made the heap grow and shrink back each time.
    std::vector<uint8_t> image_, lookupBuffer_;
    RegPageHost* inflections_ = nullptr;
    std::filesystem::path optionsFolder_;
};

// The part of a user-dictionary line before its first "(".
std::string LineHeadword(const std::string& line);
// Applies the changed dictionary lists to the engines after a write (the settings
// object's ApplyDictLists in the program; tests leave it unset).
using ApplyListsHook = bool (*)();
void SetApplyListsHook(ApplyListsHook hook);

}  // namespace tq
