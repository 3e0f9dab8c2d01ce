/*
 * Builds the document's attribute palette on first use and keeps it thereafter.
 */
#include "tq/document/bilingual_document.h"

namespace tq {

AttributePalette* BilingualDocument::palette() {
    if (!palette_) {
        palette_ = std::make_unique<AttributePalette>();
        palette_->Init(this);
    }
    return palette_.get();
}

}  // namespace tq
