/*
 * Tests how a flat run of start tags, end tags and data becomes an element tree, without a scanner
 * or parser. Each test declares its small DTD first, then feeds items through Start, End, Data or
 * Item, and finishes the instance before looking at the result. Tables, report and builder are
 * shared by all steps of a test, so warnings and pool counts can be checked next to the tree.
 */
#include "textscan/sgml_instance_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

using testing::CaptureSink;

// Builds declarations through the tables' operations and feeds items as the instance
// parser would, each item placed at the next free offset.
class InstanceBuilderTest : public ::testing::Test {
protected:
    InstanceBuilderTest() : report_(&sink_), builder_(tables_, report_) { report_.active = true; }

    ModelNode* N(const char* name, char occurrence = 0) {
        return tables_.NewModelNode(1, ModelNode::kName, const_cast<char*>(tables_.InternName(name)),
                                    0, 0, occurrence);
    }
    ModelNode* Pcdata() {
        return tables_.NewModelNode(1, ModelNode::kKeyword, tables_.CopyText("#PCDATA"));
    }
    ModelNode* Seq(std::initializer_list<ModelNode*> members, char connector) {
        ModelNode* list = nullptr;
        for (ModelNode* m : members) {
            // The first member is itself the head of the list, so the connector is passed from the
            // second one on. The list stays bare until G wraps it.
            list = list ? SgmlTables::ListAppendConnected(list, connector, m) : m;
        }
        return list;
    }
    ModelNode* G(ModelNode* members, char occurrence = 0) {
        return tables_.NewModelNode(1, ModelNode::kGroup, members, 0, 0, occurrence);
    }
    void Declare(const char* name, int minimisation, ModelNode* model) {
        ModelNode* n = tables_.NewModelNode(0, ModelNode::kName, const_cast<char*>(tables_.InternName(name)));
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(tables_.DeclareElements(n, minimisation, 1, 0, model), 0);
    }
    void DeclareEmpty(const char* name) {
        ModelNode* n = tables_.NewModelNode(0, ModelNode::kName, const_cast<char*>(tables_.InternName(name)));
        ASSERT_EQ(tables_.DeclareElements(n, 3, 0, ElementDecl::kEmpty, nullptr), 0);
    }
    void Item(int32_t kind, const char* name, int32_t length) {
        auto* item = tables_.pools().New<InstanceItem>(1);
        item->offset = offset_;
        item->length = length;
        item->kind = kind;
        item->name = name ? tables_.InternName(name) : nullptr;
        offset_ += length;
        builder_.AddInstanceItem(item);
    }
    // The added 2 stands for the angle brackets; End adds 3 because of the slash. So T takes 3 and
    // 4 characters.
    void Start(const char* name) { Item(1, name, static_cast<int32_t>(std::string(name).size()) + 2); }
    void End(const char* name) { Item(2, name, static_cast<int32_t>(std::string(name).size()) + 3); }
    void Data(int32_t length) { Item(4, nullptr, length); }

    std::string Build() {
        builder_.FinishInstance();
        return testing::DumpTree(builder_);
    }
    int Warnings(const char* utf8Prefix) const {
        int n = 0;
        // Counts lines that contain the text at any position, not just at the start.
        for (const auto& l : sink_.lines) n += l.find(utf8Prefix) != std::string::npos;
        return n;
    }

    CaptureSink sink_;
    SgmlTables tables_;
    SgmlReport report_;
    InstanceBuilder builder_;
    int32_t offset_ = 0;
};

TEST_F(InstanceBuilderTest, OmittedParagraphEndsAreInferred) {
    Declare("DOC", 1, G(N("P"), '*'));
    Declare("P", 3, Pcdata());
    Start("DOC");
    Start("P");
    Data(5);
    // P cannot contain P, so this start closes the open one, in spite of the other case. The
    // second P is closed by the end of DOC. Both ends may be omitted, hence no inconsistency.
    Start("p");
    Data(3);
    End("DOC");
    EXPECT_EQ(Build(), "DOC(P(#5)~ P(#3)~)");
    EXPECT_EQ(report_.inconsistency, 0);
}

