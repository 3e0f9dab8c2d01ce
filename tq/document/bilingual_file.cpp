/*
 * Turns a live bilingual document into a file and loads such a file back into the document. Saving
 * gathers a head (importer, palette, name pool, settings) and then one entry per sentence,
 * serialising them piece by piece into an atomic write. Loading parses the whole file first,
 * checks the sentence limit, and then hands the content to Apply, which replaces settings and
 * sentences in the document. A flag for the pass, English to Japanese or the reverse, runs through
 * both ways and picks the text slots and settings blocks used. A document with direction JEJ is
 * saved as two files, one per pass.
 */
#include "tq/document/bilingual_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/string_table.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"

namespace tq {

namespace {

// CollectHead writes one of these into the head according to the pass. Loading here does not
// consult it: the file's extension decides the direction.
constexpr const char* kKindTextEJ = "TovaruV5/ej";
constexpr const char* kKindTextJE = "TovaruV5/je";
constexpr int32_t kProgressStep = 10;

// The placeholders must agree with the arguments at the calls: the two progress texts take the
// current entry and then the number remaining, in that order.
const platform::StringTableEntry kTexts[] = {
    {kMsgSaveFailedStatus, "翻訳ファイルの保存に失敗しました。"},
    {kMsgSentencesRead, "%ld 文読み込みました。"},
    {kMsgSaved, "翻訳ファイルへ保存しました。"},
    {kMsgNothingRead, "文の読み込みはありませんでした。"},
    {kMsgOpenFailed, "翻訳ファイルのオープン時に異常がありました。\nエラー番号 = %ld"},
    {kMsgReadFailed, "翻訳ファイルの読み込み時に異常がありました。\nエラー番号 = %ld"},
    {kMsgWriteFailed,
     "ファイルへの書き込みに失敗した為に処理を中断します。\n書き込み先ディスクの空き容量などを確認"
     "して下さい。\n%s"},
    {kMsgReadingProgress, "現在 %ld 文目を読み込み中、残り %ld 文です。"},
    {kMsgWritingProgress, "現在 %ld 文目を書き出し中、残り %ld 文です。"},
    {kMsgOptionsRejected, "翻訳設定の読み込みに失敗しました。\n設定は変更されません。"},
    {kMsgDictionaryRejected, "辞書設定の読み込みに失敗しました。\n辞書設定は変更されません。"},
};

// Together with TargetKind this maps a file's two sides to document slots. The English slot is the
// source of an EJ file and the target of a JE file, so the two files of a JEJ document share it.
int16_t SourceKind(bool ej) {
    return ej ? kKindEnglish : kKindJapanese;
}
int16_t TargetKind(bool ej) {
    return ej ? kKindOutput : kKindEnglish;
}

}  // namespace

std::string DroppedAlignmentNotice(int32_t entries) {
    std::string text =
        platform::Utf8ToSjis("本文の範囲外にある対応情報を %d 文から取り除きました。");
    // The two characters of %d give way to at most 11 (a sign and ten digits), plus the
    // terminator, so 16 spare bytes cover the longest number.
    std::string out(text.size() + 16, '\0');
    int n = std::snprintf(out.data(), out.size(), text.c_str(), static_cast<int>(entries));
    // The buffer is cut to the length snprintf reports, which leaves out the terminator; a
    // negative result gives an empty string.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void EnsureBilingualFileMessages() {
    // Checked on every call: tests may put a fresh table in place of the process's.
    platform::StringTable& table = platform::GetProcessStringTable();
    // One id stands for the whole table, because the texts are registered together.
    if (!table.Contains(kMsgSentencesRead)) table.Register(kTexts);
}

// A null services pointer selects the object's own default. Palette and settings may be null and
// are tested where used. The public read and write paths test the document, but Collect,
// CollectHead, CollectEntry and Apply dereference it directly.
BilingualFile::BilingualFile(BilingualDocument* document, AttributePalette* palette,
                             BilingualFileSettings* settings, BilingualFileServices* services)
    : document_(document),
      palette_(palette),
      settings_(settings),
      services_(services ? services : &defaultServices_) {}

// Case is ignored, so "a.edr" and "A.EDR" both count as English to Japanese; any other name,
// including one without an extension, is treated as Japanese to English.
bool BilingualFile::IsEnglishToJapaneseFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    return strcasecmp(ext.c_str(), ".EDR") == 0;
}

