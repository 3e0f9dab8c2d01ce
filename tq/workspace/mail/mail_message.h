// The mail of the translation: the body built from the sentences of the translation
// side (HTML paragraphs for a new mail, plain lines for a reply), the date line, and
// the MIME message file that the desktop's mail client opens as an unsent mail.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The face of the body's paragraphs and the charset the mail declares.
inline constexpr const char* kMailFontFace = "ＭＳ Ｐゴシック";  // UTF-8; Shift-JIS in the body
inline constexpr const char* kMailCharset = "iso-2022-jp";
inline constexpr const char* kMailFileName = "~TovaV6Email.eml";

// The body from the texts of one side (Shift-JIS, as the pane collects them: an empty
// sentence as CR LF). Sentence text is escaped for HTML in a new mail.
std::string BuildMailBody(const std::vector<std::string>& texts, bool reply);

// "Wed, 16 Dec 2026 23:53:41 +0530": local time with the zone's hours and minutes.
std::string BuildMailDate(std::time_t now);

// The Shift-JIS HTML converted to ISO-2022-JP (characters outside it as HTML character
// references) and encoded as quoted-printable, as the mail's HTML part declares.
std::string EncodeMailHtml(std::string_view sjisHtml);
std::string EncodeQuotedPrintable(std::string_view bytes);

// The header lines a mail gets besides its date, each as it goes on its line (already
// encoded); an empty `from` leaves the From line out.
struct MailHeaders {
    std::string from;
    std::string to;
    std::string subject;
};

// A header's text (UTF-8) as the line carries it: ASCII as it is, anything else as RFC
// 2047 encoded words. Control characters are dropped so a text cannot add a line.
std::string EncodeMailHeaderText(std::string_view utf8);
// The To line's value of a recipient (Shift-JIS name and address): "Name" <address>,
// the name as encoded words when it is not ASCII; the address alone without a name;
// empty without an address.
std::string FormatMailRecipient(std::string_view sjisName, std::string_view sjisAddress);
// The sender the user's environment names ($EMAIL), as the From line carries it; empty
// when it names none.
std::string MailSenderFromEnvironment();

// The plain-text part: the same paragraphs as the HTML body, one a line (an empty
// sentence an empty line; none at the end). Shift-JIS.
std::string BuildMailPlainText(const std::vector<std::string>& texts);

// The message file's text from its template: the headers, date, the Shift-JIS HTML
// body and the Shift-JIS plain text. The plain part is ISO-2022-JP as the template
// declares when its text fits that charset, else UTF-8 in quoted-printable.
std::string BuildMailText(const MailHeaders& headers, std::string_view date, std::string_view sjisBody,
                          std::string_view sjisPlain);

// Writes the mail file into a folder of this program run's own (made with mkdtemp, for
// the user alone) and returns its path; empty when it cannot be written.
std::filesystem::path WriteMailFile(const std::string& text);

}  // namespace tq
