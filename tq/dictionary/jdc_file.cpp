/*
 * Works on one stored dictionary, named by its path without the extension: imports text into it,
 * exports it, merges another into it and counts its entries. Opening tries the dictionary once and
 * keeps only path, mode and kind; imports, exports, merges and counts then open their own slot or
 * store and close it before returning. Writing goes through a slot, while exporting, counting and
 * the source of a merge use a DictionaryStore. Import, merge and create drop the cached counts. A
 * module owns the open file objects, and the tool kit sets up the modules at first use.
 */
#include "tq/dictionary/jdc_file.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>

#include "platform/codepage.h"
#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/delimited_rows.h"
#include "tq/dictionary/dic_line_reader.h"
#include "tq/dictionary/dict_text_utils.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/jdc_slots.h"
#include "tq/dictionary/sjis_routines.h"
#include "tq/dictionary/source_parser.h"
#include "tq/dictionary/source_reporter.h"
#include "tq/dictionary/user_dic_file.h"

namespace tq {

CDicToolKit theDicToolKit;

namespace {

using namespace attr;

constexpr size_t kRowLine = 1024;

// Cuts the extension: "dic/user.dat" gives "dic/user", while "my.dir/user" stays whole because its
// dot lies before the last separator. Separators are searched by character, since the second byte
// of a Shift_JIS character can equal a backslash; it cannot equal a dot.
std::string BaseOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = FindLastSjisCharOf(path, "/\\");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return path;
    return path.substr(0, dot);
}

// Opening rules by kind: 0 or the refusal.
int OpeningRule(int kind, int mode) {
    if (mode < 0 || mode > 2) return kDicErrOther;
    if (kind == kJdcKindMode0) return kDicErrKind0;
    if (kind == kJdcKindMode2) return kDicErrKind1;
    // A missing dictionary is refused only for reading; modes 0 and 1 go on to open it with "w"
    // among their letters.
    if (kind == kJdcKindMissing && mode == 2) return kDicErrOpen;
    return 0;
}

// Closes a slot when the scope ends.
struct SlotGuard {
    // Set to -1 by an owner that has closed the slot itself, so that the destructor does not close
    // it a second time.
    int slot;
    ~SlotGuard() {
        if (slot >= 0) JdcClose(slot);
    }
};

// Turns replacing on for the life of the object and puts the earlier setting back on each way out
// of the scope. The call names no slot, so a setting left on would outlast the operation.
struct ReplaceGuard {
    int previous = JdcSetReplace(1);
    ~ReplaceGuard() { JdcSetReplace(previous); }
};

// Adds up the translations of the entry's patterns, so that an entry that could not be stored can
// be taken off the totals.
int TranslationsOf(const DictEntryRecord& r) {
    int n = 0;
    for (int b = 0; b < r.blockCount && b < kEntryBlocks; ++b)
        ForEachRow(r.patterns, r.blocks[static_cast<size_t>(b)].patterns,
                   [&](int p) { n += r.patterns[static_cast<size_t>(p)].translations.count; });
    return n;
}

// Only kJdcNoEndingRule blames the headword; other codes count as a write failure. The texts are
// converted once and kept, so the returned reference stays valid.
const std::string& StoreFailureText(int code) {
    static const std::string noRule = SjisText("見出し語が活用語尾の規則に合いません").str();
    static const std::string noWrite = SjisText("辞書に書き込めませんでした").str();
    return code == kJdcNoEndingRule ? noRule : noWrite;
}

// None of these bytes can be the second byte of a Shift_JIS character, so TrimWhite can work by
// bytes without splitting one.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string TrimWhite(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsWhiteSpace(s[a])) ++a;
    while (b > a && IsWhiteSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

}  // namespace

// Finds the kana that complete a stored stem, such as く for kK5. The table is converted to
// Shift_JIS at the first call and then kept, so the returned pointer stays good; a value not
// listed gives an empty string.
const char* DictionaryFormEnding(int16_t conj) {
    struct Row {
        int16_t conj;
        const char* utf8;
    };
    static const Row rows[] = {{kUL, "る"}, {kK5, "く"}, {kG5, "ぐ"},   {kS5, "す"},   {kT5, "つ"},   {kN5, "ぬ"},
                               {kB5, "ぶ"}, {kM5, "む"}, {kR5, "る"},   {kW5, "う"},   {kK1, "く"},   {kK2, "る"},
                               {kK3, "くる"}, {kS1, "する"}, {kS2, "する"}, {kZ1, "ずる"}, {kA1, "い"}, {kD1, "な"},
                               {kDN, "の"}, {kD3, "る"}, {kXB, "し"},   {kDS, "す"},   {kMS, "す"},   {kRX, "る"},
                               {kRR, "る"}};
    static const std::vector<std::pair<int16_t, std::string>> endings = [] {
        std::vector<std::pair<int16_t, std::string>> v;
        for (const Row& r : rows) v.emplace_back(r.conj, platform::Utf8ToSjis(r.utf8));
        return v;
    }();
    for (const auto& [c, text] : endings)
        if (c == conj) return text.c_str();
    return "";
}

// Rebuilds an entry with one block from a raw record. Bytes 8, 9 and 10 hold the offsets of the
// headword, reading and variant stems, and the ending for the record's conjugation is added to
// each. The cursor must still be held during the call; a null one leaves the entry cleared.
void DecodeStoredEntry(StoreCursor* cursor, DictEntryRecord& record) {
    DictEntryClear(record);
    if (!cursor || !cursor->record) return;
    const uint8_t* r = cursor->record;
    const auto length = static_cast<size_t>(cursor->length);
    const int16_t conj = JdcRecordConj(cursor);
    const std::string ending = DictionaryFormEnding(conj);
    auto keyAt = [&](size_t offset) -> std::string {
        // Texts lie after the first 16 bytes and end at a NUL or at the record's end. An offset
        // outside gives an empty text, without the ending, and a missing NUL does not lead past
        // the record.
        if (offset < 16 || offset >= length) return {};
        const auto* p = reinterpret_cast<const char*>(r + offset);
        return std::string(p, strnlen(p, length - offset)) + ending;
    };
    if (!DictEntryStartHeadword(record, keyAt(r[8]).c_str())) return;
    const int block = DictEntryAddBlock(record, JdcRecordPos(cursor));
    if (block < 0) return;
    PosBlock& b = record.blocks[static_cast<size_t>(block)];
    b.conj = conj;
    if (r[9]) b.reading = static_cast<int16_t>(DictEntryAddText(record, keyAt(r[9]).c_str()));
    if (r[10]) b.variant = static_cast<int16_t>(DictEntryAddText(record, keyAt(r[10]).c_str()));
    JdcDecodeBlockBody(cursor, record, block);
}

int JdcFileKind(const std::string& basePath) {
    switch (JdcGetMode(basePath.c_str())) {
        case -1: return kJdcKindMissing;
        case 0: return kJdcKindMode0;
        case 1: return kJdcKindMode1;
        case 2: return kJdcKindMode2;
        default: return kJdcKindOther;
    }
}

// ---- CJdcFile ----

CJdcFile::~CJdcFile() {
    log_.Close();
    DictEntryFree(work_);
}

// Checks path length and kind first, then opens the dictionary as a trial and closes it; later
// operations open it again from basePath_. The path must be shorter than 260 bytes.
int CJdcFile::Open(const std::string& path, int mode) {
    work_ = DictEntryCreate();
    if (!work_) return kDicErrMemory;
    if (path.size() >= 260) return kDicErrOther;
    fullPath_ = path;
    basePath_ = BaseOf(path);
    mode_ = mode;
    kind_ = JdcFileKind(basePath_);
    if (const int r = OpeningRule(kind_, mode)) return r;
    const char* letters = mode == 0 ? "w" : mode == 1 ? "uw" : "r";
    const int slot = JdcOpen(basePath_.c_str(), letters, 'u');
    if (slot < 0) return kDicErrMemory;
    JdcClose(slot);
    // Opening for writing can change what is on disk, so the kind is read again.
    if (mode != 2) kind_ = JdcFileKind(basePath_);
    return 0;
}

int CJdcFile::SetLog(std::FILE* log) {
    log_.Use(log);
    return 0;
}

int CJdcFile::OpenLog(const std::string& path) {
    return log_.Open(path);
}

// The parser hands each entry to the callback, which stores the good ones at once. The parser's
// counts do not include failed stores, so these are kept apart and subtracted, both for progress
// and for the final result: 10 entries parsed, one of them with 3 translations and not stored,
// show as 9 entries and 3 translations fewer.
int CJdcFile::ImportSource(std::FILE* source, const std::string& path, int slot, const TransferProgress& progress,
                           TransferCounts* counts) {
    JdcStoredEntryLookup lookup(slot);
    int lineNumber = 0;
    EntrySourceReporter failures;
    // The reporter holds the address of lineNumber, so the callback sets that variable before each
    // notice.
    failures.Set(log_.stream(), path, &lineNumber, nullptr, nullptr);
    int32_t lostEntries = 0, lostTranslations = 0;
    bool writeFailed = false;
    auto callback = [&](DictEntryRecord& record, StoredEntryLookup*, const TransferCounts& now, int failed) {
        if (!failed) {
            const int r = JdcWriteEntry(slot, DictEntryText(record, record.headword), record);
            if (r != 1) {
                // Not stored: reported, and not counted as stored.
                lineNumber = now.currentLine;
                failures.Notice(StoreFailureText(r));
                ++lostEntries;
                lostTranslations += TranslationsOf(record);
                // An entry that fits no ending rule is lost without failing the import; other
                // store failures are remembered for the final answer.
                writeFailed = writeFailed || r != kJdcNoEndingRule;
            }
        }
        if (!progress) return 0;
        TransferCounts shown = now;
        shown.entries -= lostEntries;
        shown.translations -= lostTranslations;
        shown.errors += failures.errors();
        return progress(shown);
    };
    TransferCounts result;
    const int r = EntrySourceParse(path, source, log_.stream(), &lookup, *work_, callback, &result);
    result.entries -= lostEntries;
    result.translations -= lostTranslations;
    result.errors += failures.errors();
    if (counts) *counts = result;
    WriteDictLogCounts(log_.stream(), result);
    // The specific codes come before the general test, or they would become kDicErrOther. A store
    // failure is answered only when the parse itself did not fail.
    if (r == kErrCancelled) return kDicErrStopped;
    if (r == -2017 || r == kErrOpen) return kDicErrMemory;
    if (r == kErrRead) return kDicErrRead;
    if (r < 0) return kDicErrOther;
    return writeFailed ? kDicErrWrite : 0;
}

// Takes each row as one headword and one translation, split at a tab for format 1 and at a comma
// otherwise. The reporter holds line and lineBuffer by address, so both are set before a row is
// checked.
int CJdcFile::ImportRows(std::FILE* source, const std::string& path, int slot, int format,
                         const TransferProgress& progress, TransferCounts* countsOut) {
    JdcStoredEntryLookup lookup(slot);
    TransferCounts counts;
    // Counted first so that progress has a total. Nothing rewinds the file here, so the count has
    // to leave it at its start.
    counts.totalLines = CountFileLines(source);
    int line = 0;
    std::string lineBuffer;
    EntrySourceReporter reporter;
    reporter.Set(log_.stream(), path, &line, &lineBuffer, nullptr);
    WriteDictLogHeader(log_.stream(), path);
    static const std::string noSeparator = SjisText("見出しと訳語の区切りが認識できませんでした").str();
    static const std::string noHeadword = SjisText("見出し語がありません").str();
    static const std::string noTranslation = SjisText("訳語がありません").str();
    static const std::string already = SjisText("同じ見出し・同じ訳語の登録がすでにあります").str();
    bool writeFailed = false;
    int result = 0;
    for (;;) {
        std::string raw;
        if (ReadDicLine(raw, kRowLine + 1, source)) break;
        ++line;
        lineBuffer = raw;
        counts.currentLine = line;
        if (raw.size() >= kRowLine) {
            reporter.Warning(kSrcMsgLongLine, false);
        } else {
            // Full-width spaces become blanks, half-width katakana full-width.
            std::string text;
            // Goes character by character, because the bytes 0x81 0x40 can also straddle two
            // characters: in 0x83 0x81 0x40 the first two bytes are one katakana and 0x40 is an at
            // sign. Copying the pair whole keeps its 0x81 from being taken for the start of a
            // space.
            for (size_t i = 0; i < raw.size(); ++i) {
                const auto c = static_cast<unsigned char>(raw[i]);
                if (c == 0x81 && i + 1 < raw.size() && static_cast<unsigned char>(raw[i + 1]) == 0x40) {
                    text += ' ';
                    ++i;
                } else if (IsSjisLeadByte(c) && i + 1 < raw.size()) {
                    text += raw[i];
                    text += raw[++i];
                } else {
                    text += raw[i];
                }
            }
            // Widening can turn one byte into two, hence room for twice the row and a terminator.
            // Trimming follows the conversion of spaces, so full-width ones at the ends go too.
            text = TrimWhite(WidenKanaCopy(text, 2 * kRowLine + 1));
            if (!text.empty()) {
                std::string headword, translation;
                const FieldBuffer fields[] = {{&headword, 2048}, {&translation, 2048}};
                const int n = format == 1 ? SplitTabFields(text, fields) : SplitCommaFields(text, fields);
                headword = TrimWhite(headword);
                translation = TrimWhite(translation);
                RunSourceChecked([&] {
                    if (n < 2) reporter.ErrorText(noSeparator);
                    if (headword.empty()) reporter.ErrorText(noHeadword);
                    if (translation.empty()) reporter.ErrorText(noTranslation);
                    if (headword.size() > 100) reporter.Error(kSrcMsgHeadwordBytes);
                    // The two limits differ for single-byte text: 60 such characters pass the byte
                    // limit and fail this one.
                    if (CharCount(headword) > 50) reporter.Error(kSrcMsgHeadwordChars);
                    if (translation.size() > 240) {
                        reporter.Warning(kSrcMsgCutWord, false);
                        CutText(translation, 240);
                    }
                    // Fills work_, which JdcWriteEntry then stores; a nonzero answer means that
                    // the pair is already registered.
                    if (BuildEntryFromPair(&lookup, *work_, reporter, headword.c_str(), translation.c_str())) {
                        reporter.ErrorText(already);
                    }
                    const int r = JdcWriteEntry(slot, headword.c_str(), *work_);
                    if (r != 1) {
                        writeFailed = writeFailed || r != kJdcNoEndingRule;
                        reporter.ErrorText(StoreFailureText(r));
                    }
                    ++counts.entries;
                    ++counts.translations;
                });
            }
        }
        counts.errors = reporter.errors();
        counts.warnings = reporter.warnings();
        // Asked after each line, blank and overlong ones included. Rows stored before a stop stay
        // in the dictionary, and the counts are still logged.
        if (progress && progress(counts)) {
            result = kDicErrStopped;
            break;
        }
    }
    if (countsOut) *countsOut = counts;
    WriteDictLogCounts(log_.stream(), counts);
    if (result) return result;
    return writeFailed ? kDicErrWrite : 0;
}

int CJdcFile::Import(const std::string& path, const TransferProgress& progress, TransferCounts* counts, int format) {
    if (mode_ == 2) return kDicErrReadOnly;
    std::FILE* source = std::fopen(path.c_str(), "r");
    if (!source) return kDicErrOpen;
    const int slot = JdcOpen(basePath_.c_str(), "u", 'u');
    if (slot < 0) {
        std::fclose(source);
        return kDicErrMemory;
    }
    int r;
    {
        SlotGuard guard{slot};
        ReplaceGuard replace;
        // Format 1 is tab-separated and 2 comma-separated rows; another value is read as entry
        // source text.
        r = (format == 1 || format == 2) ? ImportRows(source, path, slot, format, progress, counts)
                                         : ImportSource(source, path, slot, progress, counts);
        // Closed by hand because the guard's destructor cannot report a failed close, which must
        // turn a success into kDicErrWrite.
        if (JdcClose(slot) != 0 && r == 0) r = kDicErrWrite;
        guard.slot = -1;
    }
    std::fclose(source);
    if (log_.stream()) std::fflush(log_.stream());
    // Cleared after a failure too, since some entries may have been stored by then.
    counted_ = false;
    return r;
}

// Walks the records in file order and writes each live one as text lines. Once the output file is
// open, each path runs through the common end, which closes the store, restores the output form
// and renames or removes the temporary file.
int CJdcFile::Export(const std::string& path, const TransferProgress& progress, TransferCounts* countsOut,
                     int format) {
    auto store = std::make_unique<DictionaryStore>();
    if (!DictionaryStoreOpen(*store, basePath_.c_str(), "r", -1, 1, false)) return kDicErrMemory;
    // The text goes to a file beside the target and replaces it only when all is written.
    const std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        DictionaryStoreClose(*store);
        return kDicErrOpen;
    }
    // The output form is process-wide: it goes back to what it was.
    const int previousForm = EntryOutputForm();
    SetEntryOutputForm(format);
    TransferCounts counts;
    counts.totalLines = store->recordCount;
    auto record = DictEntryCreate();
    int result = 0;
    // The walk starts at offset 4. A 64-bit offset can step past 0x7FFFFFFF without overflowing,
    // which ends the loop before the cast to 32 bits could go wrong.
    int64_t offset = 4;
    while (offset <= 0x7FFFFFFF) {
        StoreCursor* cursor = DictionaryStoreReadRecord(*store, static_cast<int32_t>(offset), false);
        if (!cursor) break;
        // Stride and liveness are copied out, and the entry is decoded, before the cursor is
        // released. Being unsigned, the stride cannot move the walk backwards.
        const auto stride = static_cast<uint16_t>(cursor->stride);
        // Records with a zero in byte 4 are stepped over, and so is the value-name page, which is
        // no entry.
        const bool live = cursor->record[4] != 0 && offset != store->valueNamePageOffset;
        if (live) DecodeStoredEntry(cursor, *record);
        DictionaryStoreReleaseRecord(cursor);
        // A damaged head would make the walk stand still or crawl.
        if (stride < 16) break;
        offset += stride;
        if (!live) continue;
        // The answer is the number of lines written, which is added to the translations; a
        // negative one is a failure.
        const int lines = WriteEntryLines(*record, out);
        if (lines < 0) {
            result = kDicErrWrite;
            break;
        }
        counts.translations += lines;
        ++counts.entries;
        counts.currentLine = counts.entries;
        if (progress && progress(counts)) break;
    }
    DictionaryStoreClose(*store);
    SetEntryOutputForm(previousForm);
    // Buffered output can fail as late as the flush or the close, for instance on a full disk, so
    // both are checked before the rename. A failed export leaves the old target in place.
    if (std::fflush(out) != 0 || std::ferror(out)) result = kDicErrWrite;
    if (std::fclose(out) != 0 && result == 0) result = kDicErrWrite;
    if (result == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) result = kDicErrWrite;
    if (result != 0) ::unlink(temporary.c_str());
    if (countsOut) *countsOut = counts;
    return result;
}

