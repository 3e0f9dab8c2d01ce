#include "textscan/sgml_instance_builder.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <optional>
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
    // Declared names are the declaration's own spelling, so one name is mostly one pointer.
    if (a == b) return a != nullptr;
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

void InstanceBuilder::WarnStructure(StructureWarning warning, uint32_t tag) {
    // Held until the instance is parsed whole: a parse that gives up builds no tree, and
    // so has no structure to warn about.
    if (deferred_.size() >= kMaxDeferredWarnings) return;
    deferred_.push_back(DeferredWarning{warning, tag});
}

void InstanceBuilder::ReportDeferredWarnings() {
    static constexpr const char* kPrefixes[] = {"文書の入れ子が深すぎます", "開始タグの構造",
                                                "終了タグの構造"};
    for (const DeferredWarning& w : deferred_) Warn(kPrefixes[w.warning], Name(w.tag), "!");
    deferred_.clear();
    deferred_.shrink_to_fit();
}

// The queue of items handed over one by one, read back as a source.
class InstanceBuilder::QueuedItems : public InstanceItemSource {
public:
    void Add(const InstanceItem* item) {
        items_.push_back(item ? Queued{item->offset, item->length, item->kind, item->name}
                              : Queued{0, 0, -1, nullptr});
    }
    Event Next(InstanceItem& item) override {
        if (next_ >= items_.size()) return kFinish;
        const Queued& q = items_[next_++];
        if (q.kind < 0) return kEndDataRun;
        item.offset = q.offset;
        item.length = q.length;
        item.kind = q.kind;
        item.name = q.name;
        return kItem;
    }

private:
    struct Queued {
        int32_t offset;
        int32_t length;
        int32_t kind;  // -1: the end of a run of data
        const char* name;
    };
    std::vector<Queued> items_;
    size_t next_ = 0;
};

InstanceBuilder::InstanceBuilder(SgmlTables& tables, SgmlReport& report)
    : tables_(tables), report_(report) {}

InstanceBuilder::~InstanceBuilder() = default;

void InstanceBuilder::AddInstanceItem(InstanceItem* item) {
    if (!queued_) queued_ = std::make_unique<QueuedItems>();
    queued_->Add(item);
}

void InstanceBuilder::AddItem(int32_t kind, int32_t offset, int32_t length, const char* name) {
    InstanceItem item;
    item.kind = kind;
    item.offset = offset;
    item.length = length;
    item.name = name;
    AddInstanceItem(&item);
}

void InstanceBuilder::EndDataRun() { AddInstanceItem(nullptr); }

void InstanceBuilder::FinishInstance() {
    if (!queued_) queued_ = std::make_unique<QueuedItems>();
    std::unique_ptr<QueuedItems> queued = std::move(queued_);
    Build(*queued);
}

uint32_t InstanceBuilder::TagRef(const char* name) {
    // Names are interned: one look-up per name and run.
    auto [at, added] = nameRefs_.try_emplace(name, 0);
    if (added) {
        if (names_.size() >= (size_t{1} << 29)) throw std::bad_alloc();
        ElementDecl* decl = tables_.FindElement(name);
        names_.push_back(TokenName{decl ? decl->name : name, decl});
        at->second = static_cast<uint32_t>(names_.size() - 1);
    }
    return at->second;
}

InstanceBuilder::StartTag InstanceBuilder::Implied(const char* name) {
    StartTag s;
    s.token.kind = InstanceItem::kStartTag;
    s.token.tag = TagRef(name);
    return s;
}

void InstanceBuilder::PushToken(int32_t kind, int32_t offset, int32_t length, const char* name) {
    SgmlToken& token = At(fetched_);
    token = SgmlToken{};
    token.offset = offset;
    token.length = length;
    token.kind = static_cast<uint32_t>(kind);
    if (kind == InstanceItem::kStartTag || kind == InstanceItem::kEndTag) {
        token.tag = TagRef(name);
        if (!Decl(token.tag)) Warn("DTDで未定義のタグ", name, "");
    }
    ++fetched_;
}

void InstanceBuilder::FlushData() {
    if (pending_ && pendingKind_ >= 4 && pendingKind_ <= 8) {
        PushToken(InstanceItem::kData, pendingOffset_, pendingLength_, nullptr);
    }
    pending_ = false;
}

