// Command, message and control ids of the translation workspace, as the menus, the
// toolbar, the engine servers and other programs use them.
#pragma once

#include <cstdint>

// The editing, phrase, correspondence and dictionary commands the pane shares.
#include "tq/document/editor/pane_menu.h"

namespace tq {

// Menu and toolbar commands.
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdPrintSetup = 57606;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdRecentFirst = 57616;
inline constexpr int kCmdRecentLast = 57631;
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdHelpIndex = 57666;
inline constexpr int kCmdHelp = 57670;
inline constexpr int kCmdDefaultHelp = 57671;

inline constexpr int kCmdTranslate = 32773;          // to the last sentence
inline constexpr int kCmdTranslateStop = 32774;      // Esc
inline constexpr int kCmdTranslateStepDone = 32788;  // posted by the engine servers
inline constexpr int kCmdTranslateStep = 32789;      // posted by the run itself
inline constexpr int kCmdTextOutput = 32797;
inline constexpr int kCmdTranslateNormal = 32802;
inline constexpr int kCmdReturnToCaller = 32860;
inline constexpr int kCmdTranslateAsTitle = 32950;
inline constexpr int kCmdTranslateAsItem = 32951;
inline constexpr int kCmdTranslateAsClaim = 32952;
inline constexpr int kCmdAlternativeInterpretation = 32953;
inline constexpr int kCmdTranslateOmitSubject = 32983;
inline constexpr int kCmdTranslateSupplySubject = 32985;

inline constexpr int kCmdDirectionEJ = 33004;
inline constexpr int kCmdDirectionJE = 33005;
inline constexpr int kCmdDirectionJEJ = 33006;
inline constexpr int kCmdToolbarCustomize = 33008;
inline constexpr int kCmdSettings = 33009;
inline constexpr int kCmdCustomizeToolbar = 33000;  // the tools menu's way to 33008
inline constexpr int kCmdHelpContents = 33022;
inline constexpr int kCmdHelpSearch = 33023;
inline constexpr int kCmdFileTranslation = 33027;
inline constexpr int kCmdEnglishCheck = 32932;
inline constexpr int kCmdSpellSelect = 32829;
inline constexpr int kCmdSpellReplace = 32830;
inline constexpr int kCmdEraseTemplateTags = 32931;
// Routed to the view, which leaves them alone: no menu of this program offers them.
inline constexpr int kCmdEditScript = 32875;
inline constexpr int kCmdBackgroundTranslate = 32782;
inline constexpr int kCmdFilePrintPreview = 57609;
inline constexpr int kCmdChangePartOfSpeech = 32964;
inline constexpr int kCmdTranslationLock = 32777;
inline constexpr int kCmdTranslationUnlock = 32798;
inline constexpr int kCmdTranslationLockJE = 33018;
inline constexpr int kCmdMailNoRecipient = 33025;
inline constexpr int kCmdReplyMail = 33026;
inline constexpr int kCmdScript = 32867;
// The tools menu's thesaurus and reference-dictionary window: ids of their own, so that
// the menu items and the toolbar's thesaurus button can be told apart.
inline constexpr int kCmdThesaurus = 34100;
inline constexpr int kCmdThesaurusButton = 32930;  // the toolbar's thesaurus button
inline constexpr int kCmdReferenceWindow = 34101;

// Private window messages (WM_USER + n) between tq and other programs.
inline constexpr uint32_t kMsgTaskbarTranslateFile = 1034;
inline constexpr uint32_t kMsgTaskbarTranslateClip = 1035;
inline constexpr uint32_t kMsgTaskbarDictionary = 1036;
inline constexpr uint32_t kMsgTaskbarLookup = 1037;
inline constexpr uint32_t kMsgTaskbarStop = 1038;
inline constexpr uint32_t kMsgCloseRequest = 1039;
inline constexpr uint32_t kMsgTaskbarSettings = 1040;
inline constexpr uint32_t kMsgNoticeStarted = 1044;
inline constexpr uint32_t kMsgNoticeEnded = 1045;
inline constexpr uint32_t kMsgTaskbarProgress = 1046;
inline constexpr uint32_t kMsgTaskbarSettingsDone = 1047;
inline constexpr uint32_t kMsgOpenFileRequest = 1048;
inline constexpr uint32_t kMsgInstanceRequest = 1049;
inline constexpr uint32_t kMsgOpenOutputRequest = 1050;
// Command 105: the shared translation modes changed. Other programs post it as a
// WM_COMMAND; copy data 1424 posts it as a message of the view's own. Neither may
// reach the menu, whose id 105 is the palette command 32873.
inline constexpr uint32_t kCmdApplySharedMode = 105;
// Codes of copy-data messages; any other code carries a path to open.
inline constexpr uint32_t kCopyDataNothing = 1124;
inline constexpr uint32_t kCopyDataFileTranslationEnded = 1125;
inline constexpr uint32_t kCopyDataSharedMode = 1424;

// wParam of message 1049. A second start with /MC /X has a code of its own: its MC flag
// (1) would be taken for the code of a file request.
inline constexpr int32_t kRequestDirection = 0;
inline constexpr int32_t kRequestFile = 1;
inline constexpr int32_t kRequestDirectionWithClipOption = 2;

// Window class of the main window; a running tq is found by it.
inline constexpr const char* kMainWindowClass = "Tova1V6MainWindow";

// Timer of the view's automatic backups.
inline constexpr int kBackupTimerId = 300;

// Controls of the main frame.
inline constexpr int kToolbarControlId = 2172;
inline constexpr int kDialogBarId = 2174;

// Answers of the question how to open a file beside the open document
// (DocumentHost::AskOpenMode), which a job answers too.
inline constexpr int kOpenModeCancel = 0;
inline constexpr int kOpenModeNew = 1;
inline constexpr int kOpenModeCurrent = 2;

}  // namespace tq