// Reads the other dictionary record by record and stores its entries in this one. work_ holds the
// decoded entry and second receives the rechecked copy that is written; lookup works on this
// dictionary's slot, not on the other's.
int CJdcFile::MergeDictionary(const std::string& basePath, const TransferProgress& progress,
                              TransferCounts* countsOut) {
    auto second = DictEntryCreate();
    if (!second) return kDicErrOther;
    auto other = std::make_unique<DictionaryStore>();
    if (!DictionaryStoreOpen(*other, basePath.c_str(), "r", -1, 1, false)) return kDicErrMemory;
    const int slot = JdcOpen(basePath_.c_str(), "u", 'u');
    if (slot < 0) {
        DictionaryStoreClose(*other);
        return kDicErrMemory;
    }
    SlotGuard guard{slot};
    ReplaceGuard replace;
    JdcStoredEntryLookup lookup(slot);
    TransferCounts counts;
    counts.totalLines = other->recordCount;
    std::string emptyLine;
    EntrySourceReporter reporter;
    // There are no source lines here, so the reporter takes its line number from counts.entries.
    // That is raised before the entry is checked, so the first entry is number 1.
    reporter.Set(log_.stream(), basePath, &counts.entries, &emptyLine, nullptr);
    WriteDictLogHeader(log_.stream(), basePath);
    bool writeFailed = false;
    // The walk keeps its place in these locals: the checks and the writes reset the
    // record pools and would invalidate any cursor held across them.
    int64_t offset = 4;
    while (offset <= 0x7FFFFFFF) {
        StoreCursor* cursor = DictionaryStoreReadRecord(*other, static_cast<int32_t>(offset), false);
        if (!cursor) break;
        const auto stride = static_cast<uint16_t>(cursor->stride);
        const bool live = cursor->record[4] != 0 && offset != other->valueNamePageOffset;
        if (live) DecodeStoredEntry(cursor, *work_);
        DictionaryStoreReleaseRecord(cursor);
        if (stride < 16) break;
        offset += stride;
        if (!live) continue;
        RunSourceChecked([&] {
            ++counts.entries;
            DictEntryClear(*second);
            counts.translations += RecheckEntry(&lookup, *second, *work_, reporter);
            const int r = JdcWriteEntry(slot, DictEntryText(*second, second->headword), *second);
            if (r != 1) {
                writeFailed = writeFailed || r != kJdcNoEndingRule;
                reporter.ErrorText(StoreFailureText(r));
            }
        });
        counts.currentLine = counts.entries;
        counts.errors = reporter.errors();
        counts.warnings = reporter.warnings();
        if (progress && progress(counts)) break;
    }
    DictionaryStoreClose(*other);
    int result = writeFailed ? kDicErrWrite : 0;
    if (JdcClose(slot) != 0 && result == 0) result = kDicErrWrite;
    guard.slot = -1;
    WriteDictLogCounts(log_.stream(), counts);
    if (log_.stream()) std::fflush(log_.stream());
    if (countsOut) *countsOut = counts;
    counted_ = false;
    return result;
}

