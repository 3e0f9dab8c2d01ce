/*
 * Checks how a document's Shift-JIS text pieces become a mail: BuildMailBody makes the body,
 * BuildMailDate the date, and BuildMailText sets both and the recipient into a multipart message.
 * The second argument of BuildMailBody picks HTML paragraphs for a new mail or plain joined lines
 * for a reply. The last test takes the whole path, writing the message with WriteMailFile and
 * letting Python parse it. The zone test changes TZ for the whole process, so its fixture puts it
 * back.
 */
#include "tq/workspace/mail_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"
#include "platform/process.h"
#include "tq/workspace/mail_commands.h"
#include "platform/testing/temp_dir.h"
#include "view_fixture.h"

namespace tq_testing {
namespace {

std::vector<std::string> SjisTexts(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* t : utf8) out.push_back(platform::Utf8ToSjis(t));
    return out;
}

TEST(MailBody, NewMailMakesEscapedParagraphsWithoutTrailingBlanks) {
    const std::string face = platform::Utf8ToSjis(tq::kMailFontFace);
    auto para = [&](const char* utf8) {
        return "<DIV><FONT face=\"" + face + "\">" + platform::Utf8ToSjis(utf8) + "</FONT></DIV>\r\n";
    };
    // The line break between the two texts gives a paragraph of its own, while the break, blanks
    // and break after the last text give nothing. An entity already in the text has its ampersand
    // escaped again, so the reader sees the characters as typed.
    EXPECT_EQ(tq::BuildMailBody(SjisTexts({"文A。  ", "\r\n", "B <i>&amp; \"c\"", "\r\n", "   ", "\r\n"}), false),
              para("文A。") + "<DIV>&nbsp;</DIV>\r\n" + para("B &lt;i&gt;&amp;amp; &quot;c&quot;"));
    EXPECT_EQ(tq::BuildMailBody({}, false), "");
}

TEST(MailBody, ReplyJoinsLinesAndDropsBlankOnes) {
    // Only the break between A and B survives; the blanks after A and the final break go.
    EXPECT_EQ(tq::BuildMailBody(SjisTexts({"A  ", "\r\n", "B", "\r\n"}), true), "A\r\nB");
    EXPECT_EQ(tq::BuildMailBody({}, true), "");
}

class ZoneTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        // The C library's zone data follows a changed TZ reliably only after tzset.
        tzset();
    }
    void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    // Read while the fixture is constructed, before the test changes TZ, and copied because setenv
    // may invalidate the pointer from getenv.
    std::optional<std::string> saved_ = getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

TEST_F(ZoneTest, DateCarriesTheZoneWithItsMinutes) {
    const std::time_t at = 1797451200;  // 2026-12-16 20:00:00 UTC
    // POSIX zone strings count hours west of Greenwich, so JST-9 is nine hours ahead: 20:00 UTC
    // becomes 05:00 on the 17th, +0900.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"UTC0", "Wed, 16 Dec 2026 20:00:00 +0000"},
        {"JST-9", "Thu, 17 Dec 2026 05:00:00 +0900"},
        {"IST-5:30", "Thu, 17 Dec 2026 01:30:00 +0530"},
        {"ACST-9:30", "Thu, 17 Dec 2026 05:30:00 +0930"},
        {"NST+3:30", "Wed, 16 Dec 2026 16:30:00 -0330"},
        {"HST+10", "Wed, 16 Dec 2026 10:00:00 -1000"},
    };
    for (auto [tz, expected] : cases) {
        Zone(tz);
        EXPECT_EQ(tq::BuildMailDate(at), expected) << tz;
    }
}

