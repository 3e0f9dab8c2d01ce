#include "textscan/sgml_instance_builder.h"

#include <algorithm>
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

SgmlToken* InstanceBuilder::NewToken(int32_t kind, int32_t offset, int32_t length,
                                     const char* name) {
    SgmlToken* token = tables_.pools().New<SgmlToken>(6);
    if (!token) return nullptr;
    tables_.pools().AddUser(6);
    ++tokenUsers_;
    token->offset = offset;
    token->length = length;
    token->kind = kind;
    if (kind == InstanceItem::kStartTag || kind == InstanceItem::kEndTag) {
        // Names are interned: one look-up per name and run.
        auto [at, added] = declarations_.try_emplace(name, nullptr);
        if (added) at->second = tables_.FindElement(name);
        token->decl = at->second;
        token->name = token->decl ? token->decl->name : name;
    }
    return token;
}

ElementNode* InstanceBuilder::NewNode(SgmlToken* startTag, bool isElement) {
    static_assert(std::is_trivially_destructible_v<ElementNode>);
    if (nodeBlocks_.empty() || nodesInLastBlock_ == nodesPerBlock_) {
        // Blocks double from 1024 nodes up to 2 MB, which huge pages back.
        nodesPerBlock_ = nodeBlocks_.empty() ? 1024
                                             : std::min(nodesPerBlock_ * 2, (size_t{2} << 20) / sizeof(ElementNode));
        auto* block = static_cast<ElementNode*>(AllocateBlock(nodesPerBlock_ * sizeof(ElementNode)));
        if (!block) throw std::bad_alloc();
        nodeBlocks_.emplace_back(block);
        nodesInLastBlock_ = 0;
    }
    ElementNode* node = ::new (nodeBlocks_.back().get() + nodesInLastBlock_++) ElementNode;
    node->startTag = startTag;
    node->isElement = isElement ? 1 : 0;
    return node;
}

ElementNode* InstanceBuilder::Leaf(SgmlToken* token) {
    ElementNode* leaf = NewNode(nullptr, false);
    leaf->leaf = token;
    return leaf;
}

void InstanceBuilder::AppendChild(ElementNode* parent, ElementNode* child) {
    if (!child) return;
    if (parent->lastChild) {
        parent->lastChild->next = child;
    } else {
        parent->firstChild = child;
    }
    parent->lastChild = child;
}

void InstanceBuilder::AddInstanceItem(InstanceItem* item) {
    if (!item) {
        EndDataRun();
        return;
    }
    AddItem(item->kind, item->offset, item->length, item->name);
}

void InstanceBuilder::ReserveFor(size_t instanceBytes) {
    // About one token per 12 bytes of markup-rich HTML; room not used is never touched.
    tokens_.reserve(tokens_.size() + instanceBytes / 12 + 64);
}

void InstanceBuilder::EndDataRun() {
    if (pending_) Flush();
}

void InstanceBuilder::AddItem(int32_t kind, int32_t offset, int32_t length, const char* name) {
    if (pending_ && !Compatible(pendingKind_, kind)) Flush();
    if (kind == InstanceItem::kStartTag || kind == InstanceItem::kEndTag) {
        SgmlToken* token = NewToken(kind, offset, length, name);
        if (!token) return;
        if (!token->decl) Warn("DTDで未定義のタグ", name, "");
        tokens_.push_back(token);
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
        if (SgmlToken* token = NewToken(InstanceItem::kData, pendingOffset_, pendingLength_, nullptr)) {
            tokens_.push_back(token);
        }
    }
    pending_ = false;
}

void InstanceBuilder::FinishInstance() {
    if (pending_) Flush();
    documentElementToken_ = nullptr;
    openElements_.clear();
    tree_ = BuildTree();
    declarations_.clear();
    tables_.pools().FreePool(1);
}

ElementNode* InstanceBuilder::BuildTree() {
    inclusionStack_.clear();
    exclusionStack_.clear();
    ElementNode* first = nullptr;
    ElementNode* last = nullptr;
    auto append = [&](ElementNode* node) {
        if (!node) return;
        if (last) {
            last->next = node;
        } else {
            first = node;
        }
        last = node;
    };
    const char* doctype = tables_.doctypeName();
    for (size_t i = 0; i < tokens_.size(); ++i) {
        SgmlToken* t = tokens_[i];
        if (t->kind == InstanceItem::kStartTag && !documentElementToken_ && doctype[0]) {
            if (SameName(t->name, doctype)) continue;
            t->used = 1;
            SgmlToken* implied = NewToken(InstanceItem::kStartTag, 0, 0, tables_.InternName(doctype));
            if (!implied) break;
            append(BuildChild(i, implied, nullptr));
            documentElementToken_ = t;
        } else if (t->kind == InstanceItem::kStartTag) {
            t->used = 1;
            ++i;
            append(BuildChild(i, t, nullptr));
        } else if (t->kind == InstanceItem::kData) {
            t->used = 1;
            ElementNode* wrapper = NewNode(nullptr, true);
            AppendChild(wrapper, Leaf(t));
            append(wrapper);
        }
    }
    tokens_.clear();
    inclusionStack_.clear();
    exclusionStack_.clear();
    return first;
}