int CJdcFile::MergeFrom(DicFileObject& other, const TransferProgress& progress, TransferCounts* counts) {
    if (mode_ == 2) return kDicErrReadOnly;
    // A file object of another class fails the cast and is refused. Merging an object into itself
    // is refused too, as the dictionary would be read while it is written.
    auto* from = dynamic_cast<CJdcFile*>(&other);
    if (!from) return kDicErrOther;
    if (from == this) return kDicErrAlreadyOpen;
    return MergeDictionary(from->basePath_, progress, counts);
}

// Compares the paths as given, ignoring ASCII case. The source is then held to the rules for
// reading, so a missing one is refused.
int CJdcFile::MergeFromFile(const std::string& path, const TransferProgress& progress, TransferCounts* counts) {
    if (mode_ == 2) return kDicErrReadOnly;
    if (strcasecmp(path.c_str(), fullPath_.c_str()) == 0) return kDicErrAlreadyOpen;
    const std::string base = BaseOf(path);
    if (const int r = OpeningRule(JdcFileKind(base), 2)) return r;
    return MergeDictionary(base, progress, counts);
}

int CJdcFile::Create() {
    if (mode_ == 2) return kDicErrReadOnly;
    if (kind_ == kJdcKindMode0) return kDicErrKind0;
    if (kind_ == kJdcKindMode2) return kDicErrKind1;
    const int slot = JdcOpen(basePath_.c_str(), "w", 'u');
    if (slot < 0) return kDicErrOpen;
    JdcClose(slot);
    kind_ = JdcFileKind(basePath_);
    counted_ = false;
    entryCount_ = translationCount_ = 0;
    return 0;
}