void BilingualFile::Beep() {
    if (document_ && document_->GetEditor()) document_->GetEditor()->Beep();
}

// An id of 0 means the code has no message of its own; the fallback text then shows the bare
// number. Severity stays 3 unless the lookup changes it.
void BilingualFile::ShowErrorCode(int32_t code, unsigned fallbackId) {
    int16_t severity = 3;
    uint16_t id = ErrorCodeToMessage(code, &severity);
    if (id != 0) {
        ShowMessageBySeverity(id, severity);
    } else {
        ShowErrorMessage(fallbackId, code);
    }
}

BilingualFileContent BilingualFile::CollectHead(bool ej) {
    BilingualFileContent c;
    DocumentImporter* importer = document_->importer();
    uint16_t kindWord = importer ? importer->GetKind() : 0;
    // The importer's kind and the direction mark share one word. Apply takes the kind out with a
    // mask and checks the rest against the direction.
    c.modeWord = static_cast<uint16_t>(kindWord + (ej ? 0 : kModeWordJE));
    c.name = importer ? importer->GetName() : "";
    c.kind = ej ? kKindTextEJ : kKindTextJE;
    if (c.HasCataloguePath()) c.cataloguePath = services_->CataloguePath();
    if (palette_) {
        auto table = palette_->CodeTable();
        std::copy(table.begin(), table.end(), c.colourCodes.begin());
    }
    // The first call, without a buffer, asks for the size; the second fills the buffer and returns
    // the length kept. If either gives zero or less, no pool goes into the file, and loading that
    // file resets the pool.
    int32_t poolSize = services_->NamePoolSave(nullptr, 0);
    if (poolSize > 0) {
        std::vector<uint8_t> pool(static_cast<size_t>(poolSize) + 1);
        int32_t written = services_->NamePoolSave(pool.data(), poolSize + 1);
        if (written > 0) {
            pool.resize(static_cast<size_t>(written));
            c.namePool = std::move(pool);
            c.hasNamePool = true;
        }
    }
    if (settings_) {
        c.modeBlock = settings_->SaveModeBlock(ej);
        // The block number, 1 for EJ and 2 for JE, must match the one Apply passes when it reads
        // the block back.
        c.dictionaryBlock = settings_->WriteDictionaryBlock(ej ? 1 : 2);
    }
    return c;
}

