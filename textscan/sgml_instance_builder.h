// Builds the element tree of a document instance from the items the instance parser
// hands over: nests tags and data by the element declarations and content models,
// infers omitted start and end tags, honours inclusions and exclusions, and warns about
// structure problems. Then lists the byte ranges whose text goes to translation.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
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

// The tree and its tokens are kept compact, as a large page has a token for every ten or
// so bytes: records of 32-bit numbers in stores whose blocks never move, linked by their
// references (0 none, n the nth record of its store).
template <class T>
class RecordStore {
public:
    // A block fills a huge page (2 MB): filling it costs one page fault, not 512.
    static constexpr uint32_t kPerBlock = (uint32_t{2} << 20) / sizeof(T);

    // A new record, value-initialised; its reference.
    uint32_t Add() {
        if (count_ >= kMaxRecords) throw std::bad_alloc();
        if (count_ % kPerBlock == 0) {
            // The first block is left to ordinary pages, so that a small document keeps
            // only the pages it touches.
            void* block = blocks_.empty() ? std::malloc(sizeof(T) * kPerBlock)
                                          : AllocateBlock(sizeof(T) * kPerBlock);
            if (!block) throw std::bad_alloc();
            blocks_.emplace_back(static_cast<T*>(block));
        }
        ::new (&(*this)[count_ + 1]) T();
        return ++count_;
    }
    T& operator[](uint32_t ref) { return blocks_[(ref - 1) / kPerBlock].get()[(ref - 1) % kPerBlock]; }
    const T& operator[](uint32_t ref) const {
        return blocks_[(ref - 1) / kPerBlock].get()[(ref - 1) % kPerBlock];
    }
    T* Find(uint32_t ref) { return ref ? &(*this)[ref] : nullptr; }
    const T* Find(uint32_t ref) const { return ref ? &(*this)[ref] : nullptr; }
    uint32_t size() const { return count_; }
    void Clear() {
        blocks_.clear();
        count_ = 0;
    }

private:
    static_assert(std::is_trivially_destructible_v<T>);
    static constexpr uint32_t kMaxRecords = 0x3fff0000;  // references fit 30 bits
    std::vector<std::unique_ptr<T, BlockFree>> blocks_;
    uint32_t count_ = 0;
};

// A tag or a run of character data, as the tree holds it: its byte range in the main
// file, its kind, whether the tree took it, and (tags) the builder's reference of its
// name and declaration. An implied tag has offset 0 and length 0.
struct SgmlToken {
    int32_t offset = 0;
    int32_t length = 0;
    uint32_t kind : 3 = 0;  // 1 start tag, 2 end tag, 4 character data
    uint32_t used : 1 = 0;
    uint32_t tag : 28 = 0;  // the builder's TokenName, 0 for data
};

// What a tag token names: the interned name (the declaration's own spelling when the
// element is declared) and the declaration, or null.
struct TokenName {
    const char* name = nullptr;
    ElementDecl* decl = nullptr;
};

// An element (isElement 1) or a leaf holding one token. Links are references: a node for
// next, tokens for token and endTag. Nodes are stored in the order the tree is built,
// each element before its content, so an element's first child is the node after it.
struct ElementNode {
    uint32_t next = 0;
    uint32_t token = 0;  // an element's start tag (0 for none); the token a leaf holds
    uint32_t endTag : 30 = 0;
    uint32_t hasChildren : 1 = 0;
    uint32_t isElement : 1 = 1;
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

    // The first top-level node of the tree, or null, and its reference; the tree's
    // records by reference.
    const ElementNode* tree() const { return nodes_.Find(tree_); }
    uint32_t treeRef() const { return tree_; }
    const ElementNode* Node(uint32_t ref) const { return nodes_.Find(ref); }
    uint32_t FirstChild(uint32_t node) const { return node && nodes_[node].hasChildren ? node + 1 : 0; }
    const SgmlToken* Token(uint32_t ref) const { return tokens_.Find(ref); }
    const char* NameOf(const SgmlToken& token) const { return names_[token.tag].name; }
    ElementDecl* DeclOf(const SgmlToken& token) const { return names_[token.tag].decl; }

    // Hands out the byte ranges of the text to translate, in document order, adjacent
    // ranges merged (when two start at the same offset the longer length is kept).
    void ForEachRange(const std::function<void(int32_t offset, int32_t length)>& receive) const;
    // The same ranges collected.
    void CollectRanges(std::vector<TextSpan>& out) const;
    // Frees the tree; the tokens stay until ReleaseTokens.
    void ReleaseTree();
    void ReleaseTokens();

