#include "textscan/sgml_instance_builder.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace textscan {

namespace {

bool Compatible(int32_t a, int32_t b) {
    auto tag = [](int32_t k) { return k == 1 || k == 2; };
    auto data = [](int32_t k) { return k >= 4 && k <= 8; };
    return (tag(a) && tag(b)) || (data(a) && data(b)) || (a == 9 && b == 9);
}

bool SameName(const char* a, const char* b) {
    return a && b && CompareTagNames(a, b, 1) == 0;
}

// A model's members, after descending into a lone outer group.
ModelNode* TopMembers(ModelNode* model) {
    ModelNode* node = model;
    while (node && node->kind == ModelNode::kGroup && !node->next) node = node->RefGroup();
    return node;
}

bool IsRepeated(const ModelNode* node) {
    return node->occurrence == '*' || node->occurrence == '+';
}

}  // namespace

void InstanceBuilder::Warn(const char* utf8Prefix, const char* name, const char* suffix) {
    std::string line = SjisText(utf8Prefix);
    line += "(";
    line += name ? name : "";
    line += ")";
    line += suffix;
    line += "\r\n";
    report_.ReportStructureWarning(line);
}

uint32_t InstanceBuilder::NewToken(int32_t kind, int32_t offset, int32_t length,
                                   const char* name) {
    uint32_t ref = tokens_.Add();
    SgmlToken& token = tokens_[ref];
    token.offset = offset;
    token.length = length;
    token.kind = static_cast<uint32_t>(kind);
    if (kind == InstanceItem::kStartTag || kind == InstanceItem::kEndTag) {
        // Names are interned: one look-up per name and run.
        auto [at, added] = nameRefs_.try_emplace(name, 0);
        if (added) {
            if (names_.size() >= (size_t{1} << 28)) throw std::bad_alloc();
            ElementDecl* decl = tables_.FindElement(name);
            names_.push_back(TokenName{decl ? decl->name : name, decl});
            at->second = static_cast<uint32_t>(names_.size() - 1);
        }
        token.tag = at->second;
    }
    return ref;
}

uint32_t InstanceBuilder::NewNode(uint32_t startTag, bool isElement) {
    uint32_t ref = nodes_.Add();
    ElementNode& node = nodes_[ref];
    node.token = startTag;
    node.isElement = isElement ? 1 : 0;
    return ref;
}

uint32_t InstanceBuilder::Leaf(uint32_t token) {
    uint32_t leaf = NewNode(0, false);
    nodes_[leaf].token = token;
    return leaf;
}

void InstanceBuilder::AppendChild(uint32_t parent, uint32_t child) {
    // Children are appended only to the innermost element being built, whose last
    // child lastChildren_ holds; the first is the node made right after the parent.
    if (!child) return;
    uint32_t& last = lastChildren_.back();
    if (last) {
        nodes_[last].next = child;
    } else {
        assert(child == parent + 1);
        nodes_[parent].hasChildren = 1;
    }
    last = child;
}

void InstanceBuilder::AddInstanceItem(InstanceItem* item) {
    if (!item) {
        EndDataRun();
        return;
    }
    AddItem(item->kind, item->offset, item->length, item->name);
}

void InstanceBuilder::EndDataRun() {
    if (pending_) Flush();
}

void InstanceBuilder::AddItem(int32_t kind, int32_t offset, int32_t length, const char* name) {
    if (pending_ && !Compatible(pendingKind_, kind)) Flush();
    if (kind == InstanceItem::kStartTag || kind == InstanceItem::kEndTag) {
        uint32_t token = NewToken(kind, offset, length, name);
        if (!Decl(token)) Warn("DTDで未定義のタグ", name, "");
    } else if (pending_) {
        pendingLength_ += length;
    } else {
        pending_ = true;
        pendingKind_ = kind;
        pendingOffset_ = offset;
        pendingLength_ = length;
    }
}

void InstanceBuilder::Flush() {
    if (pendingKind_ >= 4 && pendingKind_ <= 8) {
        NewToken(InstanceItem::kData, pendingOffset_, pendingLength_, nullptr);
    }
    pending_ = false;
}

void InstanceBuilder::FinishInstance() {
    if (pending_) Flush();
    documentElementToken_ = 0;
    openElements_.clear();
    lastChildren_.clear();
    instanceTokens_ = tokens_.size();
    tree_ = BuildTree();
    instanceTokens_ = 0;
    tables_.pools().FreePool(1);
}

