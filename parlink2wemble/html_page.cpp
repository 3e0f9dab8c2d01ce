#include "parlink2wemble/html_page.h"

#include <algorithm>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/html_tag_tokenizer.h"
#include "parlink2wemble/sentence_text.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wemble_app.h"
#include "parlink2wemble/work_folder.h"
#include "platform/le_bytes.h"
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

int32_t SegmentKind(const textscan::SegmentRecord& record) {
    if (record.flags & textscan::segflag::kNonProse) return 4;
    if (record.flags & textscan::segflag::kHeading) return 1;
    if (record.flags & textscan::segflag::kParagraphStart) return 2;
    if (record.regionLabel != 0) return 3;
    return 0;
}

bool IsLinkOrBreak(const TagPair& pair) {
    const std::string& open = pair.openText;
    const std::string& close = pair.closeText;
    if (open.size() >= 3 && (EqualsNoCase(open, "<a>") || StartsWithNoCase(open, "<a ") ||
                             EqualsNoCase(open, "<br>") || StartsWithNoCase(open, "<br ") ||
                             EqualsNoCase(open, "<br/>")))
        return true;
    return close.size() >= 4 && (EqualsNoCase(close, "</a>") || StartsWithNoCase(close, "</a "));
}

// The start of the character holding byte `at` (never inside a double-byte character).
size_t CharStartAt(std::string_view text, size_t at) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i + CharLengthAt(text, i);
        if (next > at) return i;
        i = next;
    }
    return text.size();
}

bool IsReferenceChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#';
}

// Where a tag may go at or before `at`: never inside a double-byte character, nor inside
// a character reference ("&amp;"), whose meaning a tag would break.
size_t InsertionPoint(std::string_view text, int64_t wanted) {
    size_t at = CharStartAt(text, static_cast<size_t>(std::clamp<int64_t>(wanted, 0, text.size())));
    size_t back = at;
    while (back > 0 && at - back < 32 && IsReferenceChar(text[back - 1])) --back;
    if (back == 0 || text[back - 1] != '&') return at;
    size_t forward = at;
    while (forward < text.size() && IsReferenceChar(text[forward])) ++forward;
    return forward < text.size() && text[forward] == ';' ? back - 1 : at;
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

bool ParseHtmlDocument(HtmlPage& page, std::string text, const std::string& sourceLanguage,
                       bool patternManagerActive, const std::string& installFolder, const fs::path& workFolder) {
    page.text = std::move(text);
    page.segments.clear();
    auto segmenter = MakeSentenceSegmenter(installFolder, sourceLanguage);
    if (!segmenter) return false;

    auto file = platform::CreateTempFile(workFolder, "sgml_tmp", ".html");
    if (!file) return false;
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
        fs::rename(*stripped, *file, ec);
        if (ec) return false;
        auto back = ReadFileText(*file);
        if (!back) return false;
        page.text = std::move(*back);
    }

    ReaderSink sink;
    HtmlReaderContext context(&sink);
    context.AttachTagTables(page.paths.tagTable.c_str(), page.paths.ignoreTable.c_str());
    // A page may name files of its own (a DTD, entities): only the library's are read.
    context.reader().fileAccess().allowedFolders = {installFolder};
    textscan::SgmlSource source;
    source.mainPath = file->c_str();
    source.declPaths[0] = page.paths.dtd.c_str();
    source.errorPath = page.paths.errorLog.c_str();
    auto report = [](int code) { TraceLog(2, "SgmlReader::Run() reported %d", code); };
    if (context.reader().Run(source, report) != 0) return false;
    segmenter->options = textscan::SegmentReader::kDropSeparators | textscan::SegmentReader::kMarkupAware;
    segmenter->patternManagerActive = patternManagerActive ? 1 : 0;

    const uint32_t size = static_cast<uint32_t>(page.text.size());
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
            if (start > covered) page.segments.push_back({covered, start - covered, -1});
            page.segments.push_back({start, bytes, SegmentKind(record)});
            covered = start + bytes;
        }
        segmenter->ClearLists();
    };
    if (context.reader().ReadMarkedRanges(file->c_str(), receive) != 0) return false;
    if (covered < size) page.segments.push_back({covered, size - covered, -1});
    return true;
}

