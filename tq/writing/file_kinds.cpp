/*
 * Supplies what a save dialog needs for a file kind (title, extension, filter) and judges the name
 * that comes back. ChooseFileByKind puts these together, runs the dialog through SaveFileChooser,
 * and refuses an error-file extension for the other kinds. CheckSaveFileName is a separate probe
 * that tells from an open attempt whether an existing file can be written.
 */
#include "tq/writing/file_kinds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/file_utils.h"

namespace tq {

std::string FileKindTitle(int kind) {
    // Indexed by SaveFileKind, so the order must follow the enum; a kind outside it gets an empty
    // title.
    static const char* const kTitles[] = {
        "日英辞書ソースファイルの選択", "日英辞書ファイルの選択",   "英日辞書ソースファイルの選択",
        "英日辞書ファイルの選択",       "日英辞書データファイルの選択", "英日辞書データファイルの選択",
        "エラー情報出力ファイルの選択"};
    if (kind < 0 || kind > kFileKindErrorInfo) return std::string();
    return platform::Utf8ToSjis(kTitles[kind]);
}

const char* FileKindExtension(int kind) {
    static const char* const kExtensions[] = {".dic", ".jdc", ".opt", ".udc", "", "", ".err"};
    if (kind < 0 || kind > kFileKindErrorInfo) return "";
    return kExtensions[kind];
}

std::string BuildFileFilter(unsigned bits) {
    struct Entry {
        unsigned bit;
        const char* text;
    };
    static const Entry kEntries[] = {
        {kFilterDic, "日英辞書ｿｰｽ ﾌｧｲﾙ (*.DIC) |*.dic|"},
        {kFilterJdc, "日英辞書ﾊﾞｲﾅﾘ ﾌｧｲﾙ (*.JDC) |*.jdc|"},
        {kFilterOpt, "英日辞書ｿｰｽ ﾌｧｲﾙ (*.OPT) |*.opt|"},
        {kFilterUdc, "英日辞書ﾊﾞｲﾅﾘ ﾌｧｲﾙ (*.UDC) |*.udc|"},
        {kFilterErr, "ｴﾗｰ情報 ﾌｧｲﾙ (*.ERR) |*.err|"},
        {kFilterText, "ﾃｷｽﾄ ﾌｧｲﾙ (*.TXT) |*.txt|"},
        {kFilterAll, "全てのﾌｧｲﾙ (*.*) |*.*|"},
    };
    std::string filter;
    for (const Entry& entry : kEntries) {
        // Order comes from the table, not from the bit values: bits 5 (kFilterDic and kFilterAll)
        // give the *.dic entry, then *.*, then the closing "|".
        if (bits & entry.bit) filter += platform::Utf8ToSjis(entry.text);
    }
    return filter + "|";
}

CString ChooseFileByKind(SaveFileChooser& chooser, unsigned bits, int kind,
                         const CString& defaultName, CString* path) {
    std::string filter = BuildFileFilter(bits);
    std::string current = path ? path->str() : std::string();
    // "/" is below the range of Shift-JIS trail bytes, so a plain byte search finds only real
    // separators.
    size_t slash = current.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
    std::string name = defaultName.IsEmpty() ? std::string("default") : defaultName.str();
    // The extension is added without looking at the name, so defaultName should come without one.
    name += FileKindExtension(kind);
    std::string chosen;
    if (!chooser.ChooseSavePath(filter, name, FileKindTitle(kind), folder, &chosen)) chosen.clear();
    if (!chosen.empty() && kind != kFileKindErrorInfo && HasExtension(chosen.c_str(), ".ERR")) {
        chooser.ShowMessage(kMsgBadExtension);
        chosen.clear();
    }
    // *path is both input (the starting folder) and output: cancelling or a refused extension
    // empties it, so a caller wanting the old path must keep a copy.
    if (path) *path = CString(chosen.c_str());
    return CString(chosen.c_str());
}

int CheckSaveFileName(const std::string& path) {
    // Never waits: a FIFO without a reader would hold the dialog (and the window) forever.
    int fd = open(platform::SjisToNativePath(path).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return 0;  // a new file: nothing to check yet
        case EACCES:
        case EPERM:
        case EROFS:
            return kMsgWriteProtected;
        // A FIFO without a reader (ENXIO) and a directory (EISDIR) end up here.
        default:
            return kMsgCannotOpenFile;
    }
}

}  // namespace tq