ElementNode* InstanceBuilder::BuildChild(size_t& index, SgmlToken* s, ElementNode* parent) {
    if (static_cast<int32_t>(openElements_.size()) >= kMaxNesting) {
        // Too deep to follow: the element stays empty and its content goes to the parent.
        Warn("文書の入れ子が深すぎます", s->name, "!");
        ElementNode* node = NewNode(s, true);
        if (index > 0 && index - 1 < tokens_.size() && tokens_[index - 1] == s) {
            --index;
        } else if (index < tokens_.size()) {
            // An implied start tag: the tag it was implied for is kept as a leaf, so the
            // caller always moves on.
            tokens_[index]->used = 1;
            AppendChild(node, Leaf(tokens_[index]));
        }
        return node;
    }
    if (s->decl && s->decl->endOmit == 'o') return BuildElementOmissibleEnd(index, s, parent);
    return BuildElement(index, s, parent);
}

void InstanceBuilder::TakeChild(size_t& index, SgmlToken* t, ElementNode* node) {
    t->used = 1;
    ++index;
    AppendChild(node, BuildChild(index, t, node));
}

void InstanceBuilder::PushOpen(SgmlToken* s) {
    openElements_.push_back(s);
    if (s->decl) {
        inclusionStack_.push_back(&s->decl->inclusions);
        exclusionStack_.push_back(&s->decl->exclusions);
    }
}