TEST(MailText, TemplateLinesAndQuotedPrintableBody) {
    // The line break inside the recipient is dropped, which keeps the Bcc text in the To line
    // instead of starting another header.
    const std::string text = tq::BuildMailText("\"a@b.example\"\r\nBcc: evil@x", "DATE", "x=y");
    std::vector<std::string> lines;
    std::string rest = text;
    // Splits at CRLF; what follows the last one stays in rest.
    for (size_t at; (at = rest.find("\r\n")) != std::string::npos; rest = rest.substr(at + 2))
        lines.push_back(rest.substr(0, at));
    EXPECT_EQ(rest, " ");
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[1], "To: \"a@b.example\"Bcc: evil@x");
    EXPECT_EQ(lines[3], "Date: DATE");
    EXPECT_EQ(lines[6], "\tboundary=\"----=_NextPart_000_0010_01C39AB0.BDCD5D20\" ");
    // A delimiter is two hyphens plus the boundary value, and the closing one at index 35 adds two
    // more at its end.
    EXPECT_EQ(lines[14], "------=_NextPart_000_0010_01C39AB0.BDCD5D20 ");
    EXPECT_EQ(lines[16], "\tcharset=\"iso-2022-jp\" ");
    EXPECT_EQ(lines[17], "Content-Transfer-Encoding: 8bit");
    EXPECT_EQ(lines[22], "Content-Transfer-Encoding: quoted-printable");
    EXPECT_EQ(lines[27], "charset=3Diso-2022-jp\"> ");
    EXPECT_EQ(lines[33], "x=3Dy </BODY></HTML> ");
    EXPECT_EQ(lines[35], "------=_NextPart_000_0010_01C39AB0.BDCD5D20-- ");
}

TEST(MailText, QuotedPrintableKeepsLinesShortAndEncodesWhatMust) {
    // Blanks at the end of a line can be lost in transport, so the space becomes =20 and the tab
    // =09.
    EXPECT_EQ(tq::EncodeQuotedPrintable("a=b \r\nc\x1b\t"), "a=3Db=20\r\nc=1B=09");
    // An escape byte grows to three characters, so 200 of them make 600 and need soft breaks.
    const std::string long_line = tq::EncodeQuotedPrintable(std::string(200, '\x1b'));
    size_t start = 0;
    for (size_t at; (at = long_line.find("\r\n", start)) != std::string::npos; start = at + 2)
        EXPECT_LE(at - start, 76u);
}

// The mail file as a mail program reads it: Python's email package decodes the HTML part
// from quoted-printable and ISO-2022-JP back to the document's text.
TEST(MailFile, MailFileReadsBackToTheDocumentsText) {
    std::vector<std::string> texts{Sjis("最初の文です。"), "\r\n", Sjis("二番目 <b> & ①=。")};
    const std::string body = tq::BuildMailBody(texts, false);
    const std::filesystem::path file =
        tq::WriteMailFile(tq::BuildMailText("\"taro@example.jp\"", tq::BuildMailDate(1797451200), body));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.filename(), "~TovaV6Email.eml");
    EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // A backward search from position 0 can match only there, making this a prefix test.
    EXPECT_NE(file.parent_path().filename().string().rfind("tq-mail-", 0), std::string::npos);

    TempDir scratch;
    const auto out = scratch.path() / "read.txt";
    auto run = platform::SpawnProcess(
        {"python3", (SourceDir() / "tq/workspace/tests/data/read_eml.py").string(),
         file.string(), out.string()});
    ASSERT_TRUE(run.ok());
    auto waited = platform::WaitProcess(run.pid, std::chrono::seconds(60));
    ASSERT_EQ(waited.status, platform::WaitStatus::Exited);
    ASSERT_EQ(waited.code, 0);
    std::ifstream in(out);
    std::stringstream read;
    read << in.rdbuf();
    // The middle paragraph comes from the line break element, read back as U+00A0.
    EXPECT_EQ(read.str(),
              "To=\"taro@example.jp\"\n"
              "Date=" + tq::BuildMailDate(1797451200) + "\n"
              "Charset=iso-2022-jp\n"
              "P=最初の文です。\n"
              "P=\xC2\xA0\n"
              "P=二番目 <b> & ①=。\n");
}

}  // namespace
}  // namespace tq_testing
