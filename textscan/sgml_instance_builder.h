// Builds the element tree of a document instance from the items it pulls from the
// instance parser as the parse goes on: nests tags and data by the element declarations and content models,
// infers omitted start and end tags, honours inclusions and exclusions, and warns about
// structure problems. Then lists the byte ranges whose text goes to translation.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "textscan/keyed_list.h"
#include "textscan/scratch_pools.h"
#include "textscan/sgml_declarations.h"
#include "textscan/sgml_instance_tree.h"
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

// What a tag token names: the interned name (the declaration's own spelling when the
// element is declared) and the declaration, or null.
struct TokenName {
    const char* name = nullptr;
    ElementDecl* decl = nullptr;
};

// Where the builder pulls the items of an instance from, one at a time, while it builds.
class InstanceItemSource {
public:
    enum Event : uint8_t {
        kItem,        // item filled
        kEndDataRun,  // what follows starts a new run of data
        kFinish,      // the instance is complete
        kAbort        // the parse gave up: no tree
    };
    virtual Event Next(InstanceItem& item) = 0;

protected:
    ~InstanceItemSource() = default;
};

class InstanceBuilder {
public:
    // Deeper nesting than this is not followed: further start tags are kept as empty
    // elements at this depth, with a structure warning.
    static constexpr int32_t kMaxNesting = 1024;

    InstanceBuilder(SgmlTables& tables, SgmlReport& report);
    ~InstanceBuilder();
    InstanceBuilder(const InstanceBuilder&) = delete;
    InstanceBuilder& operator=(const InstanceBuilder&) = delete;

    // Builds the tree while pulling the instance's items from source, which is read to
    // its end; no token is kept beyond the one the build may step back to. A source
    // that gives up leaves no tree.
    void Build(InstanceItemSource& source);

    // Items handed over one by one, for a source that cannot be pulled: they are queued
    // and FinishInstance builds from them. EndDataRun is AddInstanceItem of null.
    void AddInstanceItem(InstanceItem* item);
    void AddItem(int32_t kind, int32_t offset, int32_t length, const char* name);
    void EndDataRun();
    void FinishInstance();

    // The tree of the last build, walked with InstanceTree::Cursor; tag tokens name
    // their element through NameOf and DeclOf.
    const InstanceTree& tree() const { return tree_; }
    // Whether builds keep their tree; without it a build makes every check and warning.
    void KeepTree(bool keep) { tree_.SetKept(keep); }
    bool hasTree() const { return !tree_.empty(); }
    const char* NameOf(const SgmlToken& token) const { return names_[token.tag].name; }
    ElementDecl* DeclOf(const SgmlToken& token) const { return names_[token.tag].decl; }

    // Hands out the byte ranges of the text to translate, in document order, adjacent
    // ranges merged (when two start at the same offset the longer length is kept).
    void ForEachRange(const std::function<void(int32_t offset, int32_t length)>& receive) const;
    // The same ranges collected.
    void CollectRanges(std::vector<TextSpan>& out) const;
    // Frees the tree; the names its tags refer to stay until ReleaseTokens.
    void ReleaseTree();
    void ReleaseTokens();

    // Content-model questions (exposed for tests).
    static bool IsMixedOrDeclared(const ElementDecl* d);
    static void CollectFirstNames(KeyedList<const char*>& set, ModelNode* nodes);
    static ModelNode* FindParentGroup(ModelNode* node, ModelNode* start);

private:
    using NameSet = KeyedList<const char*>;
    class QueuedItems;
    // A start tag as the build passes it down: the token, and its place in the instance
    // (index + 1) or 0 when implied.
    struct StartTag {
        SgmlToken token;
        size_t at = 0;
        uint32_t tag() const { return token.tag; }
    };

    // The instance's tokens as the build reads them: a data run is complete when an item
    // of another kind follows, so the tokens are made one step behind the items.
    bool Have(size_t index);
    bool FetchMore();
    void PushToken(int32_t kind, int32_t offset, int32_t length, const char* name);
    void FlushData();
    SgmlToken& At(size_t index) { return window_[index % kWindow]; }
    uint32_t TagRef(const char* name);
    StartTag Implied(const char* name);

    const char* Name(uint32_t tag) const { return names_[tag].name; }
    ElementDecl* Decl(uint32_t tag) const { return names_[tag].decl; }
    void OpenElement(const StartTag& s) { tree_.Open(s.token.kind ? &s.token : nullptr); }

    void BuildTree();
    void BuildChild(size_t& index, const StartTag& s, uint32_t parentTag);
    void BuildElement(size_t& index, const StartTag& s, uint32_t parentTag);
    void BuildElementOmissibleEnd(size_t& index, const StartTag& s, uint32_t parentTag);
    // The content of an open element up to its end; with `endOmissible`, up to what ends
    // an element whose end tag may be left out.
    void BuildContent(size_t& index, uint32_t sTag, uint32_t parentTag, bool endOmissible);
    void TakeChild(size_t& index, uint32_t parentTag);
    // Tries the expected names for one whose start tag may be omitted and whose model
    // holds the tag at index: builds that element with an implied start tag, the tag its
    // first content.
    bool TryImpliedStart(size_t& index, uint32_t parentTag, NameSet& set, ElementDecl* d);
    // Builds ed's element with an implied start tag, the tag at index its first content;
    // false when the element took nothing (index is then back at that tag).
    bool BuildImplied(size_t& index, uint32_t parentTag, ElementDecl* ed);
    bool WalkExpected(size_t& index, uint32_t parentTag, NameSet& set, ElementDecl* d);
    void FillExpected(NameSet& set, ElementDecl* d);
    void UpdateExpected(NameSet& set, ElementDecl* d, const char* name);
    // Whether list holds the name of a tag; the answers are kept, as the same few lists
    // are asked about the same few names again and again.
    bool Has(const ModelNameList& list, uint32_t tag);
    bool IsInAnyList(uint32_t tag, const std::vector<ModelNameList*>& stack);
    bool IsOpen(const char* name) const;
    bool AncestorAccepts(uint32_t tag);
    void PushOpen(uint32_t tag);
    void PopOpen(uint32_t tag);
    void Warn(const char* utf8Prefix, const char* name, const char* suffix);
    enum StructureWarning : uint8_t { kTooDeep, kStartTagOutOfPlace, kEndTagOutOfPlace };
    void WarnStructure(StructureWarning warning, uint32_t tag);
    void ReportDeferredWarnings();

    SgmlTables& tables_;
    SgmlReport& report_;
    InstanceItemSource* source_ = nullptr;
    bool sourceEnded_ = false;
    bool aborted_ = false;
    // The current run of non-tag items: its first kind, first offset and summed length.
    bool pending_ = false;
    int32_t pendingKind_ = 0;
    int32_t pendingOffset_ = 0;
    int32_t pendingLength_ = 0;
    // The last tokens read: the build looks at most one back.
    static constexpr size_t kWindow = 8;
    SgmlToken window_[kWindow];
    size_t fetched_ = 0;
    std::unique_ptr<QueuedItems> queued_;
    InstanceTree tree_;
    struct DeferredWarning {
        StructureWarning warning;
        uint32_t tag;
    };
    // More than a page can usefully show; what lies beyond is counted no further.
    static constexpr size_t kMaxDeferredWarnings = size_t{1} << 20;
    std::vector<DeferredWarning> deferred_;
    bool documentElementSeen_ = false;
    std::vector<uint32_t> openElements_;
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
