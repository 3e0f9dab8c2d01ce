// The sibling programs of the product family that tq starts: the file-translation
// program and the OCR program. They are not part of the system; tq starts them by path
// with an argument vector (never a shell string) when they are installed.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

namespace tq {

// bin/Dossvane below the installation folder.
CString FileTranslationProgramPath();
// "<program> /ej /ME<view>" (or /je): the command line that program takes, one argument each.
std::vector<std::string> FileTranslationArguments(const CString& program, int direction,
                                                  uint32_t viewWindow);

// The value MirvaneOcr of HKEY_LOCAL_MACHINE\Software\Ulma\Mirvane\2.0\LINK when set,
// else bin/mirvaneocr below the OCR folder (profile SYSTEM/OCR).
CString OcrProgramPath();
bool IsOcrInstalled();

}  // namespace tq
