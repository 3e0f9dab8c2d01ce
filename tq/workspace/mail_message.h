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

// The message file's text from its template: recipient (as it goes on the To line),
// date and the Shift-JIS HTML body.
std::string BuildMailText(std::string_view recipient, std::string_view date,
                          std::string_view sjisBody);

// Writes the mail file into a folder of this program run's own (made with mkdtemp, for
// the user alone) and returns its path; empty when it cannot be written.
std::filesystem::path WriteMailFile(const std::string& text);

}  // namespace tq
