/*
 * Copies dictionary entries from a source to a sink and turns the outcome into transfer codes. One
 * loop reads an entry, asks the codec whether it is writable, hands it to the sink and reports
 * progress; errors on single entries are logged and counted, while read and write failures end the
 * run. Export wraps the loop with a text writer and commits its file at the end.
 */
#include "tq/dictionary/dict_transfer.h"

#include <map>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/dict_text_utils.h"

namespace tq {

namespace {

void LogFailure(std::FILE* log, DicEntrySource& source, int code) {
    if (!log) return;
    std::fprintf(log, "%s:%d:%s\n", source.Name().text(), source.CurrentLine(), source.LastText().text());
    std::fprintf(log, "\t%s\n", TransferErrorText(code));
}

}  // namespace

const char* TransferErrorText(int code) {
    // Built on the first call and kept for the life of the program, so the returned pointers stay
    // valid.
    static const std::map<int, std::string> texts = [] {
        const std::pair<int, const char*> utf8[] = {
            {-1, "ファイルが開けませんでした"},
            {-2, "ファイル読み込み時にエラーがありました"},
            {-3, "ファイル書き込み時にエラーがありました"},
            {-5, "見出し語や訳語の文字数が多すぎます"},
            {-6, "１行の文字数が多すぎます"},
            {-7, "品詞の記述に誤りがあります"},
            {-8, "日本語活用型の記述に誤りがあります"},
            {-9, "詳細記述の日本語活用形の記述に誤りがあります"},
            {-10, "詳細登録の記述に誤りがあります"},
            {-11, "意味素性の記述に誤りがあります"},
            {-12, "前置詞情報の記述に誤りがあります"},
            {-13, "辞書フラグの記述に誤りがあります"},
            {-14, "英語変化形の記述に誤りがあります"},
            {-15, "辞書の書式に誤りがあります"},
            {-16, "見出しと訳語の区切りが認識できませんでした"},
            {-17, "英語不規則形の記述に誤りがあります"},
            {-18, "前置詞または副詞指定に誤りがあります"},
            {-19, "見出し語がありません"},
            {-20, "訳語情報がありません"},
            {-21, "同じ訳語が登録されています"},
            {0, "辞書登録できませんでした"},
        };
        std::map<int, std::string> m;
        for (const auto& [c, text] : utf8) m[c] = SjisText(text).str();
        return m;
    }();
    auto it = texts.find(code);
    // A code without its own text, such as -4 or -11, gets the general text under 0.
    if (it == texts.end()) it = texts.find(0);
    return it->second.c_str();
}

int TransferCodeOf(int code) {
    if (code >= 0) return code;
    if (code == -1003) code = -10008;
    // Both ranges map in step: -10003 becomes -7 - 3 = -10, and in the next line -10013 becomes
    // -16 - 2 = -18.
    if (code <= -10000 && code >= -10007) return -7 - (-10000 - code);
    if (code <= -10011 && code >= -10016) return -16 - (-10011 - code);
    switch (code) {
        case -10008: return -15;
        case kErrWrite: return kTransferWrite;
        case kErrRead: return kTransferRead;
        case kErrTooSmall: return -5;
        default: return kTransferOther;
    }
}

int TransferDictEntries(DicEntrySource& source, DicEntrySink& sink, UserDicRecordCodec& codec,
                        const TransferProgress& progress, TransferCounts* countsOut, std::FILE* log) {
    TransferCounts counts;
    ResetUserDicLineMemory();
    if (!source.IsOpen() || !sink.IsOpen()) {
        if (countsOut) *countsOut = counts;
        return kTransferNotOpen;
    }
    counts.totalLines = source.TotalCount();
    WriteDictLogHeader(log, source.Name().str());
    EntryBuffer entry(kEntryBufferSize);
    bool stopped = false;
    int last = source.ReadNext(entry);
    while (last != 0) {
        if (last < 0) {
            LogFailure(log, source, last);
            ++counts.errors;
            if (last == kTransferRead) break;
        }
        // A failed read other than kTransferRead does not skip this step: what the source left in
        // the buffer is still written if the codec accepts it.
        if (codec.IsWritableEntry(entry)) {
            const int w = sink.Write(entry, counts.entries, counts.translations);
            if (w < 0) {
                LogFailure(log, source, w);
                ++counts.errors;
                if (w == kTransferWrite) {
                    last = w;
                    break;
                }
            }
        }
        counts.currentLine = source.CurrentLine();
        // The callback runs after the write, so an entry written just before a stop is included in
        // the counts.
        if (progress && progress(counts)) {
            stopped = true;
            break;
        }
        last = source.ReadNext(entry);
    }
    WriteDictLogCounts(log, counts);
    if (countsOut) *countsOut = counts;
    // Tested first because last still holds the result of the latest read. After a normal end last
    // is 0 even if entries failed, so callers learn of those from counts.errors alone.
    if (stopped) return kTransferStopped;
    if (last >= 0) return 0;
    if (last >= kTransferReadOnly) return last;
    return kTransferNoSeparator;
}

int ExportDictEntries(DicEntrySource& source, const std::string& path, int format, UserDicRecordCodec& codec,
                      const TransferProgress& progress, TransferCounts* counts) {
    DicTextWriter writer(path, format, codec);
    const int result = TransferDictEntries(source, writer, codec, progress, counts, nullptr);
    // Leaving without Commit keeps the target file as it was. A run with errors on single entries
    // still yields 0 and is committed.
    if (result != 0) return result;
    return writer.Commit();
}

}  // namespace tq