bool InstanceBuilder::FetchMore() {
    size_t before = fetched_;
    while (fetched_ == before && !sourceEnded_) {
        InstanceItem item;
        switch (source_->Next(item)) {
        case InstanceItemSource::kItem:
            break;
        case InstanceItemSource::kEndDataRun:
            FlushData();
            continue;
        case InstanceItemSource::kAbort:
            aborted_ = true;
            [[fallthrough]];
        case InstanceItemSource::kFinish:
            FlushData();
            sourceEnded_ = true;
            continue;
        }
        // A run takes items of its own sort that follow without a gap: what the scanner
        // passes over unseen (a processing instruction) ends it, or the run's text would
        // take in the markup and lose its own end.
        if (pending_ && (!Compatible(pendingKind_, item.kind) ||
                         item.offset != pendingOffset_ + pendingLength_)) {
            FlushData();
        }
        if (item.kind == InstanceItem::kStartTag || item.kind == InstanceItem::kEndTag) {
            PushToken(item.kind, item.offset, item.length, item.name);
        } else if (pending_) {
            pendingLength_ += item.length;
        } else {
            pending_ = true;
            pendingKind_ = item.kind;
            pendingOffset_ = item.offset;
            pendingLength_ = item.length;
        }
    }
    return fetched_ > before;
}

bool InstanceBuilder::Have(size_t index) {
    while (index >= fetched_) {
        if (!FetchMore()) return false;
    }
    return true;
}

void InstanceBuilder::Build(InstanceItemSource& source) {
    tree_.Clear();
    source_ = &source;
    sourceEnded_ = false;
    aborted_ = false;
    pending_ = false;
    fetched_ = 0;
    documentElementSeen_ = false;
    openElements_.clear();
    inclusionStack_.clear();
    exclusionStack_.clear();
    // The lists and names of the run before may lie where this run's do now.
    answers_.assign(kKnownAnswers, KnownAnswer{});
    deferred_.clear();
    BuildTree();
    if (aborted_) {
        tree_.Clear();
        deferred_.clear();
    }
    ReportDeferredWarnings();
    source_ = nullptr;
    inclusionStack_.clear();
    exclusionStack_.clear();
    tables_.pools().FreePool(1);
}

void InstanceBuilder::BuildTree() {
    const char* doctype = tables_.doctypeName();
    for (size_t i = 0; Have(i); ++i) {
        SgmlToken t = At(i);
        if (t.kind == InstanceItem::kStartTag && !documentElementSeen_ && doctype[0]) {
            if (SameName(Name(t.tag), doctype)) continue;
            BuildChild(i, Implied(tables_.InternName(doctype)), 0);
            documentElementSeen_ = true;
        } else if (t.kind == InstanceItem::kStartTag) {
            ++i;
            BuildChild(i, StartTag{t, i}, 0);
        } else if (t.kind == InstanceItem::kData) {
            tree_.Open(nullptr);
            tree_.Leaf(t);
            tree_.Close(nullptr);
        }
    }
}

void InstanceBuilder::BuildChild(size_t& index, const StartTag& s, uint32_t parentTag) {
    if (static_cast<int32_t>(openElements_.size()) >= kMaxNesting) {
        // Too deep to follow: the element stays empty and its content goes to the parent.
        WarnStructure(kTooDeep, s.tag());
        OpenElement(s);
        if (s.at && s.at == index) {
            --index;
        } else if (Have(index)) {
            // An implied start tag: the tag it was implied for is kept as a leaf, so the
            // caller always moves on.
            tree_.Leaf(At(index));
        }
        tree_.Close(nullptr);
        return;
    }
    ElementDecl* d = Decl(s.tag());
    if (d && d->endOmit == 'o') {
        BuildElementOmissibleEnd(index, s, parentTag);
    } else {
        BuildElement(index, s, parentTag);
    }
}

void InstanceBuilder::TakeChild(size_t& index, uint32_t parentTag) {
    SgmlToken t = At(index);
    ++index;
    BuildChild(index, StartTag{t, index}, parentTag);
}

// Only lists with names are stacked: most elements include and exclude nothing, and every
// start tag is looked up in each list on the stack.
void InstanceBuilder::PushOpen(uint32_t tag) {
    openElements_.push_back(tag);
    if (ElementDecl* d = Decl(tag)) {
        if (d->inclusions.names.OrderCount() > 0) inclusionStack_.push_back(&d->inclusions);
        if (d->exclusions.names.OrderCount() > 0) exclusionStack_.push_back(&d->exclusions);
    }
}

void InstanceBuilder::PopOpen(uint32_t tag) {
    openElements_.pop_back();
    if (ElementDecl* d = Decl(tag)) {
        if (d->inclusions.names.OrderCount() > 0) inclusionStack_.pop_back();
        if (d->exclusions.names.OrderCount() > 0) exclusionStack_.pop_back();
    }
}

