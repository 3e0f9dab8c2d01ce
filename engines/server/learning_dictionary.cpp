/*
 * Keeps a user's learned words in memory and in a text file of one escaped "word, tab,
 * translation" line each, below a fixed header. The constructor loads the file, and moves it aside
 * when its text cannot be parsed or is too large. Learn and Forget change a copy of the words,
 * save it and only then adopt it, all under the dictionary's mutex, so memory does not run ahead
 * of the file. LearningDictionaries hands out one shared object per file, so that its users see
 * each other's changes.
 */
#include "engines/server/learning_dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "tq/dictionary/disk_case.h"

namespace engines {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "Orvanta learning dictionary 1\n";
// Longer words and translations than a sentence and its translation are none of ours.
constexpr size_t kMaxWordBytes = 2048;
constexpr size_t kMaxFileBytes = 64u << 20;

// Tab and newline divide the file, so inside a word they are written as a backslash and a letter.
// The backslash itself is doubled, or a word holding a real backslash and "t" would come back with
// a tab.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c; break;
        }
    }
}

// Undoes AppendEscaped. Nothing is returned for an unknown escape, a backslash at the end, an
// empty text where one is not allowed, or more than kMaxWordBytes after unescaping.
std::optional<std::string> Unescaped(std::string_view text, bool mayBeEmpty) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: return std::nullopt;
        }
    }
    if ((out.empty() && !mayBeEmpty) || out.size() > kMaxWordBytes) return std::nullopt;
    return out;
}

enum class ReadResult { Read, Missing, TooLarge, Unreadable };

// The whole of a learning dictionary's file, when it is a regular file of a size such
// a file can have.
ReadResult ReadWhole(const fs::path& file, std::string& text) {
    // Cleared so that an ENOENT left by an earlier call is not taken for a missing file.
    errno = 0;
    const int fd = platform::OpenRegularFile(file, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st {};
    ReadResult result = ReadResult::Read;
    if (fstat(fd, &st) != 0) {
        // The size is checked before the buffer is allocated, so a huge file costs no memory.
        result = ReadResult::Unreadable;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        result = ReadResult::TooLarge;
    } else {
        text.assign(static_cast<size_t>(st.st_size), '\0');
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result = ReadResult::Unreadable;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // The file may have become shorter since fstat; only the bytes really read are kept.
        text.resize(done);
    }
    ::close(fd);
    return result;
}

// Moves a file this server cannot read as a learning dictionary out of the way, keeping
// its bytes: "<file>.damaged", or "<file>.damaged-2" and so on when that exists.
void KeepAside(const fs::path& file) {
    std::string aside = file.string() + ".damaged";
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) aside = file.string() + ".damaged-" + std::to_string(n);
    std::rename(file.c_str(), aside.c_str());
}

}  // namespace

std::string WriteLearningText(const LearnedWords& words) {
    std::string text(kHeader);
    for (const auto& [word, translation] : words) {
        AppendEscaped(text, word);
        text += '\t';
        AppendEscaped(text, translation);
        text += '\n';
    }
    return text;
}

std::optional<LearnedWords> ReadLearningText(std::string_view text) {
    // An empty file fails here too, as it lacks the header.
    if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
    LearnedWords words;
    for (size_t at = kHeader.size(); at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // a line cut short
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The first tab is the separator, because a tab within the word was written escaped.
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        auto word = Unescaped(line.substr(0, tab), false);
        auto translation = Unescaped(line.substr(tab + 1), true);
        if (!word || !translation) return std::nullopt;
        // When a word stands on two lines, the later one wins.
        words[std::move(*word)] = std::move(*translation);
    }
    return words;
}

LearningDictionary::LearningDictionary(fs::path file) : file_(std::move(file)) {
    std::string text;
    switch (ReadWhole(file_, text)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Unreadable:
            // Left as it is (no access, not a regular file): writes fail in turn.
            return;
        case ReadResult::TooLarge:
            // With the old file out of the way, the next save starts a new one.
            KeepAside(file_);
            return;
        case ReadResult::Read:
            break;
    }
    if (auto words = ReadLearningText(text)) {
        words_ = std::move(*words);
    } else {
        KeepAside(file_);
    }
}

LearnedWords LearningDictionary::Words() const {
    std::lock_guard lock(mutex_);
    return words_;
}

bool LearningDictionary::Learn(const std::string& word, const std::string& translation) {
    // The limits are those Unescaped applies on reading. A single longer word in the file would
    // make ReadLearningText refuse all of it at the next start.
    if (word.empty() || word.size() > kMaxWordBytes || translation.size() > kMaxWordBytes) return false;
    std::lock_guard lock(mutex_);
    LearnedWords words = words_;
    words[word] = translation;
    if (!Save(words)) return false;
    words_ = std::move(words);
    return true;
}

bool LearningDictionary::Forget(const std::string& word) {
    std::lock_guard lock(mutex_);
    LearnedWords words = words_;
    // An empty word means all words; Learn refuses it, so it cannot be an entry of its own.
    if (word.empty()) {
        words.clear();
    } else {
        words.erase(word);
    }
    // Words were only taken out, so an equal size means that nothing changed and no write is
    // needed.
    if (words.size() == words_.size()) return true;
    if (!Save(words)) return false;
    words_ = std::move(words);
    return true;
}

// Called with mutex_ held, so two saves of one dictionary do not overlap.
bool LearningDictionary::Save(const LearnedWords& words) {
    // A new file is made for the user alone first: the replacement keeps its mode.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A failed open is no error here: O_EXCL makes it fail whenever the file already exists, and
    // the write below reports real trouble.
    if (fd >= 0) ::close(fd);
    return platform::WriteFileAtomically(file_, WriteLearningText(words)).ok();
}

std::shared_ptr<LearningDictionary> LearningDictionaries::Acquire(const fs::path& path) {
    // The file in the letter case found on disk, or the extension as written for a new one.
    const std::string found = tq::FileInDiskCase(path.string() + ".ldc");
    const fs::path file = found.empty() ? fs::path(path.string() + ".ldc") : fs::path(found);
    // Held until the new dictionary is in the map, so two callers cannot load the same file into
    // two objects, each of which would overwrite the other's words.
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(file); it != open_.end()) {
        // The map holds weak pointers: a dictionary lives as long as its users, and lock gives
        // null once the last has gone.
        if (auto open = it->second.lock()) return open;
    }
    // Drops the entries of dictionaries no longer in use, which would otherwise pile up with each
    // new path.
    std::erase_if(open_, [](const auto& entry) { return entry.second.expired(); });
    auto open = std::make_shared<LearningDictionary>(file);
    open_[file] = open;
    return open;
}

}  // namespace engines
