/*
 * Checks the mail builders first one by one against exact strings, then together by writing a mail
 * file and having a Python script read it back. Literals are UTF-8, while the builders of bodies
 * and recipients take Shift-JIS, so inputs are converted on the way in. The tests that depend on
 * TZ or EMAIL set them through helpers, so that one test's environment does not reach the next.
 */
#include "tq/workspace/mail/mail_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"
#include "platform/process.h"
#include "tq/workspace/mail/mail_commands.h"
#include "platform/testing/temp_dir.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

// The builders recognise an empty sentence by comparing with CR LF; that is ASCII and comes
// through the conversion unchanged.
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
    // The text of three blanks gives no paragraph, so the empty sentences around it become
    // neighbours at the end and both are cut off; the one between the two texts stays. The "&amp;"
    // in the input is sentence text, not markup, and so is escaped once more to "&amp;amp;".
    EXPECT_EQ(tq::BuildMailBody(SjisTexts({"文A。  ", "\r\n", "B <i>&amp; \"c\"", "\r\n", "   ", "\r\n"}), false),
              para("文A。") + "<DIV>&nbsp;</DIV>\r\n" + para("B &lt;i&gt;&amp;amp; &quot;c&quot;"));
    EXPECT_EQ(tq::BuildMailBody({}, false), "");
}

TEST(MailBody, ReplyJoinsLinesAndDropsBlankOnes) {
    EXPECT_EQ(tq::BuildMailBody(SjisTexts({"A  ", "\r\n", "B", "\r\n"}), true), "A\r\nB");
    EXPECT_EQ(tq::BuildMailBody({}, true), "");
}

// Puts the TZ variable back after each test. The old value is read when the fixture is
// constructed, before a test body can change it, and a variable that was not set is removed again.
// tzset has to follow each change, because localtime_r need not look at TZ by itself.
class ZoneTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> saved_ = getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

TEST_F(ZoneTest, DateCarriesTheZoneWithItsMinutes) {
    const std::time_t at = 1797451200;  // 2026-12-16 20:00:00 UTC
    // The sign in a TZ string is the reverse of the one in a mail date: "JST-9" lies nine hours
    // east of UTC, so 20:00 becomes 05:00 on Thursday with +0900. The zones with half hours check
    // the minute digits, on both sides of UTC.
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
    tq::MailHeaders headers;
    headers.from = "me@example.org";
    // No blank follows the CR LF, so it is not a fold: the break is dropped and the text behind it
    // stays on the To line, as lines[1] shows.
    headers.to = "\"a@b.example\"\r\nBcc: evil@x";
    headers.subject = "Notes\nX-Evil: 1";
    const std::string text = tq::BuildMailText(headers, "DATE", "x=y", "x=y");
    std::vector<std::string> lines;
    std::string rest = text;
    // Cuts the text at each CR LF; what remains behind the last one is the single blank that
    // BuildMailText adds without a break.
    for (size_t at; (at = rest.find("\r\n")) != std::string::npos; rest = rest.substr(at + 2))
        lines.push_back(rest.substr(0, at));
    EXPECT_EQ(rest, " ");
    // The template's lines and one more: the plain part's text after its blank line.
    ASSERT_EQ(lines.size(), 37u);
    EXPECT_EQ(lines[0], "From: me@example.org");
    EXPECT_EQ(lines[1], "To: \"a@b.example\"Bcc: evil@x");
    EXPECT_EQ(lines[2], "Subject: NotesX-Evil: 1");
    EXPECT_EQ(lines[3], "Date: DATE");
    EXPECT_EQ(lines[6], "\tboundary=\"----=_NextPart_000_0010_01C39AB0.BDCD5D20\" ");
    EXPECT_EQ(lines[14], "------=_NextPart_000_0010_01C39AB0.BDCD5D20 ");
    EXPECT_EQ(lines[16], "\tcharset=\"iso-2022-jp\" ");
    EXPECT_EQ(lines[17], "Content-Transfer-Encoding: 8bit");
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "x=y");
    EXPECT_EQ(lines[20], "------=_NextPart_000_0010_01C39AB0.BDCD5D20 ");
    EXPECT_EQ(lines[23], "Content-Transfer-Encoding: quoted-printable");
    EXPECT_EQ(lines[28], "charset=3Diso-2022-jp\"> ");
    EXPECT_EQ(lines[34], "x=3Dy </BODY></HTML> ");
    EXPECT_EQ(lines[36], "------=_NextPart_000_0010_01C39AB0.BDCD5D20-- ");

    // Without a sender the From line is left out rather than left empty.
    headers.from.clear();
    // rfind with position 0 matches only at the very start, so this checks that To has become the
    // first line.
    EXPECT_EQ(tq::BuildMailText(headers, "DATE", "", "").rfind("To: ", 0), 0u);
}

