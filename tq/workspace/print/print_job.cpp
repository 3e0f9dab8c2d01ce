/*
 * Lays out the text of a view pane and draws it page by page in the wx print loop.
 * OnPreparePrinting measures on an off-screen bitmap and fills the process-wide print state;
 * HasPage and GetPageInfo read the page count from there, and OnPrintPage scales the DC and
 * replays the page table. Because that state is shared, a layout made by another printout replaces
 * the table this one draws from.
 */
#include "tq/workspace/print/print_job.h"

#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>

#include <unordered_map>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/document/editor/wx/editor_font.h"
#include "tq/workspace/print/output_messages.h"
#include "tq/workspace/print/print_select_model.h"
#include "tq/workspace/print/print_text_source.h"

namespace tq {

namespace {

// The header's font height in screen pixels.
constexpr int kHeaderFontPixels = 13;

// Widths measured on a DC with the font it has selected; each character once.
class DcMetrics : public PrintTextMetrics {
  public:
    // The cache is keyed by character alone, so the DC's font must not change while this object
    // lives.
    explicit DcMetrics(wxDC& dc) : dc_(dc) {}
    int CharWidth(const char* sjis, int bytes) override {
        // Packs the bytes as lead and trail: a single "A" gives 0x4100, the pair 82 A0 gives
        // 0x82A0. Shift-JIS trail bytes are never 0, so single and double characters cannot share
        // a key.
        const auto key = static_cast<uint16_t>(static_cast<unsigned char>(sjis[0]) << 8 |
                                               (bytes == 2 ? static_cast<unsigned char>(sjis[1]) : 0));
        auto found = widths_.find(key);
        if (found != widths_.end()) return found->second;
        wxCoord w = 0;
        wxCoord h = 0;
        dc_.GetTextExtent(platform::ToWxText(std::string_view(sjis, static_cast<size_t>(bytes))), &w, &h);
        widths_.emplace(key, w);
        return w;
    }
    int TextWidth(std::string_view sjis) override {
        wxCoord w = 0;
        wxCoord h = 0;
        dc_.GetTextExtent(platform::ToWxText(sjis), &w, &h);
        return w;
    }

  private:
    wxDC& dc_;
    std::unordered_map<uint16_t, int> widths_;
};

class DcCanvas : public PrintCanvas {
  public:
    explicit DcCanvas(wxDC& dc) : dc_(dc) {}
    void DrawText(std::string_view sjis, int x, int y) override { dc_.DrawText(platform::ToWxText(sjis), x, y); }
    void DrawLine(int x1, int y1, int x2, int y2) override { dc_.DrawLine(x1, y1, x2, y2); }

  private:
    wxDC& dc_;
};

// A DC for measuring in screen pixels, whatever DC the job draws on.
class MeasureDc {
  public:
    // The bitmap is declared before the DC that draws on it, so it is built first and destroyed
    // last. One pixel is enough, since the DC only measures.
    MeasureDc() : bitmap_(1, 1), dc_(bitmap_) {}
    wxDC& dc() { return dc_; }

