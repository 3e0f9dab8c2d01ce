// Decoding of the analysis records that the engine servers return per sentence into an
// AnalysisTree: a header of seven 16-bit words, a node table (14 bytes a node), a span
// table (start, length), a child table, the source text and the composed translation.
// English-to-Japanese servers send tree records, Japanese-to-English ones packed lists.
// Every count and index of a record is checked against the record before it is used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/le_bytes.h"

namespace tq {

inline constexpr int kAnalysisTreeCapacity = 10256;
inline constexpr int kAnalysisTreeMaxNodes = 255;
inline constexpr int kAnalysisTreeMaxSpans = 256;
inline constexpr int kAnalysisTreeMaxLinks = 255;

// Decodes a tree record; 0, -3002 for a record outside its bounds, -1002 when the tree
// would exceed its limits, -9998 when a unit reference cannot be resolved.
int DecodeTranResNodes(std::span<const uint8_t> record, std::vector<uint8_t>& tree);

// Decodes a packed-list record into at most `capacity` bytes of `tree`; 0, -1 for a
// null argument or when the words and texts do not fit, -3002 for a record that ends
// before its contents do.
int TranResDecoder(const uint8_t* record, size_t recordSize, uint8_t* tree, int capacity);

// One packed integer; false (reader failed) when the record ends inside it.
bool ReadPackedInt(platform::ByteReader& reader, int32_t& value);

// The rules table of the dictionary library, loaded for the whole run. The dictionary
// library implements this and installs itself at start-up.
class GrammarRulesLibrary {
  public:
    virtual ~GrammarRulesLibrary() = default;
    // `path` without its ".gtb"; 0, -2000, -2002 or -1000.
    virtual int LoadRulesTable(const std::string& path) = 0;
    virtual void FreeRulesTable() = 0;
};
// Installs the library (null: none); answers the one it replaces.
GrammarRulesLibrary* SetGrammarRulesLibrary(GrammarRulesLibrary* library);

// Loads "<folder>sys/rules" (.gtb added by the library); -2000 without a library.
int LoadGrammarRules(const std::string& folder);
void UnloadRulesTable();

// A read view of a decoded tree, for the document and for tests.
struct AnalysisSpan {
    int16_t start = 0;
    int16_t length = 0;
};
struct AnalysisNode {
    std::vector<AnalysisSpan> sourceSpans;
    std::vector<AnalysisSpan> translationSpans;
    std::vector<int16_t> children;
    int16_t colour = -1;
    int16_t wordClass = -1;
};
struct AnalysisTreeView {
    std::vector<AnalysisNode> nodes;
    std::string sourceText;
    std::string translation;
};
// Reads a tree back; false when it is not a well-formed tree.
bool ReadAnalysisTree(std::span<const uint8_t> tree, AnalysisTreeView& view);

// Decodes a tree record straight into the view that ReadAnalysisTree would read from
// the tree DecodeTranResNodes writes, without writing it; same results.
int DecodeTranResNodes(std::span<const uint8_t> record, AnalysisTreeView& view);

}  // namespace tq
