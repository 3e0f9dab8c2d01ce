/*
 * Builds the declaration tables and answers lookups in them. Nodes, pairs, pieces and copied texts
 * come from scratch pool 0, joined literals from pool 2, entity records from pool 4 and element
 * declarations from pool 5; pools 4 and 5 also count a user for each record, to be given back
 * once. Names, elements and entities lie in lists chosen by initial. Two small caches stand before
 * the name and element lists and must be emptied before an answer they hold goes stale. In mode 1
 * the allocating calls give null or -1, while FindElement and LookupEntity still answer.
 */
#include "textscan/sgml_declarations.h"

#include "textscan/sgml_catalogue.h"

#include <cstring>
#include <vector>

namespace textscan {

namespace {

// Bounds the expansion of references in JoinLiteral; plain text and references kept as written are
// added even beyond it.
constexpr size_t kMaxJoinedLiteral = 1024 * 1024;

}  // namespace

// Both cases of a letter give one index ('p' and 'P' are 15), so a lookup that folds case searches
// the list the name was stored in.
int InitialIndex(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return 26;
}

bool ModelNameList::Has(const char* name) const {
    if (!name) return false;
    ModelNode probe;
    probe.kind = ModelNode::kName;
    // The probe merely borrows the name for the search; the casts are needed because ref and
    // FindLive are not const.
    probe.ref = const_cast<char*>(name);
    auto& list = const_cast<KeyedList<ModelNode*>&>(names);
    return list.FindLive(&probe, 1) != nullptr;
}

void ModelNameList::Fill(ModelNode* nodes) {
    // Document order: a name used twice keeps its first node, whose siblings tell what
    // may follow it. Nested groups are walked with an explicit stack, since a model's
    // nesting comes from the file.
    struct Frame {
        ModelNode* first;
        ModelNode* next;
    };
    std::vector<Frame> frames{{nodes, nodes}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        ModelNode* n = frame.next;
        if (!n) {
            frames.pop_back();
            continue;
        }
        // Advance before a nested group is pushed: push_back may move the frames and leave `frame`
        // dangling, and the walk has to resume at this sibling once the group is done.
        frame.next = n->next;
        // This holds at any depth: in (a|(b,c)) the first node of the inner group is followed by a
        // comma, so the flag is set although the outer group is a choice.
        if (n == frame.first && n->connector == ',') sequenceStart = 1;
        if (n->kind == ModelNode::kName || n->kind == ModelNode::kKeyword) {
            if (!n->RefText()) continue;
            if (!firstNode) firstNode = n;
            ModelNode* key = n;
            names.InsertQuiet(key, 1);
        } else if (n->kind == ModelNode::kGroup && n->RefGroup()) {
            frames.push_back(Frame{n->RefGroup(), n->RefGroup()});
        }
    }
}

std::string ElementDecl::Dump() const {
    std::string line = "<";
    line += name ? name : "";
    line += ">";
    // An endOmit of 0, meaning no minimisation was given, also lists the end tag.
    if (endOmit != 'o') {
        line += "</";
        line += name ? name : "";
        line += ">";
    }
    line += "\r\n";
    return line;
}

SgmlTables::~SgmlTables() {
    ClearElements();
    ClearEntities();
}

// Slots are picked by a hash of the exact spelling, so "P" and "p" may each have one. Names that
// fall on the same slot replace each other, which costs a table search but gives no wrong answer,
// as Holds compares the whole text.
SgmlTables::KnownName* SgmlTables::Slot(KnownName* table, const char* text, KnownText& padded) {
    padded = {};
    uint32_t hash = 2166136261u;
    size_t n = 0;
    for (; text[n]; ++n) {
        // The field has 16 bytes and needs a closing NUL, so names up to 15 bytes are cached and
        // longer ones go to the table each time.
        if (n + 1 >= sizeof(KnownText)) return nullptr;
        padded[n] = text[n];
        hash = (hash ^ static_cast<unsigned char>(text[n])) * 16777619u;
    }
    // An empty name would be all NULs and match a slot that has no answer yet.
    if (n == 0) return nullptr;
    KnownName* slot = &table[(hash ^ (hash >> 16)) % kKnownNames];
    return slot;
}

bool SgmlTables::Holds(const KnownName* slot, const KnownText& padded) {
    return slot && std::memcmp(slot->text, padded.data(), sizeof(KnownText)) == 0;
}

void SgmlTables::Keep(KnownName* slot, const KnownText& padded, const void* answer) {
    if (!slot) return;
    std::memcpy(slot->text, padded.data(), sizeof(KnownText));
    slot->answer = answer;
}

const char* SgmlTables::InternName(const char* text) {
    if (mode == 1 || !text) return nullptr;
    KnownText padded;
    KnownName* slot = Slot(interned_, text, padded);
    if (Holds(slot, padded)) return static_cast<const char*>(slot->answer);
    const char* interned = InternNameInTable(text);
    // Failures are not cached, so adding a name never makes an answer stale and this cache needs
    // emptying only in ClearNames.
    if (interned) Keep(slot, padded, interned);
    return interned;
}

const char* SgmlTables::InternNameInTable(const char* text) {
    auto first = static_cast<unsigned char>(text[0]);
    auto second = first ? static_cast<unsigned char>(text[1]) : 0;
    int i = InitialIndex(first);
    // The second character narrows the list: "BR" goes to [1][17]. A one-letter name uses 0 and so
    // shares its list with names whose second letter is A.
    int j = second ? InitialIndex(second) : 0;
    {
        // Most names are known already: look them up without a copy of the text.
        std::unique_ptr<char[]> view(const_cast<char*>(text));
        StringKey probe;
        probe.mode = StringKey::kBorrows;
        probe.borrowed = &view;
        StringKey* known = names_[i][j].FindLive(probe, 1);
        // The view does not own the text: without the release its destructor would delete the
        // caller's buffer.
        view.release();
        if (known) return known->Text();
    }
    StringKey key(text);
    if (key.mode != StringKey::kOwns) return nullptr;
    StringKey* stored = names_[i][j].InsertGet(key, 1);
    return stored ? stored->Text() : nullptr;
}

const char* SgmlTables::ResolvePublicId(const char* publicId) {
    if (mode == 1 || !catalogue_ || !publicId) return nullptr;
    const std::string* file = catalogue_->Resolve(publicId);
    return file ? CopyText(file->c_str()) : nullptr;
}

char* SgmlTables::CopyText(const char* text) {
    if (mode == 1 || !text) return nullptr;
    size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(pools_.AllocateScratch0(n + 1));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

LiteralPiece* SgmlTables::NewPiece(int32_t kind, const char* text) {
    if (mode == 1) return nullptr;
    LiteralPiece* piece = pools_.New<LiteralPiece>(0);
    if (!piece) return nullptr;
    piece->kind = kind;
    piece->text = text;
    return piece;
}

Pair* SgmlTables::NewPair(void* first, void* second) {
    if (mode == 1) return nullptr;
    Pair* pair = pools_.New<Pair>(0);
    if (!pair) return nullptr;
    pair->first = first;
    pair->second = second;
    return pair;
}

ModelNode* SgmlTables::NewModelNode(int inModel, int kind, void* ref, int32_t rank,
                                    char connector, char occurrence, Pair* exceptions) {
    if (mode == 1) return nullptr;
    ModelNode* node = pools_.New<ModelNode>(0);
    if (!node) return nullptr;
    node->inModel = static_cast<uint8_t>(inModel);
    node->kind = static_cast<uint8_t>(kind);
    // RefText reads the ref of any node but a group as a string, so a data tag group keeps a null
    // ref and yields no name.
    if (kind != ModelNode::kDataTagGroup) node->ref = ref;
    node->rank = rank;
    node->connector = connector;
    node->occurrence = occurrence;
    node->exceptions = exceptions;
    return node;
}

// Text pieces are added as they are, and a reference is replaced by its text if it names a literal
// entity; unknown ones and other types stay as written. With b declared as "xyz", the pieces "a"
// and "%b;" give "axyz". No pieces give an empty string, not null.
const char* SgmlTables::JoinLiteral(const LiteralPiece* pieces) {
    if (mode == 1) return nullptr;
    std::string joined;
    joined.reserve(2048);
    for (const LiteralPiece* p = pieces; p; p = p->next) {
        if (!p->text || !*p->text) continue;
        if (p->kind == 1) {
            int32_t type = 0;
            const char* text = LookupEntity(p->text, &type);
            // A literal that would outgrow the limit keeps the reference as written:
            // literals made of references to doubled literals grow exponentially.
            if (text && type == EntityRecord::kLiteral &&
                joined.size() + std::strlen(text) <= kMaxJoinedLiteral) {
                joined += text;
                continue;
            }
        }
        joined += p->text;
    }
    auto* copy = static_cast<char*>(pools_.AllocateScratch(joined.size() + 1, 2));
    if (copy) std::memcpy(copy, joined.c_str(), joined.size() + 1);
    return copy;
}

int SgmlTables::DeclareEntity(int32_t group, const char* name, int32_t type, const char* text) {
    if (mode == 1 || !name || (group != 1 && group != 2)) return -1;
    EntityRecord* record = pools_.New<EntityRecord>(4);
    if (!record) return -1;
    // One user per record: given back below if the list does not take the record, otherwise in
    // ClearEntities.
    pools_.AddUser(4);
    record->name = name;
    record->text = text;
    record->group = group;
    record->type = type;
    auto& list = entities_[group - 1][InitialIndex(static_cast<unsigned char>(name[0]))];
    EntityRecord* key = record;
    if (!list.InsertQuiet(key, 1)) {
        pools_.ReleaseScratchPool4();
        return -1;
    }
    return 0;
}

const char* SgmlTables::LookupEntity(const char* reference, int32_t* type) {
    if (!reference || !reference[0]) return nullptr;
    // The first character is dropped whatever it is, and after it at most one closing character:
    // "%b;" is looked up as "b".
    std::string name(reference + 1);
    while (!name.empty() && (name.back() == ';' || name.back() == '\n' || name.back() == '\r')) {
        name.pop_back();
        break;
    }
    if (name.empty()) return nullptr;
    EntityRecord probe;
    probe.name = name.c_str();
    // Searches group 1 alone; entities declared in group 2 are not found here.
    auto& list = entities_[0][InitialIndex(static_cast<unsigned char>(name[0]))];
    EntityRecord** found = list.FindLive(&probe, 1);
    if (!found) return nullptr;
    if (type) *type = (*found)->type;
    return (*found)->text;
}

ElementDecl* SgmlTables::NewElementDecl(const char* name, char startOmit, char endOmit,
                                        int32_t contentKind, int32_t declaredContent,
                                        ModelNode* model) {
    const char* interned = InternName(name);
    if (!interned) return nullptr;
    ElementDecl* decl = pools_.New<ElementDecl>(5);
    if (!decl) return nullptr;
    pools_.AddUser(5);
    // The text belongs to the name table, so names must not be cleared while declarations are in
    // use.
    decl->name = interned;
    decl->startOmit = startOmit;
    decl->endOmit = endOmit;
    decl->contentKind = contentKind;
    if (contentKind == 1) {
        decl->model = model;
        if (model) {
            decl->modelNames.Fill(model);
            // Exceptions are read from the node passed in, so `model` has to be the top node of
            // the model.
            if (Pair* ex = model->exceptions) {
                if (ex->second) decl->inclusions.Fill(static_cast<ModelNode*>(ex->second));
                if (ex->first) decl->exclusions.Fill(static_cast<ModelNode*>(ex->first));
            }
        }
    } else {
        decl->declaredContent = declaredContent;
    }
    return decl;
}

void SgmlTables::DestroyElementDecl(ElementDecl* decl) {
    // The declaration was built in pool memory but owns name lists, so its destructor is run by
    // hand before its user of pool 5 is given back.
    decl->~ElementDecl();
    pools_.ReleaseScratchPool5();
}

int SgmlTables::DeclareElements(ModelNode* names, int32_t minimisation, int32_t contentKind,
                                int32_t declaredContent, ModelNode* model) {
    if (mode == 1 || !names) return -1;
    static const char kMinimisation[5][2] = {
        {0, 0}, {'-', '-'}, {'o', '-'}, {'-', 'o'}, {'o', 'o'}};
    // Any code outside 1 to 4 falls to row 0, no minimisation given. Code 3 gives '-' and 'o': the
    // start tag is required and the end tag may be left out.
    int m = minimisation >= 1 && minimisation <= 4 ? minimisation : 0;
    // A name group declares each of its members: (H1|H2) makes two declarations that share the
    // same model nodes.
    ModelNode* member = names->kind == ModelNode::kGroup ? names->RefGroup() : names;
    while (member) {
        ModelNode* next = member->next;
        // The name nodes are taken apart as they are used, which is why `next` is saved first; the
        // group cannot be walked again afterwards.
        member->next = nullptr;
        member->tail = nullptr;
        if (member->kind == ModelNode::kName && member->RefText()) {
            ElementDecl* decl = NewElementDecl(member->RefText(), kMinimisation[m][0],
                                               kMinimisation[m][1], contentKind,
                                               declaredContent, model);
            // Members declared before a failure stay declared.
            if (!decl) return -1;
            auto& list = elements_[InitialIndex(static_cast<unsigned char>(decl->name[0]))];
            ElementDecl* key = decl;
            // The cache may hold "unknown" for this very name, so it is emptied before the list
            // changes.
            ForgetElements();
            if (!list.InsertQuiet(key, 1)) {
                DestroyElementDecl(decl);
                return -1;
            }
            if (tagLists_[0] && tagLists_[0]->Find(decl->name)) decl->flags |= ElementDecl::kInFirstList;
            if (tagLists_[1] && tagLists_[1]->Find(decl->name)) decl->flags |= ElementDecl::kInSecondList;
        }
        member = next;
    }
    return 0;
}

ElementDecl* SgmlTables::FindElement(const char* name) {
    if (!name || !name[0]) return nullptr;
    KnownText padded;
    KnownName* slot = Slot(elementsKnown_, name, padded);
    if (Holds(slot, padded)) {
        return static_cast<ElementDecl*>(const_cast<void*>(slot->answer));
    }
    ElementDecl probe;
    probe.name = name;
    ElementDecl** found =
        elements_[InitialIndex(static_cast<unsigned char>(name[0]))].FindLive(&probe, 1);
    ElementDecl* decl = found ? *found : nullptr;
    // A null slot, for a name too long to cache, is ignored by Keep.
    Keep(slot, padded, decl);  // an unknown name too: asked again, it is still unknown
    return decl;
}

void SgmlTables::SetDoctype(const char* name, const char* externalId) {
    // The name comes from the document: it is cut to the buffer, never run past it.
    size_t n = name ? std::strlen(name) : 0;
    // The last byte is kept for the NUL: a name of 300 bytes is cut to 255.
    if (n >= kDoctypeNameSize) n = kDoctypeNameSize - 1;
    if (n) std::memcpy(doctypeName_, name, n);
    doctypeName_[n] = '\0';
    // Kept apart from the text, so that an empty identifier differs from none.
    hasDocExternalId_ = externalId != nullptr;
    docExternalId_ = externalId ? externalId : "";
}

// The flags of an element are set when it is declared, so the lists must be in place before the
// parse; replacing them later leaves existing flags as they are.
void SgmlTables::SetTagLists(std::unique_ptr<TagList> first, std::unique_ptr<TagList> second) {
    tagLists_[0] = std::move(first);
    tagLists_[1] = std::move(second);
}

void SgmlTables::ClearElements() {
    // The cached answers point at the declarations destroyed below.
    ForgetElements();
    for (auto& list : elements_) {
        for (int32_t i = 0; i < list.OrderCount(); ++i) DestroyElementDecl(*list.OrderAt(i));
        list.Clear();
    }
}

void SgmlTables::FreeTagLists() {
    tagLists_[0].reset();
    tagLists_[1].reset();
}

void SgmlTables::ClearEntities() {
    for (auto& group : entities_) {
        for (auto& list : group) {
            // Records have no destructor work, so giving back one pool user for each is enough.
            for (int32_t i = 0; i < list.OrderCount(); ++i) pools_.ReleaseScratchPool4();
            list.Clear();
        }
    }
}

void SgmlTables::ClearNames() {
    // The cached answers point into the texts that the lists hold, so they go first.
    ForgetInterned();
    for (auto& row : names_) {
        for (auto& list : row) list.Clear();
    }
}

// Counts by insertion order, as ForEachElement visits, so deleted declarations are included.
int32_t SgmlTables::ElementCount() const {
    int32_t n = 0;
    for (const auto& list : elements_) n += list.OrderCount();
    return n;
}

}  // namespace textscan
