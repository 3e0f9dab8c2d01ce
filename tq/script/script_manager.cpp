/*
 * Keeps the script folders and the list of installed scripts, and runs one script at a time. Init
 * comes first: it sets the folders and chooses the list file that LoadList and WriteList work on.
 * LoadList rebuilds the entries from the header line of each listed script, while SetEntries
 * replaces them with the caller's. RunScript loads a script into a fresh context, hands it to
 * ExecuteScript if asked, and keeps the usage and the line of a failed load for later queries.
 */
#include "tq/script/script_manager.h"

#include <algorithm>
#include <climits>

#include "platform/atomic_file.h"
#include "platform/clipboard.h"
#include "platform/paths.h"
#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_language.h"
#include "tq/script/script_text_file.h"

namespace tq {

namespace {

// The manager whose Init succeeded or failed for want of a scripts folder: the program
// has one script manager at a time. Only Init and Unregister look at it.
ScriptManager* registeredManager = nullptr;

// Written without the blank after "<SCRIPT" because it is compared with a reduced line, where
// blanks outside quotes are gone.
constexpr std::string_view kHeaderStart = "<SCRIPTLANGUAGE=\"UlmaScript\"";
constexpr int kListLineBuffer = 260;
constexpr int kHeaderLineBuffer = 1024;
// The line buffer of the clipboard copy: a longer line is written in pieces.
constexpr size_t kClipboardLineBytes = 32000;

// Null and empty both give an empty string, not "/", so an absent folder can be told by empty()
// and never becomes the root.
std::string WithSlash(const char* folder) {
    std::string s = folder ? folder : "";
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

std::string_view FileNamePart(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int16_t WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes.append(line).append("\n");
    return platform::WriteFileAtomically(platform::SjisToNativePath(path), bytes).ok() ? 0 : kScriptErrWrite;
}

}  // namespace

bool IsFullScriptPath(std::string_view file) {
    return !file.empty() && file[0] == '/';
}

// Version and type are reset before the file is opened, but name and file are set only once the
// header is accepted. After a failure the entry may therefore hold a mix of old and reset values.
int16_t ReadScriptHeader(int kind, const char* file, ScriptListEntry* entry,
                         std::string_view scriptsFolder) {
    if (entry == nullptr || file == nullptr || kind >= 0) return -1;
    entry->version = 1;
    entry->type = kScriptTypeNone;
    std::string path;
    std::string_view display;
    if (IsFullScriptPath(file)) {
        path = file;
        display = FileNamePart(file);
    } else {
        path = std::string(scriptsFolder) + file;
        display = file;
    }
    std::unique_ptr<ScriptText> text = OpenScriptText(path, "r");
    if (!text) return kScriptErrFileNotFound;
    char buffer[kHeaderLineBuffer];
    if (!ReadScriptLine(buffer, sizeof(buffer), *text)) return kScriptErrSyntax;
    text.reset();
    std::string reduced;
    if (NormalizeScriptLine(buffer, &reduced) < 0 || reduced.empty()) return kScriptErrSyntax;
    if (reduced.compare(0, kHeaderStart.size(), kHeaderStart) != 0) return kScriptErrSyntax;

    // The file name stands in until a NAME attribute replaces it. For a full path only the part
    // after the last slash is shown.
    entry->name = CutBeforeCharacter(display, kScriptNameBytes);
    entry->file = file;
    const std::string_view h = reduced;
    size_t pos = kHeaderStart.size();
    auto closingQuote = [&](size_t from) {
        // Without a closing quote the value runs to the end of the line. The position then lands
        // one past the end, which stops the loop before substr could be called with it.
        size_t end = h.find('"', from);
        return end == std::string_view::npos ? h.size() : end;
    };
    while (pos < h.size() && h[pos] != '>') {
        std::string_view rest = h.substr(pos);
        if (rest.starts_with("NAME=\"")) {
            size_t end = closingQuote(pos + 6);
            entry->name = CutBeforeCharacter(h.substr(pos + 6, end - pos - 6), kScriptNameBytes);
            pos = end + 1;
        } else if (rest.starts_with("TYPE=\"")) {
            char letter = pos + 6 < h.size() ? h[pos + 6] : '\0';
            entry->type = letter == 'B'   ? kScriptTypeBoth
                          : letter == 'I' ? kScriptTypeInput
                          : letter == 'O' ? kScriptTypeOutput
                                          : kScriptTypeNone;
            pos = closingQuote(pos + 6) + 1;
        } else if (rest.starts_with("VERS=\"")) {
            // A fixed step over the six bytes of VERS=", one character and its closing quote. The
            // value is not kept: the entry's version stays 1.
            pos += 8;  // VERS="1"
        } else {
            // An unknown attribute ends the walk without an error, and what was read before it
            // stands.
            break;
        }
    }
    return 0;
}

ScriptManager::ScriptManager() = default;

ScriptManager::~ScriptManager() {
    Unregister();
}

// Only raises a flag, which the loop of ExecuteScript tests before its next statement. Does
// nothing when no script runs.
void ScriptManager::StopRunning() {
    if (running_) running_->stop = 1;
}

int16_t ScriptManager::Init(const char* scripts, const char* system, const char* temp,
                            const char* user, const char* work, int listKind) {
    if (registeredManager != nullptr) return -1;
    registeredManager = this;
    if (scripts == nullptr) return kScriptErrInit;
    scriptsFolder_ = WithSlash(scripts);
    systemFolder_ = WithSlash(system);
    userFolder_ = WithSlash(user);
    if (temp != nullptr) {
        tempFolder_ = WithSlash(temp);
    } else {
        tempFolder_ = WithSlash(platform::NativeToSjisPath(platform::TempFolder()).c_str());
    }
    const std::string systemList = scriptsFolder_ + "usclist.tbl";
    if (!userFolder_.empty()) {
        listFile_ = userFolder_ + (listKind == 1 ? "je/patlist.tbl" : "je/usclist.tbl");
        // A user without a list gets one made from the accepted lines of the system list. LoadList
        // needs scriptsFolder_ and listFile_, so both are set by now. Its result is not looked at:
        // a missing system list does not make Init fail. When the user's list exists, no entries
        // are read here and the caller has to call LoadList.
        if (!IsReadableFile(listFile_)) LoadList(systemList.c_str());
    } else {
        listFile_ = systemList;
    }
    workFolder_ = WithSlash(work);
    return 0;
}

// A manager whose Init was refused is not the registered one, and its destructor must not free the
// place of the one that is.
void ScriptManager::Unregister() {
    if (registeredManager == this) registeredManager = nullptr;
}

int16_t ScriptManager::LoadList(const char* copySource) {
    entries_.clear();
    capacity_ = 0;
    UniqueFile in = OpenTextFile(copySource ? std::string_view(copySource) : listFile_, "r");
    if (!in) return kScriptErrFileNotFound;
    capacity_ = 10;
    std::vector<std::string> accepted;
    char buffer[kListLineBuffer];
    while (ReadTextLine(buffer, sizeof(buffer), in.get())) {
        std::string_view line = buffer;
        if (line.empty() || line[0] == '\n' || line[0] == '#') continue;
        // The last line of the file may lack its line break, hence the test.
        if (line.back() == '\n') line.remove_suffix(1);
        // Counts places in steps of ten for GetCapacity; the vector grows by itself. The step is
        // taken before the header is read, so a rejected eleventh line also raises 10 to 20.
        if (static_cast<int>(entries_.size()) == capacity_) capacity_ += 10;
        ScriptListEntry entry;
        const std::string file(line);
        // A script that is missing or has no valid header is skipped without failing the load. The
        // index is given only after this, so the numbers have no gaps.
        if (ReadScriptHeader(-1, file.c_str(), &entry, scriptsFolder_) != 0) continue;
        entry.index = static_cast<int16_t>(entries_.size());
        entries_.push_back(std::move(entry));
        if (copySource) accepted.push_back(file);
    }
    in.reset();
    if (copySource) return WriteLines(listFile_, accepted);
    return 0;
}

int16_t ScriptManager::WriteList() const {
    std::vector<std::string> lines;
    for (const ScriptListEntry& e : entries_) {
        std::string_view file = e.file;
        // Only a script directly in the folder is shortened. With the folder "/s/", "/s/a.usc"
        // becomes "a.usc", but "/s/sub/a.usc" keeps its full path.
        if (IsFullScriptPath(file) && file.starts_with(scriptsFolder_) &&
            file.find('/', scriptsFolder_.size()) == std::string_view::npos) {
            file.remove_prefix(scriptsFolder_.size());
        }
        lines.emplace_back(file);
    }
    return WriteLines(listFile_, lines);
}

void ScriptManager::SetEntries(std::vector<ScriptListEntry> entries) {
    entries_ = std::move(entries);
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].index = static_cast<int16_t>(i);
    // Always leaves at least one free place: 9 entries give 10, and 10 give 20.
    capacity_ = static_cast<int>((entries_.size() / 10 + 1) * 10);
}

int16_t ScriptManager::ReadHeader(const char* file, ScriptListEntry* entry) const {
    return ReadScriptHeader(-1, file, entry, scriptsFolder_);
}

int16_t ScriptManager::ReadEntryHeader(int n, const char* file) {
    ScriptListEntry* entry = GetEntry(n);
    if (entry == nullptr) return -1;
    return ReadHeader(file, entry);
}

// The pointer leads into entries_, so it must not be kept across LoadList or SetEntries.
ScriptListEntry* ScriptManager::GetEntry(int n) {
    if (n < 0 || n >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[n];
}

std::string ScriptManager::ScriptPath(std::string_view file) const {
    if (IsFullScriptPath(file)) return std::string(file);
    return scriptsFolder_ + std::string(file);
}

// The line is a view into the text. CR LF is taken as one break, so "a", CR LF, CR LF, "b" gives
// "a", an empty line and "b". A break at the very end adds no empty line.
bool SplitClipboardLine(std::string_view text, size_t* position, std::string_view* line) {
    size_t start = *position;
    if (start >= text.size()) return false;
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(start, end - start);
    if (end < text.size()) end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    *position = end;
    return true;
}

int16_t ScriptManager::CopyClipboardToFile(platform::ClipboardStore& clipboard, const char* path) {
    bool hasText = false;
    std::optional<platform::ClipboardContent> content = clipboard.Get(&hasText);
    if (!content) {
        Workspace().Beep();
        return -1;
    }
    if (!hasText || content->text.empty() || path == nullptr) return -1;
    std::string bytes;
    size_t position = 0;
    std::string_view line;
    while (SplitClipboardLine(content->text, &position, &line)) {
        // The test comes last so that an empty line still writes its line break.
        do {
            // The limit is far above the two bytes of a character, so each pass takes something
            // and the loop ends. A line of 70,000 single-byte characters becomes pieces of 32,000,
            // 32,000 and 6,000 bytes.
            std::string_view piece = CutBeforeCharacter(line, kClipboardLineBytes);
            bytes.append(piece).append("\n");
            line.remove_prefix(piece.size());
        } while (!line.empty());
    }
    return platform::WriteFileAtomically(platform::SjisToNativePath(path), bytes).ok() ? 0 : -1;
}

int16_t ScriptManager::RunScript(const char* file, ScriptView* view, const char* infile,
                                 const char* outfile, const char* option, int run) {
    if (running_ != nullptr) return kScriptErrRunning;
    // Reset only when no run is in progress: the depth belongs to that run.
    g_ScriptDepth = 0;
    auto context = std::make_unique<ScriptContext>(this);
    // Set before the load, so a RunScript call made during it is refused as well. The pointer does
    // not own the context.
    running_ = context.get();
    int16_t result = LoadScript(*context, file ? file : "", view, infile ? infile : "",
                                outfile ? outfile : "", option ? option : "");
    usage_ = context->usage;
    // A result that is not negative means the script is loaded. The limit below matters for long
    // scripts: cast directly, a stop at statement 40,000 would become -25,536 and look like a load
    // error.
    if (result < 0) {
        // Written only when a load fails; a later success leaves the old line in place.
        // ExecuteScript shows run-time errors itself, and they are not recorded here.
        lastErrorLine_ = context->errorLine;
    } else {
        // Where a long script stopped does not fit the 16-bit result: any end is 0 or
        // more, exit0 -1.
        result = run == 1
                     ? static_cast<int16_t>(std::min<int32_t>(ExecuteScript(*context), INT16_MAX))
                     : 0;
    }
    context.reset();
    // Left set, it would make every later RunScript return kScriptErrRunning.
    running_ = nullptr;
    return result;
}

}  // namespace tq
