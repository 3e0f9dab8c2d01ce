// Message ids and texts of the view's word, phrase and lock commands.
#pragma once

#include "platform/string_table.h"

namespace tq {

inline constexpr unsigned kMsgNoTranslationInfo = 40210;         // 翻訳情報がありません。…
inline constexpr unsigned kMsgInfoMismatch = 40203;
inline constexpr unsigned kMsgPhraseMismatch = 40204;
inline constexpr unsigned kMsgCorrespondedJE = 40213;
inline constexpr unsigned kMsgNoCorrespondingWord = 40214;
inline constexpr unsigned kMsgCorrespondingJE = 40217;
// The text has one %s for the part of speech, so it is used only when a name was found;
// kMsgCorrespondedJE is the form without it.
inline constexpr unsigned kMsgCorrespondedJEPos = 40218;
inline constexpr unsigned kMsgChangeTranslationError = 40240;
inline constexpr unsigned kMsgLearningReset = 40241;
inline constexpr unsigned kMsgLearningResetError = 40242;
inline constexpr unsigned kMsgNoPosChange = 40243;
inline constexpr unsigned kMsgAlternativesError = 40244;
inline constexpr unsigned kMsgPosAlternativesError = 40245;
inline constexpr unsigned kMsgNoTranslationChange = 40246;
// The %s takes the name of a command, such as the text of kStrLock.
inline constexpr unsigned kMsgFlagSet = 40270;
inline constexpr unsigned kMsgWordNotChangeable = 40280;
inline constexpr unsigned kMsgNoRelatedInfo = 40328;
inline constexpr unsigned kMsgCorrespondingEJ = 40377;
inline constexpr unsigned kMsgCorrespondedEJPos = 40378;
inline constexpr unsigned kMsgCorrespondedEJ = 40379;
inline constexpr unsigned kMsgCorrespondingJEJ = 40380;
inline constexpr unsigned kMsgCorrespondedJEJPos = 40381;
// The %s takes the whole list of labelled parts that ShowCorrespondenceInfo builds, including the
// end of the sentence.
inline constexpr unsigned kMsgCorrespondedJEJParts = 40384;
// This id and the next have no row in kTexts. ShowEngineError falls back to this one when an error
// code maps to no message.
inline constexpr unsigned kMsgOtherError = 41190;
// Compared with the id an engine error maps to, to show a fixed text in its place.
inline constexpr unsigned kMsgArgumentMismatch = 41051;

inline constexpr unsigned kStrLock = 1130;
inline constexpr unsigned kStrUnlock = 1131;
inline constexpr unsigned kStrHalfLock = 1132;
inline constexpr unsigned kStrHalfUnlock = 1133;
inline constexpr unsigned kStrInclude = 1134;
inline constexpr unsigned kStrExclude = 1135;
inline constexpr unsigned kStrToggleLock = 1136;
// Unlike the names before it, this is a complete sentence and does not fit into kMsgFlagSet.
inline constexpr unsigned kStrToggleRefused = 1137;

// Registers the texts in the process's table (once).
void EnsureWordCommandTexts();

}  // namespace tq
