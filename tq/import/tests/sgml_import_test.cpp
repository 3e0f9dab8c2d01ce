#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/import/import_messages.h"
#include "tq/import/tests/import_fixture.h"

namespace tq::imports {
namespace {

using platform::MessageAnswer;
using Strings = std::vector<std::string>;

// An HTML 4 page whose paragraphs and list items leave their end tags out.
const std::string kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<html><head><title>Test page</title></head><body>\n"
    "<h1>Import test.</h1>\n"
    "<p>The first paragraph has <b>two</b> sentences. Its end tag is omitted.\n"
    "<p>The second paragraph <a href=\"x.html\">links</a> elsewhere.\n"
    "<ul><li>First item.<li>Second item.</ul>\n"
    "<script>var a = 1;</script>\n"
    "</body></html>\n";

const Strings kPageSentences = {
    "<title>Test page</title>",
    "<h1>Import test.</h1>",
    "<p>The first paragraph has <b>two</b> sentences.",
    "Its end tag is omitted.",
    "<p>The second paragraph <a href=\"x.html\">links</a> elsewhere.",
    "<li>First item.",
    "<li>Second item.",
};

// One alignment entry as type{first,last,head end,tail start}.
std::string Marks(const int16_t* alignment) {
    std::string all;
    if (!alignment) return "none";
    for (int i = 0; i < alignment[0]; ++i) {
        const int16_t* e = alignment + 1 + 5 * i;
        all += std::to_string(e[0]) + "{" + std::to_string(e[1]) + "," + std::to_string(e[2]) +
               "," + std::to_string(e[3]) + "," + std::to_string(e[4]) + "}";
    }
    return all;
}

class SgmlImportTest : public ImportTest {
  protected:
    // A catalogue beside a copy of the shipped HTML DTD, whose TRANSLATE list names the
    // block and inline elements as elements (start tag and end tag).
    std::string ElementCatalogue(const std::string& extra = "") {
        Write("cat/html.dtd", Read(ProgramFolder() + "/dtd/html.dtd"));
        Write("cat/lists/translate.lst",
              "# translated with their tags\n<TITLE></TITLE>\n<H1></H1>\n<P></P>\n<LI></LI>\n"
              "<B></B>\n<A></A>\nBR\n");
        Write("cat/lists/ignore.lst", "SCRIPT\nSTYLE\n");
        return Write("cat/html.cat",
                     "DTD html.dtd\nTRANSLATE lists/translate.lst\nIGNORE lists\\ignore.lst\n" + extra);
    }
    std::string ShippedCatalogue() { return ProgramFolder() + "/dtd/html.cat"; }

    int32_t Import(const std::string& page, const std::string& catalogue,
                   const std::string& name = "page.html") {
        std::string path = Write(name, page);
        importer->SetImportMode(kImportHtml);
        return importer->ImportSgml(path.c_str(), catalogue.c_str());
    }
    // The sentence entries and where they are.
    std::vector<int32_t> SentenceEntries() {
        std::vector<int32_t> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            if (!(doc.GetSentenceFlags(i, 0) & kFlagNotTarget)) all.push_back(i);
        }
        return all;
    }
    // The files the import leaves in the work folder (the document's own work files
    // aside).
    std::vector<std::string> ImportFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
            std::string name = entry.path().filename().string();
            if (name != "#EJ00001" && name != "#JE00001") names.push_back(name);
        }
        return names;
    }
};

