// The print's texts from the view's pane: a sentence's visible side for the
// multi-column kinds, a paragraph for the single-column kinds.
#pragma once

#include "tq/workspace/print/print_layout.h"

namespace tq {

class ViewPane;

class PanePrintSource : public PrintTextSource {
  public:
    explicit PanePrintSource(ViewPane& pane) : pane_(pane) {}
    int32_t SentenceCount() override;
    bool SentenceText(int16_t kind, int32_t sentence, std::string* text) override;
    bool ParagraphText(int16_t kind, int32_t* sentence, int32_t last, std::string* text) override;

  private:
    ViewPane& pane_;
};

}  // namespace tq
