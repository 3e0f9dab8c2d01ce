/*
 * Runs the feature-list helper against a case feature page by copying state: the page's list goes
 * into a shared controls struct, the helper works on that struct, and the result is written back
 * to the page. Operations that may change the list go pull, helper call, push, while counting and
 * joining stop before the push.
 */
#include "tq/dictionary_ui/page_feature_list.h"

#include <memory>

namespace tq {

void PageFeatureList::Pull() {
    const PageControl* list = page_.Find(CCaseFeaturePage::kIdList);
    // Without the list control the struct keeps its earlier items, and the helper works on those.
    if (!list) return;
    controls_.items = list->items;
    controls_.selected = list->selection;
}

void PageFeatureList::Push() {
    if (page_.Find(CCaseFeaturePage::kIdList)) {
        page_.ClearItems(CCaseFeaturePage::kIdList);
        for (const std::string& label : controls_.items) page_.AddItem(CCaseFeaturePage::kIdList, label);
        page_.Select(CCaseFeaturePage::kIdList, controls_.selected);
    }
    // The two enabled flags travel outward only: Pull does not read them from the page.
    page_.Enable(CCaseFeaturePage::kIdAdd, controls_.addEnabled);
    page_.Enable(CCaseFeaturePage::kIdDeleteFeature, controls_.deleteEnabled);
}

void PageFeatureList::Clear() {
    Pull();
    helper_.Clear();
    Push();
}

void PageFeatureList::UpdateButtons() {
    Pull();
    helper_.UpdateButtons();
    Push();
}

int PageFeatureList::Count() {
    Pull();
    return helper_.Count();
}

int PageFeatureList::Add(const std::string& label) {
    Pull();
    const int added = helper_.Add(label);
    Push();
    return added;
}

int PageFeatureList::DeleteSelected() {
    Pull();
    const int deleted = helper_.DeleteSelected();
    Push();
    return deleted;
}

int PageFeatureList::Join(std::string& out) {
    Pull();
    return helper_.Join(out);
}

int PageFeatureList::Parse(const std::string& text) {
    Pull();
    const int parsed = helper_.Parse(text);
    Push();
    return parsed;
}

void InstallPageFeatureLists() {
    SetCaseFeatureListFactory(
        [](CCaseFeaturePage& page) -> std::unique_ptr<CaseFeatureList> { return std::make_unique<PageFeatureList>(page); });
}

}  // namespace tq