    // Content-model questions (exposed for tests).
    static bool IsMixedOrDeclared(const ElementDecl* d);
    static void CollectFirstNames(KeyedList<const char*>& set, ModelNode* nodes);
    static ModelNode* FindParentGroup(ModelNode* node, ModelNode* start);

private:
    using NameSet = KeyedList<const char*>;
    // A range being merged with the ranges that follow it.
    struct RangeWalk;

    void Flush();
    // A new token (its reference), or 0 when too many.
    uint32_t NewToken(int32_t kind, int32_t offset, int32_t length, const char* name);
    SgmlToken& Tok(uint32_t ref) { return tokens_[ref]; }
    const char* Name(uint32_t token) const { return names_[tokens_[token].tag].name; }
    ElementDecl* Decl(uint32_t token) const { return names_[tokens_[token].tag].decl; }
    uint32_t NewNode(uint32_t startTag, bool isElement);
    void AppendChild(uint32_t parent, uint32_t child);
    uint32_t Leaf(uint32_t token);
    void WalkRanges(uint32_t nodes, RangeWalk& walk) const;

    // Token indexes count from 0 over the tokens of the instance, tokens_[index + 1].
    uint32_t At(size_t index) const { return static_cast<uint32_t>(index + 1); }
    uint32_t BuildTree();
    uint32_t BuildChild(size_t& index, uint32_t s, uint32_t parent);
    uint32_t BuildElement(size_t& index, uint32_t s, uint32_t parent);
    uint32_t BuildElementOmissibleEnd(size_t& index, uint32_t s, uint32_t parent);
    void TakeChild(size_t& index, uint32_t t, uint32_t node);
    // Tries the expected names for one whose start tag may be omitted and whose model
    // holds t: builds that element with an implied start tag, t its first content.
    bool TryImpliedStart(size_t& index, uint32_t t, uint32_t node, NameSet& set, ElementDecl* d);
    // Builds ed's element with an implied start tag, t its first content; false when the
    // element took nothing (index is then back at t).
    bool BuildImplied(size_t& index, uint32_t t, uint32_t node, ElementDecl* ed);
    bool WalkExpected(size_t& index, uint32_t t, uint32_t node, NameSet& set, ElementDecl* d);
    void FillExpected(NameSet& set, ElementDecl* d);
    void UpdateExpected(NameSet& set, ElementDecl* d, const char* name);
    // Whether list holds the name of tag token; the answers are kept, as the same few
    // lists are asked about the same few names again and again.
    bool Has(const ModelNameList& list, uint32_t token);
    bool IsInAnyList(uint32_t token, const std::vector<ModelNameList*>& stack);
    bool IsOpen(const char* name) const;
    bool AncestorAccepts(uint32_t token);
    void PushOpen(uint32_t s);
    void PopOpen(uint32_t s);
    void Warn(const char* utf8Prefix, const char* name, const char* suffix);

    SgmlTables& tables_;
    SgmlReport& report_;
    // The current run of non-tag items: its first kind, first offset and summed length.
    bool pending_ = false;
    int32_t pendingKind_ = 0;
    int32_t pendingOffset_ = 0;
    int32_t pendingLength_ = 0;
    // The tokens of the instance in document order, then the implied ones; the number
    // of the instance's own.
    RecordStore<SgmlToken> tokens_;
    size_t instanceTokens_ = 0;
    RecordStore<ElementNode> nodes_;
    uint32_t tree_ = 0;
    uint32_t documentElementToken_ = 0;
    std::vector<uint32_t> openElements_;
    // The last child of each element being built, innermost last.
    std::vector<uint32_t> lastChildren_;
    std::vector<ModelNameList*> inclusionStack_;
    std::vector<ModelNameList*> exclusionStack_;
    // Tag names of this run (0: none), and their references by interned name.
    std::vector<TokenName> names_{TokenName{}};
    std::unordered_map<const char*, uint32_t> nameRefs_;
    struct KnownAnswer {
        const ModelNameList* list = nullptr;
        uint32_t tag = 0;
        bool answer = false;
    };
    static constexpr size_t kKnownAnswers = 4096;
    std::vector<KnownAnswer> answers_;
};

}  // namespace textscan