uint32_t InstanceBuilder::BuildTree() {
    inclusionStack_.clear();
    exclusionStack_.clear();
    // The lists and names of the run before may lie where this run's do now.
    answers_.assign(kKnownAnswers, KnownAnswer{});
    uint32_t first = 0;
    uint32_t last = 0;
    auto append = [&](uint32_t node) {
        if (!node) return;
        if (last) {
            nodes_[last].next = node;
        } else {
            first = node;
        }
        last = node;
    };
    const char* doctype = tables_.doctypeName();
    for (size_t i = 0; i < instanceTokens_; ++i) {
        uint32_t t = At(i);
        int32_t kind = static_cast<int32_t>(Tok(t).kind);
        if (kind == InstanceItem::kStartTag && !documentElementToken_ && doctype[0]) {
            if (SameName(Name(t), doctype)) continue;
            Tok(t).used = 1;
            uint32_t implied = NewToken(InstanceItem::kStartTag, 0, 0, tables_.InternName(doctype));
            append(BuildChild(i, implied, 0));
            documentElementToken_ = t;
        } else if (kind == InstanceItem::kStartTag) {
            Tok(t).used = 1;
            ++i;
            append(BuildChild(i, t, 0));
        } else if (kind == InstanceItem::kData) {
            Tok(t).used = 1;
            uint32_t wrapper = NewNode(0, true);
            Leaf(t);
            nodes_[wrapper].hasChildren = 1;
            append(wrapper);
        }
    }
    inclusionStack_.clear();
    exclusionStack_.clear();
    return first;
}

uint32_t InstanceBuilder::BuildChild(size_t& index, uint32_t s, uint32_t parent) {
    if (static_cast<int32_t>(openElements_.size()) >= kMaxNesting) {
        // Too deep to follow: the element stays empty and its content goes to the parent.
        Warn("文書の入れ子が深すぎます", Name(s), "!");
        uint32_t node = NewNode(s, true);
        if (index > 0 && index - 1 < instanceTokens_ && At(index - 1) == s) {
            --index;
        } else if (index < instanceTokens_) {
            // An implied start tag: the tag it was implied for is kept as a leaf, so the
            // caller always moves on.
            Tok(At(index)).used = 1;
            Leaf(At(index));
            nodes_[node].hasChildren = 1;
        }
        return node;
    }
    ElementDecl* d = Decl(s);
    if (d && d->endOmit == 'o') return BuildElementOmissibleEnd(index, s, parent);
    return BuildElement(index, s, parent);
}

void InstanceBuilder::TakeChild(size_t& index, uint32_t t, uint32_t node) {
    Tok(t).used = 1;
    ++index;
    uint32_t child = BuildChild(index, t, node);
    AppendChild(node, child);
}

void InstanceBuilder::PushOpen(uint32_t s) {
    openElements_.push_back(s);
    lastChildren_.push_back(0);
    if (ElementDecl* d = Decl(s)) {
        inclusionStack_.push_back(&d->inclusions);
        exclusionStack_.push_back(&d->exclusions);
    }
}

void InstanceBuilder::PopOpen(uint32_t s) {
    openElements_.pop_back();
    lastChildren_.pop_back();
    if (Decl(s)) {
        inclusionStack_.pop_back();
        exclusionStack_.pop_back();
    }
}

void InstanceBuilder::FillExpected(NameSet& set, ElementDecl* d) {
    if (!d->modelNames.sequenceStart || d->contentKind != 1 || !d->model) return;
    ModelNode* start = d->model;
    if (start->kind == ModelNode::kGroup && !start->next) start = start->RefGroup();
    CollectFirstNames(set, start);
}

bool InstanceBuilder::TryImpliedStart(size_t& index, uint32_t t, uint32_t node, NameSet& set,
                                      ElementDecl* d) {
    for (int32_t k = 0; k < set.OrderCount(); ++k) {
        const char* name = *set.OrderAt(k);
        ElementDecl* ed = tables_.FindElement(name);
        if (!ed || ed->startOmit != 'o' || !Has(ed->modelNames, t)) continue;
        if (!BuildImplied(index, t, node, ed)) return false;
        UpdateExpected(set, d, ed->name);
        return true;
    }
    return false;
}

bool InstanceBuilder::BuildImplied(size_t& index, uint32_t t, uint32_t node, ElementDecl* ed) {
    uint32_t implied = NewToken(InstanceItem::kStartTag, 0, 0, ed->name);
    Tok(t).used = 1;
    size_t at = index;
    uint32_t child = BuildChild(index, implied, node);
    AppendChild(node, child);
    if (index >= at) return true;
    // The implied element took nothing (its own declaration refuses t): t is handled
    // here instead, or the same inference would be tried again forever.
    index = at;
    return false;
}

