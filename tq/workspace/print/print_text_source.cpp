#include "tq/workspace/print/print_text_source.h"

#include "tq/document/bilingual_document.h"
#include "tq/document/sentence_index.h"
#include "tq/workspace/base/view_pane.h"

namespace tq {

namespace {
constexpr int32_t kTextStep = 1024;
}  // namespace

int32_t PanePrintSource::SentenceCount() {
    BilingualDocument* doc = pane_.GetDocument();
    return doc ? doc->GetSentenceCount() : 0;
}

bool PanePrintSource::SentenceText(int16_t kind, int32_t sentence, std::string* text) {
    text->clear();
    BilingualDocument* doc = pane_.GetDocument();
    if (doc == nullptr) return false;
    // A long sentence grows the buffer until its whole side fits, so that no column of
    // a multi-column print is cut short.
    for (int32_t size = kTextStep;; size += kTextStep) {
        text->assign(static_cast<size_t>(size), '\0');
        const int32_t length =
            doc->GetPlainText(sentence, kind, text->data(), size, SentenceIndex::kSentenceMode);
        if (length < 0) {
            text->clear();
            return false;
        }
        if (length < size - 2) {
            text->resize(static_cast<size_t>(length));
            return true;
        }
    }
}

bool PanePrintSource::ParagraphText(int16_t kind, int32_t* sentence, int32_t last, std::string* text) {
    text->clear();
    return pane_.JoinSentenceTexts(kind, sentence, last, text) >= 0;
}

}  // namespace tq
