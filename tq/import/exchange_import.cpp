/*
 * Reads a bilingual exchange file, binary or text, into a vector of records and then inserts those
 * records into a document as entries. Both entry points register the message texts, open a context
 * and drain the file before they hand over to InsertRecords, which writes through an EntryInserter
 * and reports the outcome. Because reading is finished before the first insertion, a file that
 * fails to open returns 0 with the document's sentences untouched, and so does a binary file with
 * a read error.
 */
#include "tq/import/exchange_import.h"

#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/document/bilingual_document.h"
#include "tq/import/document_importer.h"
#include "tq/import/entry_inserter.h"
#include "tq/import/exchange_file.h"
#include "tq/import/import_messages.h"

namespace tq::imports {
namespace {

void Beep(BilingualDocument& document) {
    if (DocumentEditor* editor = document.GetEditor()) editor->Beep();
}

void ShowCode(BilingualDocument& document, int32_t code, unsigned fallbackId) {
    Beep(document);
    ShowCodeMessage(code, fallbackId);
}

// Inserts the records; binary files lay them out by their group and layout flags.
int32_t InsertRecords(BilingualDocument& document, const std::vector<BiTextRecord>& records,
                      bool binary, unsigned failureId) {
    const int16_t direction = document.direction();
    const bool ej = direction == kDirectionEJ;
    DocumentEditor* editor = document.GetEditor();
    if (editor) editor->ClearSelection(1);
    // A document that counts as empty can still hold one entry. It goes first, so that the first
    // record does not land behind a blank one.
    if (document.IsEmpty() && document.GetEntryCount() == 1) document.DeleteSentence(1, 0);
    if (editor) editor->SuspendRedraw(true);
    // The count is taken after the deletion above, so it is the current one.
    EntryInserter entries(document, document.GetEntryCount());
    int16_t previousKind = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const BiTextRecord& record = records[i];
        const uint16_t layout = record.LayoutFlags();
        bool ok = true;
        if (binary) {
            // A change of kind puts a blank line ahead of the record's own break. The first record
            // has no predecessor to differ from.
            if (i > 0 && record.kind != previousKind) ok = entries.InsertBreak("\n\n");
            // With both flags set, the own-paragraph flag wins over the tab. A record with neither
            // starts on a new line.
            ok = ok && entries.InsertBreak((layout & kBiTextOwnParagraph) ? "\n\n"
                                           : (layout & kBiTextAfterTab)   ? "\t"
                                                                          : "\n");
        } else {
            ok = entries.InsertBreak("\n");
        }
        const char* source = record.source.c_str();
        const char* translation = record.translation.c_str();
        const uint16_t flags = record.translation.empty() ? 0 : kEntryLiteral;
        // For EJ the first text stays empty, otherwise the third does. Source "A" with translation
        // "B" is passed as "", "A", "B" for EJ and as "A", "B", "" in the other directions.
        ok = ok && entries.Insert(ej ? "" : source, ej ? source : translation, ej ? translation : "",
                                  flags, static_cast<int16_t>(record.AttributeWord()), source);
        if (ok && binary && (layout & kBiTextOwnParagraph)) ok = entries.InsertBreak("\n\n");
        if (ok && binary && !(layout & kBiTextOwnParagraph) && (layout & kBiTextAfterTab))
            ok = entries.InsertBreak("\n");
        // Leaves the loop instead of returning, so redrawing is resumed below and the entries
        // inserted so far are still counted and reported.
        if (!ok) break;
        previousKind = record.kind;
    }
    if (editor) editor->SuspendRedraw(false);
    if (entries.entries() == 0) {
        ShowStatusMessage(kMsgNoSentenceRead);
    } else {
        ShowStatusMessage(kMsgSentencesRead, entries.entries());
    }
    // Shown in addition to the status message: an import that stops halfway reports both its count
    // and its error.
    if (entries.failure() < 0) ShowCode(document, entries.failure(), failureId);
    return entries.entries();
}

}  // namespace

int32_t ImportBilingualRecordFile(BilingualDocument& document, const char* path) {
    EnsureImportMessageTexts();
    std::unique_ptr<BiTextContext> context = BiTextNew();
    if (!BiTextOpen(context.get(), path)) {
        ShowCode(document, context->lastError, kMsgExchangeOpenFailed);
        return 0;
    }
    // Asked while the context is open; the answer is used after it has been closed.
    const bool fromMarkup = BiTextGetInfo(context.get(), nullptr, nullptr) == 2;
    std::vector<uint8_t> blob;
    if (BiTextReadBlob1(context.get(), &blob) < 0 || BiTextReadBlob2(context.get(), &blob) < 0) {
        ShowCode(document, kErrRead, kMsgExchangeReadFailed);
        return 0;
    }
    std::vector<BiTextRecord> records;
    BiTextRecord record;
    while (BiTextReadRecord(context.get(), &record) == 1) records.push_back(std::move(record));
    // The loop above ends on any answer but 1, so the end of the file and a damaged record look
    // alike there. lastError tells them apart.
    if (context->lastError != 0) {
        ShowCode(document, context->lastError, kMsgExchangeReadFailed);
        return 0;
    }
    BiTextClose(context.get());
    // Set after the whole file has been read, so a refused file does not change the import kind.
    if (fromMarkup) document.SetImportKind(kImportClaims);
    return InsertRecords(document, records, true, kMsgExchangeReadFailed);
}

int32_t ImportTextRecords(BilingualDocument& document, const char* path) {
    EnsureImportMessageTexts();
    std::unique_ptr<BiTextContext> context = BiTextNew();
    if (!BiTextOpenText(context.get(), path)) {
        // A line number above 0 means that a character could not be converted; its position and
        // the path are then shown instead of an error code.
        if (context->unconvertibleLine > 0) {
            ShowMessageId(kMsgUnconvertibleChar, context->unconvertibleLine,
                          context->unconvertibleColumn, path ? path : "");
        } else {
            ShowCode(document, context->lastError, kMsgExchangeOpenFailed);
        }
        return 0;
    }
    std::vector<BiTextRecord> records;
    BiTextRecord record;
    while (BiTextReadTextRecord(context.get(), &record) == 1) records.push_back(std::move(record));
    return InsertRecords(document, records, false, kMsgOldFileReadFailed);
}

}  // namespace tq::imports
