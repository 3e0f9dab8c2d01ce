// The print layout of the bilingual document: the print state shared with the print
// selection dialog, the fitting of Shift-JIS text into lines, the pagination into a
// page table of line entries, and the drawing of a page from that table. Everything
// here measures and draws through small interfaces, so the layout runs headless over
// fixed-width metrics; the wx printout (view_printout.h) supplies the printer's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

// Print kinds: which text kinds print, in which columns.
inline constexpr int kPrintJapanese = 0;        // kind 0, running paragraphs
inline constexpr int kPrintEnglish = 1;         // kind 1, running paragraphs
inline constexpr int kPrintJapaneseOutput = 12;  // kind 12, running paragraphs
inline constexpr int kPrintJapaneseEnglish = 2;  // kind 0 | kind 1
inline constexpr int kPrintEnglishJapanese = 15;  // kind 1 | kind 12
inline constexpr int kPrintThreeColumns = 13;    // kind 0 | kind 1 | kind 12

// Messages of the layout.
inline constexpr int kMsgPrinterSetupBad = 40700;
inline constexpr int kMsgPrintNoMemory = 40701;

bool IsMultiColumnKind(int printKind);
// The text kinds of a print kind's columns, left to right.
std::vector<int16_t> PrintColumns(int printKind);
// The slot of a text kind in the three per-column fields (kind 0, kind 1, kind 12).
int ColumnSlot(int16_t textKind);

struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Marker 0: a line without content; -1: a line that goes on; above 0: the sentence
// whose sentence or paragraph begins on the line.
struct PrintLineEntry {
    int marker = 0;
    std::array<int, 3> counts{};  // bytes of the kind-0, kind-1 and kind-12 texts
};

// Where the next page begins: its sentence and the bytes of each column this page and
// the ones before it used of that sentence's texts.
struct PrintPageRecord {
    int startSentence = 0;
    std::array<int, 3> offsets{};
    std::vector<PrintLineEntry> lines;
};

// The print job's state, kept from one job to the next for the selection.
struct PrintState {
    int prepared = 0;
    int printKind = kPrintEnglishJapanese;
    int firstSentence = 0;
    int lastSentence = 0;
    unsigned pageCount = 0;
    unsigned pageIndex = 0;
    unsigned lineIndex = 0;
    unsigned linesPerPage = 0;
    PrintRect textArea;
    PrintRect margins;                        // device units of the layout
    std::array<int, 4> marginsMm{10, 10, 10, 10};  // left, top, right, bottom, as chosen
    int numberColumnWidth = 0;
    int lineHeight = 0;
    int headerHeight = 0;
    CString documentTitle;
    LogFont printFont;
    bool hasPrintFont = false;  // false until the selection dialog chose one
    std::vector<PrintPageRecord> pages;
    // Set by the preview's print button: the print then takes the preview's selection.
    int printingFromPreview = 0;
};

// The program's one print state.
PrintState& ThePrintState();

// Widths of Shift-JIS text in the font selected for the layout, in device units.
class PrintTextMetrics {
  public:
    virtual ~PrintTextMetrics() = default;
    // One character of one or two bytes.
    virtual int CharWidth(const char* sjis, int bytes) = 0;
    virtual int TextWidth(std::string_view sjis);
};

// The document's texts as the print takes them.
class PrintTextSource {
  public:
    virtual ~PrintTextSource() = default;
    virtual int32_t SentenceCount() = 0;
    // The visible text of one side of one sentence, whole.
    virtual bool SentenceText(int16_t kind, int32_t sentence, std::string* text) = 0;
    // The paragraph that starts at *sentence, up to `last` at most; *sentence becomes
    // its last sentence.
    virtual bool ParagraphText(int16_t kind, int32_t* sentence, int32_t last, std::string* text) = 0;
};

// Where a page's text, header and rules go.
class PrintCanvas {
  public:
    virtual ~PrintCanvas() = default;
    virtual void DrawText(std::string_view sjis, int x, int y) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
};

// The layout of one job over the program's print state.
class CPrintLayout {
  public:
    CPrintLayout(PrintState& state, PrintTextMetrics& metrics, PrintTextSource& source)
        : state_(state), metrics_(metrics), source_(source) {}

    // Bytes of `text` that make up its next line in `width` units.
    static int FitLine(std::string_view text, int width, PrintTextMetrics& metrics);
    int FitLine(std::string_view text, int width) { return FitLine(text, width, metrics_); }

    // The text area inside `drawing` and the page table (body font selected in the
    // metrics); 0 or a message id.
    int PrepareLayout(const PrintRect& drawing, int lineHeight, int averageCharWidth,
                      int headerHeight, const CString& title);
    static int NumberColumnWidth(int printKind, int lastSentence, int averageCharWidth,
                                 PrintTextMetrics& metrics);
    int Paginate();
    // Texts of the three kinds (null: not printed); sentences a..b.
    int LayoutBlock(const std::array<const std::string*, 3>& texts, int a, int b);
    int StartPage(int a, const std::array<int, 3>& offsets, int b);
    // The text of one column: the sentence's side (multi-column kinds) or the
    // paragraph from *sentence (single-column kinds, *sentence moves to its end).
    bool GetPrintText(int16_t kind, int32_t* sentence, std::string* text);

    // Draws page p (from 1) with the body font selected in the metrics.
    void PrintPage(unsigned page, PrintCanvas& canvas);
    // Header, footer and rules with the header font selected in the metrics; `now` is
    // the date and time text.
    void PrintHeader(unsigned page, const PrintRect& drawing, std::string_view now,
                     PrintCanvas& canvas);

  private:
    // The line by width and whole single-byte words, before the line-start rule.
    static int FitWidth(std::string_view text, int width, PrintTextMetrics& metrics);
    std::array<int, 3> ColumnX() const;

    PrintState& state_;
    PrintTextMetrics& metrics_;
    PrintTextSource& source_;
};

}  // namespace tq
