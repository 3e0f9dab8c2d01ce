// The yacc build of the instance grammar, kept beside the hand-written parser of the
// library as the reference of the differential test.
#pragma once

#include "textscan/detail/sgml_instance_state.h"

namespace textscan::testing {

// One reference parse: where its tokens come from and where its items go.
class ReferenceParse {
public:
    explicit ReferenceParse(InstScanState& state) : st(state) {}
    virtual ~ReferenceParse() = default;
    virtual int Lex(ItemValue* value) = 0;
    // An item for the builder (an invalid one ends a run of data).
    virtual void Give(const ItemValue& item) = 0;
    virtual void Finish() = 0;

    InstScanState& st;
};

// The parser's result: 0 accepted, 1 gave up.
int RunReferenceInstanceParser(ReferenceParse& ref);

}  // namespace textscan::testing