bool InstanceBuilder::WalkExpected(size_t& index, uint32_t t, uint32_t node, NameSet& set,
                                   ElementDecl* d) {
    // A name whose element holds only data moves the walk on to what follows it; the
    // walk then starts over. Bounded, as each restart follows the model forward.
    int restarts = 0;
    const char* tName = Name(t);
    for (int32_t k = 0; k < set.OrderCount(); ++k) {
        const char* name = *set.OrderAt(k);
        if (SameName(name, tName)) {
            TakeChild(index, t, node);
            UpdateExpected(set, d, tName);
            return true;
        }
        ElementDecl* ed = tables_.FindElement(name);
        if (!ed || ed->startOmit != 'o') continue;
        if (Has(ed->modelNames, t)) {
            if (!BuildImplied(index, t, node, ed)) return false;
            UpdateExpected(set, d, ed->name);
            return true;
        }
        if (set.OrderCount() == 1 && ed->modelNames.Has("#PCDATA") && restarts++ < 64) {
            UpdateExpected(set, d, ed->name);
            k = -1;
        }
    }
    return false;
}

uint32_t InstanceBuilder::BuildElement(size_t& index, uint32_t s, uint32_t parent) {
    uint32_t node = NewNode(s, true);
    ElementDecl* d = Decl(s);
    const char* sName = Name(s);
    PushOpen(s);
    NameSet set;
    if (d) FillExpected(set, d);
    for (; index < instanceTokens_; ++index) {
        uint32_t t = At(index);
        int32_t kind = static_cast<int32_t>(Tok(t).kind);
        if (kind == InstanceItem::kStartTag) {
            const char* tName = Name(t);
            if (!d || IsInAnyList(t, exclusionStack_)) {
                --index;
                break;
            }
            if (IsInAnyList(t, inclusionStack_)) {
                TakeChild(index, t, node);
                continue;
            }
            if (Has(d->modelNames, t)) {
                if (set.OrderCount() > 0 && WalkExpected(index, t, node, set, d)) continue;
                TakeChild(index, t, node);
                continue;
            }
            if (!IsMixedOrDeclared(d)) {
                if (set.OrderCount() > 0 && TryImpliedStart(index, t, node, set, d)) continue;
                if (!SameName(tName, sName)) {
                    Warn("開始タグの構造", tName, "!");
                    TakeChild(index, t, node);
                    continue;
                }
            }
            --index;
            break;
        }
        if (kind == InstanceItem::kEndTag) {
            const char* tName = Name(t);
            if (SameName(tName, sName)) {
                Tok(t).used = 1;
                nodes_[node].endTag = t;
                break;
            }
            uint32_t parentTag = parent ? nodes_[parent].token : 0;
            if (IsMixedOrDeclared(d) || (parentTag && SameName(Name(parentTag), tName))) {
                --index;
                break;
            }
            Tok(t).used = 1;
            AppendChild(node, Leaf(t));
            Warn("終了タグの構造", tName, "!");
            continue;
        }
        Tok(t).used = 1;
        AppendChild(node, Leaf(t));
    }
    PopOpen(s);
    return node;
}

uint32_t InstanceBuilder::BuildElementOmissibleEnd(size_t& index, uint32_t s, uint32_t parent) {
    uint32_t node = NewNode(s, true);
    ElementDecl* d = Decl(s);
    const char* sName = Name(s);
    if (d->contentKind == 0 && d->declaredContent == ElementDecl::kEmpty) {
        --index;
        return node;
    }
    PushOpen(s);
    NameSet set;
    FillExpected(set, d);
    for (; index < instanceTokens_; ++index) {
        uint32_t t = At(index);
        int32_t kind = static_cast<int32_t>(Tok(t).kind);
        if (kind == InstanceItem::kStartTag) {
            const char* tName = Name(t);
            if (IsMixedOrDeclared(d) || IsInAnyList(t, exclusionStack_)) {
                --index;
                break;
            }
            if (IsInAnyList(t, inclusionStack_)) {
                TakeChild(index, t, node);
                continue;
            }
            if (Has(d->modelNames, t)) {
                if (set.OrderCount() > 0 && WalkExpected(index, t, node, set, d)) continue;
                TakeChild(index, t, node);
                continue;
            }
            if (SameName(tName, sName)) {
                --index;
                break;
            }
            if (set.OrderCount() > 0 && TryImpliedStart(index, t, node, set, d)) continue;
            if (!AncestorAccepts(t)) Warn("開始タグの構造", tName, "!");
            --index;
            break;
        }
        if (kind == InstanceItem::kEndTag) {
            const char* tName = Name(t);
            if (SameName(tName, sName)) {
                Tok(t).used = 1;
                nodes_[node].endTag = t;
                break;
            }
            uint32_t parentTag = parent ? nodes_[parent].token : 0;
            bool parentNamesIt = parentTag && Decl(parentTag) && SameName(Name(parentTag), tName);
            if (IsMixedOrDeclared(d) || parentNamesIt || IsOpen(tName)) {
                --index;
                break;
            }
            Tok(t).used = 1;
            AppendChild(node, Leaf(t));
            Warn("終了タグの構造", tName, "!");
            continue;
        }
        Tok(t).used = 1;
        AppendChild(node, Leaf(t));
    }
    PopOpen(s);
    return node;
}