TEST_F(SgmlImportTest, HtmlPageGivesItsSentencesOnTheSourceSideWithTheirTagsMarked) {
    Open(kDirectionEJ, 1);
    EXPECT_EQ(Import(kPage, ElementCatalogue()), 7);
    EXPECT_EQ(Sentences(kKindEnglish), kPageSentences);
    EXPECT_EQ(Sentences(kKindJapanese), Strings(7, ""));
    // Markup between the sentences is kept as entries that are not translated.
    EXPECT_EQ(Text(1, kKindEnglish),
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>");
    EXPECT_EQ(Flags()[0], kEntryTrailing);
    EXPECT_EQ(Text(doc.GetEntryCount(), kKindEnglish),
              "</ul>\n<script>var a = 1;</script>\n</body></html>\n");

    std::vector<int32_t> s = SentenceEntries();
    // <title> and </title> hidden around the title.
    EXPECT_EQ(Marks(doc.GetAlignment(s[0], kKindEnglish, 0)), "16{0,23,6,16}");
    // The paragraph (its end tag omitted) and the bold word inside it.
    EXPECT_EQ(Marks(doc.GetAlignment(s[2], kKindEnglish, 0)), "16{0,47,2,48}16{27,36,29,33}");
    EXPECT_EQ(Marks(doc.GetAlignment(s[3], kKindEnglish, 0)), "");
    // The link: its attributes go with its hidden start tag.
    EXPECT_EQ(Marks(doc.GetAlignment(s[4], kKindEnglish, 0)), "16{0,60,2,61}16{24,49,40,46}");
    EXPECT_EQ(Marks(doc.GetAlignment(s[5], kKindEnglish, 0)), "16{0,14,3,15}");

    EXPECT_EQ(LastStatus(), MessageText(kMsgSentencesRead, 7));
    EXPECT_EQ(importer->GetImportMode(), kImportHtml);
    EXPECT_EQ(importer->GetExtension(), std::string(".html"));
    EXPECT_EQ(importer->GetCataloguePath(), (dir.path() / "cat/html.cat").string());
    EXPECT_EQ(doc.modified(), 0);
    EXPECT_EQ(editor.suspendDepth, 0);
    EXPECT_EQ(host.waitDepth, 0);
    // Neither the instance nor an error file stays behind.
    EXPECT_EQ(ImportFiles(), Strings{});
}

// A paragraph of tens of kilobytes without a full stop, its tags marked again on each
// rest as a run breaks it: broken at once through windows of the rest, it must end as
// breaking a piece a step ends, tags, cuts and attribute words alike. An element opens
// near the start and closes past the reach of marks, another closes 15 KB after it
// opens; a link and a line break recur.
TEST_F(SgmlImportTest, LongTaggedSentenceBreaksAtOnceIntoThePiecesOfBreakingPieceByPiece) {
    auto repeat = [](const std::string& unit, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += unit;
        return s;
    };
    // A sentence holds at most 32 marks: one tag in every 2.5 KB or so.
    const std::string plain = repeat("the river runs high in spring, and low in summer, ", 50);
    const std::string linked = plain + "the <a href=\"x.html\">river</a> runs, ";
    const std::string broken = plain + "the river<br> runs, ";
    const std::string blocks = repeat(linked + broken, 15);
    const std::string paragraph =
        "<p>" + linked + "<b>" + blocks + "</b> " + blocks + "<b>" + repeat(linked + broken, 3) + "</b> " +
        blocks + "and 3 < 4, and <b>that</b> is all.\n";
    Open(kDirectionEJ, 1);
    ASSERT_GT(Import("<html><body>\n" + paragraph + paragraph + "</body></html>\n", ElementCatalogue()), 0);
    std::vector<int32_t> s = SentenceEntries();
    ASSERT_EQ(s.size(), 2u);
    ASSERT_EQ(Text(s[0], kKindEnglish), Text(s[1], kKindEnglish));
    ASSERT_GT(Text(s[0], kKindEnglish).size(), 60000u);

    ASSERT_GE(doc.ReimportSentenceMarkup(s[1], 0, 1), 0);
    bool lastMarked = false;
    const int32_t atOnce = doc.BreakMarkedSentenceIntoPieces(s[1], 1024, 3, 0, 1, true, true, &lastMarked);
    EXPECT_TRUE(lastMarked);
    const int32_t before = doc.GetEntryCount();
    const int32_t steps = BreakMarkedStepwise(doc, s[0], 1024, kKindEnglish, 1, true);
    ASSERT_GT(steps, 50);
    EXPECT_EQ(atOnce, steps);
    const int32_t span = doc.GetEntryCount() - before + 1;
    const int32_t gap = s[1] - s[0];
    EXPECT_EQ(DumpEntries(doc, s[0] + span - 1 + gap, span), DumpEntries(doc, s[0], span));
}

TEST_F(SgmlImportTest, ShippedCatalogueMarksTheTagsOfItsElements) {
    Open(kDirectionEJ, 1);
    EXPECT_GT(Import(kPage, ShippedCatalogue()), 0);
    std::vector<int32_t> s = SentenceEntries();
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Text(s[1], kKindEnglish), "<h1>Import test.</h1>");
    // The shipped list names its elements with start and end tag: one element mark.
    EXPECT_EQ(Marks(doc.GetAlignment(s[1], kKindEnglish, 0)), "16{0,20,3,16}");
    // Inline elements are listed too, so a sentence runs on through their tags.
    EXPECT_EQ(Sentences(kKindEnglish)[2], "<p>The first paragraph has <b>two</b> sentences.");
    EXPECT_EQ(Sentences(kKindEnglish)[4], "<p>The second paragraph <a href=\"x.html\">links</a> elsewhere.");
}