void InstanceBuilder::FillExpected(NameSet& set, ElementDecl* d) {
    if (!d->modelNames.sequenceStart || d->contentKind != 1 || !d->model) return;
    ModelNode* start = d->model;
    if (start->kind == ModelNode::kGroup && !start->next) start = start->RefGroup();
    CollectFirstNames(set, start);
}

bool InstanceBuilder::TryImpliedStart(size_t& index, uint32_t parentTag, NameSet& set,
                                      ElementDecl* d) {
    uint32_t tag = At(index).tag;
    for (int32_t k = 0; k < set.OrderCount(); ++k) {
        const char* name = *set.OrderAt(k);
        ElementDecl* ed = tables_.FindElement(name);
        if (!ed || ed->startOmit != 'o' || !Has(ed->modelNames, tag)) continue;
        if (!BuildImplied(index, parentTag, ed)) return false;
        UpdateExpected(set, d, ed->name);
        return true;
    }
    return false;
}

bool InstanceBuilder::BuildImplied(size_t& index, uint32_t parentTag, ElementDecl* ed) {
    size_t at = index;
    BuildChild(index, Implied(ed->name), parentTag);
    if (index >= at) return true;
    // The implied element took nothing (its own declaration refuses the tag): the tag is
    // handled here instead, or the same inference would be tried again forever.
    index = at;
    return false;
}

bool InstanceBuilder::WalkExpected(size_t& index, uint32_t parentTag, NameSet& set,
                                   ElementDecl* d) {
    // A name whose element holds only data moves the walk on to what follows it; the
    // walk then starts over. Bounded, as each restart follows the model forward.
    int restarts = 0;
    uint32_t tag = At(index).tag;
    const char* tName = Name(tag);
    for (int32_t k = 0; k < set.OrderCount(); ++k) {
        const char* name = *set.OrderAt(k);
        if (SameName(name, tName)) {
            TakeChild(index, parentTag);
            UpdateExpected(set, d, tName);
            return true;
        }
        ElementDecl* ed = tables_.FindElement(name);
        if (!ed || ed->startOmit != 'o') continue;
        if (Has(ed->modelNames, tag)) {
            if (!BuildImplied(index, parentTag, ed)) return false;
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

void InstanceBuilder::BuildElement(size_t& index, const StartTag& s, uint32_t parentTag) {
    OpenElement(s);
    BuildContent(index, s.tag(), parentTag, false);
}

void InstanceBuilder::BuildElementOmissibleEnd(size_t& index, const StartTag& s,
                                               uint32_t parentTag) {
    OpenElement(s);
    const ElementDecl* d = Decl(s.tag());
    if (d->contentKind == 0 && d->declaredContent == ElementDecl::kEmpty) {
        --index;
        tree_.Close(nullptr);
        return;
    }
    BuildContent(index, s.tag(), parentTag, true);
}

void InstanceBuilder::BuildContent(size_t& index, uint32_t sTag, uint32_t parentTag,
                                   bool endOmissible) {
    ElementDecl* d = Decl(sTag);
    const char* sName = Name(sTag);
    PushOpen(sTag);
    NameSet set;
    if (d) FillExpected(set, d);
    std::optional<SgmlToken> endTag;
    for (; Have(index); ++index) {
        const SgmlToken t = At(index);
        if (t.kind == InstanceItem::kStartTag) {
            const char* tName = Name(t.tag);
            const bool endsAtAnyStart = endOmissible ? IsMixedOrDeclared(d) : !d;
            if (endsAtAnyStart || IsInAnyList(t.tag, exclusionStack_)) {
                --index;
                break;
            }
            if (IsInAnyList(t.tag, inclusionStack_)) {
                TakeChild(index, sTag);
                continue;
            }
            if (Has(d->modelNames, t.tag)) {
                if (set.OrderCount() > 0 && WalkExpected(index, sTag, set, d)) continue;
                TakeChild(index, sTag);
                continue;
            }
            if (endOmissible) {
                // The element's own name starts a sibling; another tag its model cannot
                // hold ends it, unless an omitted start tag lets the model take it.
                if (!SameName(tName, sName)) {
                    if (set.OrderCount() > 0 && TryImpliedStart(index, sTag, set, d)) continue;
                    if (!AncestorAccepts(t.tag)) WarnStructure(kStartTagOutOfPlace, t.tag);
                }
                --index;
                break;
            }
            if (!IsMixedOrDeclared(d)) {
                if (set.OrderCount() > 0 && TryImpliedStart(index, sTag, set, d)) continue;
                if (!SameName(tName, sName)) {
                    WarnStructure(kStartTagOutOfPlace, t.tag);
                    TakeChild(index, sTag);
                    continue;
                }
            }
            --index;
            break;
        }
        if (t.kind == InstanceItem::kEndTag) {
            const char* tName = Name(t.tag);
            if (SameName(tName, sName)) {
                endTag = t;
                break;
            }
            // An element whose end tag may be left out also ends at the end tag of any
            // open element; the parent counts only when it is declared.
            bool parentNamesIt = parentTag && (!endOmissible || Decl(parentTag)) &&
                                 SameName(Name(parentTag), tName);
            if (IsMixedOrDeclared(d) || parentNamesIt || (endOmissible && IsOpen(tName))) {
                --index;
                break;
            }
            tree_.Leaf(t);
            WarnStructure(kEndTagOutOfPlace, t.tag);
            continue;
        }
        tree_.Leaf(t);
    }
    PopOpen(sTag);
    tree_.Close(endTag ? &*endTag : nullptr);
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

bool InstanceBuilder::Has(const ModelNameList& list, uint32_t tag) {
    uint64_t key = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&list)) >> 4) ^
                   (static_cast<uint64_t>(tag) << 40);
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 52);  // kKnownAnswers
    KnownAnswer& known = answers_[slot];
    if (known.list != &list || known.tag != tag) {
        known = KnownAnswer{&list, tag, list.Has(names_[tag].name)};
    }
    return known.answer;
}

