/*
 * Reads the text files that configure a session and keeps the user's rule states on disk. The main
 * database and the profile go through one line reader, which hands the fields of each data line to
 * a small parser and gives up at the first line that parser refuses. The lasting states have a
 * plainer format, without keyword or comments, and are replaced as a whole when written. Results
 * go into the caller's objects as lines are read, so after a failure these may be partly filled.
 */
#include "engines/grammar/database_files.h"

#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"

namespace gcs {

namespace {

bool Readable(const std::string& path) {
    std::ifstream in(path);
    return in.good();
}

// Calls `parse` with the fields of every line that is neither blank nor a comment; stops
// at the first line it refuses.
template <typename Parse>
ReadStatus ReadDataLines(const std::string& path, Parse parse) {
    std::ifstream in(path);
    if (!in) return ReadStatus::kCannotOpen;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (!parse(fields)) return ReadStatus::kBad;
    }
    return ReadStatus::kOk;
}

}  // namespace

ReadStatus ReadMainDatabase(const std::string& path, MainDatabase* database) {
    ReadStatus status = ReadDataLines(path, [database](std::istringstream& fields) {
        std::string key, value;
        fields >> key >> value;
        if (key == "hunspell-affix") database->affixPath = value;
        else if (key == "hunspell-dictionary") database->dictionaryPath = value;
        else if (key == "link-grammar") database->grammarLanguage = value;
        else return false;
        return true;
    });
    if (status != ReadStatus::kOk) return status;
    // All three keys are required. A key that occurs twice is accepted, and its last value counts.
    if (database->affixPath.empty() || database->dictionaryPath.empty() ||
        database->grammarLanguage.empty())
        return ReadStatus::kBad;
    // Tried here so that a missing dictionary is told apart from a malformed database. The grammar
    // is a language name, not a path, so it cannot be tried this way.
    if (!Readable(database->affixPath) || !Readable(database->dictionaryPath))
        return ReadStatus::kCannotOpen;
    return ReadStatus::kOk;
}

// Records rules switched on as well as off: "rule 3 12 off" stores false under {3, 12}. A rule
// without a line gets no entry.
ReadStatus ReadProfile(const std::string& path, std::map<RuleKey, bool>* reports) {
    return ReadDataLines(path, [reports](std::istringstream& fields) {
        std::string word, state;
        int type = 0, number = 0;
        if (!(fields >> word >> type >> number >> state) || word != "rule" ||
            (state != "on" && state != "off"))
            return false;
        (*reports)[{type, number}] = state == "on";
        return true;
    });
}

// A missing file gives an empty map, and reading stops quietly at the first entry that does not
// fit. Any state word other than "on" counts as off.
std::map<RuleKey, bool> ReadLastingStates(const std::string& path) {
    std::map<RuleKey, bool> states;
    std::ifstream in(path);
    int type = 0, number = 0;
    std::string state;
    while (in >> type >> number >> state) states[{type, number}] = state == "on";
    return states;
}

bool WriteLastingStates(const std::string& path, const std::map<RuleKey, bool>& reports) {
    std::ostringstream out;
    for (const auto& [key, on] : reports) {
        out << key.first << ' ' << key.second << ' ' << (on ? "on" : "off") << '\n';
    }
    return platform::WriteFileAtomically(path, out.str()).ok();
}

}  // namespace gcs