void InstanceBuilder::PopOpen(SgmlToken* s) {
    openElements_.pop_back();
    if (s->decl) {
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

bool InstanceBuilder::TryImpliedStart(size_t& index, SgmlToken* t, ElementNode* node,
                                      NameSet& set, ElementDecl* d) {
    for (int32_t k = 0; k < set.OrderCount(); ++k) {
        const char* name = *set.OrderAt(k);
        ElementDecl* ed = tables_.FindElement(name);
        if (!ed || ed->startOmit != 'o' || !ed->modelNames.Has(t->name)) continue;
        if (!BuildImplied(index, t, node, ed)) return false;
        UpdateExpected(set, d, ed->name);
        return true;
    }
    return false;
}

bool InstanceBuilder::BuildImplied(size_t& index, SgmlToken* t, ElementNode* node,
                                   ElementDecl* ed) {
    SgmlToken* implied = NewToken(InstanceItem::kStartTag, 0, 0, ed->name);
    if (!implied) return false;
    t->used = 1;
    size_t at = index;
    AppendChild(node, BuildChild(index, implied, node));
    if (index >= at) return true;
    // The implied element took nothing (its own declaration refuses t): t is handled
    // here instead, or the same inference would be tried again forever.
    index = at;
    return false;
}

bool InstanceBuilder::WalkExpected(size_t& index, SgmlToken* t, ElementNode* node, NameSet& set,
                                   ElementDecl* d) {
    // A name whose element holds only data moves the walk on to what follows it; the
    // walk then starts over. Bounded, as each restart follows the model forward.
    int restarts = 0;
    for (int32_t k = 0; k < set.OrderCount(); ++k) {
        const char* name = *set.OrderAt(k);
        if (SameName(name, t->name)) {
            TakeChild(index, t, node);
            UpdateExpected(set, d, t->name);
            return true;
        }
        ElementDecl* ed = tables_.FindElement(name);
        if (!ed || ed->startOmit != 'o') continue;
        if (ed->modelNames.Has(t->name)) {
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

ElementNode* InstanceBuilder::BuildElement(size_t& index, SgmlToken* s, ElementNode* parent) {
    ElementNode* node = NewNode(s, true);
    ElementDecl* d = s->decl;
    PushOpen(s);
    NameSet set;
    if (d) FillExpected(set, d);
    for (; index < tokens_.size(); ++index) {
        SgmlToken* t = tokens_[index];
        if (t->kind == InstanceItem::kStartTag) {
            if (!d || IsInAnyList(t->name, exclusionStack_)) {
                --index;
                break;
            }
            if (IsInAnyList(t->name, inclusionStack_)) {
                TakeChild(index, t, node);
                continue;
            }
            if (d->modelNames.Has(t->name)) {
                if (set.OrderCount() > 0 && WalkExpected(index, t, node, set, d)) continue;
                TakeChild(index, t, node);
                continue;
            }
            if (!IsMixedOrDeclared(s)) {
                if (set.OrderCount() > 0 && TryImpliedStart(index, t, node, set, d)) continue;
                if (!SameName(t->name, s->name)) {
                    Warn("開始タグの構造", t->name, "!");
                    TakeChild(index, t, node);
                    continue;
                }
            }
            --index;
            break;
        }
        if (t->kind == InstanceItem::kEndTag) {
            if (SameName(t->name, s->name)) {
                t->used = 1;
                node->endTag = t;
                break;
            }
            if (IsMixedOrDeclared(s) ||
                (parent && parent->startTag && SameName(parent->startTag->name, t->name))) {
                --index;
                break;
            }
            t->used = 1;
            AppendChild(node, Leaf(t));
            Warn("終了タグの構造", t->name, "!");
            continue;
        }
        t->used = 1;
        AppendChild(node, Leaf(t));
    }
    PopOpen(s);
    return node;
}

ElementNode* InstanceBuilder::BuildElementOmissibleEnd(size_t& index, SgmlToken* s,
                                                       ElementNode* parent) {
    ElementNode* node = NewNode(s, true);
    ElementDecl* d = s->decl;
    if (d->contentKind == 0 && d->declaredContent == ElementDecl::kEmpty) {
        --index;
        return node;
    }
    PushOpen(s);
    NameSet set;
    FillExpected(set, d);
    for (; index < tokens_.size(); ++index) {
        SgmlToken* t = tokens_[index];
        if (t->kind == InstanceItem::kStartTag) {
            if (IsMixedOrDeclared(s) || IsInAnyList(t->name, exclusionStack_)) {
                --index;
                break;
            }
            if (IsInAnyList(t->name, inclusionStack_)) {
                TakeChild(index, t, node);
                continue;
            }
            if (d->modelNames.Has(t->name)) {
                if (set.OrderCount() > 0 && WalkExpected(index, t, node, set, d)) continue;
                TakeChild(index, t, node);
                continue;
            }
            if (SameName(t->name, s->name)) {
                --index;
                break;
            }
            if (set.OrderCount() > 0 && TryImpliedStart(index, t, node, set, d)) continue;
            if (!AncestorAccepts(t)) Warn("開始タグの構造", t->name, "!");
            --index;
            break;
        }
        if (t->kind == InstanceItem::kEndTag) {
            if (SameName(t->name, s->name)) {
                t->used = 1;
                node->endTag = t;
                break;
            }
            bool parentNamesIt = parent && parent->startTag && parent->startTag->decl &&
                                 SameName(parent->startTag->name, t->name);
            if (IsMixedOrDeclared(s) || parentNamesIt || IsOpen(t->name)) {
                --index;
                break;
            }
            t->used = 1;
            AppendChild(node, Leaf(t));
            Warn("終了タグの構造", t->name, "!");
            continue;
        }
        t->used = 1;
        AppendChild(node, Leaf(t));
    }
    PopOpen(s);
    return node;
}

bool InstanceBuilder::IsMixedOrDeclared(const SgmlToken* token) {
    const ElementDecl* d = token ? token->decl : nullptr;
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

bool InstanceBuilder::IsInAnyList(const char* name,
                                  const std::vector<ModelNameList*>& stack) const {
    for (const ModelNameList* list : stack) {
        if (list->Has(name)) return true;
    }
    return false;
}

bool InstanceBuilder::IsOpen(const char* name) const {
    for (const SgmlToken* open : openElements_) {
        if (SameName(open->name, name)) return true;
    }
    return false;
}

bool InstanceBuilder::AncestorAccepts(const SgmlToken* t) {
    for (auto it = openElements_.rbegin(); it != openElements_.rend(); ++it) {
        const ElementDecl* d = (*it)->decl;
        if (!d) continue;
        if (d->modelNames.Has(t->name)) return true;
        if (!d->modelNames.sequenceStart || d->contentKind != 1) continue;
        for (ModelNode* m = TopMembers(d->model); m; m = m->next) {
            if (m->kind != ModelNode::kName) continue;
            ElementDecl* ed = tables_.FindElement(m->RefText());
            if (ed && ed->startOmit == 'o' && ed->modelNames.Has(t->name)) return true;
        }
    }
    return false;
}

void InstanceBuilder::CollectRanges(ElementNode* nodes, std::vector<TextSpan*>& out) const {
    auto add = [&out](SgmlToken* token) {
        if (!token) return;
        if (!out.empty()) {
            TextSpan* last = out.back();
            if (last->offset + last->length == token->offset) {
                if (last->offset == token->offset) {
                    if (token->length > last->length) last->length = token->length;
                } else {
                    last->length = token->offset + token->length - last->offset;
                }
                return;
            }
        }
        out.push_back(token);
    };
    for (ElementNode* node = nodes; node; node = node->next) {
        if (!node->isElement) {
            add(node->leaf);
            continue;
        }
        const ElementDecl* d = node->startTag ? node->startTag->decl : nullptr;
        if (!d) {
            CollectRanges(node->firstChild, out);
        } else if (d->flags & ElementDecl::kInSecondList) {
            continue;
        } else if (d->flags & ElementDecl::kInFirstList) {
            add(node->startTag);
            CollectRanges(node->firstChild, out);
            add(node->endTag);
        } else {
            CollectRanges(node->firstChild, out);
        }
    }
}

void InstanceBuilder::ReleaseTree() {
    tree_ = nullptr;
    nodeBlocks_.clear();
    nodesInLastBlock_ = 0;
}

void InstanceBuilder::ReleaseTokens() {
    tokens_ = decltype(tokens_)();
    pending_ = false;
    declarations_.clear();
    for (; tokenUsers_ > 0; --tokenUsers_) tables_.pools().ReleaseScratchPool6();
}

}  // namespace textscan