bool InstanceBuilder::IsInAnyList(uint32_t tag, const std::vector<ModelNameList*>& stack) {
    for (const ModelNameList* list : stack) {
        if (Has(*list, tag)) return true;
    }
    return false;
}

bool InstanceBuilder::IsOpen(const char* name) const {
    for (uint32_t open : openElements_) {
        if (SameName(Name(open), name)) return true;
    }
    return false;
}

bool InstanceBuilder::AncestorAccepts(uint32_t tag) {
    for (auto it = openElements_.rbegin(); it != openElements_.rend(); ++it) {
        const ElementDecl* d = Decl(*it);
        if (!d) continue;
        if (Has(d->modelNames, tag)) return true;
        if (!d->modelNames.sequenceStart || d->contentKind != 1) continue;
        for (ModelNode* m = TopMembers(d->model); m; m = m->next) {
            if (m->kind != ModelNode::kName) continue;
            ElementDecl* ed = tables_.FindElement(m->RefText());
            if (ed && ed->startOmit == 'o' && Has(ed->modelNames, tag)) return true;
        }
    }
    return false;
}

namespace {

// A range being merged with the ranges that follow it.
struct RangeWalk {
    const std::function<void(int32_t, int32_t)>& receive;
    int32_t offset = 0;
    int32_t length = -1;  // -1: no range yet

    void Add(const SgmlToken& token) {
        if (length >= 0 && offset + length == token.offset) {
            if (offset == token.offset) {
                if (token.length > length) length = token.length;
            } else {
                length = token.offset + token.length - offset;
            }
            return;
        }
        if (length >= 0) receive(offset, length);
        offset = token.offset;
        length = token.length;
    }
};

}  // namespace

void InstanceBuilder::ForEachRange(const std::function<void(int32_t, int32_t)>& receive) const {
    RangeWalk walk{receive};
    InstanceTree::Cursor cursor(tree_);
    InstanceTree::Step step;
    // For each open element, whether its tags go with its text (bytes: a step costs no bit
    // arithmetic).
    std::vector<uint8_t> withTags;
    while (cursor.Next(step)) {
        if (step.type == InstanceTree::Step::kLeaf) {
            walk.Add(step.token);
        } else if (step.type == InstanceTree::Step::kOpen) {
            const ElementDecl* d = step.hasToken ? DeclOf(step.token) : nullptr;
            if (d && (d->flags & ElementDecl::kInSecondList)) {
                cursor.SkipElement();
                continue;
            }
            bool tags = d && (d->flags & ElementDecl::kInFirstList);
            if (tags) walk.Add(step.token);
            withTags.push_back(tags ? 1 : 0);
        } else {
            if (withTags.back() && step.hasToken) walk.Add(step.token);
            withTags.pop_back();
        }
    }
    if (walk.length >= 0) receive(walk.offset, walk.length);
}

void InstanceBuilder::CollectRanges(std::vector<TextSpan>& out) const {
    ForEachRange([&out](int32_t offset, int32_t length) { out.push_back(TextSpan{nullptr, offset, length}); });
}

void InstanceBuilder::ReleaseTree() { tree_.Clear(); }

void InstanceBuilder::ReleaseTokens() {
    queued_.reset();
    pending_ = false;
    names_.resize(1);
    nameRefs_.clear();
}

}  // namespace textscan
