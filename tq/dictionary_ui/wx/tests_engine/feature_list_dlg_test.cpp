// The feature list dialog's real window, modal as the feature page runs it, over the
// page's feature list (the real helper) and a private profile.
#include "tq/dictionary_ui/wx/feature_list_dlg.h"

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "testing/private_settings.h"
#include "tq/dictionary_ui/feature_list_helper.h"

namespace tq {
namespace {

class HelperOwner : public FeatureListOwner {
  public:
    int AddFeature(const std::string& sjis) override { return helper.Add(sjis); }
    int FeatureCount() const override { return helper.Count(); }
    FeatureListControls controls;
    CFeatureListHelper helper{controls};
};

wxTreeItemId Find(wxTreeCtrl& tree, const wxTreeItemId& from, const std::string& utf8, bool last) {
    wxTreeItemId found;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(from, cookie); c.IsOk(); c = tree.GetNextChild(from, cookie)) {
        if (tree.GetItemText(c).utf8_string() == utf8) {
            if (!last) return c;
            found = c;
        }
        if (tree.ItemHasChildren(c)) {
            const wxTreeItemId inner = Find(tree, c, utf8, last);
            if (inner.IsOk()) {
                if (!last) return inner;
                found = inner;
            }
        }
    }
    return found;
}

class FeatureListDlgTest : public ::testing::Test {
  protected:
    // Runs the dialog modally; `drive` acts on it once it shows.
    int Run(CFeatureListDlg& dialog, std::function<void()> drive) {
        dialog.CallAfter([&dialog, drive] {
            tq_testing::PumpEventsUntil([&] { return dialog.IsShownOnScreen(); });
            drive();
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }
    void Choose(CFeatureListDlg& dialog, const char* utf8) {
        const wxTreeItemId item = Find(*dialog.tree(), dialog.tree()->GetRootItem(), utf8, false);
        ASSERT_TRUE(item.IsOk()) << utf8;
        dialog.tree()->SelectItem(item);
        dialog.OnInsert();
    }

    tq_testing::PrivateSettings settings_;
};

TEST_F(FeatureListDlgTest, FiveChoicesCloseItAndTheLastChoiceIsSelectedNextTime) {
    HelperOwner owner;
    auto* dialog = new CFeatureListDlg(nullptr, owner);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "意味素性リスト");
    int shownBefore = -1;
    const int rc = Run(*dialog, [&] {
        Choose(*dialog, "人間");
        Choose(*dialog, "人間");  // held already: the dialog stays
        shownBefore = dialog->IsModal() ? 1 : 0;
        Choose(*dialog, "鳥");
        Choose(*dialog, "魚");
        Choose(*dialog, "昆虫");
        // Select the 組織 under 場所 before the fifth closes the dialog.
        const wxTreeItemId last = Find(*dialog->tree(), dialog->tree()->GetRootItem(), "組織", true);
        ASSERT_TRUE(last.IsOk());
        dialog->tree()->SelectItem(last);
        dialog->OnInsert();
    });
    EXPECT_EQ(shownBefore, 1);
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(owner.helper.Count(), 5);
    std::string codes;
    EXPECT_EQ(owner.helper.Join(codes), 1);
    EXPECT_EQ(std::string(platform::AppProfile::Current().GetProfileString("CORDINATE", "FEATITEMTEXT", "").GetString()),
              platform::Utf8ToSjis("組織"));

    // A stored placement with a negative left opens at the left edge; the saved text
    // selects the last 組織, the one under 場所.
    platform::AppProfile::Current().WriteProfileString("CORDINATE", "FEATLIST_DLG", "1,-40,30,1,500,400,0,0");
    HelperOwner second;
    bool checked = false;
    Run(*dialog, [&] {
        EXPECT_EQ(dialog->GetPosition().x, 0);
        EXPECT_GE(dialog->GetSize().x, 500);
        const wxTreeItemId selected = dialog->tree()->GetSelection();
        ASSERT_TRUE(selected.IsOk());
        EXPECT_EQ(dialog->tree()->GetItemText(dialog->tree()->GetItemParent(selected)).utf8_string(), "場所");
        tq_testing::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(500));
        tq_testing::SaveScreenshot(*dialog,
            (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests/tq-featurelist.png").string());
        checked = true;
    });
    EXPECT_TRUE(checked);
    dialog->Destroy();
}

}  // namespace
}  // namespace tq