// The counts are cached until an import, a merge or Create clears counted_. The flag is set only
// after success, so a failed count is tried again at the next call.
int CJdcFile::CountEntries() {
    if (counted_) return 0;
    auto store = std::make_unique<DictionaryStore>();
    if (!DictionaryStoreOpen(*store, basePath_.c_str(), "r", -1, 1, false)) return kDicErrOpen;
    int32_t keys = 0, translations = 0;
    const int r = DictionaryStoreStatistics(*store, &keys, &translations);
    DictionaryStoreClose(*store);
    if (r != 0) return kDicErrRead;
    entryCount_ = keys;
    translationCount_ = translations;
    counted_ = true;
    return 0;
}

int CJdcFile::SetDescription(const std::string& text) {
    return JdcSetTitle(basePath_.c_str(), text.c_str()) == 0 ? 0 : kDicErrWrite;
}

void CJdcFile::GetDescription(SmallString& out) {
    char title[64];
    if (JdcGetTitle(basePath_.c_str(), sizeof title, title) != 0) title[0] = 0;
    out = SmallString(title);
}

// ---- module and tool kit ----

CJdcModule& CJdcModule::Instance() {
    static CJdcModule module;
    return module;
}

// Refuses a path that matches the name of an open object, ignoring ASCII case. A new object joins
// objects_ only once it has opened, and the returned reference points to it without owning it.
DicFileRef CJdcModule::Open(const std::string& path, int mode) {
    for (const auto& object : objects_) {
        SmallString name;
        object->GetName(name);
        if (strcasecmp(name.text(), path.c_str()) == 0) return {nullptr, kDicErrAlreadyOpen};
    }
    auto object = std::make_unique<CJdcFile>();
    if (const int r = object->Open(path, mode)) return {nullptr, r};
    objects_.push_back(std::move(object));
    return {objects_.back().get(), 0};
}