// The index counts from 1. The caller may reuse both the entry and the record buffer, so every
// field must be overwritten or cleared here, or data from the previous sentence would leak into
// this one.
void BilingualFile::CollectEntry(int32_t i, bool ej, BilingualFileEntry& e,
                                 std::vector<uint8_t>& record) {
    BilingualDocument& doc = *document_;
    const bool jejBackPass = ej && doc.direction() == kDirectionJEJ;
    e.hint = doc.GetSentenceHint(i, 0);
    e.flags = static_cast<uint16_t>(doc.GetSentenceFlags(i, 0));
    // The half lock is not written as such. It becomes a full lock in a JE file and no lock in an
    // EJ file, even if the locked flag was set beside it.
    if (e.flags & kFlagHalfLocked) {
        e.flags &= static_cast<uint16_t>(~kFlagHalfLocked);
        if (ej) {
            e.flags &= static_cast<uint16_t>(~kFlagLocked);
        } else {
            e.flags |= kFlagLocked;
        }
    }
    const char* original =
        jejBackPass ? doc.GetText(i, kKindEnglish, 0) : doc.GetOriginalText(i, 0);
    e.original = original ? original : "";
    for (auto [side, kind] :
         {std::pair{&e.source, SourceKind(ej)}, std::pair{&e.target, TargetKind(ej)}}) {
        const char* text = doc.GetText(i, kind, 0);
        side->text = text ? text : "";
        side->attributes.clear();
        if (!side->text.empty()) {
            const uint16_t* words = doc.GetAttributes(i, kind, 0);
            // There is one word per byte of text plus a terminator, so a 3-byte text has 4 words.
            // If the document has none, the resize below fills all of them with the terminator
            // value. An empty text keeps an empty list, which Apply skips.
            if (words) side->attributes.assign(words, words + side->text.size() + 1);
            side->attributes.resize(side->text.size() + 1, kAttrTerminator);
        }
        // Word 0 holds the number of alignment entries, so a side without alignment is a single
        // zero, not an empty vector.
        side->alignment.assign(1, 0);
        const int16_t* alignment = doc.GetAlignment(i, kind, 0);
        int32_t words = alignment ? AlignmentArrayWords(alignment) : -1;
        if (words > 0) {
            // Never an entry the reader would have to drop.
            side->alignment.assign(alignment, alignment + words);
            DropAlignmentOutsideText(side->alignment.data(),
                                     static_cast<int32_t>(side->text.size()));
            // Each alignment entry takes five words after the count. If dropping leaves 2 entries,
            // the vector is cut to 11 words.
            side->alignment.resize(static_cast<size_t>(side->alignment[0]) * 5 + 1);
        }
    }
    if (jejBackPass && !e.source.attributes.empty()) {
        // The back-translation file marks its English side, and so does the document.
        for (size_t k = 0; k + 1 < e.source.attributes.size(); ++k) e.source.attributes[k] |= 1;
        // Saving therefore changes the document itself, and the callers flush the edit buffer
        // again once the back pass is done.
        doc.SetAttributes(i, kKindEnglish, e.source.attributes.data(), 0, 0);
    }
    e.analysisRecord.clear();
    record.resize(kMaxAnalysisRecordBytes);
    int32_t length = 0;
    int32_t status = doc.LoadAnalysisRecord(i, 0, &length, record.data(), kMaxAnalysisRecordBytes,
                                            nullptr, nullptr, jejBackPass ? 0 : 1);
    // A failed load or a length out of range is not an error for the save; the entry just goes out
    // without a record.
    if (status >= 0 && length > 0 && length <= kMaxAnalysisRecordBytes) {
        e.analysisRecord.assign(record.begin(), record.begin() + length);
    }
    e.droppedAlignment = 0;
}

// Builds the whole content in memory, unlike WriteBilingualFile, which streams it. Document entry
// i lands at index i - 1. With 25 entries, progress appears at 10 (15 left) and 20 (5 left).
BilingualFileContent BilingualFile::Collect(bool ej, int16_t silent) {
    BilingualFileContent c = CollectHead(ej);
    document_->FlushEditBuffer(1);
    const int32_t count = document_->GetEntryCount();
    c.entries.resize(static_cast<size_t>(count));
    std::vector<uint8_t> record;
    for (int32_t i = 1; i <= count; ++i) {
        CollectEntry(i, ej, c.entries[static_cast<size_t>(i - 1)], record);
        if (!silent && i % kProgressStep == 0) ShowStatusMessage(kMsgWritingProgress, i, count - i);
    }
    if (ej && document_->direction() == kDirectionJEJ) document_->FlushEditBuffer(1);
    return c;
}

