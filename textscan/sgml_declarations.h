// What the declaration parser learns from a document type definition and what the
// instance side looks up: interned names, content-model nodes, element and entity
// declarations, and the building operations the parser's actions call.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "textscan/keyed_list.h"
#include "textscan/scratch_pools.h"
#include "textscan/tag_list.h"

namespace textscan {

class SgmlCatalogue;

struct Pair {
    void* first = nullptr;
    void* second = nullptr;
};

struct LiteralPiece {
    LiteralPiece* next = nullptr;
    LiteralPiece* tail = nullptr;
    int32_t kind = 0;  // 0 text, 1 parameter entity reference
    const char* text = nullptr;
};

struct ModelNode {
    enum Kind : uint8_t {
        kName = 0,
        kGroup = 1,
        kDataTagGroup = 2,
        kEntityRef = 3,
        kKeyword = 4,
        kLiteral = 5
    };

    const char* RefText() const { return kind == kGroup ? nullptr : static_cast<const char*>(ref); }
    ModelNode* RefGroup() const { return kind == kGroup ? static_cast<ModelNode*>(ref) : nullptr; }

    ModelNode* next = nullptr;
    ModelNode* tail = nullptr;
    uint8_t inModel = 0;
    uint8_t kind = 0;
    void* ref = nullptr;
    int32_t rank = 0;
    char connector = 0;   // ',', '&', '|' or 0 after the last member
    char occurrence = 0;  // '?', '+', '*' or 0
    Pair* exceptions = nullptr;  // (exclusions, inclusions) on a model's top node
};

inline const char* KeyName(const ModelNode* node) {
    const char* text = node->RefText();
    return text ? text : "";
}

// All names and keywords of a model (or of an exception group), case folded.
struct ModelNameList {
    bool Has(const char* name) const;
    void Fill(ModelNode* nodes);

    KeyedList<ModelNode*> names;
    ModelNode* firstNode = nullptr;
    uint8_t sequenceStart = 0;
};

struct ElementDecl {
    enum : int32_t { kCdata = 1, kRcdata = 2, kEmpty = 3 };
    enum : int32_t { kInFirstList = 0x1, kInSecondList = 0x10 };

    const char* name = nullptr;
    char startOmit = 0;
    char endOmit = 0;
    int32_t contentKind = 0;       // 0 declared content, 1 model
    int32_t declaredContent = 0;   // kCdata, kRcdata, kEmpty
    ModelNode* model = nullptr;    // first node of the model
    ModelNameList modelNames;
    ModelNameList inclusions;
    ModelNameList exclusions;
    int32_t flags = 0;

    // "<NAME>", then "</NAME>" when the end tag may not be omitted, then CR LF: the
    // line by which the importer lists the elements of a DTD.
    std::string Dump() const;
};

inline const char* KeyName(const ElementDecl* decl) { return decl->name; }

struct EntityRecord {
    enum : int32_t { kParameter = 1, kGeneral = 2 };
    enum : int32_t {
        kLiteral = 1,
        kCdata = 2,
        kSdata = 3,
        kPi = 4,
        kStartTag = 5,
        kEndTag = 6,
        kMd = 8,
        kExternal = 9
    };

    const char* name = nullptr;
    const char* text = nullptr;
    int32_t group = 0;
    int32_t type = 0;
};

inline const char* KeyName(const EntityRecord* record) { return record->name; }

// Index of a name's initial (A-Z 0..25, anything else 26).
int InitialIndex(unsigned char c);

class SgmlTables {
public:
    static constexpr size_t kDoctypeNameSize = 256;

    SgmlTables() = default;
    ~SgmlTables();
    SgmlTables(const SgmlTables&) = delete;
    SgmlTables& operator=(const SgmlTables&) = delete;

    // 0 builds; 1 makes every building operation answer null and do nothing.
    uint8_t mode = 0;

    ScratchPools& pools() { return pools_; }