  private:
    wxBitmap bitmap_;
    wxMemoryDC dc_;
};

}  // namespace

CWembleViewPrintout::CWembleViewPrintout(ViewPane& pane, const CString& title)
    : wxPrintout(platform::ToWxText(title.str())), pane_(pane), title_(title) {}

CWembleViewPrintout::~CWembleViewPrintout() = default;

void CWembleViewPrintout::CreatePrintFonts() {
    LogFont header;
    header.height = -kHeaderFontPixels;
    headerFont_ = MakeEditorFont(header);
    bodyFont_ = MakeEditorFont(ThePrintState().printFont);
}

// Clears the page count and the prepared flag first, so a failed layout leaves no pages to print.
int CWembleViewPrintout::PrepareLayout() {
    PrintState& state = ThePrintState();
    state.prepared = 0;
    state.pageCount = 0;
    CreatePrintFonts();
    // The page in screen pixels: the paper at the screen's resolution.
    int pageW = 0, pageH = 0, ppiPrinterX = 0, ppiPrinterY = 0, ppiScreenX = 0, ppiScreenY = 0;
    GetPageSizePixels(&pageW, &pageH);
    GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
    GetPPIScreen(&ppiScreenX, &ppiScreenY);
    if (ppiScreenX <= 0 || ppiScreenY <= 0) ppiScreenX = ppiScreenY = 96;
    if (pageW <= 0 || pageH <= 0 || ppiPrinterX <= 0 || ppiPrinterY <= 0) {
        int mmW = 0, mmH = 0;
        GetPageSizeMM(&mmW, &mmH);
        if (mmW <= 0 || mmH <= 0) mmW = 210, mmH = 297;
        // An inch is 25.4 mm, hence 10 / 254: a 210 mm width at 96 ppi gives 201600 / 254 = 793
        // pixels.
        drawing_ = {0, 0, mmW * ppiScreenX * 10 / 254, mmH * ppiScreenY * 10 / 254};
    } else {
        // Printer pixels times screen ppi over printer ppi, widened so the product cannot overflow
        // an int: 4960 pixels at 600 ppi become 793 at 96 ppi.
        drawing_ = {0, 0, static_cast<int>(static_cast<long long>(pageW) * ppiScreenX / ppiPrinterX),
                    static_cast<int>(static_cast<long long>(pageH) * ppiScreenY / ppiPrinterY)};
    }
    const auto& mm = state.marginsMm;
    state.margins = {CPrintSelectModel::MillimetresToPixels(mm[0], ppiScreenX),
                     CPrintSelectModel::MillimetresToPixels(mm[1], ppiScreenY),
                     CPrintSelectModel::MillimetresToPixels(mm[2], ppiScreenX),
                     CPrintSelectModel::MillimetresToPixels(mm[3], ppiScreenY)};
    // One DC serves both fonts, so the header height is taken before the body font is selected.
    // The metrics object comes after that, as its cached widths must be those of the body font.
    MeasureDc measure;
    measure.dc().SetFont(headerFont_);
    const int headerHeight = measure.dc().GetCharHeight();
    measure.dc().SetFont(bodyFont_);
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    measure.dc().GetTextExtent("X", &w, &h, &descent, &leading);
    DcMetrics metrics(measure.dc());
    PanePrintSource source(pane_);
    CPrintLayout layout(state, metrics, source);
    // The line pitch is the height of the body font plus its external leading.
    return layout.PrepareLayout(drawing_, h + leading, measure.dc().GetCharWidth(), headerHeight, title_);
}

void CWembleViewPrintout::OnPreparePrinting() {
    ThePrintState().printingFromPreview = 0;
    if (laidOut_) return;
    // Set before the layout runs, so a failure is neither tried again nor reported twice when the
    // framework prepares the job once more.
    laidOut_ = true;
    layoutResult_ = PrepareLayout();
    if (layoutResult_ != 0) {
        EnsureOutputMessageTexts();
        ShowMessageId(static_cast<UINT>(layoutResult_));
        // The page count is 0 after every failed layout, so HasPage refuses each page.
        return;
    }
    ThePrintState().prepared = 1;
}

void CWembleViewPrintout::OnBeginPrinting() {
    wxPrintout::OnBeginPrinting();
}

bool CWembleViewPrintout::HasPage(int page) {
    // Pages count from 1. The lower bound is tested first because a negative page cast to unsigned
    // would be huge.
    return page >= 1 && static_cast<unsigned>(page) <= ThePrintState().pageCount;
}

void CWembleViewPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    const int count = static_cast<int>(ThePrintState().pageCount);
    *minPage = 1;
    *maxPage = count;
    *pageFrom = count > 0 ? 1 : 0;
    *pageTo = count;
}

bool CWembleViewPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (dc == nullptr) return false;
    // The layout's page (screen pixels) spread over the DC's page, as the framework's
    // mapping of screen size does; a DC that cannot tell its size is the printer's page.
    int dcW = 0, dcH = 0;
    dc->GetSize(&dcW, &dcH);
    if (dcW <= 0 || dcH <= 0) GetPageSizePixels(&dcW, &dcH);
    if (drawing_.Width() <= 0 || drawing_.Height() <= 0 || dcW <= 0 || dcH <= 0) return false;
    // A layout 793 wide on a DC 4960 wide is drawn at a scale of about 6.25, so the line breaks
    // found on the screen bitmap hold on paper.
    dc->SetUserScale(static_cast<double>(dcW) / drawing_.Width(), static_cast<double>(dcH) / drawing_.Height());
    dc->SetDeviceOrigin(0, 0);
    PrintState& state = ThePrintState();
    // The page table holds byte counts, not text. The text is read from the pane again here, so it
    // has to be the same as when the layout was made.
    PanePrintSource source(pane_);
    dc->SetTextForeground(*wxBLACK);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetPen(wxPen(*wxBLACK, 1));
    DcCanvas canvas(*dc);
    dc->SetFont(headerFont_);
    {
        // The header has its own metrics object, gone before the body font is selected; sharing
        // one would mix widths of the two fonts.
        DcMetrics metrics(*dc);
        const wxDateTime now = wxDateTime::Now();
        const wxString stamp = now.FormatDate() + "  " + now.FormatTime();
        // The layout works on Shift-JIS bytes, so the date and time are converted before they are
        // measured and drawn.
        CPrintLayout(state, metrics, source)
            .PrintHeader(static_cast<unsigned>(page), drawing_, platform::Utf8ToSjis(stamp.utf8_string()), canvas);
    }
    dc->SetFont(bodyFont_);
    DcMetrics metrics(*dc);
    CPrintLayout(state, metrics, source).PrintPage(static_cast<unsigned>(page), canvas);
    return true;
}

void CWembleViewPrintout::OnEndPrinting() {
    wxPrintout::OnEndPrinting();
    // The page table stays until the next job lays out: a preview ends a job after each
    // page it draws and draws the others later from the same table.
    ThePrintState().prepared = 0;
}

}  // namespace tq