TEST_F(SgmlImportTest, JapanesePageInUtf8GoesToTheJapaneseSide) {
    Open(kDirectionJE, 1);
    const std::string page =
        "<html><head><meta charset=\"utf-8\"><title>\xE6\x97\xA5\xE6\x9C\xAC</title></head>"
        "<body><p>\xE6\x9C\x88\xE3\x80\x82</body></html>\n";
    EXPECT_EQ(Import(page, ElementCatalogue()), 2);
    EXPECT_EQ(Sentences(kKindJapanese),
              (Strings{"<title>\x93\xFA\x96\x7B</title>", "<p>\x8C\x8E\x81\x42"}));
    EXPECT_EQ(Sentences(kKindEnglish), (Strings{"", ""}));
    EXPECT_EQ(Marks(doc.GetAlignment(SentenceEntries()[1], kKindJapanese, 0)), "16{0,6,2,7}");
}

const std::string kBrokenPage = "<html><body><p a=\"x>Text.</body></html>\n";

TEST_F(SgmlImportTest, BrokenPageKeepsItsErrorFile) {
    Open(kDirectionEJ, 1);
    messages->ScriptAnswers({MessageAnswer::Yes});
    Import(kBrokenPage, ElementCatalogue(), "a-long-page-name.htm");
    const std::string errors = WorkFolder() + "/a-long-p_00001_err.txt";
    EXPECT_EQ(importer->errorFilePath(), errors);
    ASSERT_TRUE(std::filesystem::exists(errors));
    EXPECT_NE(Read(errors).find("parse error"), std::string::npos);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text, MessageText(kMsgMarkupProblemsContinue, errors));
    EXPECT_EQ(LastStatus(), MessageText(kMsgMarkupProblemsLog, errors));
}

TEST_F(SgmlImportTest, BrokenPageRefusedLeavesOneEmptySentence) {
    Open(kDirectionEJ, 1);
    ASSERT_GE(doc.InsertSentence(0, "", "", "", 0, 0, 0, "", 1), 0);
    messages->ScriptAnswers({MessageAnswer::No});
    EXPECT_EQ(Import(kBrokenPage, ElementCatalogue()), 1);
    EXPECT_EQ(Column(kKindEnglish), (Strings{""}));
    // In silent mode the question's answer does not stop the import.
    host.silent = true;
    Open(kDirectionEJ, 1, 2);
    messages->ScriptAnswers({MessageAnswer::No});
    EXPECT_GT(Import(kBrokenPage, ElementCatalogue()), 0);
    EXPECT_GT(doc.GetEntryCount(), 1);
}

TEST_F(SgmlImportTest, ErrorFileNameNeverEndsInsideACharacter) {
    Open(kDirectionEJ, 1);
    messages->ScriptAnswers({MessageAnswer::Yes});
    // Seven single bytes and a double-byte character: the character stays out. (The
    // file system names the page in UTF-8.)
    const std::string catalogue = ElementCatalogue();
    Write("abcdefg\xE6\x97\xA5.html", kBrokenPage);
    importer->SetImportMode(kImportHtml);
    importer->ImportSgml((dir.path().string() + "/abcdefg\x93\xFA.html").c_str(), catalogue.c_str());
    EXPECT_EQ(importer->errorFilePath(), WorkFolder() + "/abcdefg_00001_err.txt");
}

