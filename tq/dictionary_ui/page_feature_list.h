// The feature list of a case feature page: CFeatureListHelper over the page's list
// 1065 and its buttons 1066 and 1064, so that the labels the page shows are the ones
// its entry line is written from.
#pragma once

#include <string>

#include "tq/dictionary_ui/case_feature_page.h"
#include "tq/dictionary_ui/feature_list_helper.h"

namespace tq {

class PageFeatureList : public CaseFeatureList {
  public:
    explicit PageFeatureList(RegPanelModel& page) : page_(page) {}

    void Clear() override;
    void UpdateButtons() override;
    int Count() override;
    int Add(const std::string& label) override;
    int DeleteSelected() override;
    int Join(std::string& out) override;
    int Parse(const std::string& text) override;

  private:
    // The window writes the user's selection into the page: read it before each step,
    // and show the helper's result after it.
    void Pull();
    void Push();

    RegPanelModel& page_;
    FeatureListControls controls_;
    CFeatureListHelper helper_{controls_};
};

// Gives every case feature page created from now on a PageFeatureList.
void InstallPageFeatureLists();

}  // namespace tq
