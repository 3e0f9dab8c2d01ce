/*
 * Runs the feature page of one case slot, passing its work on to a CaseFeatureList that an
 * installed factory makes. SetKind fixes the role and title and creates the list, so the factory
 * must be installed before it is called. LoadText and BuildText then convert between the list and
 * the pattern text, using the title as the particle to look for or append. Without a list the page
 * still works, but holds no features.
 */
#include "tq/dictionary_ui/case_feature_page.h"

#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

using detail::Sj;

namespace {

CaseFeatureListFactory& Factory() {
    static CaseFeatureListFactory factory;
    return factory;
}

FeatureListChooser& Chooser() {
    static FeatureListChooser chooser;
    return chooser;
}

// Indexed by role: 0 is the whole pattern, 1 to 4 are the particles that LoadText and BuildText
// use.
constexpr const char* kTitles[] = {"意味素性", "が", "を", "に", "と"};

}  // namespace

void SetCaseFeatureListFactory(CaseFeatureListFactory factory) {
    Factory() = std::move(factory);
}

void SetFeatureListChooser(FeatureListChooser chooser) {
    Chooser() = std::move(chooser);
}

CCaseFeaturePage::CCaseFeaturePage(RegPageHost* host)
    : CPatternSlotPage(162, nullptr, Family::None, nullptr, host, 81, 60) {}

CCaseFeaturePage::~CCaseFeaturePage() = default;

void CCaseFeaturePage::OnInitDialog() {
    AddControl(kIdFrame, PageControlKind::Group, "Prop", 0, 0, 81, 60);
    AddControl(kIdList, PageControlKind::List, "", 5, 11, 71, 30);
    AddControl(kIdAdd, PageControlKind::Button, "追加...", 5, 44, 35, 13);
    AddControl(kIdDeleteFeature, PageControlKind::Button, "消去", 42, 44, 35, 13);
}

void CCaseFeaturePage::SetKind(int kind) {
    role = kind >= 0 && kind <= 4 ? kind : 0;
    title = Sj(kTitles[role]);
    if (Factory()) list_ = Factory()(*this);
    if (list_) {
        list_->Clear();
        list_->UpdateButtons();
    } else {
        // Without the feature list the page can hold no features.
        Enable(kIdAdd, false);
        Enable(kIdDeleteFeature, false);
    }
    SetText(kIdFrame, title);
}

int CCaseFeaturePage::FeatureCount() {
    return list_ ? list_->Count() : 0;
}

int CCaseFeaturePage::AddFeature(const std::string& label) {
    return list_ ? list_->Add(label) : 0;
}

int CCaseFeaturePage::Reset() {
    if (list_) list_->Clear();
    return 1;
}

void CCaseFeaturePage::RefreshFeatures() {
    if (list_) list_->UpdateButtons();
}

int CCaseFeaturePage::LoadText(const std::string& text) {
    // A text without this case's particle is refused before the list is cleared, so the features
    // already shown stay.
    if (role >= 1 && role <= 4 && detail::SjFind(text, title.c_str()) < 0) return 0;
    if (list_) {
        list_->Clear();
        return list_->Parse(text);
    }
    // No list: only a text without feature codes can be shown.
    const int first = detail::SjFind(text, "/");
    // A single "/" is accepted, as in "/を", which BuildText gives for a case without codes; a
    // second one would close a feature code.
    return first < 0 || detail::SjFind(text, "/", first + 1) < 0 ? 1 : 0;
}

int CCaseFeaturePage::BuildText(std::string& out) {
    out.clear();
    // For direction 0 an empty text counts as success, unlike the empty result at the end.
    if (host_ && host_->Direction() == 0) return 1;
    std::string codes;
    if (list_) list_->Join(codes);
    // With codes "A/", role 1 gives "/A/が", while role 0 drops the leading slash and gives "A/".
    // Role 0 without codes ends up empty and answers 0.
    out = "/" + codes;
    if (role >= 1 && role <= 4) out += title;
    else out.erase(0, 1);
    return out.empty() ? 0 : 1;
}

void CCaseFeaturePage::OnNotify(int id, PageNotify notify) {
    if (notify == PageNotify::Clicked && id == kIdAdd) {
        if (Chooser()) Chooser()(*this);
    } else if (notify == PageNotify::Clicked && id == kIdDeleteFeature) {
        if (list_) list_->DeleteSelected();
    } else if (notify == PageNotify::SelChange && id == kIdList) {
        if (list_) list_->UpdateButtons();
    }
}

}  // namespace tq
