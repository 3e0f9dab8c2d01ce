// State shared by the generated instance scanner and the hand-written instance parser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/scanner_runtime.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_instance_builder.h"
#include "textscan/sgml_report.h"

namespace textscan {

// An item as the instance scanner and parser pass it along: by value, so that the tokens
// of a tag cost no allocation. Not valid: no item (the mode that builds nothing, or an
// error production), which only ends a run of data.
struct ItemValue {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t kind = 0;
    const char* name = nullptr;
    bool valid = false;
};

// Token codes of the instance scanner (0: end of input).
enum InstanceToken : int {
    kTokEnd = 0, kTokName = 258, kTokNameToken = 260, kTokNumber = 261, kTokMdc = 263,
    kTokStago = 264, kTokEtago = 265, kTokTagc = 266, kTokVi = 271, kTokNet = 272,
    kTokMsEnd = 283, kTokUseLink = 284, kTokUseMap = 285, kTokDefault = 286, kTokEmpty = 287,
    kTokInitial = 288, kTokRestore = 289, kTokValue = 290, kTokGroup = 291,
    kTokEntityRef = 292, kTokPeRef = 293, kTokCharRef = 294, kTokData = 295,
    kTokLineData = 296, kTokComment = 298, kTokMsInclude = 300, kTokMsIgnore = 301,
    kTokInvalid = 302
};

enum class InstanceEvent : uint8_t { kItem, kEndDataRun, kFinish, kAbort };

// Where the instance parser stands between calls (see sgml_instance_parser.h).
struct InstanceParserState {
    uint8_t at = 0;            // position in the grammar
    uint8_t errorShifts = 0;   // tokens still to shift before a new error is reported
    bool finished = false;     // the instance was finished
    bool failed = false;       // the parse gave up (after the instance was finished, or not)
    int lookahead = -1;        // token read but not yet used, -1 none
    // The token that opened the construct being parsed, and the tag's name.
    int32_t openOffset = 0;
    int32_t openLength = 0;
    bool openValid = false;
    const char* name = nullptr;
};

struct InstScanState {
    InstScanState(SgmlTables& t, SgmlReport& r, InstanceBuilder& b)
        : tables(t), report(r), builder(b) {}

    SgmlTables& tables;
    SgmlReport& report;
    InstanceBuilder& builder;

    void* scanner = nullptr;
    std::FILE* input = nullptr;
    // Or the instance in memory, scanned in place: memoryLength bytes followed by two NUL
    // bytes, writable while the scan runs (the scanner marks the end of each match
    // there) and restored when the scanner is destroyed.
    char* memory = nullptr;
    size_t memoryLength = 0;
    std::vector<char> data;   // the rest of input, when read from the stream
    // The stream is read in pieces as the scan goes rather than whole (a pass that keeps
    // no page).
    bool streamed = false;
    int32_t startOffset = 0;  // byte offset of the instance in the file
    bool ended = false;
    ConditionStack stack;
    int64_t consumed = 0;     // offset of the next byte to match
    int32_t kept = 0;
    int32_t ignoredDepth = 0;
    int32_t groupDepth = 0;   // nested parenthesised groups in a tag or declaration
    int32_t referenceDepth = 0;
    bool referenceIsParameter = false;
    // The start tag being scanned: its element's name once read (null until then, and in
    // an end tag), and whether a name may still come as the element's.
    const char* startTagName = nullptr;
    bool elementNamePending = false;
    // The element whose declared content (CDATA, RCDATA) is being read: it runs to that
    // element's own end tag, whatever "<" it holds; references count only in RCDATA.
    const char* rawContentOf = nullptr;
    bool rawContentReplaceable = false;
    // The commonest tokens (runs of data and line ends, tag openers, names, literals and
    // closers) are taken by a search for their end rather than by the automaton (off only
    // to compare the two).
    bool quickTokens = true;
    // Whether an element's content is declared CDATA or RCDATA (its declaredContent, 0
    // for neither), by its interned name: asked at every start tag, and the declarations
    // stay as they are while the instance is read.
    struct RawContentAnswer {
        const char* name = nullptr;
        int32_t content = 0;
    };
    RawContentAnswer rawContentAnswers[64];
    RawContentAnswer& RawContentAnswerOf(const char* name) {
        return rawContentAnswers[(reinterpret_cast<uintptr_t>(name) >> 4) % 64];
    }
    // The text of the token just returned, in the scanned buffer (which the scanner leaves
    // intact, and ends after it, until the next token is scanned).
    std::string_view lastToken;
    InstanceParserState parser;

    // A new item; not valid in mode 1.
    ItemValue NewItem(int32_t offset, int32_t length, int32_t kind, const char* name) {
        if (tables.mode == 1) return ItemValue{};
        return ItemValue{offset, length, kind, name, true};
    }
    // Hands a complete item to the tree builder (an invalid one ends a run of data).
    void AddToBuilder(const ItemValue& item) {
        if (tables.mode == 1) return;
        if (item.valid) {
            builder.AddItem(item.kind, item.offset, item.length, item.name);
        } else {
            builder.EndDataRun();
        }
    }
};

// Whether an end tag's name (as scanned) names the element: letter case aside.
inline bool SameElementName(const char* scanned, const char* element) {
    return element && CompareTagNames(scanned, element, 1) == 0;
}

int NextInstanceToken(ItemValue* value, InstScanState& state);
void DestroyInstanceScanner(InstScanState& state);
// Parses on to the next thing the builder must hear of: an item (kItem, `item` filled and
// valid), the end of a run of data (kEndDataRun: an item that could not be made, or none
// in mode 1), the end of the instance (kFinish) or a parse that gave up (kAbort). After
// kFinish or kAbort every further call returns the same. A token that cannot follow the
// instance is reported as a syntax error on the first call after kFinish (after the
// builder has finished the instance, in the order the messages always came in): a caller
// makes that one more call.
InstanceEvent NextInstanceEvent(InstScanState& state, ItemValue& item);
// Parses the whole instance into the builder: 0 when it was read to its end, 1 when the
// parse gave up.
int RunInstanceParser(InstScanState& state);

}  // namespace textscan
