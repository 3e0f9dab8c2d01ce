// What other programs ask of a running tq: the view's requests by message number, and
// the copy-data messages read into what they ask for. Both are decided here without
// windows; the view carries them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cstring.h"

namespace tq {

class CWembleView;

// Carries out a request posted to the view (1034-1040, 1048-1050); false for a
// message that is no request of the view.
bool DispatchViewRequest(CWembleView& view, uint32_t message, int32_t wparam, int32_t lparam);

// The bytes of a copy-data path: at most 260 of them, never beyond the data, ended by
// its first NUL.
inline constexpr size_t kCopyDataPathBytes = 260;

struct CopyDataRequest {
    enum class Action { None, ClearFileTranslationMarker, ApplySharedMode, OpenFile };
    Action action = Action::None;
    CString path;  // OpenFile
};
CopyDataRequest ParseCopyData(uint32_t code, const uint8_t* data, size_t size);

// The clipboard's text as a reference-dictionary word: blanks and tabs trimmed at both
// ends, every CR and LF removed.
std::string TrimClipboardWord(const std::string& text);

}  // namespace tq