// Destroys the object and empties the caller's reference; other copies of that reference must not
// be used afterwards. An object not in the list leaves the reference as it is.
void CJdcModule::Close(DicFileRef& ref) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() != ref.object) continue;
        objects_.erase(it);
        ref = {nullptr, kDicErrMemory};
        return;
    }
}

// References handed out earlier are not emptied here and must not be used again.
void CJdcModule::CloseAll() {
    objects_.clear();
}

int CJdcModule::Kind(const std::string& path) {
    return JdcFileKind(BaseOf(path));
}

// The first call decides and later ones are ignored. The folder is cut to 259 bytes.
void CJdcModule::SetWorkFolder(const std::string& /*systemFolder*/, const std::string& workFolder) {
    if (folderSet_) return;
    workFolder_ = workFolder.substr(0, 259);
    folderSet_ = true;
}

DicFileModule* CDicToolKit::EnsureJdcModule(const std::string& systemFolder, const std::string& workFolder) {
    if (!jdc_) {
        CJdcModule::Instance().SetWorkFolder(systemFolder, workFolder);
        jdc_ = &CJdcModule::Instance();
    }
    return jdc_;
}

// The folders count only in the first call, when the module is built; later calls get the same
// module whatever they pass.
DicFileModule* CDicToolKit::EnsureUserDicModule(const std::string& systemFolder, const std::string& workFolder) {
    if (!userDic_) {
        static CUserDicModule module(systemFolder, workFolder);
        userDic_ = &module;
    }
    return userDic_;
}

}  // namespace tq
