/*
 * Finds and creates the folders the settings work with, and tells a file's kind from its
 * extension. InitUserDirs copies a data file out of programFolder, and InitWorkDir builds on
 * userFolder, so the calls belong in the order program, user, work. Folder members end in a slash
 * once they are set, because file names are simply appended to them.
 */
#include "tq/core/file_kinds.h"

#include <filesystem>
#include <system_error>

#include "platform/native_path.h"
#include "platform/paths.h"
#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"

namespace tq {
namespace fs = std::filesystem;

namespace {

bool IsFolder(const CString& path) {
    std::error_code ec;
    // The error_code form makes a missing or unreachable path answer false instead of throwing.
    return !path.IsEmpty() && fs::is_directory(platform::NativePath(path), ec);
}

// Creates the folder when missing; true when it exists afterwards.
bool MakeFolder(const CString& path, bool* created = nullptr) {
    if (IsFolder(path)) return true;
    std::error_code ec;
    bool made = fs::create_directories(platform::NativePath(path), ec);
    // The flag is only ever set, not cleared, so one variable can gather the result of several
    // calls.
    if (created && made) *created = true;
    // Tested again because create_directories also answers false when the folder already exists,
    // for example when another process has just made it.
    return IsFolder(path);
}

CString WithSlash(CString path) {
    if (path.IsEmpty() || path[path.GetLength() - 1] != '/') path += "/";
    return path;
}

CString WithoutSlash(CString path) {
    // The length test keeps the root: "/home/u//" becomes "/home/u", but "/" stays "/". Comparing
    // single bytes is enough, as 0x2F is not a trail byte in Shift-JIS.
    while (path.GetLength() > 1 && path[path.GetLength() - 1] == '/')
        path = path.Left(path.GetLength() - 1);
    return path;
}

CString TempFolder() {
    return CString(platform::NativeToSjisPath(platform::TempFolder()));
}

bool ReadableWritable(const CString& folder) {
    std::error_code ec;
    auto status = fs::status(platform::NativePath(folder), ec);
    if (ec || !fs::is_directory(status)) return false;
    auto perms = status.permissions();
    return (perms & fs::perms::owner_read) != fs::perms::none &&
           (perms & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

int CAppSettings::InitProgramDirs() {
    CString module = application_ ? application_->ProgramModulePath() : CString();
    programFolder.Empty();
    int slash = module.ReverseFind('/');
    if (slash >= 0) {
        CString folder = module.Left(slash + 1);
        // For "/opt/p/bin/app" the folder is "/opt/p/bin/" and the result "/opt/p/". A path of
        // another shape leaves programFolder empty, which ends in message 40420 and the answer 0.
        if (folder.GetLength() >= 5 && folder.Right(4).CompareNoCase("bin/") == 0) {
            // Names keep their case here; lookups compare without it instead.
            programFolder = folder.Left(folder.GetLength() - 4);
        }
    }
    if (IsFolder(programFolder)) return 1;
    if (application_) application_->ShowMessageId(40420, CString());
    return 0;
}

int CAppSettings::InitUserDirs(int ejPass) {
    // The same index that SettingsHost::EngineClient takes: 0 for English to Japanese, 1 for the
    // other direction.
    directionIndex = ejPass ? 0 : 1;
    CString folder = application_ ? application_->UserFolderOverride() : CString();
    if (!folder.IsEmpty()) {
        // An override is used as the user folder itself; the "Orvanta/tova1/" levels are added
        // only to the other candidates.
        folder = WithSlash(folder);
    } else {
        CString value = application_ ? application_->ReadUlmaUserDir() : CString();
        if (!value.IsEmpty() && !IsFolder(value)) {
            value = WithSlash(value);
            if (!ReadableWritable(value)) {
                CString documents = application_->DocumentsFolder();
                if (documents.IsEmpty()) documents = TempFolder();
                application_->SyncJeEngineDictPaths(value, documents, 1);
                // Cleared only after the call above, which needs the old path. The empty value
                // then leads into the next block, which picks the documents or temporary folder.
                value.Empty();
            }
        }
        if (value.IsEmpty()) {
            value = application_ ? application_->DocumentsFolder() : CString();
            if (value.IsEmpty()) value = TempFolder();
        }
        CString maker = WithoutSlash(value) + "/Orvanta/";
        if (!MakeFolder(maker)) {
            maker = WithoutSlash(TempFolder()) + "/Orvanta/";
            // The result is not needed here: if this fails too, creating userFolder below fails
            // and reports it.
            MakeFolder(maker);
        }
        folder = maker + "tova1/";
    }
    userFolder = folder;

    // Becomes true when the user folder or the direction folder is new, which decides whether the
    // stop words are copied below.
    bool created = false;
    CString failure;
    if (!MakeFolder(userFolder, &created)) {
        failure = SjisText("ホームディレクトリ\n") + userFolder +
                  SjisText("\nが利用できないため起動できません。");
    } else {
        if (ejPass) {
            commonFolder = userFolder + "common/";
            MakeFolder(commonFolder);
        }
        CString directionFolder = userFolder + (ejPass ? "ej/" : "je/");
        if (!MakeFolder(directionFolder, &created)) {
            failure = directionFolder + SjisText("\nが利用できないため起動できません。");
        } else if (!MakeFolder(userFolder + "work/")) {
            failure = userFolder + "work/" + SjisText("\nが利用できないため起動できません。");
        }
    }
    if (!failure.IsEmpty()) {
        if (application_) application_->MessageBoxText(failure);
        WriteInt(ejPass ? "Mode_EJ" : "Mode_JE", "UseLearn", 0);
        // InitWorkDir checks for an empty userFolder before it creates anything.
        userFolder.Empty();
        return 0;
    }
    if (ejPass && created) {
        std::error_code ec;
        // skip_existing keeps a list that is already there. A failed copy goes into ec and does
        // not stop the start.
        fs::copy_file(platform::NativePath(programFolder + "data/stopwords.txt"),
                      platform::NativePath(userFolder + "ej/stopwords.txt"),
                      fs::copy_options::skip_existing, ec);
    }
    return 1;
}

int CAppSettings::InitWorkDir() {
    userFolderCopy = std::make_unique<std::string>(userFolder.str());
    std::error_code ec;
    // Makes one level only, so the user folder must exist already. A failure is not reported, and
    // the method still answers 1.
    if (!userFolder.IsEmpty()) fs::create_directory(platform::NativePath(userFolder + "work"), ec);
    workFolder = CString(*userFolderCopy) + "work/";
    return 1;
}

int CAppSettings::FileKindByExtension(const CString& path) {
    const std::string& s = path.str();
    size_t slash = s.find_last_of('/');
    size_t dot = s.find_last_of('.');
    // A dot before the last slash belongs to a folder name: "/a.b/readme" has no extension and
    // counts as text.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return kFileText;
    CString ext(s.substr(dot));
    ext.MakeLower();
    struct Row {
        const char* ext;
        int kind;
    };
    static const Row rows[] = {
        {".emr", kFileMed},     {".jmr", kFileMed},     {".epr", kFileEpr},
        {".jpr", kFileEpr},     {".edr", kFileTarnel},  {".jdr", kFileTarnel},
        {".edk", kFileWemble},  {".jdk", kFileWemble},  {".edv", kFileWemble},
        {".jdv", kFileWemble},  {".out", kFileOut},     {".bmp", kFileImage},
        {".edt", kFileQuosset}, {".jdt", kFileQuosset}, {".tpl", kFileTemplate},
    };
    for (const Row& row : rows) {
        if (ext == row.ext) return row.kind;
    }
    // Covers .htm, .html and other extensions that begin with ".ht".
    if (ext.GetLength() >= 3 && ext.Left(3) == ".ht") return kFileHtml;
    return kFileText;
}

}  // namespace tq