TEST_F(InstanceBuilderTest, StrayEndTagIsLeafWithWarning) {
    Declare("DOC", 1, G(Seq({Pcdata(), N("B")}, '|'), '*'));
    Declare("B", 1, Pcdata());
    Declare("I", 1, Pcdata());
    Start("DOC");
    Data(2);
    End("I");
    End("DOC");
    EXPECT_EQ(Build(), "DOC(#2 /I)");
    EXPECT_EQ(report_.inconsistency, 1);
    EXPECT_EQ(Warnings("終了タグの構造(I)!"), 1);
}

TEST_F(InstanceBuilderTest, UndeclaredElementTakesOnlyData) {
    Declare("DOC", 1, G(Seq({Pcdata(), N("B")}, '|'), '*'));
    Declare("B", 1, Pcdata());
    Start("DOC");
    Start("X");
    Data(4);
    // X has no declaration and so no model that could take B; it is closed here and B goes into
    // DOC.
    Start("B");
    Data(1);
    End("B");
    End("DOC");
    EXPECT_EQ(Build(), "DOC(X(#4)~ B(#1))");
    EXPECT_EQ(Warnings("DTDで未定義のタグ(X)"), 1);
    EXPECT_EQ(Warnings("開始タグの構造"), 1);  // X is not in DOC's model
}

TEST_F(InstanceBuilderTest, ImpliedDocumentElementAndSkippedExplicitOne) {
    Declare("HTML", 4, Seq({N("HEAD"), N("BODY")}, ','));
    Declare("HEAD", 4, N("TITLE"));
    Declare("TITLE", 1, Pcdata());
    Declare("BODY", 4, G(Pcdata(), '*'));
    tables_.SetDoctype("HTML", nullptr);
    // TITLE does not fit at the top, so HTML, named by the doctype, and HEAD are opened for it. No
    // end tags follow for them, and FinishInstance closes both.
    Start("TITLE");
    Data(3);
    End("TITLE");
    Data(7);
    // Data is not checked against models: the text after TITLE stays in HEAD.
    EXPECT_EQ(Build(), "HTML*(HEAD*(TITLE(#3) #7)~)~");
    EXPECT_EQ(report_.inconsistency, 0);
}

TEST_F(InstanceBuilderTest, ExplicitDocumentElementStartIsPassedOver) {
    Declare("HTML", 4, Seq({N("HEAD"), N("BODY")}, ','));
    Declare("HEAD", 4, N("TITLE"));
    Declare("TITLE", 1, Pcdata());
    Declare("BODY", 4, G(Pcdata(), '*'));
    tables_.SetDoctype("html", nullptr);
    // The document element is already inferred, so this tag adds no second HTML and the star
    // stays. Its end tag still counts: the tree shows no tilde after HTML.
    Start("html");
    Start("head");
    Start("title");
    Data(3);
    End("title");
    End("head");
    Start("body");
    Data(2);
    End("body");
    End("html");
    EXPECT_EQ(Build(), "HTML*(HEAD(TITLE(#3)) BODY(#2))");
}

TEST_F(InstanceBuilderTest, DataRunsJoinAndCommentsSplitThem) {
    Item(4, nullptr, 5);
    Item(5, nullptr, 1);
    Item(6, "&amp;", 5);
    Item(9, nullptr, 10);
    Item(4, nullptr, 4);
    // The first three items join to 5 + 1 + 5 = 11. The kind 9 item takes 10 characters and breaks
    // the run, so the next range starts at 21.
    EXPECT_EQ(Build(), "(#11) (#4)");
    std::vector<TextSpan> ranges;
    builder_.CollectRanges(ranges);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].offset, 0);
    EXPECT_EQ(ranges[0].length, 11);
    EXPECT_EQ(ranges[1].offset, 21);
}

TEST_F(InstanceBuilderTest, InclusionsAndExclusions) {
    Pair* ex = tables_.NewPair(
        tables_.NewModelNode(0, ModelNode::kName, const_cast<char*>(tables_.InternName("FORM"))),
        tables_.NewModelNode(0, ModelNode::kName, const_cast<char*>(tables_.InternName("INS"))));
    // FORM is both in the model and excluded, and the exclusion decides.
    Declare("DOC", 1, tables_.NewModelNode(1, ModelNode::kGroup, Seq({Pcdata(), N("FORM")}, '|'), 0, 0, '*', ex));
    Declare("FORM", 1, G(Seq({Pcdata(), N("FORM")}, '|'), '*'));
    Declare("INS", 1, Pcdata());
    Start("DOC");
    Start("INS");
    Data(1);
    End("INS");
    Start("FORM");
    End("FORM");
    End("DOC");
    // INS is accepted through the inclusion; FORM is excluded and ends DOC.
    EXPECT_EQ(Build(), "DOC(INS(#1))~ FORM()");
}

