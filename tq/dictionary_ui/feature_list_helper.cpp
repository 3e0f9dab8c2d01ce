/*
 * Keeps the chosen semantic features as a list of labels without duplicates from Add, and converts
 * them to and from codes that each end in '/'. In the code text a leading 'X' marks a branch's
 * general node, which the list shows with the "その他の" prefix; Join and Parse have to treat this
 * pair alike.
 */
#include "tq/dictionary_ui/feature_list_helper.h"

#include <cstring>

#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/lookup_labels.h"

namespace tq {
namespace {

// "その他の" (8 bytes): the label of a branch's general node.
const std::string& OtherPrefix() {
    static const std::string prefix = detail::Sj("その他の");
    return prefix;
}

}  // namespace

void CFeatureListHelper::GetText(int index, std::string& out) const {
    out = index >= 0 && index < Count() ? controls_.items[static_cast<size_t>(index)] : std::string();
}

void CFeatureListHelper::Clear() {
    controls_.items.clear();
    controls_.selected = -1;
    UpdateButtons();
}

void CFeatureListHelper::UpdateButtons() {
    controls_.deleteEnabled = controls_.selected >= 0 && controls_.selected < Count();
    controls_.addEnabled = Count() < kMaxFeatures;
}

int CFeatureListHelper::Add(const std::string& label) {
    if (Count() >= kMaxFeatures) return 0;
    for (const std::string& item : controls_.items)
        if (item == label) return 0;
    controls_.items.push_back(label);
    UpdateButtons();
    return 1;
}

int CFeatureListHelper::DeleteSelected() {
    if (controls_.items.empty() || controls_.selected < 0 || controls_.selected >= Count()) return 0;
    controls_.items.erase(controls_.items.begin() + controls_.selected);
    // The old index would now point at the item that moved up, so the selection is dropped.
    controls_.selected = -1;
    UpdateButtons();
    return 1;
}

int CFeatureListHelper::Join(std::string& out) const {
    out.clear();
    if (controls_.items.empty()) return 0;
    for (const std::string& item : controls_.items) {
        // The tree names a branch's general node "その他の…" itself; a label prefixed
        // here to a branch name stands for the same node.
        const bool prefixed = item.rfind(OtherPrefix(), 0) == 0;
        std::string code;
        if (const char* own = FeatureCodeOfLabel(item.c_str())) {
            code = own;
        } else if (prefixed) {
            const char* branch = FeatureCodeOfLabel(item.substr(OtherPrefix().size()).c_str());
            if (!branch) return 0;
            // If a prefixed label has no code of its own, the rest is looked up as a branch: a
            // branch code "N" becomes "XN". A result of 0 may leave the codes of earlier items in
            // `out`.
            code = branch[0] == 'X' ? branch : std::string("X") + branch;
        } else {
            return 0;
        }
        if (!prefixed && code[0] == 'X') code.erase(0, 1);
        out += code;
        out += '/';
    }
    return 1;
}

int CFeatureListHelper::Parse(const std::string& text) {
    // Text before the first slash is skipped, as is a tail without a closing slash: "p/a/b/"
    // yields the codes "a" and "b". Items are appended to those already in the list, and those
    // read before an unknown code stay there.
    size_t slash = text.find('/');
    if (slash == std::string::npos) return 1;
    for (size_t next = text.find('/', slash + 1); next != std::string::npos;
         slash = next, next = text.find('/', slash + 1)) {
        const std::string code = text.substr(slash + 1, next - slash - 1);
        const char* label = FeatureLabelOfCode(code.c_str());
        if (!label) return 0;
        std::string shown = label;
        if (code[0] == 'X' && shown.rfind(OtherPrefix(), 0) != 0) shown = OtherPrefix() + shown;
        if (Count() >= kMaxFeatures) return 0;
        controls_.items.push_back(shown);
    }
    UpdateButtons();
    return 1;
}

}  // namespace tq
