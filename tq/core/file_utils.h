// File and clipboard helpers shared by the commands of tq: what the open and save
// dialogs are asked for, with the program's filters and titles, extensions, reading a
// whole file, the binary-file test, guessing the language of a text, and plain text
// for the clipboard. Paths and texts
// are Shift-JIS.
#pragma once

#include <filesystem>

#include "platform/cstring.h"
#include "platform/file_dialog_request.h"
#include "platform/win_types.h"

namespace tq {

// Modes of PromptFileName (tq/workspace/base/prompt_file_name.h).
constexpr int kPromptOpen = 0;
constexpr int kPromptSave = 1;
constexpr int kPromptCatalogue = 2;

// What PromptFileName asks the dialog for. A path ending in "\" or "/" names the
// folder the dialog starts in; any other non-empty path is the proposed file name
// (with its folder). Catalogue mode starts in dtd/ below `installFolder` instead.
platform::FileDialogRequest MakeFileDialogRequest(const char* path, int mode, const char* title,
                                                  const char* filter,
                                                  const std::filesystem::path& installFolder);

// Reads the whole file, unconverted, into `text` (which stops at the file's first
// NUL byte). 0, with `text` unchanged, when the file does not open, is empty or
// memory runs out; else 1.
int ReadWholeFile(const char* path, CString& text);

// Whether the path's extension (with its dot) equals the given one, ignoring case.
bool HasExtension(const char* path, const char* extension);
// The same folder and name with another extension (given with its dot).
CString ReplaceExtension(const CString& path, const char* extension);
// 1 when one of the first 1,024 bytes is a control byte other than CR, LF, FF, TAB
// and 0x1A; 0 otherwise, also when the file does not open.
int IsBinaryFile(const char* path);

// 1 English, 2 Japanese, 0 undecided, by the share of single-byte characters.
int GuessTextLanguage(const char* text);

// Puts the text on the clipboard as plain text for every program. The text is the
// given wide text, or `text` converted from `codePage` (0, 1 and 932 are
// Shift-JIS, 65001 UTF-8). An empty text does nothing and answers 1; 1 when the
// clipboard took the text, 0 when it could not (no memory, no clipboard).
int SetClipboardTexts(UINT codePage, const char* text, const WCHAR* wideText);

}  // namespace tq
