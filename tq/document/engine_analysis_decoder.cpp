/*
 * Turns one analysis record into a flat list of colour nodes: a packed list is expanded into a
 * tree buffer and then read, any other record is decoded directly, and both paths fill the same
 * view, from which the nodes are copied out.
 */
#include "tq/document/engine_analysis_decoder.h"

#include <span>

#include "tq/core/analysis_record.h"

namespace tq {

bool EngineAnalysisDecoder::Decode(const void* record, int32_t length, bool packedList,
                                   std::vector<AnalysisColourNode>* nodes) {
    if (record == nullptr || length <= 0 || nodes == nullptr) return false;
    const auto* bytes = static_cast<const uint8_t*>(record);
    // A tree record decodes straight into the view: its tree is never written out.
    AnalysisTreeView view;
    if (packedList) {
        std::vector<uint8_t> tree(kAnalysisTreeCapacity, 0);
        if (TranResDecoder(bytes, static_cast<size_t>(length), tree.data(),
                           kAnalysisTreeCapacity) != 0) {
            return false;
        }
        if (!ReadAnalysisTree(tree, view)) return false;
    } else if (DecodeTranResNodes(std::span<const uint8_t>(bytes, static_cast<size_t>(length)),
                                  view) != 0) {
        return false;
    }
    // The caller's list is touched only after decoding has succeeded, so a failed call leaves it
    // as it was, while a successful one replaces its former contents.
    nodes->clear();
    nodes->reserve(view.nodes.size());
    for (const AnalysisNode& node : view.nodes) {
        AnalysisColourNode out;
        out.colourCode = node.colour;
        out.hasChildren = !node.children.empty();
        for (const AnalysisSpan& span : node.translationSpans) {
            out.spans.push_back({span.start, span.length});
        }
        nodes->push_back(std::move(out));
    }
    return true;
}

AnalysisRecordDecoder& DefaultAnalysisDecoder() {
    static EngineAnalysisDecoder decoder;
    return decoder;
}

}  // namespace tq
