// File kinds under which the workspace opens a file, by the file's extension.
#pragma once

namespace tq {

enum FileKind : int {
    kFileWemble = 1,
    kFileOut = 2,
    kFileHtml = 7,
    kFileQuosset = 8,
    kFileTemplate = 13,
    kFileTarnel = 14,
    kFileEpr = 15,
    kFileSgml = 16,
    kFileImage = 18,
    kFilePat = 19,
    kFilePat2 = 20,
    kFilePat3 = 21,
    kFileMed = 22,
    kFileDoc = 23,
    kFilePdf = 24,
    kFileWork = 25,
    kFileText = 6,
};

}  // namespace tq
