// File and clipboard helpers shared by the commands of tq: the open and save dialogs
// with the program's filters and titles, reading a whole file, guessing the language
// of a text, and plain text for the clipboard. Paths and texts are Shift-JIS.
#pragma once

#include <filesystem>

#include "platform/cstring.h"
#include "platform/win_types.h"
#include "platform/wx/file_dialog.h"

namespace tq {

// Modes of PromptFileName.
constexpr int kPromptOpen = 0;
constexpr int kPromptSave = 1;
constexpr int kPromptCatalogue = 2;

// What PromptFileName asks the dialog for. A path ending in "\" or "/" names the
// folder the dialog starts in; any other non-empty path is the proposed file name
// (with its folder). Catalogue mode starts in dtd/ below `installFolder` instead.
platform::FileDialogRequest MakeFileDialogRequest(const char* path, int mode, const char* title,
                                                  const char* filter,
                                                  const std::filesystem::path& installFolder);

// Shows the dialog; on OK writes the chosen full path into *path and answers 1.
// Cancel answers 0, and so does a null path (at once) or a chosen name that
// Shift-JIS cannot hold. Mode 1 saves, mode 2 opens a catalogue, others open.
int PromptFileName(CString* path, int mode, const char* title, const char* filter);

// Reads the whole file, unconverted, into `text` (which stops at the file's first
// NUL byte). 0, with `text` unchanged, when the file does not open, is empty or
// memory runs out; else 1.
int ReadWholeFile(const char* path, CString& text);

// 1 English, 2 Japanese, 0 undecided, by the share of single-byte characters.
int GuessTextLanguage(const char* text);

// Puts the text on the clipboard as plain text for every program. The text is the
// given wide text, or `text` converted from `codePage` (0, 1 and 932 are
// Shift-JIS, 65001 UTF-8). An empty text does nothing and answers 1; 1 when the
// clipboard took the text, 0 when it could not (no memory, no clipboard).
int SetClipboardTexts(UINT codePage, const char* text, const WCHAR* wideText);

}  // namespace tq
