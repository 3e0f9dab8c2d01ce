/*
 * Keeps a page's controls in one list and answers for them by id, without a window. Each accessor
 * goes through Find, so an unknown id is harmless: setters do nothing and getters give -1, false
 * or an empty text. Items, their data and the selection of a control are changed together so that
 * their indexes keep matching.
 */
#include "tq/dictionary_ui/reg_panel_model.h"

#include <algorithm>
#include <cctype>

#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/entry_formatter.h"

namespace tq {

// The reference holds only until the next Add, which may move the whole vector.
PageControl& RegPanelModel::Add(PageControl control) {
    controls_.push_back(std::move(control));
    return controls_.back();
}

PageControl& RegPanelModel::AddControl(int id, PageControlKind kind, const char* utf8, int x, int y, int w, int h) {
    PageControl c;
    c.id = id;
    c.kind = kind;
    c.text = detail::Sj(utf8);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    return Add(std::move(c));
}

// The first control with the id wins, so a second one with the same id cannot be reached this way.
PageControl* RegPanelModel::Find(int id) {
    for (PageControl& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const PageControl* RegPanelModel::Find(int id) const {
    for (const PageControl& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

int RegPanelModel::AddItem(int id, const std::string& text) {
    PageControl* c = Find(id);
    if (!c) return -1;
    size_t at = c->items.size();
    // Sorted by bytes, a new item going after equal ones. The selection moves with its item: with
    // a and c listed and c selected at 1, adding b at 1 makes the selection 2.
    if (c->sorted) at = std::upper_bound(c->items.begin(), c->items.end(), text) - c->items.begin();
    c->items.insert(c->items.begin() + static_cast<long>(at), text);
    c->itemData.insert(c->itemData.begin() + static_cast<long>(at), 0);
    if (c->selection >= static_cast<int>(at)) ++c->selection;
    return static_cast<int>(at);
}

void RegPanelModel::ClearItems(int id) {
    if (PageControl* c = Find(id)) {
        c->items.clear();
        c->itemData.clear();
        c->selection = -1;
    }
}

int RegPanelModel::Selection(int id) const {
    const PageControl* c = Find(id);
    return c ? c->selection : -1;
}

void RegPanelModel::Select(int id, int index) {
    PageControl* c = Find(id);
    if (!c) return;
    // An index outside the list clears the selection instead of being clamped.
    c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

std::string RegPanelModel::SelectedText(int id) const {
    const PageControl* c = Find(id);
    if (!c || c->selection < 0 || c->selection >= static_cast<int>(c->items.size())) return {};
    return c->items[static_cast<size_t>(c->selection)];
}

// Scans in list order, so the first match wins, and an empty text matches the first item of a list
// that has any.
int RegPanelModel::FindItemPrefix(int id, const std::string& text) const {
    const PageControl* c = Find(id);
    if (!c) return -1;
    for (size_t i = 0; i < c->items.size(); ++i) {
        const std::string& item = c->items[i];
        if (item.size() < text.size()) continue;
        bool same = true;
        for (size_t k = 0; k < text.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(item[k])) == std::tolower(static_cast<unsigned char>(text[k]));
        if (same) return static_cast<int>(i);
    }
    return -1;
}

int RegPanelModel::FindItemExact(int id, const std::string& text) const {
    const PageControl* c = Find(id);
    if (!c) return -1;
    for (size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i] == text) return static_cast<int>(i);
    return -1;
}

bool RegPanelModel::Checked(int id) const {
    const PageControl* c = Find(id);
    return c && c->checked;
}

void RegPanelModel::SetCheck(int id, bool checked) {
    if (PageControl* c = Find(id)) c->checked = checked;
}

std::string RegPanelModel::Text(int id) const {
    const PageControl* c = Find(id);
    return c ? c->text : std::string();
}

void RegPanelModel::SetText(int id, const std::string& text) {
    PageControl* c = Find(id);
    if (!c) return;
    c->text = text;
    // A limit of 0 means none; otherwise longer text is cut to the limit in bytes, not characters.
    if (c->limit && c->text.size() > c->limit) CutSjisText(c->text, c->limit);
}

void RegPanelModel::Enable(int id, bool enable) {
    if (PageControl* c = Find(id)) c->enabled = enable;
}

void RegPanelModel::Show(int id, bool show) {
    if (PageControl* c = Find(id)) c->visible = show;
}

bool RegPanelModel::IsEnabled(int id) const {
    const PageControl* c = Find(id);
    return c && c->enabled;
}

// Sets only the page's own flag. The controls keep theirs, so enabling the page again brings back
// which of them were disabled, and IsEnabled does not reflect the page's state.
void EnablePanelTree(RegPanelModel& panel, bool enable) {
    panel.enabled = enable;
}

}  // namespace tq
