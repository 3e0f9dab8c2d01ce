// The mail popup "メール送信" of the tools menu and its commands: a new mail without a
// recipient (33025), a reply (33026) and a new mail to a recipient of the address book
// (10000-10100). The main menu holds the popup with its two fixed items; its recipient
// items are rebuilt from the address book whenever it opens.
#pragma once

class wxMenu;
class wxMenuBar;

namespace tq {

class CMainFrame;

// Rebuilds the popup's recipient items (the reply command's update); false while a
// translation run is active (the reply is then disabled).
bool OnUpdateReplyMail(CMainFrame& frame);
// Handles a mail command; false for other commands. *enabled (when given) gets whether
// the command is enabled instead of running it.
bool DispatchMailCommand(CMainFrame& frame, int command, bool* enabled = nullptr);

}  // namespace tq
