// The print job of the view in the framework's print loop: the layout of the print
// state (print_layout.h) made when the job is prepared, and each page drawn from the
// page table with the header, the footer and the rules. Coordinates are screen pixels
// mapped onto the page, so the print and the preview lay out alike.
#pragma once

#include <wx/font.h>
#include <wx/prntbase.h>

#include "platform/cstring.h"
#include "tq/workspace/print/print_layout.h"

namespace tq {

class ViewPane;

class CWembleViewPrintout : public wxPrintout {
  public:
    CWembleViewPrintout(ViewPane& pane, const CString& title);
    ~CWembleViewPrintout() override;

    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    // The layout's result: 0, or the message id shown when it failed.
    int layoutResult() const { return layoutResult_; }

  private:
    // Lays the job out once: 0 or a message id.
    int PrepareLayout();
    void CreatePrintFonts();

    ViewPane& pane_;
    CString title_;
    wxFont bodyFont_;
    wxFont headerFont_;
    PrintRect drawing_;
    bool laidOut_ = false;
    int layoutResult_ = 0;
};

}  // namespace tq