bool InstanceBuilder::IsMixedOrDeclared(const ElementDecl* d) {
    if (!d) return false;
    if (d->contentKind == 0) return true;
    ModelNode* node = TopMembers(d->model);
    return node && !node->next && node->kind == ModelNode::kKeyword;
}

namespace {

// Whether a model token may be left out entirely: an optional or repeatable-optional
// one, an or-group with such a member, a sequence or and-group made only of them.
bool MayBeOmitted(const ModelNode* node, int depth = 0) {
    if (node->occurrence == '?' || node->occurrence == '*') return true;
    if (node->kind == ModelNode::kKeyword) return true;  // #PCDATA matches nothing too
    if (node->kind != ModelNode::kGroup || !node->RefGroup() || depth > 64) return false;
    const ModelNode* first = node->RefGroup();
    bool anyOf = first->connector == '|';
    for (const ModelNode* m = first; m; m = m->next) {
        bool omissible = m->kind == ModelNode::kEntityRef || MayBeOmitted(m, depth + 1);
        if (anyOf && omissible) return true;
        if (!anyOf && !omissible) return false;
    }
    return !anyOf;
}

}  // namespace

void InstanceBuilder::CollectFirstNames(NameSet& set, ModelNode* nodes) {
    // The names that may come first: every alternative of an or-group, every member of
    // an and-group, and in a sequence each member up to the first that may not be left
    // out (so that an omitted start tag of a required element, such as the body of a
    // table after its optional parts, can be inferred).
    bool anyOrder = nodes && nodes->connector == '&';
    for (ModelNode* n = nodes; n; n = n->next) {
        if (n->kind == ModelNode::kGroup) {
            CollectFirstNames(set, n->RefGroup());
        } else if (n->kind == ModelNode::kName) {
            if (n->RefText()) set.InsertQuiet(n->RefText(), 1);
        } else {
            continue;
        }
        if (n->connector == '|' || anyOrder) continue;
        if (n->connector == ',' && MayBeOmitted(n)) continue;
        return;
    }
}

ModelNode* InstanceBuilder::FindParentGroup(ModelNode* node, ModelNode* start) {
    if (!start || start->kind != ModelNode::kGroup) return nullptr;
    for (ModelNode* m = start->RefGroup(); m; m = m->next) {
        if (m == node) return start;
        if (m->kind == ModelNode::kGroup) {
            if (ModelNode* found = FindParentGroup(node, m->RefGroup())) return found;
        }
    }
    return nullptr;
}

namespace {

// The groups (outermost first) whose member lists lead to node, from the list nodes on.
bool FindGroupsAround(ModelNode* nodes, const ModelNode* node, std::vector<ModelNode*>& groups) {
    for (ModelNode* m = nodes; m; m = m->next) {
        if (m == node) return true;
        if (m->kind != ModelNode::kGroup || groups.size() >= 64) continue;
        groups.push_back(m);
        if (FindGroupsAround(m->RefGroup(), node, groups)) return true;
        groups.pop_back();
    }
    return false;
}

bool AllMayBeOmitted(const ModelNode* nodes) {
    for (const ModelNode* m = nodes; m; m = m->next) {
        if (m->kind != ModelNode::kEntityRef && !MayBeOmitted(m)) return false;
    }
    return true;
}

}  // namespace

