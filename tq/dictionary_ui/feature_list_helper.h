// The list of semantic features of a Japanese case slot (list 1065 of the feature page,
// at most five labels such as "人間" or "その他の動物") with its add (1066) and delete
// (1064) buttons, and the feature part of an entry source line: the codes, each
// followed by '/'.
#pragma once

#include <string>
#include <vector>

namespace tq {

// What the feature page shows; its window mirrors these.
struct FeatureListControls {
    std::vector<std::string> items;  // labels, Shift-JIS
    int selected = -1;
    bool addEnabled = true;
    bool deleteEnabled = false;
};

class CFeatureListHelper {
  public:
    static constexpr int kMaxFeatures = 5;
    explicit CFeatureListHelper(FeatureListControls& controls) : controls_(controls) {}
    virtual ~CFeatureListHelper() = default;

    virtual void GetText(int index, std::string& out) const;
    virtual void Clear();
    virtual void UpdateButtons();
    virtual int Count() const { return static_cast<int>(controls_.items.size()); }
    // 1 added; 0 when five are held or the label is there already.
    virtual int Add(const std::string& label);
    virtual int DeleteSelected();
    // 1 with "CODE/CODE/" in out; 0 for an empty list or an unknown label.
    virtual int Join(std::string& out) const;
    // 1 when every code of "/CODE/CODE/" was taken (or there is no '/'); 0 on an unknown
    // code or a sixth feature. The list is not emptied first.
    virtual int Parse(const std::string& text);

  private:
    FeatureListControls& controls_;
};

}  // namespace tq