int32_t BilingualFile::WriteBilingualFile(const std::string& path, int16_t silent,
                                          int16_t direction) {
    EnsureBilingualFileMessages();
    if (!document_) return kErrBadArgument;
    BilingualDocument& doc = *document_;
    // A direction of -1 follows the document, 0 forces EJ and other values give JE. Under -1 a JEJ
    // document counts as JE, since it is not equal to kDirectionEJ.
    bool ej = direction == -1 ? doc.direction() == kDirectionEJ : direction == 0;
    services_->BeginWaitCursor();
    // The file is built a piece at a time while it is written, one entry reused for all:
    // a whole document's copy in memory (and a fresh buffer's page faults) costs more
    // than the writing itself.
    const BilingualFileContent head = CollectHead(ej);
    doc.FlushEditBuffer(1);
    // This count goes into the head before any entry is written, so it has to match the number of
    // entries serialised afterwards.
    const int32_t count = doc.GetEntryCount();
    constexpr size_t kPieceBytes = 256 << 10;
    platform::ByteWriter piece;
    BilingualFileEntry entry;
    std::vector<uint8_t> record;
    bool headWritten = false;
    int32_t next = 1;
    // The write callback and the loop after it share the next index, so each sentence is collected
    // exactly once, whichever of them reaches it.
    auto collectNext = [&] {
        CollectEntry(next, ej, entry, record);
        if (!silent && next % kProgressStep == 0)
            ShowStatusMessage(kMsgWritingProgress, next, count - next);
        ++next;
    };
    platform::AtomicWriteResult written =
        platform::WriteFileAtomically(platform::SjisToNativePath(path), [&]() -> std::string_view {
            // The returned view points into this buffer and holds only until the next call. The
            // first call yields the head even for an empty document; once all entries are out, the
            // view is empty.
            piece.Clear();
            if (!headWritten) {
                SerializeBilingualFileHead(head, count, piece);
                headWritten = true;
            }
            // The size is tested before an entry is added, so 256 KiB is a threshold, not a cap:
            // the last entry may carry the piece beyond it.
            while (next <= count && piece.size() < kPieceBytes) {
                collectNext();
                SerializeBilingualFileEntry(entry, piece);
            }
            return {reinterpret_cast<const char*>(piece.bytes().data()), piece.size()};
        });
    // A write that failed early still leaves the document as a whole save does (the
    // back-translation pass marks every English side).
    while (next <= count) collectNext();
    if (ej && doc.direction() == kDirectionJEJ) doc.FlushEditBuffer(1);
    services_->EndWaitCursor();
    if (written.ok()) {
        if (!silent) ShowStatusMessage(kMsgSaved);
        return 0;
    }
    // Also ends the progress text the collection left on the status bar.
    ShowStatusMessage(kMsgSaveFailedStatus);
    // A folder that takes no new file (read-only) is a place the file cannot be
    // written, not a file that cannot be opened or found.
    const bool folderRefuses =
        written.error == EACCES || written.error == EPERM || written.error == EROFS;
    // A missing folder (ENOENT) gives the open message. A read-only one goes on to the write
    // message below but still returns kErrOpen, while a disk that fills up after the file was
    // created returns kErrWrite.
    if (!written.created && !folderRefuses) {
        ShowErrorCode(kErrOpen, kMsgOpenFailed);
        return kErrOpen;
    }
    Beep();
    ShowErrorMessage(kMsgWriteFailed, path);
    return written.created ? kErrWrite : kErrOpen;
}

// For JEJ, the first path gets the JE file and the second the EJ file. The second is skipped if
// the first fails or its path is empty, and a failure there does not undo the first. Other
// directions ignore the second path.
int32_t BilingualFile::SaveDocument(const std::string& path, const std::string& secondPath,
                                    int16_t silent) {
    if (!document_) return kErrBadArgument;
    if (document_->direction() != kDirectionJEJ) return WriteBilingualFile(path, silent, -1);
    int32_t result = WriteBilingualFile(path, silent, 1);
    if (result == 0 && !secondPath.empty()) result = WriteBilingualFile(secondPath, silent, 0);
    return result;
}

// Inserted counts all entries, sentences just the translatable ones, so a load that stopped after
// nothing but flagged entries reports 0 sentences rather than nothing read.
void BilingualFile::ReportReadError(int32_t code, int32_t inserted, int32_t sentences) {
    Beep();
    if (inserted == 0) {
        ShowStatusMessage(kMsgNothingRead);
    } else {
        ShowStatusMessage(kMsgSentencesRead, sentences);
    }
    ShowErrorCode(code, kMsgReadFailed);
}