TEST_F(SgmlImportTest, StructureProblemsAreShownAndTheImportGoesOn) {
    Open(kDirectionEJ, 1);
    const std::string page = "<html><body><p>Text <b>bold</i> here.</p></body></html>\n";
    EXPECT_GT(Import(page, ElementCatalogue()), 0);
    EXPECT_EQ(LastStatus(), MessageText(kMsgStructureInconsistent));
    EXPECT_GE(editor.beeps, 1);
    EXPECT_TRUE(importer->errorFilePath().empty());
    EXPECT_EQ(ImportFiles(), Strings{});
}

TEST_F(SgmlImportTest, PageWithoutTextGivesOneEmptySentence) {
    Open(kDirectionEJ, 1);
    EXPECT_EQ(Import("<html><body><script>x</script></body></html>", ElementCatalogue()), 1);
    EXPECT_EQ(Sentences(kKindEnglish), (Strings{""}));
    for (int32_t entry = 1; entry < doc.GetEntryCount(); ++entry)
        EXPECT_EQ(doc.GetSentenceFlags(entry, 0), kEntryTrailing);
}

TEST_F(SgmlImportTest, CatalogueFilesStayInsideItsFolderTree) {
    Open(kDirectionEJ, 1);
    Write("outside.lst", "<P></P>\n");
    Write("cat/sub/html.dtd", Read(ProgramFolder() + "/dtd/html.dtd"));
    std::string translate;
    std::string ignore;
    std::string remove;
    const std::string catalogue =
        Write("cat/c.cat", "TRANSLATE ../outside.lst\nTRANSLATE " + (dir.path() / "outside.lst").string() +
                               "\nDTD sub\\html.dtd\nREMOVE none.lst\n");
    EXPECT_EQ(importer->ReadCatalogue(catalogue.c_str(), &translate, &ignore, &remove), 1);
    EXPECT_EQ(translate, "");
    EXPECT_EQ(remove, "");
    ASSERT_EQ(messages->boxes.size(), 3u);
    EXPECT_EQ(messages->boxes[0].text,
              MessageText(kMsgTranslateListNotOpened, (dir.path() / "cat/../outside.lst").string()));
    EXPECT_EQ(messages->boxes[2].text,
              MessageText(kMsgRemoveListNotOpened, (dir.path() / "cat/none.lst").string()));
    // The DTD line resolves in the catalogue's folder; without a list nothing is marked.
    messages->boxes.clear();
    EXPECT_EQ(Import("<p>One.</p>", catalogue), 1);
    EXPECT_EQ(Marks(doc.GetAlignment(SentenceEntries()[0], kKindEnglish, 0)), "");
}

// A DTD that takes its elements from another by public identifier alone (as the W3C
// frameset DTDs do) is read whole when the catalogue lists that identifier.
TEST_F(SgmlImportTest, CataloguePublicEntriesNameTheFilesOfPublicIdentifiers) {
    Open(kDirectionEJ, 1);
    ElementCatalogue();  // the DTD and the lists beside the catalogue
    Write("cat/frame.dtd", "<!ENTITY % base PUBLIC \"-//Test//DTD Base//EN\">\n%base;\n");
    const std::string framed =
        Write("cat/framed.cat", "DTD frame.dtd\nTRANSLATE lists/translate.lst\nIGNORE lists/ignore.lst\n"
                                "PUBLIC \"-//Test//DTD Base//EN\" \"html.dtd\"\n");
    EXPECT_EQ(Import(kPage, framed), static_cast<int32_t>(kPageSentences.size()));
    EXPECT_TRUE(messages->boxes.empty());
    EXPECT_EQ(Sentences(kKindEnglish), kPageSentences);
}