TEST_F(InstanceBuilderTest, EmptyElementsTakeNoContent) {
    Declare("DOC", 1, G(Seq({Pcdata(), N("BR")}, '|'), '*'));
    DeclareEmpty("BR");
    Start("DOC");
    Data(1);
    Start("BR");
    // BR was closed as soon as it started, so this data belongs to DOC.
    Data(2);
    End("DOC");
    EXPECT_EQ(Build(), "DOC(#1 BR()~ #2)");
}

TEST_F(InstanceBuilderTest, RangesFollowTagListMarks) {
    auto first = std::make_unique<TagList>();
    first->Add(NameValueRecord("T", nullptr));
    auto second = std::make_unique<TagList>();
    second->Add(NameValueRecord("S", nullptr));
    tables_.SetTagLists(std::move(first), std::move(second));
    Declare("DOC", 1, G(Seq({Pcdata(), N("T"), N("S")}, '|'), '*'));
    Declare("T", 1, Pcdata());
    Declare("S", 1, Pcdata());
    Start("DOC");  // 0..5
    Data(4);       // 5..9
    Start("S");    // 9..12
    Data(6);       // 12..18
    End("S");      // 18..22
    Start("T");    // 22..25
    Data(2);       // 25..27
    End("T");      // 27..31
    End("DOC");
    // The dump is not used; the call is needed because it finishes the instance before the ranges
    // are collected.
    Build();
    std::vector<TextSpan> ranges;
    builder_.CollectRanges(ranges);
    ASSERT_EQ(ranges.size(), 2u);
    // Text in the unlisted DOC is reported without DOC's tags, while T, in the first list, brings
    // its tags along: 3 + 2 + 4 = 9. S, in the second list, gives nothing and keeps the two ranges
    // apart.
    EXPECT_EQ(ranges[0].offset, 5);
    EXPECT_EQ(ranges[0].length, 4);
    EXPECT_EQ(ranges[1].offset, 22);  // start tag, text and end tag merged
    EXPECT_EQ(ranges[1].length, 9);
}

TEST_F(InstanceBuilderTest, DeepNestingIsCutWithoutCrash) {
    Declare("D", 1, G(Seq({Pcdata(), N("D")}, '|'), '*'));
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) Start("D");
    Data(1);
    for (int i = 0; i < depth; ++i) End("D");
    // Called directly instead of through Build, so a tree this deep is not dumped as text. The
    // nesting is cut and reported as inconsistent, yet the single data item still yields its
    // range.
    builder_.FinishInstance();
    ASSERT_TRUE(builder_.hasTree());
    EXPECT_GT(report_.inconsistency, 0);
    std::vector<TextSpan> ranges;
    builder_.CollectRanges(ranges);
    EXPECT_EQ(ranges.size(), 1u);
    builder_.ReleaseTree();
    builder_.ReleaseTokens();
    EXPECT_EQ(tables_.pools().Users(6), 0);
}

TEST_F(InstanceBuilderTest, ContentModelHelpers) {
    // (A|B),C : first names A and B; #PCDATA is passed over.
    ModelNode* model = Seq({G(Seq({N("A"), N("B")}, '|')), N("C")}, ',');
    KeyedList<const char*> set;
    InstanceBuilder::CollectFirstNames(set, model);
    ASSERT_EQ(set.OrderCount(), 2);
    EXPECT_STREQ(*set.OrderAt(0), "A");
    EXPECT_STREQ(*set.OrderAt(1), "B");
    set.Clear();
    // In a sequence the search stops at the first name, so Y is not collected.
    InstanceBuilder::CollectFirstNames(set, Seq({Pcdata(), N("X"), N("Y")}, ','));
    ASSERT_EQ(set.OrderCount(), 1);
    EXPECT_STREQ(*set.OrderAt(0), "X");

    ModelNode* inner = N("Q");
    ModelNode* outer = G(Seq({inner, N("R")}, ','), '+');
    EXPECT_EQ(InstanceBuilder::FindParentGroup(inner, outer), outer);
    // The node where the search starts has no parent within it, so the answer is null.
    EXPECT_EQ(InstanceBuilder::FindParentGroup(inner, inner), nullptr);
}

}  // namespace
}  // namespace textscan