void LiftInlineTags(std::string& text, std::vector<TagPair>& pairs, bool displayBoth, const TagTablePair& tables) {
    pairs.clear();
    if (text.empty()) return;
    HtmlTagTokenizer tokenizer;
    tokenizer.SetText(text);
    tokenizer.SetTagTables(&tables);
    tokenizer.Tokenize(true);
    const int64_t end = static_cast<int64_t>(text.size());
    struct Cut {
        int64_t at;
        uint32_t length;
    };
    std::vector<Cut> cuts;
    for (const TagItem& item : tokenizer.items()) {
        TagPair pair;
        if (!item.startTag.empty()) {
            pair.openPos = item.startTag.start;
            pair.openLen = item.startTag.length;
            pair.openText = text.substr(item.startTag.start, item.startTag.length);
            cuts.push_back({pair.openPos, pair.openLen});
        }
        if (!item.endTag.empty()) {
            pair.closePos = item.endTag.start;
            pair.closeLen = item.endTag.length;
            pair.closeText = text.substr(item.endTag.start, item.endTag.length);
            cuts.push_back({pair.closePos, pair.closeLen});
        } else {
            pair.closePos = end;
        }
        pairs.push_back(std::move(pair));
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at == b.at; }),
               cuts.end());
    // Bytes cut before a position of the original text.
    auto cutBefore = [&cuts](int64_t position) {
        int64_t total = 0;
        for (const Cut& c : cuts) {
            if (c.at >= position) break;
            total += c.length;
        }
        return total;
    };
    std::string bare;
    bare.reserve(text.size());
    int64_t copied = 0;
    for (const Cut& c : cuts) {
        if (c.at < copied) continue;
        bare.append(text, static_cast<size_t>(copied), static_cast<size_t>(c.at - copied));
        copied = c.at + c.length;
    }
    if (copied < end) bare.append(text, static_cast<size_t>(copied), std::string::npos);
    for (TagPair& pair : pairs) {
        pair.openPos -= cutBefore(pair.openPos);
        pair.closePos -= cutBefore(pair.closePos);
    }
    text = std::move(bare);

    // Whatever "<" is left starts a stray tag up to the next ">" (or the end).
    for (size_t from = 0;;) {
        size_t s = text.find('<', from);
        if (s == std::string::npos) break;
        size_t close = text.find('>', s);
        size_t e = close == std::string::npos ? text.size() : close + 1;
        int64_t length = static_cast<int64_t>(e - s);
        TagPair stray;
        stray.openPos = static_cast<int64_t>(s);
        stray.openText = text.substr(s, e - s);
        stray.openLen = static_cast<uint32_t>(length);
        text.erase(s, e - s);
        for (TagPair& pair : pairs) {
            for (int64_t* p : {&pair.openPos, &pair.closePos}) {
                if (*p >= static_cast<int64_t>(e)) {
                    *p -= length;
                } else if (*p > static_cast<int64_t>(s)) {
                    *p = static_cast<int64_t>(s);
                }
            }
        }
        stray.closePos = static_cast<int64_t>(text.size());
        pairs.push_back(std::move(stray));
        from = s;
    }

    if (displayBoth) std::erase_if(pairs, [](const TagPair& p) { return !IsLinkOrBreak(p); });
}

void ApplyTagInsertions(std::string& text, std::vector<TagPair>& pairs) {
    if (pairs.empty()) return;
    for (TagPair& pair : pairs) {
        if (pair.openPos == -1 || pair.closePos == -1) {
            pair.openText += pair.closeText;
            pair.closeText.clear();
            pair.openPos = 0;
            pair.closePos = 0;
        }
        pair.openLen = static_cast<uint32_t>(pair.openText.size());
        pair.closeLen = static_cast<uint32_t>(pair.closeText.size());
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        TagPair& pair = pairs[i];
        if (!pair.openText.empty()) {
            int64_t at = static_cast<int64_t>(InsertionPoint(text, pair.openPos));
            text.insert(static_cast<size_t>(at), pair.openText);
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (k == i) continue;
                if (pairs[k].openPos > at) pairs[k].openPos += pair.openLen;
                if (pairs[k].closePos > at) pairs[k].closePos += pair.openLen;
            }
            pair.closePos += pair.openLen;
        }
        if (!pair.closeText.empty()) {
            int64_t at = static_cast<int64_t>(InsertionPoint(text, pair.closePos));
            text.insert(static_cast<size_t>(at), pair.closeText);
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (k == i) continue;
                if (pairs[k].openPos >= at) pairs[k].openPos += pair.closeLen;
                if (pairs[k].closePos >= at) pairs[k].closePos += pair.closeLen;
            }
        }
    }
}

