/*
 * Cuts a Shift-JIS page into segments that lie end to end over its text, and builds the markup put
 * around each translation. ParseHtmlDocument writes the text to a temporary file, lets the SGML
 * reader build its tree from it, then passes each marked range through the sentence segmenter and
 * on to AddSentence. Segments are byte offsets into page.text, so file and text must hold the same
 * bytes from the reader's run onwards. The caller fills page.paths before the parse.
 * WrapTranslation can write dummy markers instead of spans, which ReplaceDummyMarkup later turns
 * into the same spans.
 */
#include "parlink2wemble/html_page.h"

#include <algorithm>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/html_tag_tokenizer.h"
#include "parlink2wemble/sentence_text.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wemble_app.h"
#include "parlink2wemble/work_folder.h"
#include "platform/paths.h"
#include "textscan/abbreviation_lists.h"

namespace plk {

namespace fs = std::filesystem;

namespace {

// Reader messages go to the trace.
class ReaderSink : public textscan::MessageSink {
  public:
    void Show(textscan::MessageSeverity, std::string_view text) override {
        TraceLog(3, "SgmlReader: %.*s", static_cast<int>(text.size()), text.data());
    }
};

bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A sentence holds its text and its inline elements, those the tag table names. A tag of
// any other element within it is the page's own markup, which the reader took for text
// where the page around it was damaged (a "<" before a name, as in "a <b then.</p>"):
// that tag stays markup, outside every translation, and the sentence is cut there.
void AddSentence(HtmlPage& page, uint32_t start, uint32_t length, int32_t kind, const TagTablePair& tables) {
    // This view and the tokenizer point into page.text, so the text must not change while the
    // sentence is being cut.
    const std::string_view text = std::string_view(page.text).substr(start, length);
    HtmlTagTokenizer tokenizer;
    tokenizer.SetText(text);
    tokenizer.SetTagTables(&tables);
    auto add = [&page](uint32_t from, uint32_t to, int32_t pieceKind) {
        if (to <= from) return;
        // A blank piece has nothing to translate and becomes markup, which also lets it join the
        // markup before it.
        if (pieceKind != -1 && IsBlankText(std::string_view(page.text).substr(from, to - from))) pieceKind = -1;
        if (pieceKind == -1 && !page.segments.empty() && page.segments.back().kind == -1 &&
            page.segments.back().start + page.segments.back().length == from) {
            page.segments.back().length += to - from;
            return;
        }
        page.segments.push_back({from, to - from, pieceKind});
    };
    uint32_t sentenceFrom = 0;
    uint32_t cursor = 0;
    for (;;) {
        TokenSpan token;
        // NextToken moves the cursor past the token, so the start of the tag is kept for the cut.
        const uint32_t at = cursor;
        const int type = tokenizer.NextToken(token, cursor);
        if (type == HtmlTagTokenizer::kEnd) break;
        if (type != HtmlTagTokenizer::kStartTag && type != HtmlTagTokenizer::kEndTag) continue;
        const char first = text[token.nameStart];
        const bool named = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
        // Names that do not begin with a letter, such as those of comments and declarations, stay
        // in the sentence, as do listed tags.
        if (!named || tokenizer.LookupTag(token, nullptr)) continue;
        // With "a <b then.</p>" and p unlisted, the "<b" is only words and the end tag starts at
        // byte 10: bytes 0 to 9 keep the sentence's kind, 10 to 13 become markup, and the closing
        // call below gets an empty range and adds nothing.
        add(start + sentenceFrom, start + at, kind);
        add(start + at, start + cursor, -1);
        sentenceFrom = cursor;
    }
    add(start + sentenceFrom, start + length, kind);
}

// The order of the tests is the precedence: a record flagged both as heading and as paragraph
// start gives 1, and non-prose overrides everything else.
int32_t SegmentKind(const textscan::SegmentRecord& record) {
    if (record.flags & textscan::segflag::kNonProse) return 4;
    if (record.flags & textscan::segflag::kHeading) return 1;
    if (record.flags & textscan::segflag::kParagraphStart) return 2;
    if (record.regionLabel != 0) return 3;
    return 0;
}

}  // namespace

HtmlPaths HtmlPaths::For(const std::string& installFolder, const fs::path& workFolder) {
    HtmlPaths p;
    p.dtd = platform::JoinPath(installFolder, kHtmlDtdFile);
    p.tagTable = platform::JoinPath(installFolder, kTagTableFile);
    p.ignoreTable = platform::JoinPath(installFolder, kIgnoreTableFile);
    p.removalTable = platform::JoinPath(installFolder, kRemovalTableFile);
    p.nonEndAbbrev = platform::JoinPath(installFolder, textscan::kNonEndAbbrevFile);
    p.generalAbbrev = platform::JoinPath(installFolder, textscan::kGeneralAbbrevFile);
    p.errorLog = (workFolder / kParseLogFile).string();
    return p;
}

std::string_view HtmlPage::SegmentText(size_t index) const {
    const HtmlSegment& s = segments[index];
    return std::string_view(text).substr(s.start, s.length);
}

// On failure the page is left half changed: text is already replaced, and segments may hold the
// ranges received before the reader gave up. Callers must look at the result before using either.
bool ParseHtmlDocument(HtmlPage& page, std::string text, const std::string& sourceLanguage,
                       bool patternManagerActive, const std::string& installFolder, const fs::path& workFolder) {
    page.text = std::move(text);
    page.segments.clear();
    auto segmenter = MakeSentenceSegmenter(installFolder, sourceLanguage);
    if (!segmenter) return false;

    auto file = platform::CreateTempFile(workFolder, "sgml_tmp", ".html");
    if (!file) return false;
    // Declared at function level because ReadMarkedRanges at the end still reads from this file.
    TempFileGuard fileGuard(*file);
    if (!WriteFileText(*file, page.text)) return false;

    if (!page.paths.removalTable.empty()) {
        auto stripped = platform::CreateTempFile(workFolder, "htmlrmv_tmp", ".html");
        if (!stripped) return false;
        TempFileGuard strippedGuard(*stripped);
        ReaderSink sink;
        TagRemovalTable table;
        if (table.ConvertTagsByTable(stripped->c_str(), page.paths.removalTable.c_str(), file->c_str(), &sink) != 0)
            return false;
        std::error_code ec;
        // The converted page takes the place of the first file, and the text is read back from it.
        // Without that, the reader's offsets would count bytes of the converted page while
        // page.text still held the old one.
        fs::rename(*stripped, *file, ec);
        if (ec) return false;
        auto back = ReadFileText(*file);
        if (!back) return false;
        page.text = std::move(*back);
    }

    ReaderSink sink;
    HtmlReaderContext context(&sink);
    context.AttachTagTables(page.paths.tagTable.c_str(), page.paths.ignoreTable.c_str());
    // AddSentence looks names up in the tag table alone, so this pair gets no ignore table.
    const TagTablePair tables(page.paths.tagTable.c_str(), nullptr);
    textscan::SgmlSource source;
    source.mainPath = file->c_str();
    source.declPaths[0] = page.paths.dtd.c_str();
    source.errorPath = page.paths.errorLog.c_str();
    auto report = [](int code) { TraceLog(2, "SgmlReader::Run() reported %d", code); };
    // The page is already in memory here and in its file: the reader keeps only the tree
    // and reads the ranges back from the file.
    if (context.reader().Run(source, report, textscan::SgmlReader::kBuildStreamed) != 0) return false;
    segmenter->options = textscan::SegmentReader::kDropSeparators | textscan::SegmentReader::kMarkupAware;
    segmenter->patternManagerActive = patternManagerActive ? 1 : 0;

    const uint32_t size = static_cast<uint32_t>(page.text.size());
    // The first byte that no segment holds yet; everything before it is covered without gaps.
    uint32_t covered = 0;
    // Each marked range is cut into sentences and taken over at once, so the segmenter's
    // list stays the size of one range.
    auto receive = [&](int32_t offset, const char* text, int32_t length) {
        segmenter->SegmentAt(static_cast<uint32_t>(offset), text, static_cast<uint32_t>(length), true);
        for (const textscan::SegmentRecord& record : segmenter->segments()) {
            uint32_t start = record.Offset();
            uint32_t bytes = record.Length();
            // Segments come in page order; anything out of order or beyond the page is passed over.
            if (start < covered || start >= size || bytes == 0) continue;
            bytes = std::min(bytes, size - start);
            // Bytes the segmenter left out become markup, which keeps the segments end to end.
            // With covered at 10 and a record at 15 of length 20, bytes 10 to 14 are markup, the
            // sentence runs from 15 to 34 and covered becomes 35.
            if (start > covered) page.segments.push_back({covered, start - covered, -1});
            AddSentence(page, start, bytes, SegmentKind(record), tables);
            covered = start + bytes;
        }
        segmenter->ClearLists();
    };
    if (context.reader().ReadMarkedRanges(file->c_str(), receive) != 0) return false;
    // The rest after the last sentence is markup too; a page without sentences ends up as this one
    // segment.
    if (covered < size) page.segments.push_back({covered, size - covered, -1});
    return true;
}

// The markup names the language of the translation, which is the opposite of the source: a
// Japanese source gets the English opening. Only English output is followed by a space, and with
// displayBoth that space comes before the closing line break.
std::string WrapTranslation(const std::string& translation, bool japaneseSource, bool displayBoth, bool dummy) {
    std::string opening = dummy ? (japaneseSource ? kDummyEnglish : kDummyJapanese)
                                : (japaneseSource ? kSpanEnglish : kSpanJapanese);
    std::string wrapped = opening + translation + (dummy ? kDummyEnd : kSpanEnd);
    if (japaneseSource) wrapped += " ";
    if (displayBoth) wrapped = kLineBreak + wrapped + kLineBreak;
    return wrapped;
}

// Longer forms go before the shorter ones they contain. If kDummyEnd were replaced ahead of the
// form with two line breaks, one of those breaks would be left inside the span; the bare forms
// come last for markers that lost their line breaks.
void ReplaceDummyMarkup(std::string& text) {
    ReplaceAll(text, kDummyEnglish, kSpanEnglish);
    ReplaceAll(text, "<OVHTML_TXN_DUMMY lang=\"en\">", kSpanEnglish);
    ReplaceAll(text, kDummyJapanese, kSpanJapanese);
    ReplaceAll(text, "<OVHTML_TXN_DUMMY lang=\"ja\">", kSpanJapanese);
    ReplaceAll(text, "\r\n\r\n</OVHTML_TXN_DUMMY>", kSpanEnd);
    ReplaceAll(text, kDummyEnd, kSpanEnd);
    ReplaceAll(text, "</OVHTML_TXN_DUMMY>", kSpanEnd);
}

}  // namespace plk
