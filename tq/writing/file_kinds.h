// Save-file choice by file kind: the kinds' titles and extensions, the filter built
// from a set of kinds, and the rules a chosen name must pass.
#pragma once

#include <string>

#include "platform/cstring.h"

namespace tq {

enum SaveFileKind {
    kFileKindJeSource = 0,
    kFileKindJeDictionary = 1,
    kFileKindEjSource = 2,
    kFileKindEjDictionary = 3,
    kFileKindJeData = 4,
    kFileKindEjData = 5,
    kFileKindErrorInfo = 6,
};

// Filter bits.
inline constexpr unsigned kFilterAll = 1;
inline constexpr unsigned kFilterText = 2;
inline constexpr unsigned kFilterDic = 4;
inline constexpr unsigned kFilterJdc = 8;
inline constexpr unsigned kFilterOpt = 16;
inline constexpr unsigned kFilterUdc = 32;
inline constexpr unsigned kFilterErr = 64;

inline constexpr int kMsgBadExtension = 40970;
inline constexpr int kMsgErrExtension = 40971;
inline constexpr int kMsgWriteProtected = 40949;
inline constexpr int kMsgCannotOpenFile = 41070;

// Shift-JIS title and default extension ("" for none) of a kind.
std::string FileKindTitle(int kind);
const char* FileKindExtension(int kind);
// The filter string (Shift-JIS), entries in their fixed order, closed by "|".
std::string BuildFileFilter(unsigned bits);

// The save dialog the choice runs: answers false on Cancel.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;
    virtual bool ChooseSavePath(const std::string& filter, const std::string& defaultName,
                                const std::string& title, const std::string& initialFolder,
                                std::string* path) = 0;
    // Shows a message of the program's table (40970 and the like).
    virtual void ShowMessage(int messageId) = 0;
};

// Returns the chosen path (empty when cancelled or refused) and stores it in *path.
CString ChooseFileByKind(SaveFileChooser& chooser, unsigned bits, int kind,
                         const CString& defaultName, CString* path);

// The save dialog's check of a chosen name: 0 to accept it, else the message id that
// keeps the dialog open (the file is opened for writing, neither created nor cut).
int CheckSaveFileName(const std::string& path);

}  // namespace tq
