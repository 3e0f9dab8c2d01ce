// What colouring a translation needs of the decoded analysis record: for each node,
// its colour code, whether it has children, and the visible spans of the translation
// it covers. The engine layer's record decoder fills it; the document only paints.
#pragma once

#include <cstdint>
#include <vector>

namespace tq {

struct AnalysisColourNode {
    int16_t colourCode = -1;
    bool hasChildren = false;
    struct Span {
        int32_t start;
        int32_t length;
    };
    std::vector<Span> spans;
};

class AnalysisRecordDecoder {
  public:
    virtual ~AnalysisRecordDecoder() = default;
    // packedList: the record of a Japanese-to-English pass (else a tree record).
    // False when the record does not decode; nodes in table order.
    virtual bool Decode(const void* record, int32_t length, bool packedList,
                        std::vector<AnalysisColourNode>* nodes) = 0;
};

}  // namespace tq
