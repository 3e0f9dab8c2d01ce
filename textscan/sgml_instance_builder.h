// Builds the element tree of a document instance from the items the instance parser
// hands over: nests tags and data by the element declarations and content models,
// infers omitted start and end tags, honours inclusions and exclusions, and warns about
// structure problems. Then lists the byte ranges whose text goes to translation.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "textscan/keyed_list.h"
#include "textscan/scratch_pools.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_report.h"

namespace textscan {

// One piece of the instance with its exact byte range in the main file.
struct InstanceItem {
    enum : int32_t {
        kScanned = 0,
        kStartTag = 1,
        kEndTag = 2,
        kData = 4,
        kLineData = 5,
        kEntityRef = 6,
        kCharRef = 7,
        kMarkup = 9
    };

    InstanceItem* next = nullptr;
    int32_t offset = 0;
    int32_t length = 0;
    int32_t kind = kScanned;
    const char* name = nullptr;
};

// A tag or a run of character data, as the tree holds it.
struct SgmlToken : TextSpan {
    int32_t kind = 0;  // 1 start tag, 2 end tag, 4 character data
    uint8_t used = 0;
    const char* name = nullptr;
    ElementDecl* decl = nullptr;
};

struct ElementNode {
    ElementNode* next = nullptr;
    SgmlToken* startTag = nullptr;
    uint8_t isElement = 1;
    ElementNode* firstChild = nullptr;  // elements
    ElementNode* lastChild = nullptr;
    SgmlToken* leaf = nullptr;          // leaves: the token held
    SgmlToken* endTag = nullptr;
};

class InstanceBuilder {
public:
    // Deeper nesting than this is not followed: further start tags are kept as empty
    // elements at this depth, with a structure warning.
    static constexpr int32_t kMaxNesting = 1024;

    InstanceBuilder(SgmlTables& tables, SgmlReport& report) : tables_(tables), report_(report) {}
    InstanceBuilder(const InstanceBuilder&) = delete;
    InstanceBuilder& operator=(const InstanceBuilder&) = delete;

    void AddInstanceItem(InstanceItem* item);
    // The same for an item given by value; EndDataRun is AddInstanceItem of null.
    void AddItem(int32_t kind, int32_t offset, int32_t length, const char* name);
    void EndDataRun();
    void FinishInstance();
    // Room for the tokens of an instance of that many bytes, ahead of its items.
    void ReserveFor(size_t instanceBytes);

    ElementNode* tree() const { return tree_; }
    // Byte ranges of the text to translate, in document order; adjacent ranges merged.
    void CollectRanges(ElementNode* nodes, std::vector<TextSpan*>& out) const;
    // Frees the tree; the tokens stay until ReleaseTokens.
    void ReleaseTree();
    void ReleaseTokens();

    // Content-model questions (exposed for tests).
    static bool IsMixedOrDeclared(const SgmlToken* token);
    static void CollectFirstNames(KeyedList<const char*>& set, ModelNode* nodes);
    static ModelNode* FindParentGroup(ModelNode* node, ModelNode* start);

private:
    using NameSet = KeyedList<const char*>;

    void Flush();
    SgmlToken* NewToken(int32_t kind, int32_t offset, int32_t length, const char* name);
    ElementNode* NewNode(SgmlToken* startTag, bool isElement);
    static void AppendChild(ElementNode* parent, ElementNode* child);
    ElementNode* Leaf(SgmlToken* token);

    ElementNode* BuildTree();
    ElementNode* BuildChild(size_t& index, SgmlToken* s, ElementNode* parent);
    ElementNode* BuildElement(size_t& index, SgmlToken* s, ElementNode* parent);
    ElementNode* BuildElementOmissibleEnd(size_t& index, SgmlToken* s, ElementNode* parent);
    void TakeChild(size_t& index, SgmlToken* t, ElementNode* node);
    // Tries the expected names for one whose start tag may be omitted and whose model
    // holds t: builds that element with an implied start tag, t its first content.
    bool TryImpliedStart(size_t& index, SgmlToken* t, ElementNode* node, NameSet& set,
                         ElementDecl* d);
    // Builds ed's element with an implied start tag, t its first content; false when the
    // element took nothing (index is then back at t).
    bool BuildImplied(size_t& index, SgmlToken* t, ElementNode* node, ElementDecl* ed);
    bool WalkExpected(size_t& index, SgmlToken* t, ElementNode* node, NameSet& set,
                      ElementDecl* d);
    void FillExpected(NameSet& set, ElementDecl* d);
    void UpdateExpected(NameSet& set, ElementDecl* d, const char* name);
    bool IsInAnyList(const char* name, const std::vector<ModelNameList*>& stack) const;
    bool IsOpen(const char* name) const;
    bool AncestorAccepts(const SgmlToken* t);
    void PushOpen(SgmlToken* s);
    void PopOpen(SgmlToken* s);
    void Warn(const char* utf8Prefix, const char* name, const char* suffix);

    SgmlTables& tables_;
    SgmlReport& report_;
    // The current run of non-tag items: its first kind, first offset and summed length.
    bool pending_ = false;
    int32_t pendingKind_ = 0;
    int32_t pendingOffset_ = 0;
    int32_t pendingLength_ = 0;
    std::vector<SgmlToken*, BlockAllocator<SgmlToken*>> tokens_;
    ElementNode* tree_ = nullptr;
    SgmlToken* documentElementToken_ = nullptr;
    std::vector<SgmlToken*> openElements_;
    std::vector<ModelNameList*> inclusionStack_;
    std::vector<ModelNameList*> exclusionStack_;
    // The tree's nodes, in blocks that never move, freed all at once; a block's nodes are
    // built as they are handed out.
    std::vector<std::unique_ptr<ElementNode, BlockFree>> nodeBlocks_;
    size_t nodesPerBlock_ = 0;
    size_t nodesInLastBlock_ = 0;
    // Declarations by interned name, for the run being built.
    std::unordered_map<const char*, ElementDecl*> declarations_;
    int32_t tokenUsers_ = 0;
};

}  // namespace textscan
