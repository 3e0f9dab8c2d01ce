// The user dictionaries a stand-in server reads and writes for its clients: the files
// of the dictionary code (English to Japanese: the .udc/.key/.dir set; Japanese to
// English: the compiled .jdc/.idx), opened once per path and shared by every client
// that lists them. The dictionary code keeps process-wide state, so every call into it
// goes through this object's lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/server/word_translator.h"
#include "tq/dictionary/irregular_forms.h"

namespace engines {

// The longest headword the engine interface passes, in Shift-JIS bytes: entries are
// looked up, read and deleted by headwords of at most this size, so none longer is stored.
inline constexpr size_t kMaxHeadwordBytes = 100;

class UserDictionaries {
  public:
    // The system tables (sys/sys.ft and sys/rules.gtb) come from `systemFolder`.
    UserDictionaries(bool englishToJapanese, const std::filesystem::path& systemFolder);
    ~UserDictionaries();
    UserDictionaries(const UserDictionaries&) = delete;
    UserDictionaries& operator=(const UserDictionaries&) = delete;

    struct Open;
    using Ref = std::shared_ptr<Open>;

    // The dictionary of a list path (without extension), shared with every other user;
    // null when it cannot be opened (the writable one for writing). A commit log the
    // dictionary code could not use is moved aside and the files open as they were
    // found: `notice` then receives tq::kDictErrNotRestored, for the client to be told.
    Ref Acquire(const std::filesystem::path& base, bool writable, int32_t* notice = nullptr);

    // The display name of the dictionary a list path names (UserDictionaryFile): its
    // description (English to Japanese) or its title.
    int32_t ReadName(const std::filesystem::path& listed, std::string& name);
    // Writes the name, making a new dictionary when there is none.
    int32_t WriteName(const std::filesystem::path& file, const std::string& name);

    // The stored entry of a headword in the writable dictionary: user-dictionary lines
    // (English to Japanese) or an entry image. -4016 when there is none.
    int32_t GetEntry(const Ref& writable, const std::string& headword, std::vector<uint8_t>& out);
    // Stores an entry (the lines of a headword, or an entry image that replaces it) as
    // one change of the file; the number of lines stored. Every line names its own
    // headword (-10014 for one without, -4007 for one over kMaxHeadwordBytes): nothing
    // is carried over from a line parsed before, for this client or another.
    int32_t Register(const Ref& writable, const std::string& headword, const std::vector<uint8_t>& data);
    int32_t Delete(const Ref& writable, const std::string& headword);
    // The text of the entries of a headword in every listed dictionary ("" for none).
    std::string Browse(const std::vector<Ref>& dictionaries, const std::string& headword);
    // 0 when a user-dictionary line (English to Japanese) registers, else the
    // registration's code (those of Register included); nothing is stored.
    int32_t CheckLine(const std::string& line);

    // The words of the listed dictionaries as the translator sees them; with
    // `smallLettersFindNames` (capitals read as small letters), a word in small letters
    // also finds a headword written with a capital.
    std::shared_ptr<const UserWords> Words(std::vector<Ref> dictionaries, bool smallLettersFindNames = true);
    // Irregular English forms (of the installation's irregular-form files): an English
    // word is also looked up as the word it is a form of ("went": the verb "go"), for
    // entries whose lines leave their forms to the rules.
    void SetIrregularForms(const std::vector<tq::IrregRecord>& records);

  private:
    friend struct Open;
    friend class ListedWords;
    std::vector<std::string> EnglishTranslations(const std::vector<Ref>& dictionaries, const std::string& word,
                                                 bool smallLettersFindNames);
    size_t JapaneseMatch(const std::vector<Ref>& dictionaries, std::string_view text, size_t pos,
                         std::vector<std::string>& translations);
    void Close(Open& open);

    bool ej_;
    // An irregular form in lower case -> the part-of-speech letters and words it is a form of.
    std::map<std::string, std::vector<std::pair<char, std::string>>> irregularBases_;
    std::recursive_mutex mutex_;
    std::map<std::string, std::weak_ptr<Open>> open_;
    // Names read from dictionaries this server does not write, by list path, with the
    // marks (tq/dictionary/dict_file.h) of the folder and the files they were read from.
    struct KnownName {
        std::string folder;
        std::filesystem::path file;
        std::string files;
        std::string name;
    };
    static constexpr size_t kNamesKept = 64;
    std::map<std::string, KnownName> names_;
};

}  // namespace engines
