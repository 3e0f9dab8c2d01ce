// Message ids of the document import and the texts behind them.
#pragma once

#include <cstdint>

#include "platform/string_table.h"

namespace tq::imports {

inline constexpr unsigned kMsgInsertFailed = 40000;
inline constexpr unsigned kMsgFileOpenFailed = 40001;
inline constexpr unsigned kMsgUnknownBilingualForm = 40002;
inline constexpr unsigned kMsgFileReadCancelled = 40003;
inline constexpr unsigned kMsgSentencesRead = 40008;
inline constexpr unsigned kMsgBilingualTextSaved = 40011;
inline constexpr unsigned kMsgNoSentenceRead = 40013;
inline constexpr unsigned kMsgNonTextRefused = 40015;
inline constexpr unsigned kMsgMarkupReadFailed = 40018;
inline constexpr unsigned kMsgTextReadFailed = 40019;
inline constexpr unsigned kMsgRemoveListNotOpened = 40034;
inline constexpr unsigned kMsgTooManyDtds = 40035;
inline constexpr unsigned kMsgCatalogueNotOpened = 40036;
inline constexpr unsigned kMsgTranslateListNotOpened = 40038;
inline constexpr unsigned kMsgIgnoreListNotOpened = 40039;
inline constexpr unsigned kMsgCheckingBytes = 40080;
inline constexpr unsigned kMsgAnalysingText = 40081;
inline constexpr unsigned kMsgInsertingSentences = 40082;
inline constexpr unsigned kMsgPreparingRead = 40083;
inline constexpr unsigned kMsgStructureInconsistent = 40085;
inline constexpr unsigned kMsgNonTextContinue = 40086;
inline constexpr unsigned kMsgLongInsertion = 40087;
inline constexpr unsigned kMsgManyNonTextBlocks = 40088;
inline constexpr unsigned kMsgWorkFileNotCreated = 40089;
inline constexpr unsigned kMsgWritingSentences = 40091;
inline constexpr unsigned kMsgNothingLoaded = 40092;
inline constexpr unsigned kMsgNothingInserted = 40093;
inline constexpr unsigned kMsgMarkupProblemsLog = 40094;
inline constexpr unsigned kMsgWriteFailed = 40097;
inline constexpr unsigned kMsgMarkupProblemsContinue = 40098;
// A message of this system's own, as UTF-8 input is: a file in UTF-8 holds a character that
// Shift-JIS cannot hold.
inline constexpr unsigned kMsgUnconvertibleChar = 40099;
// Also this system's own: Japanese text read as English text (Japanese input is off),
// whose double-byte characters become Western symbols.
inline constexpr unsigned kMsgJapaneseReadAsLatin = 40090;
inline constexpr unsigned kMsgExchangeOpenFailed = 40222;
inline constexpr unsigned kMsgExchangeReadFailed = 40224;
inline constexpr unsigned kMsgOldFileReadFailed = 40225;
inline constexpr unsigned kMsgTemplateTagCount = 40298;
inline constexpr unsigned kMsgTemplateTagDuplicate = 40317;
inline constexpr unsigned kMsgTemplateTagUnmatched = 40318;
inline constexpr unsigned kMsgTemplateTagNameTooLong = 40319;
inline constexpr unsigned kMsgTemplateTagBroken = 40320;
inline constexpr unsigned kMsgSentenceLimit = 49999;

// The message of an error code by its severity, or the fallback message with the code
// when the code has none of its own.
void ShowCodeMessage(int32_t code, unsigned fallbackId);

// Registers the texts of the ids above into a table; the second registers them into
// the process's table once.
void RegisterImportMessageTexts(platform::StringTable& table);
void EnsureImportMessageTexts();

}  // namespace tq::imports
