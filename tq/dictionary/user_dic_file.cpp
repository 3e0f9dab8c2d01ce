/*
 * Serves user dictionaries as file objects on top of the UserDictionary handle functions, and
 * translates their error codes into the kDicErr family. CUserDicModule classifies a path, builds
 * either a CUserDicFile or a COldUserDicFile for it, and owns the result until it is closed.
 * Import, export and merge all run through a source and a sink, which call ReadNextEntry and
 * WriteEntry on the file objects; writing transfers are wrapped in one key-file update. Reading
 * shares one walk per object, restarted by firstRead_, and the entry counts are cached with -1
 * meaning unknown. The modules share the system tables and the old name list, which live as long
 * as at least one module does.
 */
#include "tq/dictionary/user_dic_file.h"

#include <algorithm>
#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/dict_text_utils.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/sjis_routines.h"
#include "tq/dictionary/user_dic_records.h"
#include "tq/dictionary/user_dictionary.h"

namespace tq {

namespace {

// The limit is all or nothing: 1200 names are kept, but one more empties the whole list in
// ReadOldNames, and then each positive code of an old dictionary is read as 0.
constexpr int kMaxOldNames = 1200;
// KindOnDisk's answer for a dictionary whose commit log could not be used (moved aside):
// a user dictionary, whose open reports it once.
constexpr int kKindNotRestored = -1;

// State shared by the modules of the process. Old-format files keep a pointer to oldNames, so the
// list has to stay at this address while they are open; the function-local static in Modules()
// provides that.
struct ModuleState {
    int liveModules = 0;
    std::vector<std::pair<std::string, int32_t>> oldNames;
};

ModuleState& Modules() {
    static ModuleState state;
    return state;
}

// Reads one name and its old number per line, in file order. A file that cannot be opened gives an
// empty list, the same result as a list that is too long.
std::vector<std::pair<std::string, int32_t>> ReadOldNames(const std::string& path) {
    std::vector<std::pair<std::string, int32_t>> names;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return names;
    char line[1025];
    while (std::fgets(line, sizeof line, file)) {
        char name[1025] = {};
        int number = 0;
        // A line with a name but no number is kept with number 0. It can never match later,
        // because COldUserDicFile::ReadNextEntry looks up positive codes only. The width 1024
        // leaves room for the terminator in name.
        if (std::sscanf(line, "%1024s %d", name, &number) < 1 || !name[0] || name[0] == '|') continue;
        if (static_cast<int>(names.size()) >= kMaxOldNames) {
            names.clear();
            break;
        }
        names.emplace_back(name, number);
    }
    std::fclose(file);
    return names;
}

// The extension in lower case without its dot, or empty when there is none: "a/B.UDC" gives "udc",
// while "a.d/file" gives nothing because its last dot lies before the last slash. The slash search
// must respect double-byte characters, since a Shift-JIS trail byte can equal a backslash; it
// cannot equal a dot, so a plain rfind is enough there.
std::string LowerExtension(const std::string& path) {
    const size_t slash = FindLastSjisCharOf(path, "/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    return ext;
}

int Mapped(int code) {
    return code >= 0 ? code : DicFileCodeOf(code);
}

// The transfer's view of a file object's code.
int TransferCodeOfObject(int code) {
    if (code >= 0) return code;
    // Codes from kDicErrReadOnly upwards mean the same to the transfer and pass unchanged;
    // anything lower is folded into kTransferOther.
    if (code >= kDicErrReadOnly) return code;
    return kTransferOther;
}

// Runs a transfer into a dictionary as one change: what it wrote is committed at the end
// (entries that failed were undone on their own); a failed commit writes nothing (-3).
template <class Work>
int AsOneChange(int handle, Work&& work) {
    // When the update cannot begin, the work is not run at all.
    if (const int r = KeyFileBeginUpdate(handle)) return Mapped(r);
    const int result = work();
    // The update is ended with a commit even when the work returned an error, so the begin above
    // is always paired and the entries written before the error are kept. A failed commit replaces
    // the work's own result, even a successful one.
    if (KeyFileEndUpdate(handle, true) != 0) return kDicErrWrite;
    return result;
}

}  // namespace

// Zero and positive values are results, not errors, and pass through. An error without a
// counterpart here becomes kDicErrOther, so callers lose its exact cause.
int DicFileCodeOf(int code) {
    if (code >= 0) return code;
    switch (code) {
        case kErrCancelled: return kDicErrStopped;
        case kErrWrite: return kDicErrWrite;
        case kErrRead: return kDicErrRead;
        case kErrOpen: return kDicErrOpen;
        default: return kDicErrOther;
    }
}

// Appends to an existing log instead of replacing it. The previous stream is let go first, so
// after a failed open there is no log at all.
int DicFileLog::Open(const std::string& path) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return kDicErrOpen;
    stream_ = f;
    own_ = true;
    return 0;
}

// Only a stream marked as owned is closed, which is what Open sets; any other is just forgotten
// and remains its caller's to close. Calling this twice is harmless because the pointer is
// cleared.
void DicFileLog::Close() {
    if (stream_ && own_) std::fclose(stream_);
    stream_ = nullptr;
    own_ = false;
}

// ---- CUserDicFile ----

int CUserDicFile::Make(const std::string& path, int mode, std::unique_ptr<CUserDicFile>& out) {
    out.reset();
    if (mode < 0 || mode > 2) return kDicErrOther;
    std::unique_ptr<CUserDicFile> file(new CUserDicFile(path, mode));
    const std::string base = UserDictionaryBase(path);
    // A dictionary made by opening is a current one: it gets its version too.
    const bool fresh = mode == 0 || (mode == 1 && !FileExists((base + ".udc").c_str()));
    // The existence test above has to come before this call: in mode 1 the open creates a missing
    // dictionary, and afterwards a new one could not be told from an old one that merely lacks a
    // version.
    const int handle = UserDictionaryOpen(mode, path.c_str());
    if (handle < 0) return Mapped(handle);
    file->handle_ = handle;
    if (fresh) {
        // If this fails, the local object is destroyed on return and its destructor closes the
        // handle, while out stays null.
        if (const int r = UserDictionarySetVersion(handle, kUserDictionaryVersion)) return Mapped(r);
        // A new dictionary is known to be empty, so the first count request needs no pass over the
        // file.
        file->entryCount_ = file->translationCount_ = 0;
    }
    out = std::move(file);
    return 0;
}

CUserDicFile::~CUserDicFile() {
    log_.Close();
    if (handle_ >= 0) UserDictionaryClose(handle_);
}

int CUserDicFile::SetLog(std::FILE* log) {
    if (ReadOnly()) return kDicErrReadOnly;
    log_.Use(log);
    return 0;
}

int CUserDicFile::OpenLog(const std::string& path) {
    if (ReadOnly()) return kDicErrReadOnly;
    return log_.Open(path);
}

// The text file is the source and this dictionary the sink; rejected entries can go to the log
// stream.
int CUserDicFile::Import(const std::string& path, const TransferProgress& progress, TransferCounts* counts,
                         int format) {
    if (ReadOnly()) return kDicErrReadOnly;
    if (handle_ < 0) return kDicErrMemory;
    DicTextReader reader(path, format, codec_);
    DicFileEntrySink sink(*this);
    const int r = AsOneChange(handle_, [&] { return TransferDictEntries(reader, sink, codec_, progress, counts, log_.stream()); });
    // Done whether or not the transfer succeeded, because entries may have been written before an
    // error: the counts are taken afresh on the next request and the next read starts a new walk.
    entryCount_ = translationCount_ = -1;
    firstRead_ = true;
    return r;
}

int CUserDicFile::Export(const std::string& path, const TransferProgress& progress, TransferCounts* counts,
                         int format) {
    if (handle_ < 0) return kDicErrMemory;
    // Export uses the same walk as ReadNextEntry. It is restarted before, so that the export
    // begins at the first entry, and again after, so that a later reader does not begin at the
    // end.
    firstRead_ = true;
    DicFileEntrySource source(*this);
    const int r = ExportDictEntries(source, path, format, codec_, progress, counts);
    firstRead_ = true;
    return r;
}

// Entries are pulled through the virtual ReadNextEntry, so an old-format object as source delivers
// them already renumbered. Only the receiving dictionary is put under an update, and no log is
// written.
int CUserDicFile::MergeFrom(DicFileObject& other, const TransferProgress& progress, TransferCounts* counts) {
    if (ReadOnly()) return kDicErrReadOnly;
    // Reading and writing the same dictionary at once is refused before anything is touched.
    if (&other == this) return kDicErrAlreadyOpen;
    auto* from = dynamic_cast<CUserDicFile*>(&other);
    if (!from || handle_ < 0) return kDicErrOther;
    from->firstRead_ = true;
    DicFileEntrySource source(*from);
    DicFileEntrySink sink(*this);
    const int r = AsOneChange(handle_, [&] { return TransferDictEntries(source, sink, codec_, progress, counts, nullptr); });
    entryCount_ = translationCount_ = -1;
    firstRead_ = true;
    return r;
}

int CUserDicFile::MergeFromFile(const std::string& path, const TransferProgress& progress, TransferCounts* counts) {
    // Compares the path text exactly; another spelling of the same path is not recognised here.
    if (path == name_) return kDicErrAlreadyOpen;
    std::unique_ptr<CUserDicFile> other;
    // The other dictionary is opened read only and is closed when this function returns, after the
    // merge is complete.
    if (const int r = Make(path, 2, other)) return r;
    return MergeFrom(*other, progress, counts);
}

// Replaces the open dictionary by a new one of the same name. The old handle must be closed first.
// If the open fails, handle_ holds the negative code, which the other methods treat as not open.
int CUserDicFile::Create() {
    if (ReadOnly()) return kDicErrReadOnly;
    if (handle_ >= 0) UserDictionaryClose(handle_);
    handle_ = UserDictionaryOpen(0, name_.c_str());
    if (handle_ < 0) return Mapped(handle_);
    if (const int r = UserDictionarySetVersion(handle_, kUserDictionaryVersion)) return Mapped(r);
    entryCount_ = translationCount_ = 0;
    firstRead_ = true;
    return 0;
}

// Fills both counts in one pass, so asking for either one also settles the other. On failure both
// keep their former values.
int CUserDicFile::CountEntries() {
    if (handle_ < 0) return kDicErrMemory;
    int32_t entries = 0, translations = 0;
    if (const int r = UserDictionaryCountEntries(handle_, entries, translations)) return Mapped(r);
    entryCount_ = entries;
    translationCount_ = translations;
    return 0;
}

int32_t CUserDicFile::GetEntryCount() {
    // A failed count leaves -1 in place: the caller gets 0, and the next call tries again.
    if (entryCount_ < 0) CountEntries();
    return std::max(entryCount_, 0);
}

int32_t CUserDicFile::GetTranslationCount() {
    if (translationCount_ < 0) CountEntries();
    return std::max(translationCount_, 0);
}

int CUserDicFile::SetDescription(const std::string& text) {
    if (ReadOnly()) return kDicErrReadOnly;
    if (handle_ < 0) return kDicErrMemory;
    if (const int r = UserDictionarySetDescription(handle_, text.c_str())) return Mapped(r);
    // The dictionary is reopened after the change, so the existing walk is given up and the next
    // read starts from the first entry.
    if (const int r = UserDictionaryReopen(handle_)) return Mapped(r);
    firstRead_ = true;
    return 0;
}

void CUserDicFile::GetDescription(SmallString& out) {
    std::string text;
    if (handle_ < 0 || UserDictionaryGetDescription(handle_, 1025, text) != 0) text.clear();
    // An unreadable description is returned as an empty text, not as an error; a long one is cut
    // with a limit of 127.
    CutText(text, 127);
    out = SmallString(text);
}

int CUserDicFile::ReadNextEntry(EntryBuffer& record) {
    if (handle_ < 0) return kDicErrMemory;
    // The walk is created on the first read and then continued, so successive calls return
    // successive entries. Setting firstRead_ is how the other methods ask for a restart.
    if (firstRead_ || !walk_) walk_ = std::make_unique<UserDictionaryEntryWalk>(handle_);
    firstRead_ = false;
    std::string key;
    std::vector<uint8_t> found;
    const int r = walk_->Next(key, found);
    // The record is cleared to its full size first, so that nothing of a longer previous entry
    // remains behind a shorter one. At the end or on an error the caller gets a record of zeros.
    record.assign(kValueRecordMax, 0);
    if (r <= 0) return Mapped(r);
    std::copy(found.begin(), found.end(), record.begin());
    return 1;
}

int CUserDicFile::WriteEntry(const EntryBuffer& record, int32_t& translations) {
    if (handle_ < 0) return kDicErrMemory;
    if (ReadOnly()) return kDicErrReadOnly;
    // Unpacks the record into the shared RegistrationWork tables, from which the write below takes
    // the headword. The two calls belong together, with no other use of those tables between them.
    if (const int r = LoadEntryWorkTables(record)) return Mapped(r);
    int32_t entries = 0;
    const int r = UserDictionaryWriteEntry(handle_, RegistrationWork::Instance().tables.Headword(), entries,
                                           translations);
    return r < 0 ? Mapped(r) : entries;
}

// ---- old format ----

int COldUserDicFile::Make(const std::string& path, int mode,
                          const std::vector<std::pair<std::string, int32_t>>* oldNames,
                          std::unique_ptr<CUserDicFile>& out) {
    out.reset();
    std::unique_ptr<COldUserDicFile> file(new COldUserDicFile(path, mode));
    // Opens read only whatever mode says; mode is merely remembered. The name list is not copied,
    // so it must outlive the object, and a null list is allowed.
    const int handle = UserDictionaryOpen(2, path.c_str());
    if (handle < 0) return Mapped(handle);
    file->handle_ = handle;
    file->oldNames_ = oldNames;
    out = std::move(file);
    return 0;
}

// Takes the raw record from the base class, replaces its codes, and packs it again in place. The
// end of the walk and errors are passed on untouched.
int COldUserDicFile::ReadNextEntry(EntryBuffer& record) {
    const int r = CUserDicFile::ReadNextEntry(record);
    if (r != 1) return r;
    UserDicTables t;
    if (ParseValueRecord(record, t) != 0) return kDicErrRead;
    // Each positive code goes from old number to name to current number: if the list has "abc"
    // with 12, code 12 becomes SysNameNumber("abc"). The first entry with that number wins, and a
    // number not in the list becomes 0. Codes of 0 or less stay as they are.
    for (int16_t& code : t.codes) {
        if (code <= 0) continue;
        std::string name;
        if (oldNames_) {
            for (const auto& [n, number] : *oldNames_) {
                if (number == code) {
                    name = n;
                    break;
                }
            }
        }
        code = static_cast<int16_t>(name.empty() ? 0 : SysNameNumber(name));
    }
    return BuildValueRecord(t, record) < 0 ? kDicErrRead : 1;
}

// ---- module ----

CUserDicModule::CUserDicModule(const std::string& systemFolder, const std::string& /*workFolder*/) {
    ModuleState& state = Modules();
    // Only the step from 0 to 1 loads the tables; a second module finds the count at 1 and shares
    // them.
    if (state.liveModules++ == 0) {
        UserDictionaryLoadTables(systemFolder.c_str());
        std::string folder = systemFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        state.oldNames = ReadOldNames(folder + "sys/sysold.ft");
    }
}

CUserDicModule::~CUserDicModule() {
    // The dictionaries are closed before the count drops, because the last module frees the tables
    // and the name list they use.
    objects_.clear();
    ModuleState& state = Modules();
    if (--state.liveModules == 0) {
        UserDictionaryFreeTables();
        state.oldNames.clear();
    }
}

int CUserDicModule::KindOnDisk(const std::string& path) {
    const std::string ext = LowerExtension(path);
    // A path without extension also counts as present when the same name with ".udc" exists: "my"
    // is found through "my.udc".
    if (!FileExists(path.c_str()) && !(ext.empty() && FileExists((path + ".udc").c_str()))) return kDicKindMissing;
    if (ext == "dkp" || ext == "dky" || ext == "dbs") return kDicKindNotHandled;
    if (ext == "ldc") return kDicKindLearning;
    if (!ext.empty() && ext != "udc" && ext != "key" && ext != "dir") return kDicKindOther;
    // The extension alone does not separate current from old dictionaries, so the file is opened
    // read only for a moment. Not being able to read a version is what marks the old format.
    const int handle = UserDictionaryOpen(2, path.c_str());
    // A commit log it could not use was moved aside: the open that follows says so.
    if (handle == kDictErrNotRestored) return kKindNotRestored;
    if (handle < 0) return kDicKindOther;
    std::string version;
    const int r = UserDictionaryGetVersion(handle, version);
    UserDictionaryClose(handle);
    return r == 0 ? kDicKindUser : kDicKindOldUser;
}

int CUserDicModule::Kind(const std::string& path) {
    // An open dictionary answers for itself, which avoids opening its file a second time.
    for (const auto& object : objects_) {
        SmallString name;
        object->GetName(name);
        if (name.str() == path) return object->GetKind();
    }
    const int kind = KindOnDisk(path);
    return kind == kKindNotRestored ? kDicKindUser : kind;
}

// Refuses a path that is already open, then lets the kind on disk and the mode decide. Mode 0
// creates, so a file of another kind does not stop it; a missing file stops only mode 2. The
// returned pointer is owned by the module.
DicFileRef CUserDicModule::Open(const std::string& path, int mode) {
    for (const auto& object : objects_) {
        SmallString name;
        object->GetName(name);
        if (name.str() == path) return {nullptr, kDicErrAlreadyOpen};
    }
    if (mode < 0 || mode > 2) return {nullptr, kDicErrOther};
    const int kind = KindOnDisk(path);
    if (kind == kKindNotRestored) return {nullptr, Mapped(kDictErrNotRestored)};
    if (kind == kDicKindNotHandled) return {nullptr, kDicErrKind0};
    if (kind == kDicKindLearning) return {nullptr, kDicErrLearning};
    if (kind == kDicKindOther && mode != 0) return {nullptr, kDicErrOtherKind};
    if (kind == kDicKindMissing && mode == 2) return {nullptr, kDicErrOpen};
    std::unique_ptr<CUserDicFile> object;
    // An old dictionary gets the renumbering class unless mode 0 is about to create a current one
    // in its place.
    const int r = kind == kDicKindOldUser && mode != 0 ? COldUserDicFile::Make(path, mode, &Modules().oldNames, object)
                                                        : CUserDicFile::Make(path, mode, object);
    if (r != 0) return {nullptr, r};
    objects_.push_back(std::move(object));
    return {objects_.back().get(), 0};
}

void CUserDicModule::Close(DicFileRef& ref) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == ref.object; });
    if (it == objects_.end()) return;
    // Erasing destroys the object and so closes its dictionary; the reference is then reset so
    // that it no longer points there. An unknown reference is left unchanged.
    objects_.erase(it);
    ref = {nullptr, kDicErrMemory};
}

void CUserDicModule::CloseAll() {
    // Destroys all objects at once. References handed out by Open are not reset, so their holders
    // must not use them afterwards.
    objects_.clear();
}

// ---- adaptors ----

int DicFileEntrySource::ReadNext(EntryBuffer& entry) {
    const int r = file_.ReadNextEntry(entry);
    // Counts entries delivered, which CurrentLine reports as the position; the end and errors do
    // not count.
    if (r == 1) ++read_;
    return TransferCodeOfObject(r);
}

int DicFileEntrySink::Write(const EntryBuffer& entry, int32_t& entries, int32_t& translations) {
    const int r = file_.WriteEntry(entry, translations);
    if (r < 0) return TransferCodeOfObject(r);
    // A non-negative result is the number of new entries and is added to the caller's total, while
    // the transfer itself sees just 0 for success.
    entries += r;
    return 0;
}

}  // namespace tq