void InstanceBuilder::UpdateExpected(NameSet& set, ElementDecl* d, const char* name) {
    // What may follow the name: the name again when it repeats, the next members of its
    // sequence up to a required one, and, when the rest of its group may be left out,
    // what may follow that group in turn (its own first names again when it repeats).
    set.Clear();
    ModelNode probe;
    probe.ref = const_cast<char*>(name);
    ModelNode** found = d->modelNames.names.FindLive(&probe, 1);
    if (!found) return;
    ModelNode* node = *found;
    if (IsRepeated(node) && node->RefText()) set.InsertQuiet(node->RefText(), 1);
    std::vector<ModelNode*> groups;
    if (!FindGroupsAround(d->model, node, groups)) return;
    for (ModelNode* at = node;;) {
        ModelNode* list = groups.empty() ? d->model : groups.back()->RefGroup();
        bool alternatives = list && list->connector == '|';
        if (!alternatives && at->next) {
            CollectFirstNames(set, at->next);
            if (!AllMayBeOmitted(at->next)) return;
        }
        if (groups.empty()) return;
        at = groups.back();
        groups.pop_back();
        if (IsRepeated(at)) CollectFirstNames(set, at->RefGroup());
    }
}

bool InstanceBuilder::Has(const ModelNameList& list, uint32_t token) {
    uint32_t tag = Tok(token).tag;
    uint64_t key = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&list)) >> 4) ^
                   (static_cast<uint64_t>(tag) << 40);
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 52);  // kKnownAnswers
    KnownAnswer& known = answers_[slot];
    if (known.list != &list || known.tag != tag) {
        known = KnownAnswer{&list, tag, list.Has(names_[tag].name)};
    }
    return known.answer;
}

bool InstanceBuilder::IsInAnyList(uint32_t token, const std::vector<ModelNameList*>& stack) {
    for (const ModelNameList* list : stack) {
        if (Has(*list, token)) return true;
    }
    return false;
}

bool InstanceBuilder::IsOpen(const char* name) const {
    for (uint32_t open : openElements_) {
        if (SameName(Name(open), name)) return true;
    }
    return false;
}

bool InstanceBuilder::AncestorAccepts(uint32_t token) {
    for (auto it = openElements_.rbegin(); it != openElements_.rend(); ++it) {
        const ElementDecl* d = Decl(*it);
        if (!d) continue;
        if (Has(d->modelNames, token)) return true;
        if (!d->modelNames.sequenceStart || d->contentKind != 1) continue;
        for (ModelNode* m = TopMembers(d->model); m; m = m->next) {
            if (m->kind != ModelNode::kName) continue;
            ElementDecl* ed = tables_.FindElement(m->RefText());
            if (ed && ed->startOmit == 'o' && Has(ed->modelNames, token)) return true;
        }
    }
    return false;
}

struct InstanceBuilder::RangeWalk {
    const std::function<void(int32_t, int32_t)>& receive;
    int32_t offset = 0;
    int32_t length = -1;  // -1: no range yet

    void Add(const SgmlToken* token) {
        if (!token) return;
        if (length >= 0 && offset + length == token->offset) {
            if (offset == token->offset) {
                if (token->length > length) length = token->length;
            } else {
                length = token->offset + token->length - offset;
            }
            return;
        }
        if (length >= 0) receive(offset, length);
        offset = token->offset;
        length = token->length;
    }
};

void InstanceBuilder::WalkRanges(uint32_t nodes, RangeWalk& walk) const {
    for (uint32_t ref = nodes; ref; ref = nodes_[ref].next) {
        const ElementNode& node = nodes_[ref];
        if (!node.isElement) {
            walk.Add(tokens_.Find(node.token));
            continue;
        }
        const ElementDecl* d = node.token ? Decl(node.token) : nullptr;
        if (!d) {
            WalkRanges(FirstChild(ref), walk);
        } else if (d->flags & ElementDecl::kInSecondList) {
            continue;
        } else if (d->flags & ElementDecl::kInFirstList) {
            walk.Add(tokens_.Find(node.token));
            WalkRanges(FirstChild(ref), walk);
            walk.Add(tokens_.Find(node.endTag));
        } else {
            WalkRanges(FirstChild(ref), walk);
        }
    }
}

void InstanceBuilder::ForEachRange(const std::function<void(int32_t, int32_t)>& receive) const {
    // The merged ranges are the walk's own: the tokens keep their lengths, so that the
    // ranges come out the same however often they are asked for.
    RangeWalk walk{receive};
    WalkRanges(tree_, walk);
    if (walk.length >= 0) receive(walk.offset, walk.length);
}

void InstanceBuilder::CollectRanges(std::vector<TextSpan>& out) const {
    ForEachRange([&out](int32_t offset, int32_t length) { out.push_back(TextSpan{nullptr, offset, length}); });
}

void InstanceBuilder::ReleaseTree() {
    tree_ = 0;
    nodes_.Clear();
}

void InstanceBuilder::ReleaseTokens() {
    tokens_.Clear();
    pending_ = false;
    names_.resize(1);
    nameRefs_.clear();
}

}  // namespace textscan
