// The editor's dispatch to the strategy of its active variant, for the operations the
// three strategies share by name. Included by the editor's own sources only.
#pragma once

#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/layout_strategy2.h"
#include "tq/document/editor/layout_strategy3.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

template <typename Fn>
bool NEdit2::WithStrategy(Fn&& fn) {
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (!sentenceTable_) return false;
            fn(*sentenceTable_);
            return true;
        case kLayoutRunningText:
            if (!runningText_) return false;
            fn(*runningText_);
            return true;
        case kLayoutDialog:
            if (!dialog_) return false;
            fn(*dialog_);
            return true;
        default:
            return false;
    }
}

}  // namespace tq