// Returns the number of entries inserted or an error code. A file that fails to parse or exceeds
// the limit is turned away before Apply, so the document keeps its contents.
int32_t BilingualFile::ReadBilingualFile(const std::string& path) {
    EnsureBilingualFileMessages();
    if (!document_) return kErrBadArgument;
    std::vector<uint8_t> bytes;
    if (!platform::ReadRegularFile(platform::SjisToNativePath(path), &bytes)) {
        Beep();
        ShowErrorCode(kErrOpen, kMsgOpenFailed);
        return kErrOpen;
    }
    const bool ej = IsEnglishToJapaneseFile(path);
    BilingualFileContent content;
    int32_t status = ParseBilingualFile(bytes, &content);
    if (status == 0) {
        // The document's limit, checked before anything is replaced.
        int32_t sentences = 0;
        for (const BilingualFileEntry& e : content.entries) {
            // Entries flagged as not a target do not use up the limit: 5 entries with 2 flagged
            // count as 3.
            if (!(e.flags & kFlagNotTarget)) ++sentences;
        }
        if (sentences > kMaxSentences) status = kErrSentenceLimit;
    }
    if (status != 0) {
        ReportReadError(status, 0, 0);
        return status;
    }
    int32_t sentencesRead = 0;
    int32_t inserted = Apply(content, ej, &sentencesRead);
    if (inserted < 0) return inserted;
    if (inserted == 0) {
        ShowStatusMessage(kMsgNothingRead);
    } else {
        ShowStatusMessage(kMsgSentencesRead, sentencesRead);
    }
    // This counts affected entries, not dropped marks: one entry that lost three marks adds 1.
    const auto stale =
        std::count_if(content.entries.begin(), content.entries.end(),
                      [](const BilingualFileEntry& e) { return e.droppedAlignment > 0; });
    if (stale > 0)
        ShowStatusText("%s", DroppedAlignmentNotice(static_cast<int32_t>(stale)).c_str());
    return inserted;
}

