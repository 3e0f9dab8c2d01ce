// Colouring data from the engines' analysis records, through the record decoder of
// tq core. Stateless; every document uses the shared instance unless told otherwise.
#pragma once

#include "tq/document/analysis_colours.h"

namespace tq {

class EngineAnalysisDecoder : public AnalysisRecordDecoder {
  public:
    bool Decode(const void* record, int32_t length, bool packedList,
                std::vector<AnalysisColourNode>* nodes) override;
};

AnalysisRecordDecoder& DefaultAnalysisDecoder();

}  // namespace tq
