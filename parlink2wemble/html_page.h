// The pieces of HTML page translation that work without an engine: the page cut into
// markup and sentences and the markup that wraps each translation; the inline tags of a
// sentence are tag_pairs.h's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "parlink2wemble/tag_pairs.h"
#include "parlink2wemble/tag_tables.h"

namespace plk {

inline constexpr const char* kHtmlCatalogFile = "html.cat";
inline constexpr const char* kHtmlDtdFile = "cl_html.dtd";
inline constexpr const char* kTagTableFile = "htmltran.tbl";
inline constexpr const char* kIgnoreTableFile = "htmlignr.tbl";
inline constexpr const char* kRemovalTableFile = "htmlrmv.tbl";
inline constexpr const char* kParseLogFile = "sgml_parse_error.log";

inline constexpr const char* kSpanEnglish = "<span xml:lang=\"en\" class=\"OVHTML_TXN\" lang=\"en\">";
inline constexpr const char* kSpanJapanese = "<span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">";
inline constexpr const char* kSpanEnd = "</span>";
inline constexpr const char* kLineBreak = "<br class=\"OVHTML_BR\">";
inline constexpr const char* kDummyEnglish = "<OVHTML_TXN_DUMMY lang=\"en\">\r\n";
inline constexpr const char* kDummyJapanese = "<OVHTML_TXN_DUMMY lang=\"ja\">\r\n";
inline constexpr const char* kDummyEnd = "\r\n</OVHTML_TXN_DUMMY>";

// The files of one page translation: the data files of the install folder, the parse log
// in the run's own folder.
struct HtmlPaths {
    std::string dtd, tagTable, ignoreTable, removalTable, nonEndAbbrev, generalAbbrev, errorLog;

    static HtmlPaths For(const std::string& installFolder, const std::filesystem::path& workFolder);
};

// A stretch of the page: kind -1 markup copied unchanged, 0 a sentence, 1-3 sentences of
// the special kinds the segmenter reports (heading, paragraph start, labelled), 4 a
// sentence that is not translated.
struct HtmlSegment {
    uint32_t start = 0;
    uint32_t length = 0;
    int32_t kind = -1;
};

struct HtmlPage {
    HtmlPaths paths;
    std::string text;  // Shift-JIS
    std::vector<HtmlSegment> segments;  // in page order, covering the whole page

    std::string_view SegmentText(size_t index) const;
};

// Parses the page (Shift-JIS) against the DTD and fills text and segments. The page and
// the reader's files live in workFolder (a folder of the run's own); the reader may
// open declaration files only below installFolder. False for a source language other
// than "en" and "ja" or when the page cannot be read.
bool ParseHtmlDocument(HtmlPage& page, std::string text, const std::string& sourceLanguage,
                       bool patternManagerActive, const std::string& installFolder,
                       const std::filesystem::path& workFolder);

// Wraps one translation as the page shows it.
std::string WrapTranslation(const std::string& translation, bool japaneseSource, bool displayBoth, bool dummy);
// Turns the dummy markup of the pattern manager's pass into spans.
void ReplaceDummyMarkup(std::string& text);

}  // namespace plk
