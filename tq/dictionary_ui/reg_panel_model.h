// What a registration page holds, apart from its window: its controls by their
// ids (text, items and selection, check, enabled, shown) at their places in dialog
// units, and the smaller pages shown inside it. The pages' rules work on this model, so
// they run without a display; RegPanelWindow shows a model as a wx panel and feeds the
// user's changes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

enum class PageControlKind { Label, Group, Edit, DropDown, List, Check, Radio, Button, Place };

struct PageControl {
    int id = 0;
    PageControlKind kind = PageControlKind::Label;
    std::string text;  // caption, or the text of an edit (Shift-JIS)
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool sorted = false;  // drop-down kept in byte order
    bool rightAligned = false;
    size_t limit = 0;     // edit limit in bytes, 0 none
    std::vector<std::string> items;
    std::vector<int> itemData;
    int selection = -1;
};

// Notifications a page reacts to (the control's id comes with them).
enum class PageNotify { Clicked, SelChange, SelEndOk, DropDown, CloseUp, TextChange };

class RegPanelModel {
  public:
    RegPanelModel(int templateId, int width, int height) : templateId_(templateId), width_(width), height_(height) {}
    virtual ~RegPanelModel() = default;
    RegPanelModel(const RegPanelModel&) = delete;
    RegPanelModel& operator=(const RegPanelModel&) = delete;

    int TemplateId() const { return templateId_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    PageControl& Add(PageControl control);
    // A control of the page's template; the text is given in UTF-8.
    PageControl& AddControl(int id, PageControlKind kind, const char* utf8, int x, int y, int w, int h);
    PageControl* Find(int id);
    const PageControl* Find(int id) const;
    std::vector<PageControl>& Controls() { return controls_; }
    const std::vector<PageControl>& Controls() const { return controls_; }

    // Drop-downs and lists. AddItem keeps a sorted drop-down in order; it answers the index.
    int AddItem(int id, const std::string& text);
    void ClearItems(int id);
    int Selection(int id) const;
    void Select(int id, int index);
    std::string SelectedText(int id) const;
    // First item beginning with the text, ASCII letters compared without case (a sorted
    // drop-down's own search); -1 when none.
    int FindItemPrefix(int id, const std::string& text) const;
    int FindItemExact(int id, const std::string& text) const;

    bool Checked(int id) const;
    void SetCheck(int id, bool checked);
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    void Enable(int id, bool enable);
    void Show(int id, bool show);
    bool IsEnabled(int id) const;

    // The page as a whole, and where its owner shows it.
    bool visible = false;
    bool enabled = true;
    int x = 0, y = 0;

    // Smaller pages drawn inside this one (slot pages); owned by the deriving page.
    std::vector<RegPanelModel*>& Children() { return children_; }
    const std::vector<RegPanelModel*>& Children() const { return children_; }

    // A control of this page changed in the window; the page applies its rules.
    virtual void OnNotify(int id, PageNotify notify) { (void)id; (void)notify; }

  private:
    int templateId_;
    int width_, height_;
    std::vector<PageControl> controls_;
    std::vector<RegPanelModel*> children_;
};

// Enables or disables a page with everything inside it.
void EnablePanelTree(RegPanelModel& panel, bool enable);

}  // namespace tq
