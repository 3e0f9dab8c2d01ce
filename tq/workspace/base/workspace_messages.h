// Message ids of the translation workspace and the texts behind them.
#pragma once

#include "platform/string_table.h"

namespace tq {

// These ids number texts in a string table. The window messages of workspace_ids.h share the kMsg
// prefix and the namespace, so a new name must be free in both headers.
inline constexpr unsigned kMsgOleInitFailed = 101;
inline constexpr unsigned kMsgProductVersion = 103;
inline constexpr unsigned kMsgFileTranslationTitle = 1141;
inline constexpr unsigned kMsgLoadFailed = 1147;
inline constexpr unsigned kMsgModeInUse = 1148;
// Takes the sentence number, then the error number, as do kMsgErrorBeforeTranslation and
// kMsgInfoFetchFailed for failures before the translation and while fetching its information.
inline constexpr unsigned kMsgRunError = 40200;
inline constexpr unsigned kMsgTranslatedOne = 40201;
// Takes the first and the last sentence number: 2 and 5 report sentences 2 to 5.
inline constexpr unsigned kMsgTranslatedRange = 40202;
inline constexpr unsigned kMsgReleaseFailed = 40205;
inline constexpr unsigned kMsgNoEngineClient = 40206;
// The second argument is the number of sentences left, not the last sentence's number.
inline constexpr unsigned kMsgTranslating = 40207;
inline constexpr unsigned kMsgStopped = 40208;
inline constexpr unsigned kMsgLocked = 40209;
inline constexpr unsigned kMsgErrorBeforeTranslation = 40215;
inline constexpr unsigned kMsgInfoFetchFailed = 40216;
inline constexpr unsigned kMsgFileNotOpened = 40220;
inline constexpr unsigned kMsgUnsupportedFileType = 40221;
inline constexpr unsigned kMsgCatalogueMissing = 40227;
inline constexpr unsigned kMsgTextAsImage = 40228;
inline constexpr unsigned kMsgOverwrite = 40229;
inline constexpr unsigned kMsgInterpretationFailed = 40247;
inline constexpr unsigned kMsgNoInterpretation = 40248;
// From here to kMsgTranslatedOmitted, each text names one way of translating and takes the
// sentence number alone.
inline constexpr unsigned kMsgTranslatedTitle = 40252;
inline constexpr unsigned kMsgTranslatedItem = 40253;
inline constexpr unsigned kMsgTranslatedClaim = 40254;
inline constexpr unsigned kMsgTranslatedSubject = 40256;
inline constexpr unsigned kMsgTranslatedPassive = 40257;
inline constexpr unsigned kMsgTranslatedOmitted = 40258;
inline constexpr unsigned kMsgTagPhraseFailed = 40281;
inline constexpr unsigned kMsgTooManyPhrasesToTranslate = 40294;
inline constexpr unsigned kMsgTemplateTagsRemoved = 40297;
inline constexpr unsigned kMsgForceStop = 40300;
inline constexpr unsigned kMsgForceStopped = 40301;
inline constexpr unsigned kMsgKeepPartialResult = 40306;
inline constexpr unsigned kMsgOcrTextExists = 40312;
// The text itself spells out the limit of 1024 bytes, so a changed limit needs a changed text.
inline constexpr unsigned kMsgSentenceTooLong = 40313;
inline constexpr unsigned kMsgBreakFailed = 40314;
inline constexpr unsigned kMsgColourTableFull = 40325;
inline constexpr unsigned kMsgNotTarget = 40326;
inline constexpr unsigned kMsgEngineNotStarted = 40421;
inline constexpr unsigned kMsgSaveAsTitle = 61441;
inline constexpr unsigned kMsgAllFilesFilter = 61442;
inline constexpr unsigned kMsgModeEJ = 61450;
inline constexpr unsigned kMsgModeJEJ = 61451;
// Offers the English-Japanese mode; kMsgHasJapanese is the opposite case and offers the
// Japanese-English-Japanese mode.
inline constexpr unsigned kMsgNoJapanese = 61453;
inline constexpr unsigned kMsgHasJapanese = 61454;
inline constexpr unsigned kMsgUnknownLanguage = 61455;
inline constexpr unsigned kMsgHelpFileMissing = 61456;
inline constexpr unsigned kMsgAppTitle = 57344;

// Has no once-guard: each call registers the texts again in the given table.
void RegisterWorkspaceMessageTexts(platform::StringTable& table);
// Registers the workspace's texts, and those of the layers below that the workspace
// shows, in the process's table (once).
void EnsureWorkspaceMessageTexts();

}  // namespace tq
