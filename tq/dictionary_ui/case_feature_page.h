// The feature page of a Japanese case slot (or of the whole pattern): the semantic
// features collected in its list, written as codes each followed by "/" with the
// case's particle. The list itself and the dialog that adds to it belong to the
// feature list of the dialog's feature tree; this page reaches them through
// CaseFeatureList and FeatureListChooser, which the program installs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tq/dictionary_ui/pattern_slot_page.h"

namespace tq {

class CCaseFeaturePage;

// The operations of a case's feature list over the page's list 1065.
class CaseFeatureList {
  public:
    virtual ~CaseFeatureList() = default;
    virtual void Clear() = 0;
    virtual void UpdateButtons() = 0;
    virtual int Count() = 0;
    virtual int Add(const std::string& label) = 0;
    virtual int DeleteSelected() = 0;
    virtual int Join(std::string& out) = 0;
    virtual int Parse(const std::string& text) = 0;
};
using CaseFeatureListFactory = std::function<std::unique_ptr<CaseFeatureList>(CCaseFeaturePage& page)>;
// Opens the feature list dialog for the page (modal); it adds through AddFeature.
using FeatureListChooser = std::function<void(CCaseFeaturePage& page)>;
void SetCaseFeatureListFactory(CaseFeatureListFactory factory);
void SetFeatureListChooser(FeatureListChooser chooser);

class CCaseFeaturePage : public CPatternSlotPage {
  public:
    enum : int { kIdList = 1065, kIdAdd = 1066, kIdDeleteFeature = 1064, kIdFrame = 1080 };

    explicit CCaseFeaturePage(RegPageHost* host);
    ~CCaseFeaturePage() override;

    std::string title;

    void OnInitDialog() override;
    void SetKind(int kind);
    int FeatureCount();
    int AddFeature(const std::string& label);

    int Reset() override;
    void RefreshFeatures() override;
    int LoadText(const std::string& text) override;
    int BuildText(std::string& out) override;
    void OnNotify(int id, PageNotify notify) override;

  private:
    std::unique_ptr<CaseFeatureList> list_;
};

}  // namespace tq