TEST(MailText, RecipientsAndHeaderTextsAsTheLinesCarryThem) {
    struct Case {
        const char* name;
        const char* address;
        const char* expected;
    } cases[] = {
        {"Taro Yamada", "taro@example.jp", "\"Taro Yamada\" <taro@example.jp>"},
        {"A \"B\" \\ C", "a@b.example", "\"A \\\"B\\\" \\\\ C\" <a@b.example>"},
        {"山田太郎", "taro@example.jp", "=?UTF-8?B?5bGx55Sw5aSq6YOO?= <taro@example.jp>"},
        {"", "taro@example.jp", "<taro@example.jp>"},
        {"Taro", "", ""},
        {"Taro", "taro@example.jp>\r\nBcc: x", "\"Taro\" <taro@example.jpBcc:x>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tq::FormatMailRecipient(platform::Utf8ToSjis(c.name), c.address), c.expected) << c.name;
    EXPECT_EQ(tq::EncodeMailHeaderText("plain title.EDR"), "plain title.EDR");
    {
        ScopedEnv email("EMAIL", "花子 <hanako@example.org>");
        EXPECT_EQ(tq::MailSenderFromEnvironment(), "=?UTF-8?B?6Iqx5a2Q?= <hanako@example.org>");
    }
    {
        ScopedEnv email("EMAIL", "hanako@example.org");
        EXPECT_EQ(tq::MailSenderFromEnvironment(), "<hanako@example.org>");
    }
    // A long text is cut into several encoded words, never inside a character.
    const std::string encoded = tq::EncodeMailHeaderText(std::string(40, 'x') + "日本語の長い題名です。" + std::string(40, 'y'));
    size_t start = 0;
    int words = 0;
    for (size_t at; (at = encoded.find("\r\n ", start)) != std::string::npos; start = at + 3, ++words)
        EXPECT_LE(at - start, 75u);
    EXPECT_GE(words, 1);
}

TEST(MailText, QuotedPrintableKeepsLinesShortAndEncodesWhatMust) {
    EXPECT_EQ(tq::EncodeQuotedPrintable("a=b \r\nc\x1b\t"), "a=3Db=20\r\nc=1B=09");
    // Each byte becomes three characters, so 25 of them and the soft break's "=" fill a line to
    // exactly 76.
    const std::string long_line = tq::EncodeQuotedPrintable(std::string(200, '\x1b'));
    size_t start = 0;
    for (size_t at; (at = long_line.find("\r\n", start)) != std::string::npos; start = at + 2)
        EXPECT_LE(at - start, 76u);
}

// The mail file as a mail program reads it: Python's email package decodes the HTML part
// from quoted-printable and ISO-2022-JP back to the document's text.
TEST(MailFile, MailFileReadsBackToTheDocumentsText) {
    struct Case {
        std::vector<std::string> texts;
        const char* plainCharset;
    } cases[] = {
        // ① is in Shift-JIS but not in ISO-2022-JP: the plain part then goes as UTF-8.
        {{Sjis("最初の文です。"), "\r\n", Sjis("二番目 <b> & ①=。")}, "utf-8"},
        {{Sjis("最初の文です。"), "\r\n", Sjis("二番目 <b> & =。")}, "iso-2022-jp"},
    };
    // Both rounds declare iso-2022-jp for the HTML part, even with the ① that this charset lacks,
    // because EncodeMailHtml writes it as a character reference. Only the plain part, which has no
    // such means, changes its charset.
    for (const Case& c : cases) {
        const std::string body = tq::BuildMailBody(c.texts, false);
        tq::MailHeaders headers;
        headers.to = tq::FormatMailRecipient(Sjis("山田 太郎"), "taro@example.jp");
        headers.from = tq::EncodeMailHeaderText("Hanako <hanako@example.org>");
        headers.subject = tq::EncodeMailHeaderText("訳文 notes.EDR");
        const std::filesystem::path file = tq::WriteMailFile(
            tq::BuildMailText(headers, tq::BuildMailDate(1797451200), body, tq::BuildMailPlainText(c.texts)));
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.filename(), "~TovaV6Email.eml");
        // Exactly the owner's three bits may be set, which is the mode mkdtemp gives a folder.
        EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        EXPECT_NE(file.parent_path().filename().string().rfind("tq-mail-", 0), std::string::npos);

        TempDir scratch;
        const auto out = scratch.path() / "read.txt";
        auto run = platform::SpawnProcess(
            {"python3", (SourceDir() / "tq/workspace/mail/tests/data/read_eml.py").string(), file.string(), out.string()});
        ASSERT_TRUE(run.ok());
        auto waited = platform::WaitProcess(run.pid, std::chrono::seconds(60));
        ASSERT_EQ(waited.status, platform::WaitStatus::Exited);
        ASSERT_EQ(waited.code, 0);
        std::ifstream in(out);
        std::stringstream read;
        read << in.rdbuf();
        // The script's output is compared as UTF-8, so the Shift-JIS text of the case is matched
        // to its UTF-8 literal.
        const std::string last = c.texts[2] == Sjis("二番目 <b> & ①=。") ? "二番目 <b> & ①=。" : "二番目 <b> & =。";
        EXPECT_EQ(read.str(),
                  "To=山田 太郎 <taro@example.jp>\n"
                  "ToName=山田 太郎\n"
                  "ToAddress=taro@example.jp\n"
                  "From=Hanako <hanako@example.org>\n"
                  "Subject=訳文 notes.EDR\n"
                  "Date=" + tq::BuildMailDate(1797451200) + "\n"
                  "PlainCharset=" + c.plainCharset + "\n"
                  "L=最初の文です。\n"
                  "L=\n"
                  "L=" + last + "\n"
                  "Charset=iso-2022-jp\n"
                  "P=最初の文です。\n"
                  "P=\xC2\xA0\n"
                  "P=" + last + "\n");
    }
}

}  // namespace
}  // namespace tq_testing