    // Building operations of the declaration parser.
    const char* InternName(const char* text);
    char* CopyText(const char* text);
    LiteralPiece* NewPiece(int32_t kind, const char* text);
    Pair* NewPair(void* first, void* second);
    ModelNode* NewModelNode(int inModel, int kind, void* ref, int32_t rank = 0,
                            char connector = 0, char occurrence = 0, Pair* exceptions = nullptr);
    template <class Node>
    static Node* ListAppend(Node* list, Node* node);
    template <class Node>
    static Node* ListAppendConnected(Node* list, char connector, Node* node);
    const char* JoinLiteral(const LiteralPiece* pieces);
    int DeclareEntity(int32_t group, const char* name, int32_t type, const char* text);
    const char* LookupEntity(const char* reference, int32_t* type);
    // content: the declared-content code (contentKind 0) or the model (contentKind 1).
    int DeclareElements(ModelNode* names, int32_t minimisation, int32_t contentKind,
                        int32_t declaredContent, ModelNode* model);
    ElementDecl* FindElement(const char* name);
    void SetDoctype(const char* name, const char* externalId);
    // The file a public identifier names in the catalogue (a copy in the scratch pool),
    // or null: without a catalogue, or for an identifier it does not list.
    const char* ResolvePublicId(const char* publicId);
    // The catalogue of the run (null: none); it outlives the run.
    void SetCatalogue(const SgmlCatalogue* catalogue) { catalogue_ = catalogue; }

    const char* doctypeName() const { return doctypeName_; }
    const std::string& docExternalId() const { return docExternalId_; }
    bool hasDocExternalId() const { return hasDocExternalId_; }

    // The two tag lists: the first names elements whose text is collected, the second
    // elements whose whole content is left out. Either may be null.
    void SetTagLists(std::unique_ptr<TagList> first, std::unique_ptr<TagList> second);
    const TagList* tagList(int i) const { return tagLists_[i].get(); }

    void ClearElements();    // ElementTable::Clear without touching the tag lists
    void FreeTagLists();
    void ClearEntities();    // EntityTable::ClearAll
    void ClearNames();       // the name-interning table

    int32_t ElementCount() const;
    // Every declared element (deleted ones too), list by list in insertion order.
    template <class Visit>
    void ForEachElement(Visit visit) const {
        for (const auto& list : elements_) {
            for (int32_t i = 0; i < list.OrderCount(); ++i) visit(**list.OrderAt(i));
        }
    }

private:
    ElementDecl* NewElementDecl(const char* name, char startOmit, char endOmit,
                                int32_t contentKind, int32_t declaredContent, ModelNode* model);
    void DestroyElementDecl(ElementDecl* decl);

    // The last answers of InternName and FindElement by the exact spelling asked: an
    // instance asks for the same few tag names again and again, and the tables compare
    // names byte by byte, folding case. An answer holds until its table changes.
    struct KnownName {
        char text[16] = {};  // NULs after the name; all NUL: no answer
        const void* answer = nullptr;
    };
    // A name as a slot holds it, so that a slot is matched by one compare of the whole
    // field rather than byte by byte.
    using KnownText = std::array<char, sizeof(KnownName::text)>;
    static constexpr size_t kKnownNames = 256;
    // The slot of a name shorter than its text field, or null for a longer one; the name
    // goes to `padded` as a slot holds it.
    static KnownName* Slot(KnownName* table, const char* text, KnownText& padded);
    static bool Holds(const KnownName* slot, const KnownText& padded);
    static void Keep(KnownName* slot, const KnownText& padded, const void* answer);
    const char* InternNameInTable(const char* text);
    void ForgetInterned() { std::fill(std::begin(interned_), std::end(interned_), KnownName{}); }
    void ForgetElements() { std::fill(std::begin(elementsKnown_), std::end(elementsKnown_), KnownName{}); }

    ScratchPools pools_;
    KeyedList<StringKey> names_[27][27];
    KeyedList<ElementDecl*> elements_[27];
    KnownName interned_[kKnownNames];
    KnownName elementsKnown_[kKnownNames];
    KeyedList<EntityRecord*> entities_[2][27];
    std::unique_ptr<TagList> tagLists_[2];
    char doctypeName_[kDoctypeNameSize] = {};
    std::string docExternalId_;
    bool hasDocExternalId_ = false;
    const SgmlCatalogue* catalogue_ = nullptr;
};

template <class Node>
Node* SgmlTables::ListAppend(Node* list, Node* node) {
    if (!list) return node;
    if (!node) return list;
    Node* last = list->tail;
    if (!last) {
        last = list;
        while (last->next) last = last->next;
    }
    last->next = node;
    Node* newLast = node->tail ? node->tail : node;
    while (newLast->next) newLast = newLast->next;
    list->tail = newLast;
    return list;
}

template <class Node>
Node* SgmlTables::ListAppendConnected(Node* list, char connector, Node* node) {
    if (list) {
        Node* last = list->tail ? list->tail : list;
        while (last->next) last = last->next;
        last->connector = connector;
    }
    return ListAppend(list, node);
}

}  // namespace textscan