// Returns the number of entries inserted, or an error it has already reported, so the caller must
// not report it again. Once the document has been reset, a failure leaves the sentences inserted
// so far in place.
int32_t BilingualFile::Apply(const BilingualFileContent& c, bool ej, int32_t* sentencesRead) {
    BilingualDocument& doc = *document_;
    // The pool goes first: a blob it refuses leaves it as it was, and then nothing
    // else has changed either.
    if (c.hasNamePool) {
        int32_t loaded =
            services_->NamePoolLoad(c.namePool.data(), static_cast<int32_t>(c.namePool.size()));
        if (loaded < 0) {
            int32_t code = loaded == -1 ? kErrNoMemory : kErrRead;
            ReportReadError(code, 0, 0);
            return code;
        }
    } else {
        services_->NamePoolReset();
    }
    // A JEJ document that loads a JE file stays JEJ, as that file is its forward pass. In every
    // other case the file's direction takes over, in both the services and the document.
    if (!(doc.direction() == kDirectionJEJ && !ej)) {
        int16_t direction = ej ? kDirectionEJ : kDirectionJE;
        services_->SetDirection(direction);
        doc.SetTranslationDirection(direction);
    }
    doc.SetImportKind(c.modeWord & kModeWordKindMask);
    doc.SetImportName(c.name.c_str());
    // Bits 8 to 11 are left out of the comparison. A mismatch is reported, but loading continues
    // with the direction taken from the extension.
    if ((c.modeWord & 0xF0FF) != (ej ? 0 : kModeWordJE)) ShowErrorMessage(kMsgReadFailed, kErrRead);
    if (c.HasCataloguePath()) services_->ReadCatalogue(c.cataloguePath);
    if (palette_)
        palette_->SetCodeTable(std::span<const uint16_t, kColourCodeCount>(c.colourCodes));
    if (settings_) {
        // A refused block brings up a notice and does not stop the load; the two blocks are judged
        // separately.
        if (!settings_->LoadModeBlock(ej, c.modeBlock)) ShowInfoMessage(kMsgOptionsRejected);
        if (!settings_->ReadDictionaryBlock(ej ? 1 : 2, c.dictionaryBlock)) {
            ShowInfoMessage(kMsgDictionaryRejected);
        }
    }

    services_->BeginWaitCursor();
    DocumentEditor* editor = doc.GetEditor();
    // Redraw and wait cursor are restored after the loop, so errors inside it must break out, not
    // return.
    if (editor) editor->SuspendRedraw(true);
    int32_t status = doc.Reset(0, 1);
    // An empty entry left by the reset would end up behind the file's sentences and throw off the
    // entry count test in the loop.
    if (status >= 0 && doc.GetEntryCount() == 1 && doc.IsEmpty()) status = doc.DeleteSentence(1, 0);
    const int16_t sourceKind = SourceKind(ej);
    const int16_t targetKind = TargetKind(ej);
    const int32_t count = static_cast<int32_t>(c.entries.size());
    int32_t inserted = 0;
    *sentencesRead = 0;
    for (int32_t i = 0; i < count && status >= 0; ++i) {
        const BilingualFileEntry& e = c.entries[static_cast<size_t>(i)];
        // The three texts are the Japanese, English and output slots. An EJ file fills the last
        // two, a JE file the first two, in line with SourceKind and TargetKind.
        const char* text0 = ej ? "" : e.source.text.c_str();
        const char* text1 = ej ? e.source.text.c_str() : e.target.text.c_str();
        const char* text12 = ej ? e.target.text.c_str() : "";
        status = doc.InsertSentence(inserted, text0, text1, text12, e.flags, e.hint, 0,
                                    e.original.c_str(), 1);
        if (status < 0) break;
        const int32_t at = inserted + 1;
        // Inserted is not advanced here, so the next entry tries the same position. With 5 entries
        // in place, a sixth that leaves the count at 5 was not taken.
        if (doc.GetEntryCount() < at) continue;  // a break entry over the limit is dropped
        inserted = at;
        if (!(e.flags & kFlagNotTarget)) ++*sentencesRead;
        // The document may store a text otherwise than the file holds it (half-width
        // katakana widened, control bytes dropped); the file's words and marks only fit
        // the text they were written for.
        bool fits[2];
        int n = 0;
        for (auto [side, kind] :
             {std::pair{&e.source, sourceKind}, std::pair{&e.target, targetKind}}) {
            const char* stored = doc.GetText(at, kind, 0);
            fits[n] = stored != nullptr && side->text == stored;
            if (fits[n] && !side->attributes.empty()) {
                doc.SetAttributes(at, kind, side->attributes.data(), 0, 0);
            }
            ++n;
        }
        const bool hasRecord = !e.analysisRecord.empty();
        // Alignment alone is enough to store a record, then with length 0 and no data, and this
        // happens before the alignment is set below. Reading word 0 relies on both vectors having
        // at least one word.
        if (hasRecord || e.source.alignment[0] > 0 || e.target.alignment[0] > 0) {
            status = doc.StoreAnalysisRecord(at, 0, static_cast<int32_t>(e.analysisRecord.size()),
                                             hasRecord ? e.analysisRecord.data() : nullptr, nullptr,
                                             nullptr, 0, 1);
            if (status < 0) break;
        }
        n = 0;
        for (auto [side, kind] :
             {std::pair{&e.source, sourceKind}, std::pair{&e.target, targetKind}}) {
            // The index moves on in the first operand, so it advances even for a side without
            // alignment and keeps step with the order in which the fits were filled.
            if (fits[n++] && side->alignment[0] > 0) {
                doc.SetAlignment(at, kind, 0, side->alignment.data(), 0);
            }
        }
        if ((i + 1) % kProgressStep == 0)
            ShowStatusMessage(kMsgReadingProgress, i + 1, count - i - 1);
    }
    if (editor) editor->SuspendRedraw(false);
    services_->EndWaitCursor();
    int16_t flushed = doc.FlushEditBuffer(1);
    // The flush runs after a failed load too, but its error counts only if there was no earlier
    // one.
    if (status >= 0 && flushed < 0) status = flushed;
    if (status < 0) {
        ReportReadError(status, inserted, *sentencesRead);
        return status;
    }
    return inserted;
}

}  // namespace tq
