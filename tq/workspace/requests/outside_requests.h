// What other programs ask of a running tq: the view's requests by message number,
// decided here without windows; the view carries them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tq/workspace/requests/copy_data.h"

namespace tq {

class CWembleView;

// Carries out a request posted to the view (1034-1040, 1048-1050); false for a
// message that is no request of the view.
bool DispatchViewRequest(CWembleView& view, uint32_t message, int32_t wparam, int32_t lparam);

// Carries out a command another program posted (WM_COMMAND) that goes to the view
// rather than to the menu: 105, the shared modes. False for any other command.
bool DispatchPostedCommand(CWembleView& view, int command);

// The clipboard's text as a reference-dictionary word: blanks and tabs trimmed at both
// ends, every CR and LF removed.
std::string TrimClipboardWord(const std::string& text);

}  // namespace tq
