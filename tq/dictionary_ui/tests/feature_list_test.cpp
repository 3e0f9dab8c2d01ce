/*
 * Checks the hierarchy of semantic features offered for choice and the helper that keeps the
 * chosen ones. A hierarchy item carries a text to show and a label; the helper takes labels, holds
 * at most five, and joins them into codes such as "HUM/ANI/" or parses codes back into labels. It
 * reports through a shared controls object, which has the selection and the state of the add and
 * delete buttons. Labels are Shift-JIS, so the UTF-8 literals here are converted before use.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/testing/sjis.h"
#include "tq/dictionary_ui/feature_hierarchy.h"
#include "tq/dictionary_ui/feature_list_helper.h"

namespace tq {
namespace {

using tq_testing::Sjis;

// Level by level means that the three roots take indexes 0 to 2 and their children follow, so
// "具体物" is item 3 with parent 0.
TEST(FeatureHierarchyTest, ThreeTreesInsertedLevelByLevel) {
    const auto& items = FeatureHierarchyItems();
    // The second 組織 repeats the three children of the first.
    EXPECT_EQ(items.size(), 115u);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].text, Sjis("物・事"));
    EXPECT_EQ(items[1].text, Sjis("時"));
    EXPECT_EQ(items[2].text, Sjis("場所"));
    EXPECT_EQ(items[3].text, Sjis("具体物"));
    EXPECT_EQ(items[3].parent, 0);
    int organisations = 0, lastParent = -2;
    for (const FeatureHierarchyItem& item : items) {
        if (item.text == Sjis("組織")) {
            ++organisations;
            lastParent = item.parent;
        }
    }
    EXPECT_EQ(organisations, 2);
    // The later of the two stands under "場所", so a search by text alone cannot tell which one is
    // meant.
    EXPECT_EQ(items[static_cast<size_t>(lastParent)].text, Sjis("場所"));
    // Where the dialog's tree and the feature tree stand alike, a text takes the label
    // of the feature tree at its place, which the feature list joins to a code.
    FeatureListControls controls;
    CFeatureListHelper helper(controls);
    const struct {
        const char* text;
        const char* label;
        const char* code;
    } cases[] = {{"四足獣", "獣", "QAD/"}, {"昆虫", "虫", "ISC/"}, {"樹木", "木", "TRE/"},
                 {"その他の動物", "その他の動物", "XANI/"}, {"人間", "人間", "HUM/"}};
    for (const auto& c : cases) {
        const FeatureHierarchyItem* found = nullptr;
        for (const FeatureHierarchyItem& item : items)
            if (item.text == Sjis(c.text)) found = &item;
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(found->label, Sjis(c.label)) << c.text;
        // Cleared for each case, so Join returns the code of this one label, closed by a slash.
        helper.Clear();
        ASSERT_EQ(helper.Add(found->label), 1);
        std::string codes;
        EXPECT_EQ(helper.Join(codes), 1) << c.text;
        EXPECT_EQ(codes, c.code) << c.text;
    }
}

class FeatureListHelperTest : public ::testing::Test {
  protected:
    FeatureListControls controls_;
    CFeatureListHelper helper_{controls_};
};

// The sixth label is refused because the list is full, and nothing is deleted while nothing is
// selected.
TEST_F(FeatureListHelperTest, HoldsFiveDifferentLabelsAndKeepsButtonsInStep) {
    const char* labels[] = {"人間", "鳥", "魚", "昆虫", "四足獣"};
    for (const char* l : labels) EXPECT_EQ(helper_.Add(Sjis(l)), 1) << l;
    EXPECT_FALSE(controls_.addEnabled);
    EXPECT_EQ(helper_.Add(Sjis("植物")), 0);
    EXPECT_EQ(helper_.Count(), 5);
    EXPECT_EQ(helper_.DeleteSelected(), 0);
    EXPECT_FALSE(controls_.deleteEnabled);
    controls_.selected = 1;
    // The selection was changed from outside the helper, so the buttons follow only after this
    // call.
    helper_.UpdateButtons();
    EXPECT_TRUE(controls_.deleteEnabled);
    EXPECT_EQ(helper_.DeleteSelected(), 1);
    EXPECT_TRUE(controls_.addEnabled);
    // There is room again after the deletion, so this refusal comes from the label being in the
    // list already.
    EXPECT_EQ(helper_.Add(Sjis("人間")), 0);
    EXPECT_EQ(helper_.Count(), 4);
}

// Codes come out in the order the labels were added. An empty list answers 0 and empties the
// output string.
TEST_F(FeatureListHelperTest, JoinsAndParsesCodes) {
    helper_.Add(Sjis("人間"));
    helper_.Add(Sjis("その他の動物"));
    helper_.Add(Sjis("動物"));
    std::string out;
    EXPECT_EQ(helper_.Join(out), 1);
    EXPECT_EQ(out, "HUM/XANI/ANI/");
    helper_.Clear();
    EXPECT_EQ(helper_.Join(out), 0);
    EXPECT_EQ(out, "");

    // A code counts only between two slashes, so "HUM" and "/HUM" succeed with no labels. An
    // unknown code fails but leaves the labels read before it. Parse accepts repeats, unlike Add,
    // and fails at the sixth with five kept.
    const struct {
        const char* text;
        int answer;
        int count;
    } cases[] = {
        {"/XANI/ANI/", 1, 2}, {"HUM", 1, 0}, {"/HUM", 1, 0}, {"/HUM/NOPE/", 0, 1},
        {"/HUM/HUM/HUM/HUM/HUM/HUM/", 0, 5},
    };
    for (const auto& c : cases) {
        helper_.Clear();
        EXPECT_EQ(helper_.Parse(c.text), c.answer) << c.text;
        EXPECT_EQ(helper_.Count(), c.count) << c.text;
    }
    helper_.Clear();
    ASSERT_EQ(helper_.Parse("/XANI/ANI/"), 1);
    std::string text;
    helper_.GetText(0, text);
    EXPECT_EQ(platform::SjisToUtf8Lossy(text), "その他の動物");
    helper_.GetText(1, text);
    EXPECT_EQ(platform::SjisToUtf8Lossy(text), "動物");
    // What Parse shows joins back to the same codes.
    ASSERT_EQ(helper_.Join(out), 1);
    EXPECT_EQ(out, "XANI/ANI/");
}

}  // namespace
}  // namespace tq
