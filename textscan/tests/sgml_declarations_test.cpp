/*
 * Checks the declaration tables by calling them directly, with model trees built by hand instead
 * of parsed from a DTD. The fixture's helpers take their nodes from the same SgmlTables object
 * that later receives the declaration, and the tests read the result back through lookups, flags
 * and pool counts. Names compare without regard to case, and the first declaration of a name wins.
 */
#include "textscan/sgml_declarations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"

namespace textscan {
namespace {

class SgmlTablesTest : public ::testing::Test {
protected:
    // Passes 0 for inModel because these are names being declared or listed as exceptions;
    // ModelName passes 1 for names inside a content model.
    ModelNode* Name(const char* text) {
        return tables_.NewModelNode(0, ModelNode::kName, const_cast<char*>(tables_.InternName(text)));
    }
    ModelNode* ModelName(const char* text, char occurrence = 0) {
        return tables_.NewModelNode(1, ModelNode::kName,
                                    const_cast<char*>(tables_.InternName(text)), 0, 0, occurrence);
    }
    ModelNode* Group(ModelNode* members, int inModel = 1, char occurrence = 0) {
        return tables_.NewModelNode(inModel, ModelNode::kGroup, members, 0, 0, occurrence);
    }
    ModelNode* Pcdata() {
        return tables_.NewModelNode(1, ModelNode::kKeyword, tables_.CopyText("#PCDATA"));
    }
    SgmlTables tables_;
};

TEST_F(SgmlTablesTest, InternKeepsFirstSpelling) {
    const char* upper = tables_.InternName("BODY");
    EXPECT_STREQ(upper, "BODY");
    // Interning gives back the stored pointer, so a name in another case can be recognised by its
    // address alone.
    EXPECT_EQ(tables_.InternName("body"), upper);
    EXPECT_NE(tables_.InternName("bodx"), upper);
    EXPECT_STREQ(tables_.InternName("x"), "x");
}

TEST_F(SgmlTablesTest, FirstElementDeclarationWins) {
    ASSERT_EQ(tables_.DeclareElements(Name("P"), 3, 1, 0, Pcdata()), 0);
    // This refused call differs from the first in every setting, so the checks below would show if
    // any part of it had been written over the kept declaration.
    EXPECT_EQ(tables_.DeclareElements(Name("p"), 1, 0, ElementDecl::kEmpty, nullptr), -1);
    for (const char* spelling : {"P", "p"}) {
        ElementDecl* d = tables_.FindElement(spelling);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->startOmit, '-');
        EXPECT_EQ(d->endOmit, 'o');
        EXPECT_EQ(d->contentKind, 1);
        EXPECT_TRUE(d->modelNames.Has("#pcdata"));
    }
    EXPECT_EQ(tables_.ElementCount(), 1);
}

TEST_F(SgmlTablesTest, NameGroupSharesOneModel) {
    ModelNode* names = SgmlTables::ListAppendConnected(Name("A"), '|', Name("B"));
    ModelNode* model = Group(SgmlTables::ListAppendConnected(ModelName("EM"), ',', ModelName("em", '*')));
    // Both elements get the same model pointer, not a copy each. Minimisation 2 reads back as
    // start 'o' and end '-', the reverse of 3.
    ASSERT_EQ(tables_.DeclareElements(Group(names, 0), 2, 1, 0, model), 0);
    ElementDecl* a = tables_.FindElement("a");
    ElementDecl* b = tables_.FindElement("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->model, b->model);
    EXPECT_EQ(a->startOmit, 'o');
    EXPECT_EQ(a->endOmit, '-');
    EXPECT_EQ(a->modelNames.names.OrderCount(), 1);  // EM once, case folded
    EXPECT_EQ(a->modelNames.sequenceStart, 1);
}

TEST_F(SgmlTablesTest, GroupStopsAtFirstDuplicateName) {
    ASSERT_EQ(tables_.DeclareElements(Name("B"), 0, 0, ElementDecl::kCdata, nullptr), 0);
    ModelNode* names =
        SgmlTables::ListAppendConnected(SgmlTables::ListAppendConnected(Name("A"), '|', Name("B")),
                                        '|', Name("C"));
    // Members are declared from left to right and a failure undoes nothing: A stays declared, B
    // keeps its earlier CDATA, and C is not reached, though the call returns -1.
    EXPECT_EQ(tables_.DeclareElements(Group(names, 0), 0, 0, ElementDecl::kRcdata, nullptr), -1);
    EXPECT_NE(tables_.FindElement("A"), nullptr);
    EXPECT_EQ(tables_.FindElement("B")->declaredContent, ElementDecl::kCdata);
    EXPECT_EQ(tables_.FindElement("C"), nullptr);
}

TEST_F(SgmlTablesTest, ExceptionsFillInclusionAndExclusionLists) {
    // The first half of the pair becomes the exclusions, the second the inclusions; the pair is
    // attached to the model's outer group.
    Pair* ex = tables_.NewPair(Name("FORM"), SgmlTables::ListAppendConnected(Name("INS"), '|', Name("DEL")));
    ModelNode* model = tables_.NewModelNode(1, ModelNode::kGroup, Pcdata(), 0, 0, '*', ex);
    ASSERT_EQ(tables_.DeclareElements(Name("BODY"), 4, 1, 0, model), 0);
    ElementDecl* d = tables_.FindElement("body");
    EXPECT_TRUE(d->inclusions.Has("del"));
    EXPECT_TRUE(d->inclusions.Has("INS"));
    EXPECT_TRUE(d->exclusions.Has("form"));
    EXPECT_FALSE(d->exclusions.Has("INS"));
}

TEST_F(SgmlTablesTest, EntitiesFirstDeclarationWinsAndJoinResolvesParameterEntities) {
    EXPECT_EQ(tables_.DeclareEntity(1, tables_.InternName("pe"), 1, "abc"), 0);
    EXPECT_EQ(tables_.DeclareEntity(1, tables_.InternName("PE"), 1, "xyz"), -1);
    EXPECT_EQ(tables_.DeclareEntity(2, tables_.InternName("g"), 2, "cdata text"), 0);
    // Three calls leave 2 users, since the refused PE takes no place in the pool.
    EXPECT_EQ(tables_.pools().Users(4), 2);

    // Kind 0 pieces are copied as they are. Kind 1 pieces are replaced when they name a declared
    // parameter entity and otherwise keep their text, so of the three references here just the
    // first turns into abc.
    LiteralPiece* pieces = tables_.NewPiece(0, "x ");
    pieces = SgmlTables::ListAppend(pieces, tables_.NewPiece(1, "%pe;"));
    pieces = SgmlTables::ListAppend(pieces, tables_.NewPiece(0, ""));
    pieces = SgmlTables::ListAppend(pieces, tables_.NewPiece(1, "%undeclared;"));
    pieces = SgmlTables::ListAppend(pieces, tables_.NewPiece(1, "%g;"));
    EXPECT_STREQ(tables_.JoinLiteral(pieces), "x abc%undeclared;%g;");

    int32_t type = 0;
    EXPECT_STREQ(tables_.LookupEntity("%PE\n", &type), "abc");
    EXPECT_EQ(type, 1);
    EXPECT_EQ(tables_.LookupEntity("&g;", &type), nullptr);  // general entities are not looked up
    tables_.ClearEntities();
    EXPECT_EQ(tables_.pools().Users(4), 0);
    EXPECT_EQ(tables_.LookupEntity("%pe;", &type), nullptr);
}

TEST_F(SgmlTablesTest, LongJoinedLiteralGrows) {
    std::string big(5000, 'q');
    LiteralPiece* pieces = tables_.NewPiece(0, big.c_str());
    pieces = SgmlTables::ListAppend(pieces, tables_.NewPiece(0, "end"));
    EXPECT_EQ(std::string(tables_.JoinLiteral(pieces)), big + "end");
}

TEST_F(SgmlTablesTest, ModeOneBuildsNothing) {
    tables_.mode = 1;
    EXPECT_EQ(tables_.InternName("A"), nullptr);
    EXPECT_EQ(tables_.CopyText("A"), nullptr);
    EXPECT_EQ(tables_.NewModelNode(0, 0, nullptr), nullptr);
    EXPECT_EQ(tables_.DeclareEntity(1, "A", 1, "x"), -1);
}

TEST_F(SgmlTablesTest, TagListsMarkDeclaredElements) {
    tq_testing::TempDir dir;
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // Load reads them. The comment, the blank line, the CRLF ends and the angle brackets are
    // dropped, which leaves two names.
    std::ofstream(dir / "tran.tbl") << "# comment\r\n\r\np\r\n<TITLE>\r\n";
    std::ofstream(dir / "ignr.tbl") << "script\nstyle\n";
    auto first = std::make_unique<TagList>();
    auto second = std::make_unique<TagList>();
    EXPECT_EQ(first->Load((dir / "tran.tbl").c_str()), 2);
    EXPECT_EQ(second->Load((dir / "ignr.tbl").c_str()), 2);
    tables_.SetTagLists(std::move(first), std::move(second));
    for (const char* n : {"P", "TITLE", "SCRIPT", "B"}) {
        tables_.DeclareElements(Name(n), 0, 0, ElementDecl::kCdata, nullptr);
    }
    EXPECT_EQ(tables_.FindElement("p")->flags, ElementDecl::kInFirstList);
    EXPECT_EQ(tables_.FindElement("title")->flags, ElementDecl::kInFirstList);
    EXPECT_EQ(tables_.FindElement("script")->flags, ElementDecl::kInSecondList);
    EXPECT_EQ(tables_.FindElement("b")->flags, 0);
    tables_.ClearElements();
    EXPECT_EQ(tables_.FindElement("p"), nullptr);
    EXPECT_EQ(tables_.pools().Users(5), 0);
    EXPECT_NE(tables_.tagList(0), nullptr);
}

TEST_F(SgmlTablesTest, DumpListsElementsWithTheirEndTags) {
    tables_.DeclareElements(Name("P"), 3, 0, ElementDecl::kCdata, nullptr);
    tables_.DeclareElements(Name("em"), 1, 0, ElementDecl::kCdata, nullptr);
    tables_.DeclareElements(Name("Q"), 0, 0, ElementDecl::kCdata, nullptr);
    std::string all;
    tables_.ForEachElement([&all](const ElementDecl& d) { all += d.Dump(); });
    // The order is alphabetical without case, not that of declaration; by byte value P and Q would
    // precede em. P has no end tag because minimisation 3 allows leaving it out.
    EXPECT_EQ(all, "<em></em>\r\n<P>\r\n<Q></Q>\r\n");
}

TEST_F(SgmlTablesTest, DoctypeNameIsBounded) {
    std::string longName(1000, 'D');
    tables_.SetDoctype(longName.c_str(), nullptr);
    EXPECT_EQ(std::string(tables_.doctypeName()), longName.substr(0, 255));
    EXPECT_FALSE(tables_.hasDocExternalId());
    tables_.SetDoctype("HTML", "html.dtd");
    EXPECT_STREQ(tables_.doctypeName(), "HTML");
    EXPECT_EQ(tables_.docExternalId(), "html.dtd");
}

TEST(TagListTest, FindIsCaseFoldedAndNeedsWholeName) {
    TagList list;
    for (const char* n : {"font", "b", "Zeta", "a"}) list.Add(NameValueRecord(n, nullptr));
    list.Add(NameValueRecord("i", "em"));
    list.Sort();
    EXPECT_TRUE(list.Find("FONT"));
    EXPECT_TRUE(list.Find("zeta"));
    EXPECT_FALSE(list.Find("fontx"));
    const char* value = "unset";
    EXPECT_TRUE(list.FindTagReplacement(&value, "I"));
    EXPECT_STREQ(value, "em");
    // The result tells whether the name is listed, not whether it has a replacement: b is found,
    // and the em from the previous call is overwritten with null.
    EXPECT_TRUE(list.FindTagReplacement(&value, "b"));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(list.Load(nullptr), 0);
    EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace textscan
