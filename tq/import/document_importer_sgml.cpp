// SGML and HTML through catalogues: the document is normalised into a work file, the
// REMOVE tags dropped, the SGML reader run over the DTDs and the document, the marked
// ranges cut into sentences and inserted; the tags inside each sentence become marks.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "textscan/sgml_reader.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/import/catalogue.h"
#include "tq/import/document_importer.h"
#include "tq/import/entry_inserter.h"
#include "tq/import/import_messages.h"
#include "tq/import/segment_text.h"
#include "tq/import/tag_tokenizer.h"
#include "tq/import/text_file_source.h"

namespace tq::imports {
namespace {

// Imports a marked-up document in stages: ImportSgml reads the catalogue and names the temporary
// files, and RunSgmlImport cleans the text, runs the SGML reader, cuts the marked ranges into
// sentences and inserts them with the text between them. MarkSentenceTags then turns the tags in a
// sentence into phrase marks. ReadCatalogue must run first, because it fills tagLists_, without
// which neither MarkSentenceTags nor TagEnds finds a tag. Offsets count in the text the reader
// holds, not in the file the user chose. DumpTags stands apart and lists the elements of a DTD.
constexpr int32_t kProgressEvery = 10;
constexpr size_t kErrorNameBytes = 8;
// Marks hold 16-bit offsets: tags further into a (very long) sentence stay unmarked.
constexpr int32_t kMaxMarkOffset = 0x7FFF;

// Paths are kept in Shift JIS and converted only where the file system or the reader needs them.
std::filesystem::path Native(const std::string& sjis) { return platform::SjisToNativePath(sjis); }

// The error code overload does not throw for a file that is missing or cannot be removed; the
// result is dropped, so callers can use this for files that may not exist.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(Native(path), ec);
}

// The document's file name without folder and extension, at most eight bytes, never
// ending inside a double-byte character.
std::string ErrorFileStem(const char* documentPath) {
    std::string_view p(documentPath ? documentPath : "");
    // The search goes by characters, because the second byte of a Shift JIS character can equal a
    // backslash. The plain search for the dot below needs no such care, since second bytes start
    // at 0x40, above the dot.
    size_t slash = FindLastSjisCharOf(p, "/\\");
    if (slash != std::string_view::npos) p.remove_prefix(slash + 1);
    size_t dot = p.rfind('.');
    if (dot != std::string_view::npos) p = p.substr(0, dot);
    size_t end = 0;
    while (end < p.size()) {
        size_t step = IsSjisLeadByte(static_cast<unsigned char>(p[end])) ? 2 : 1;
        // "manual_long" is cut to "manual_l". With seven single bytes followed by a double-byte
        // character, 7 + 2 exceeds 8, so the stem ends at seven bytes.
        if (end + step > kErrorNameBytes || end + step > p.size()) break;
        end += step;
    }
    return std::string(p.substr(0, end));
}

// Only space, tab, CR and LF count as invisible; an empty span has no visible text.
bool HasVisibleText(const char* text, const TextSpan& span) {
    for (int32_t i = 0; i < SpanLength(span); ++i) {
        char c = text[span.offset + i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
    }
    return false;
}

}  // namespace

// Returns 1 for a catalogue, 0 for a DTD given on its own, and a negative code on failure. The
// translate and ignore outputs are required, while removePath may be null, in which case REMOVE
// lines are skipped.
int32_t DocumentImporter::ReadCatalogue(const char* path, std::string* translatePath,
                                        std::string* ignorePath, std::string* removePath) {
    EnsureImportMessageTexts();
    if (!translatePath || !ignorePath) return kErrBadArgument;
    translatePath->clear();
    ignorePath->clear();
    if (removePath) removePath->clear();
    std::string catalogue = path ? path : "";
    std::string text;
    // When the given path is empty or unreadable, the user may choose another file. If that fails
    // too, the method returns before it touches markupText_ or tagLists_, so the values of an
    // earlier catalogue stay.
    if (catalogue.empty() || !ReadFileBytes(catalogue, &text)) {
        std::string chosen;
        if (!host_->PromptCatalogue(&chosen) || chosen.empty() || !ReadFileBytes(chosen, &text)) {
            ShowMessageId(kMsgCatalogueNotOpened, catalogue);
            return kErrOpen;
        }
        catalogue = chosen;
    }
    // Keeps the path that was really opened, which may be the one chosen at the prompt and not the
    // argument.
    markupText_ = catalogue;
    if (!IsCatalogueFile(catalogue.c_str())) {
        tagLists_.reset();  // a DTD alone names no tags: none of an earlier catalogue stay
        return 0;
    }

    const textscan::SgmlFileAccess access = CatalogueAccess(catalogue);
    for (const CatalogueLine& line : ParseCatalogue(text)) {
        std::string* out = nullptr;
        unsigned failure = 0;
        switch (line.keyword) {
            case CatalogueLine::Keyword::kTranslate:
                out = translatePath, failure = kMsgTranslateListNotOpened;
                break;
            case CatalogueLine::Keyword::kIgnore:
                out = ignorePath, failure = kMsgIgnoreListNotOpened;
                break;
            case CatalogueLine::Keyword::kRemove:
                out = removePath, failure = kMsgRemoveListNotOpened;
                break;
            case CatalogueLine::Keyword::kDtd:
                break;
        }
        // The first list that opens wins, and later lines with the same keyword are ignored. A
        // list that fails to open leaves the output empty, so a later line can still supply it.
        // DTD lines have no output here; RunSgmlImport reads them.
        if (!out || !out->empty()) continue;
        std::string resolved = ResolveCataloguePath(catalogue, line.path);
        if (CanOpen(access, resolved)) {
            *out = resolved;
        } else {
            ShowMessageId(failure, resolved);
        }
    }
    // A fresh object replaces the old lists, so tags of an earlier catalogue do not remain when
    // this one names no list. The REMOVE list is handed on as a path only and applied to the text
    // in RunSgmlImport.
    tagLists_ = std::make_unique<CatalogueTagLists>();
    if (!translatePath->empty())
        tagLists_->translate = LoadElementTagList(Native(*translatePath).c_str());
    if (!ignorePath->empty()) tagLists_->ignore = LoadElementTagList(Native(*ignorePath).c_str());
    return 1;
}

// Sets up names and catalogue, then leaves the work to RunSgmlImport. A failure in ReadCatalogue
// returns before the document text is read. The caller gets the count from RunSgmlImport or a
// negative code, and a negative result of the run also beeps and shows a message.
int32_t DocumentImporter::ImportSgml(const char* documentPath, const char* cataloguePath) {
    EnsureImportMessageTexts();
    if (!document_) return kErrBadArgument;
    ShowStatusText("");
    // Cleared at the start and set again only when a run reports markup errors, so it does not
    // keep pointing at the log of an earlier import.
    errorFilePath_.clear();
    SetName(PathExtension(documentPath).c_str());
    char number[16];
    // The document number keeps the files of differently numbered documents apart: for
    // "manual_long.sgm" and number 7 they are "manual_l_00007_err.txt" and "#sgml00007.tmp".
    std::snprintf(number, sizeof number, "%05d", documentNumber_);
    const std::string errorPath =
        workFolder_ + ErrorFileStem(documentPath) + "_" + number + "_err.txt";
    const std::string instancePath = workFolder_ + "#sgml" + number + ".tmp";
    if (DocumentEditor* editor = Editor()) editor->ClearSelection(1);

    std::string translatePath;
    std::string ignorePath;
    std::string removePath;
    int32_t read = ReadCatalogue(cataloguePath, &translatePath, &ignorePath, &removePath);
    if (read < 0) return read;
    int32_t result = RunSgmlImport(documentPath, GetCataloguePath(), translatePath, ignorePath,
                                   removePath, read == 1, errorPath, instancePath);
    // The instance is removed here whatever the result, so the returns inside RunSgmlImport need
    // no cleanup of their own.
    RemoveFile(instancePath);
    if (result < 0) {
        Beep();
        ShowCodeMessage(result, kMsgMarkupReadFailed);
    }
    return result;
}

// Relies on ImportSgml for a document that is not null. The steps depend on one another:
// normalised copy, instance without removed tags, reader run, segments, entries. Returns before
// redraw is suspended are harmless to the editor; after that point the method runs through to the
// end.
int32_t DocumentImporter::RunSgmlImport(const char* documentPath, const std::string& catalogue,
                                        const std::string& translatePath,
                                        const std::string& ignorePath,
                                        const std::string& removePath, bool isCatalogue,
                                        const std::string& errorPath,
                                        const std::string& instancePath) {
    BilingualDocument& doc = *document_;
    DocumentEditor* editor = Editor();
    // The normalised copy.
    std::string normalised;
    int32_t status = ReadTextFile(documentPath, false, &normalised);
    if (status == kErrOpen) {
        ShowMessageId(kMsgFileOpenFailed);
        return kErrOpen;
    }
    // A declined read becomes an error code, while a status of 0 goes back unchanged and inserts
    // nothing.
    if (status == kReadDeclined) return kErrBadArgument;
    if (status <= 0) return status;
    if (!platform::WriteFileAtomically(Native(workFilePath_), normalised).ok()) {
        ShowMessageId(kMsgWorkFileNotCreated);
        return kErrOpen;
    }
    ShowStatusText("");

    // The instance: the copy without the tags the REMOVE list names.
    RemoveFile(instancePath);
    if (!removePath.empty()) {
        textscan::TagList table;
        // The arguments are output, tag table and input, in that order.
        table.ConvertTagsByTable(Native(instancePath).c_str(), Native(removePath).c_str(),
                                 Native(workFilePath_).c_str());
    } else {
        std::error_code ec;
        // With nothing to remove, moving the work file avoids a second copy. A failure is not
        // reported here; it shows after the run, when the reader holds no text.
        std::filesystem::rename(Native(workFilePath_), Native(instancePath), ec);
    }
    ShowStatusMessage(kMsgPreparingRead);

    textscan::SgmlReader reader;
    textscan::SgmlSource source;
    // source keeps bare pointers into this string and the ones below, so they must stay alive and
    // unchanged until the reader has run.
    const std::string nativeInstance = Native(instancePath).string();
    // The error file is written afresh by the reader; whatever stood at its path goes.
    RemoveFile(errorPath);
    const std::string nativeError = Native(errorPath).string();
    source.mainPath = nativeInstance.c_str();
    source.errorPath = nativeError.c_str();
    // A catalogue's PUBLIC entries name the files of the public identifiers its DTDs use.
    const std::string nativeCatalogue = Native(catalogue).string();
    if (isCatalogue) source.cataloguePath = nativeCatalogue.c_str();
    std::vector<std::string> dtds;
    if (isCatalogue) {
        reader.LoadTagLists(translatePath.empty() ? nullptr : Native(translatePath).c_str(),
                            ignorePath.empty() ? nullptr : Native(ignorePath).c_str());
        // The catalogue is read a second time for its DTD lines, which ReadCatalogue passes over.
        std::string text;
        if (!ReadFileBytes(catalogue, &text)) {
            ShowStatusText("");
            ShowMessageId(kMsgCatalogueNotOpened, catalogue);
            return kErrOpen;
        }
        const textscan::SgmlFileAccess access = CatalogueAccess(catalogue);
        for (const CatalogueLine& line : ParseCatalogue(text)) {
            if (line.keyword != CatalogueLine::Keyword::kDtd) continue;
            std::string resolved = ResolveCataloguePath(catalogue, line.path);
            // A DTD that cannot be opened is reported and left out, and the run goes on with the
            // others.
            if (!CanOpen(access, resolved)) {
                ShowMessageId(kMsgCatalogueNotOpened, resolved);
                continue;
            }
            // Checked before the push, so dtds never holds more than kMaxDeclPaths names and the
            // loop that fills declPaths stays within that limit. Further DTDs are dropped after
            // one message.
            if (dtds.size() == textscan::SgmlSource::kMaxDeclPaths) {
                ShowMessageId(kMsgTooManyDtds, resolved);
                break;
            }
            dtds.push_back(Native(resolved).string());
        }
        reader.fileAccess() = access;
    } else {
        // Without a catalogue, the given path is itself the only DTD.
        dtds.push_back(Native(catalogue).string());
        reader.fileAccess() = CatalogueAccess(catalogue);
    }
    // The pointers are taken only once the vector is complete; an earlier push_back could have
    // moved the strings and left the pointers dangling.
    for (size_t i = 0; i < dtds.size(); ++i) source.declPaths[i] = dtds[i].c_str();

    std::unique_ptr<textscan::SegmentReader> segmenter = MakeSegmenter();
    int errorState = 0;
    ShowStatusMessage(kMsgAnalysingText);
    {
        ScopedWaitCursor wait(*host_);
        reader.Run(source, [&](int code) {
            if (code == textscan::SgmlReader::kErrorsReported) {
                // The sign tells the outcome. Reported errors make the state negative for good,
                // while structure warnings count upwards only as long as it is not negative. Two
                // warnings give 2, an error then gives -1, and a further warning leaves -1.
                errorState = errorState > 0 ? -1 : errorState - 1;
            } else if (code == textscan::SgmlReader::kStructureInconsistent) {
                if (errorState >= 0) ++errorState;
                Beep();
                ShowStatusMessage(kMsgStructureInconsistent);
            }
        });
    }
    if (!reader.document().data()) return kErrOpen;  // the instance could not be read
    bool insertText = true;
    // The question comes up only for reported errors, not for structure warnings alone. In silent
    // mode the answer is disregarded and the text is inserted.
    if (errorState < 0 &&
        AskYesNo(kMsgMarkupProblemsContinue, errorPath) != kAnswerYes && !host_->IsSilentMode()) {
        insertText = false;
    }
    // Each marked range is segmented on its own, its segments' offsets counted in the
    // instance. The segmenter is emptied between ranges, which keeps the cost of a range
    // independent of the ranges before it.
    std::vector<textscan::SegmentRecord> segments;
    if (insertText) {
        ScopedWaitCursor wait(*host_);
        segmenter->options |= textscan::SegmentReader::kMarkupAware;
        reader.ReadMarkedRanges(nativeInstance.c_str(),
                                [&](int32_t offset, const char* text, int32_t length) {
                                    segmenter->ClearLists();
                                    segmenter->SegmentAt(static_cast<uint32_t>(offset), text,
                                                         static_cast<uint32_t>(length), true);
                                    // The segments are copied out because the ClearLists of the
                                    // next range empties the segmenter's own list.
                                    segments.insert(segments.end(), segmenter->segments().begin(),
                                                    segmenter->segments().end());
                                });
    }
    // From here on the loops leave with break, not return, so that redraw is switched on again
    // below.
    if (editor) editor->SuspendRedraw(true);
    DeleteLoneEmptyEntry();

    const bool english = doc.direction() == kDirectionEJ;
    EntryInserter entries(doc, 0);
    if (insertText) {
        ScopedWaitCursor wait(*host_);
        // The instance as the reader read it: the ranges' offsets count in this text.
        const std::string_view text = reader.document();
        // Everything before this offset has been handed to the inserter, either as a sentence or
        // as the text between two sentences.
        size_t consumed = 0;
        const int32_t count = static_cast<int32_t>(segments.size());
        for (int32_t i = 0; i < count; ++i) {
            const textscan::SegmentRecord* segment = &segments[static_cast<size_t>(i)];
            const size_t start = segment->Offset();
            const size_t length = segment->Length();
            // Segments must come in ascending order, without overlap and inside the text. The
            // first one that does not ends the loop, and the text from consumed on is then treated
            // as the rest.
            if (start < consumed || start + length > text.size()) break;
            // Text between segments, such as tags, goes to all three sides as a trailing entry, so
            // none of the source is lost. With consumed at 0 and a segment at 12 of length 20,
            // bytes 0 to 11 are the gap and consumed becomes 32.
            if (start > consumed) {
                std::string gap(text.substr(consumed, start - consumed));
                if (!entries.Insert(gap.c_str(), gap.c_str(), gap.c_str(), kEntryTrailing, 0,
                                    gap.c_str())) {
                    break;
                }
            }
            consumed = start + length;
            const std::string sentence(text.substr(start, length));
            int16_t hint = 0;
            if (segment->flags & kSegmentTitle) hint = kHintTitle;
            // Tested after the title, so a segment with both flags gets the bullet hint.
            if (segment->flags & kSegmentBullet) hint = kHintBullet;
            const char* s = sentence.c_str();
            bool locked = (segment->flags & kSegmentEscaped) != 0;
            bool inserted;
            // Escaped segments are literal: the same text stands on all three sides and its tags
            // get no marks.
            if (locked) {
                inserted = entries.Insert(s, s, s, kEntryLiteral, hint, s);
            } else {
                // The text goes to the source side of the direction, where the marks of its
                // tags go and where the translation run reads it.
                uint16_t flags = IsBlankText(sentence) ? kFlagNotTarget : 0;
                inserted = english ? entries.Insert("", s, "", flags, hint, s)
                                   : entries.Insert(s, "", "", flags, hint, s);
            }
            if (!inserted) break;
            // Marking follows straight after the insertion, with a markup flag of 1 so that it
            // picks the side the text has just gone to. Its result is not used, so a mark that
            // fails does not stop the import.
            if (!locked) MarkSentenceTags(entries.after(), 0, 1);
            // Zero is divisible by ten too, so the first test keeps the message back until a
            // sentence has been counted. The figures shown count segments, not sentences.
            if (entries.sentences() > 0 && entries.sentences() % kProgressEvery == 0)
                ShowStatusMessage(kMsgInsertingSentences, i + 1, count - i - 1);
        }
        // Covers the text behind the last segment, or all of it when there was none. After a
        // failed insertion nothing more is added.
        if (entries.failure() == 0 && consumed < text.size()) {
            std::string rest(text.substr(consumed));
            entries.Insert(rest.c_str(), rest.c_str(), rest.c_str(), kEntryTrailing, 0, rest.c_str());
        }
        // The import itself should not leave the document counted as modified.
        doc.ClearModified();
    }
    // Without a sentence, for instance when the user declined to go on, the document still
    // receives one empty entry.
    if (entries.sentences() == 0 && entries.failure() == 0) entries.Insert("", "", "", 0, 0, "");
    if (editor) editor->SuspendRedraw(false);

    // Only reported errors keep the log and record its path; in the other cases the file is
    // deleted, also after structure warnings.
    if (errorState < 0) {
        errorFilePath_ = errorPath;
        ShowStatusMessage(kMsgMarkupProblemsLog, errorPath);
    } else {
        RemoveFile(errorPath);
        if (errorState > 0) {
            ShowStatusMessage(kMsgStructureInconsistent);
        } else {
            ShowStatusMessage(kMsgSentencesRead, entries.sentences());
        }
    }
    if (entries.failure() < 0) return entries.failure();
    // Without an editor to ask, the result is counted in addressing mode 1.
    return entries.Count(editor ? editor->GetAddressMode() : 1);
}

// Gives an empty list unless catalogue tag lists are loaded and the kind is HTML or SGML, so plain
// documents and those read with a lone DTD have no tag ends.
std::vector<int32_t> DocumentImporter::TagEnds(const char* text, int32_t length) {
    if (!tagLists_ || (GetKind() != kImportHtml && GetKind() != kImportSgml)) return {};
    TagTokenizer tokenizer(text, length, tagLists_.get());
    return tokenizer.TagEnds();
}

// Returns 0 when there is nothing to mark, -1 when the position has no alignment, and otherwise
// the result of the last mark set. A markupFlag of 0 forces the English side; with another value
// the side is the source side of the direction.
int16_t DocumentImporter::MarkSentenceTags(int32_t position, int16_t addressingMode,
                                           int16_t markupFlag) {
    if (!document_ || !tagLists_ || (GetKind() != kImportHtml && GetKind() != kImportSgml))
        return 0;
    BilingualDocument& doc = *document_;
    const int16_t side =
        (doc.direction() == kDirectionEJ || markupFlag == 0) ? kKindEnglish : kKindJapanese;
    if (!doc.GetAlignment(position, side, addressingMode)) return -1;
    const char* current = doc.GetText(position, side, addressingMode);
    // The spans of the tokenizer count in this copy, so it has to outlive the loop over the items.
    const std::string text = current ? current : "";
    TagTokenizer tokenizer(text.c_str(), static_cast<int32_t>(text.size()), tagLists_.get());
    tokenizer.Tokenize(true);
    if (tokenizer.items().empty()) return 0;

    int16_t result = 0;
    // Offset of the last byte inside the span, not the one after it; the marks below are inclusive
    // at both ends.
    auto last = [](const TextSpan& span) { return span.offset + SpanLength(span) - 1; };
    auto markTag = [&](const TagSpan& tag) -> int16_t {
        // The whole tag, and its attributes (empty when there are none) as the hidden part.
        const int32_t first = tag.whole.offset;
        const int32_t close = last(tag.whole);
        if (close > kMaxMarkOffset) return 0;
        // In <a href="x"> the tag covers 0 to 11 and the name ends at 1, so the hidden part runs
        // from 2 to 10. For <b> it would run from 2 to 1, which is the empty case.
        const int32_t attributes = tag.name.offset + SpanLength(tag.name);
        return doc.SetPhraseMarkRange(position, static_cast<int16_t>(first),
                                      static_cast<int16_t>(close), static_cast<int16_t>(attributes),
                                      static_cast<int16_t>(close - 1), addressingMode, kMarkTag, 0);
    };
    for (const TagItem& item : tokenizer.items()) {
        const bool hasStart = !item.start.Empty();
        const bool hasEnd = !item.end.Empty();
        // An element with visible text gets one mark over tags and body. In <b>bold</b> the mark
        // covers 0 to 10, the start tag ends at 2 and the end tag begins at 7. If a tag is
        // missing, the edge of the body takes its place.
        if (item.elementFlag && (hasStart || hasEnd) && HasVisibleText(text.c_str(), item.text.whole)) {
            const TextSpan& body = item.text.whole;
            const int32_t first = hasStart ? item.start.whole.offset : body.offset;
            const int32_t close = hasEnd ? last(item.end.whole) : last(body);
            const int32_t headEnd = hasStart ? last(item.start.whole) : body.offset - 1;
            const int32_t tailStart = hasEnd ? item.end.whole.offset : body.offset + SpanLength(body);
            // There must be at least one byte between the tags, and the end must fit the offset
            // limit. Otherwise control falls through, and the tags are marked one by one.
            if (tailStart - headEnd > 1 && close <= kMaxMarkOffset) {
                result = doc.SetPhraseMarkRange(position, static_cast<int16_t>(first),
                                                static_cast<int16_t>(close),
                                                static_cast<int16_t>(headEnd),
                                                static_cast<int16_t>(tailStart), addressingMode,
                                                kMarkElement, 0);
                if (result < 0) break;
                continue;
            }
        }
        if (hasStart) {
            result = markTag(item.start);
            if (result < 0) break;
        }
        // An end tag is marked by itself when the item is an element or has no start tag. An item
        // without elementFlag that has both tags gets only the mark of its start tag.
        if (hasEnd && (item.elementFlag || !hasStart)) {
            result = markTag(item.end);
            if (result < 0) break;
        }
    }
    // A negative result ends the loop early, and the alignment of this position is pruned before
    // the code is returned.
    if (result < 0) doc.PruneAlignment(position, addressingMode, 1, 0);
    return result;
}

// Runs the reader over a single DTD with no main document and writes the dump of each element it
// declares. Returns 0 on success, kErrOpen when the output cannot be created and kErrWrite when it
// cannot be written.
int32_t DocumentImporter::DumpTags(const char* dtdPath, const char* outputPath) {
    textscan::SgmlReader reader;
    textscan::SgmlSource source;
    // Both strings must live through the run, because source holds only pointers to them.
    const std::string dtd = Native(dtdPath ? dtdPath : "").string();
    const std::string error = Native(errorFilePath_).string();
    source.declPaths[0] = dtd.c_str();
    source.errorPath = error.c_str();
    reader.fileAccess() = CatalogueAccess(dtdPath ? dtdPath : "");
    reader.Run(source, nullptr);
    std::string out;
    // The tables have to be read before ReleaseRunData; the dumps are copied into out, which no
    // longer needs the reader.
    reader.tables().ForEachElement([&](const textscan::ElementDecl& element) {
        out += element.Dump();
    });
    reader.ReleaseRunData();
    // Without an output path the DTD is still read, but nothing is written and the result is 0.
    if (!outputPath || !*outputPath) return 0;
    platform::AtomicWriteResult written = platform::WriteFileAtomically(Native(outputPath), out);
    if (!written.created) return kErrOpen;
    return written.ok() ? 0 : kErrWrite;
}

}  // namespace tq::imports