void NormaliseTagPairs(std::string& sentence, std::vector<TagPair>& pairs) {
    for (size_t i = 0; i < pairs.size(); ++i) {
        TagPair& pair = pairs[i];
        if (pair.openPos != pair.closePos) continue;
        if (pair.openText.empty() && pair.closeText.empty()) continue;
        const int64_t at = std::clamp<int64_t>(pair.openPos, 0, sentence.size());
        std::string inserted = pair.openText + pair.closeText;
        sentence.insert(static_cast<size_t>(at), inserted);
        const int64_t moved = static_cast<int64_t>(inserted.size());
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (k == i) continue;
            if (pairs[k].openPos >= at) pairs[k].openPos += moved;
            if (pairs[k].closePos >= at) pairs[k].closePos += moved;
        }
        pair.openPos = at;
        pair.closePos = at + moved;
        pair.openText.clear();
        pair.closeText.clear();
        pair.openLen = pair.closeLen = 0;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        for (size_t k = i + 1; k < pairs.size();) {
            if (pairs[k].openPos != pairs[i].openPos || pairs[k].closePos != pairs[i].closePos) {
                ++k;
                continue;
            }
            pairs[i].openText += pairs[k].openText;
            pairs[i].closeText = pairs[k].closeText + pairs[i].closeText;
            pairs[i].openLen += pairs[k].openLen;
            pairs[i].closeLen += pairs[k].closeLen;
            pairs.erase(pairs.begin() + static_cast<ptrdiff_t>(k));
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const TagPair& a, const TagPair& b) {
        if (a.openPos != b.openPos) return a.openPos < b.openPos;
        return a.closePos > b.closePos;
    });
}

std::string PackTagPairs(const std::vector<TagPair>& pairs, bool japaneseSource) {
    platform::ByteWriter w;
    const size_t n = std::min<size_t>(pairs.size(), kMaxCarriedTags + 1);
    w.I16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const TagPair& p = pairs[i];
        bool empty = p.openText.empty() && p.closeText.empty();
        int16_t kind = japaneseSource ? (empty ? 12 : 0) : (empty ? 4 : 5);
        int64_t end = p.closePos > p.openPos ? p.closePos - 1 : p.closePos;
        w.I16(kind);
        w.I16(static_cast<int16_t>(std::clamp<int64_t>(p.openPos, INT16_MIN, INT16_MAX)));
        w.I16(static_cast<int16_t>(std::clamp<int64_t>(end, INT16_MIN, INT16_MAX)));
    }
    std::vector<uint8_t> bytes = w.Take();
    return std::string(bytes.begin(), bytes.end());
}

bool UnpackTagPairs(std::string_view answer, std::vector<TagPair>& pairs) {
    platform::ByteReader r(answer.data(), answer.size());
    int32_t count = r.I16();
    if (!r.ok() || count < 0 || static_cast<size_t>(count) != pairs.size()) return false;
    std::vector<std::pair<int64_t, int64_t>> places;
    for (int32_t i = 0; i < count; ++i) {
        r.I16();  // kind
        int64_t start = r.I16();
        int64_t end = r.I16();
        if (!r.ok()) return false;
        places.emplace_back(start, end > start ? end + 1 : end);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].openPos = places[i].first < 0 ? -1 : places[i].first;
        pairs[i].closePos = places[i].second < 0 ? -1 : places[i].second;
    }
    return true;
}

void UnplaceTagPairs(std::vector<TagPair>& pairs) {
    for (TagPair& pair : pairs) pair.openPos = pair.closePos = -1;
}

std::string WrapTranslation(const std::string& translation, bool japaneseSource, bool displayBoth, bool dummy) {
    std::string opening = dummy ? (japaneseSource ? kDummyEnglish : kDummyJapanese)
                                : (japaneseSource ? kSpanEnglish : kSpanJapanese);
    std::string wrapped = opening + translation + (dummy ? kDummyEnd : kSpanEnd);
    if (japaneseSource) wrapped += " ";
    if (displayBoth) wrapped = kLineBreak + wrapped + kLineBreak;
    return wrapped;
}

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