TEST_F(SgmlImportTest, SixteenthDtdIsNamedAndLeftOut) {
    Open(kDirectionEJ, 1);
    std::string lines;
    for (int i = 1; i <= 17; ++i) {
        const std::string name = "d" + std::to_string(i) + ".dtd";
        Write("many/" + name, i == 1 ? Read(ProgramFolder() + "/dtd/html.dtd") : "");
        lines += "DTD " + name + "\n";
    }
    const std::string catalogue = Write("many/m.cat", lines);
    EXPECT_EQ(Import("<p>One.</p>", catalogue), 1);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text,
              MessageText(kMsgTooManyDtds, (dir.path() / "many/d16.dtd").string()));
}

TEST_F(SgmlImportTest, DtdInsteadOfACatalogueHasNoTagLists) {
    Open(kDirectionEJ, 1);
    Import("<p>One.</p>", ElementCatalogue());
    ASSERT_NE(importer->tagLists(), nullptr);
    EXPECT_EQ(Import("<p>One.</p>", ProgramFolder() + "/dtd/html.dtd"), 1);
    EXPECT_EQ(importer->tagLists(), nullptr);
    EXPECT_EQ(Marks(doc.GetAlignment(SentenceEntries()[0], kKindEnglish, 0)), "");
}

TEST_F(SgmlImportTest, MissingCatalogueIsOfferedToTheUser) {
    Open(kDirectionEJ, 1);
    const std::string missing = (dir.path() / "none.cat").string();
    EXPECT_EQ(Import("<p>One.</p>", missing), kErrOpen);
    EXPECT_EQ(messages->boxes.back().text, MessageText(kMsgCatalogueNotOpened, missing));
    host.catalogueChoice = ElementCatalogue();
    EXPECT_EQ(Import("<p>One.</p>", missing), 1);
    EXPECT_EQ(importer->GetCataloguePath(), host.catalogueChoice);
}

TEST_F(SgmlImportTest, MissingPageIsAnOpenError) {
    Open(kDirectionEJ, 1);
    importer->SetImportMode(kImportHtml);
    EXPECT_EQ(importer->ImportSgml((dir.path() / "none.html").c_str(), ElementCatalogue().c_str()),
              kErrOpen);
    EXPECT_EQ(editor.beeps, 1);
}

TEST_F(SgmlImportTest, RemoveListDropsTagsBeforeReading) {
    Open(kDirectionEJ, 1);
    Write("cat/remove.lst", "FONT\n");
    const std::string catalogue = ElementCatalogue("REMOVE remove.lst\n");
    EXPECT_EQ(Import("<p>Big <font size=7>red</font> text.</p>", catalogue), 1);
    EXPECT_EQ(Sentences(kKindEnglish), (Strings{"<p>Big red text.</p>"}));
}

TEST_F(SgmlImportTest, ReleaseTagListsForgetsTheMarkup) {
    Open(kDirectionEJ, 1);
    Import("<p>One.</p>", ElementCatalogue());
    ASSERT_NE(importer->tagLists(), nullptr);
    doc.Reset(0, 0);
    EXPECT_EQ(importer->tagLists(), nullptr);
    EXPECT_EQ(importer->GetImportMode(), kImportPlain);
    EXPECT_STREQ(importer->GetCataloguePath(), "");
    ASSERT_GE(doc.InsertSentence(0, "", "<p>x</p>", "", 0, 0, 0, "", 1), 0);
    EXPECT_EQ(importer->MarkSentenceTags(1, 0, 1), 0);
}

TEST_F(SgmlImportTest, DumpTagsListsTheElementsOfADtd) {
    Open(kDirectionEJ, 1);
    const std::string dtd = Write("d/small.dtd",
                                  "<!ELEMENT doc - - (p+)>\n<!ELEMENT p - O (#PCDATA)>\n"
                                  "<!ELEMENT br - O EMPTY>\n");
    const std::string out = (dir.path() / "tags.txt").string();
    EXPECT_EQ(importer->DumpTags(dtd.c_str(), out.c_str()), 0);
    const std::string dump = Read(out);
    EXPECT_EQ(dump, "<br>\r\n<doc></doc>\r\n<p>\r\n");
}

}  // namespace
}  // namespace tq::imports
