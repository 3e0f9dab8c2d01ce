/*
 * Turns Shift-JIS sentence texts into the text of a multipart mail and stores it as a file.
 * BuildMailBody makes the HTML paragraphs or the reply text, BuildMailPlainText the plain lines,
 * and BuildMailText sets HTML and plain text between fixed template lines after the headers.
 * Bodies stay Shift-JIS until that last step, which converts and encodes them. Header values have
 * to be encoded beforehand, by FormatMailRecipient, EncodeMailHeaderText or
 * MailSenderFromEnvironment, since BuildMailText merely filters them. The builders keep no state;
 * WriteMailFile alone remembers its folder between calls.
 */
#include "tq/workspace/mail/mail_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/codepage.h"
#include "platform/cstring.h"
#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

constexpr std::string_view kEmptyParagraph = "<DIV>&nbsp;</DIV>\r\n";
constexpr size_t kQuotedLineMax = 76;

// Works on Shift-JIS bytes too: the second byte of a double-byte character is 0x40 or higher, so
// none of these four can be half of one.
void TrimEnd(std::string* text) {
    while (!text->empty()) {
        const char c = text->back();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        text->pop_back();
    }
}

// Markup characters of the text become entities; double-byte characters pass whole.
std::string EscapeHtml(std::string_view sjis) {
    std::string out;
    for (size_t i = 0; i < sjis.size(); ++i) {
        const char c = sjis[i];
        if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < sjis.size()) {
            out += c;
            out += sjis[++i];
            continue;
        }
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
    return out;
}

// Length of the UTF-8 character at the start of text; a byte that starts none goes alone.
size_t CharacterLength(std::string_view text) { return std::max<size_t>(1, platform::Utf8SequenceLength(text)); }

}  // namespace

std::string BuildMailBody(const std::vector<std::string>& texts, bool reply) {
    std::string body;
    if (reply) {
        for (const std::string& text : texts) {
            body += text;
            // Trimming the whole body, not just the new text, is what swallows empty sentences:
            // after "A" and its break, a CR LF text gives "A\r\n\r\n", which shrinks to "A" and
            // gets one break again, so a following "B" makes "A\r\nB".
            TrimEnd(&body);
            body += "\r\n";
        }
        TrimEnd(&body);
        return body;
    }
    const std::string face = platform::Utf8ToSjis(kMailFontFace);
    for (const std::string& text : texts) {
        // This test comes before the trimming, since CR LF would trim to nothing and be skipped
        // like a text of mere blanks, which yields no paragraph.
        if (text == "\r\n") {
            body += kEmptyParagraph;
            continue;
        }
        std::string trimmed = text;
        TrimEnd(&trimmed);
        if (trimmed.empty()) continue;
        body += "<DIV><FONT face=\"" + face + "\">" + EscapeHtml(trimmed) + "</FONT></DIV>\r\n";
    }
    // Empty paragraphs come off the end one at a time. The size check goes first because the
    // subtraction would wrap for a shorter body and substr would throw.
    while (body.size() >= kEmptyParagraph.size() &&
           std::string_view(body).substr(body.size() - kEmptyParagraph.size()) == kEmptyParagraph)
        body.resize(body.size() - kEmptyParagraph.size());
    return body;
}

std::string BuildMailDate(std::time_t now) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&now, &local);
    // The zone as the offset from UTC in hours and minutes (+0530, -0330).
    const long offset = local.tm_gmtoff;
    // The sign is kept apart from the digits, so an offset of less than an hour does not lose it.
    // For -12600 seconds this gives 210 minutes, printed as 210 / 60 = 03 and 210 % 60 = 30 behind
    // the minus.
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %4d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday % 7],
                  local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour,
                  local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

// Line breaks pass only as CR LF pairs; a lone CR or LF counts as data and becomes =0D or =0A. The
// escape byte of ISO-2022-JP goes out as =1B.
std::string EncodeQuotedPrintable(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    size_t column = 0;
    auto put = [&](std::string_view piece) {
        // A soft break keeps every line within the limit, "=" included.
        if (column + piece.size() > kQuotedLineMax - 1) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "\r\n";
            column = 0;
            ++i;
            continue;
        }
        // White space at the end of a line may be stripped in transport, so there it is escaped:
        // "b " before CR LF becomes "b=20".
        const bool lineEnd = i + 1 == bytes.size() || bytes[i + 1] == '\r';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        if (literal) {
            const char one[1] = {static_cast<char>(c)};
            put(std::string_view(one, 1));
        } else {
            const char escaped[3] = {'=', kHex[c >> 4], kHex[c & 15]};
            put(std::string_view(escaped, 3));
        }
    }
    return out;
}

// Converts as far as the charset reaches, adds a numeric reference for the character that stopped
// it, and goes on behind that character; U+2460, for example, goes in as number 9312. The
// references are added after EscapeHtml has run, so their ampersand is not escaped again.
std::string EncodeMailHtml(std::string_view sjisHtml) {
    const std::string utf8 = platform::SjisToUtf8Lossy(sjisHtml);
    std::string jis;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        std::string chunk;
        size_t bad = 0;
        if (platform::TryConvert("UTF-8", "ISO-2022-JP", rest, chunk, &bad)) {
            jis += chunk;
            break;
        }
        if (bad > 0) {
            std::string head;
            platform::TryConvert("UTF-8", "ISO-2022-JP", rest.substr(0, bad), head);
            jis += head;
        }
        // A character the charset lacks goes in as a character reference.
        const size_t length = CharacterLength(rest.substr(bad));
        const std::u16string unit = platform::Utf8ToUtf16(rest.substr(bad, length));
        char32_t code = unit.empty() ? 0xFFFD : unit[0];
        // Beyond U+FFFF the character arrives as two surrogates, but a reference needs one number:
        // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (unit.size() == 2) code = 0x10000 + ((unit[0] - 0xD800) << 10) + (unit[1] - 0xDC00);
        jis += "&#" + std::to_string(static_cast<uint32_t>(code)) + ";";
        rest.remove_prefix(bad + length);
    }
    return EncodeQuotedPrintable(jis);
}

// One non-ASCII character puts the whole text, ASCII parts included, into encoded words.
// FormatAddress compares the result with its input to see whether the name still needs quotes.
std::string EncodeMailHeaderText(std::string_view utf8) {
    std::string clean;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    bool ascii = true;
    for (char c : clean) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return clean;
    // Encoded words of at most 75 characters, never splitting a character, joined by
    // folding white space that readers drop between encoded words.
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto word = [](std::string_view bytes) {
        std::string out = "=?UTF-8?B?";
        for (size_t i = 0; i < bytes.size(); i += 3) {
            uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
            if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
            out += kBase64[(n >> 18) & 63];
            out += kBase64[(n >> 12) & 63];
            out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
        }
        return out + "?=";
    };
    constexpr size_t kWordBytes = 45;  // 60 base64 characters: 72 with the frame
    std::string out;
    size_t start = 0;
    while (start < clean.size()) {
        size_t end = start;
        while (end < clean.size()) {
            const size_t next = end + CharacterLength(std::string_view(clean).substr(end));
            // The second condition lets at least one character into each word, so start moves on
            // in every round. Of three-byte characters a word takes 15, which is 45 bytes.
            if (next - start > kWordBytes && end > start) break;
            end = next;
        }
        if (!out.empty()) out += "\r\n ";
        out += word(std::string_view(clean).substr(start, end - start));
        start = end;
    }
    return out;
}

namespace {

// "Name" <address> from UTF-8 parts, as FormatMailRecipient describes.
std::string FormatAddress(std::string_view name, std::string_view rawAddress) {
    std::string address;
    for (char c : rawAddress)
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F && c != '<' && c != '>' && c != '"') address += c;
    if (address.empty()) return {};
    std::string shown = EncodeMailHeaderText(name);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (shown.empty()) return "<" + address + ">";
    if (shown == name) {
        // An ASCII name goes in quotes, its own quotes and backslashes escaped.
        std::string quoted = "\"";
        for (char c : shown) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        shown = quoted + "\"";
    }
    return shown + " <" + address + ">";
}

}  // namespace

std::string FormatMailRecipient(std::string_view sjisName, std::string_view sjisAddress) {
    return FormatAddress(platform::SjisToUtf8Lossy(sjisName), platform::SjisToUtf8Lossy(sjisAddress));
}

std::string MailSenderFromEnvironment() {
    const char* email = std::getenv("EMAIL");
    if (email == nullptr) return {};
    // "Name <address>" or the address alone, as mail programs read $EMAIL.
    const std::string_view value(email);
    // The last brackets count, so a "<" inside the name is not taken for the start of the address.
    // Without a proper pair the whole value is the address.
    const size_t open = value.rfind('<');
    const size_t close = value.rfind('>');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return FormatAddress("", value);
    std::string_view name = value.substr(0, open);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // FormatAddress adds its own quotes, so those in the value come off first; the size check
    // keeps a lone quote from counting as both ends.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return FormatAddress(name, value.substr(open + 1, close - open - 1));
}

// Makes the same choices as the HTML form of BuildMailBody, so both parts show the same
// paragraphs: CR LF gives an empty line, mere blanks give nothing.
std::string BuildMailPlainText(const std::vector<std::string>& texts) {
    std::string plain;
    for (const std::string& text : texts) {
        if (text == "\r\n") {
            plain += "\r\n";
            continue;
        }
        std::string trimmed = text;
        TrimEnd(&trimmed);
        if (!trimmed.empty()) plain += trimmed + "\r\n";
    }
    TrimEnd(&plain);
    return plain;
}

std::string BuildMailText(const MailHeaders& headers, std::string_view date, std::string_view sjisBody,
                          std::string_view sjisPlain) {
    // Header lines cannot be broken open by a value with line breaks in it.
    auto headerValue = [](std::string_view value) {
        std::string clean;
        for (size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            // Folding written by EncodeMailHeaderText is kept; any other break is not.
            if (c == '\r' && value.substr(i, 3) == "\r\n ") {
                clean += "\r\n ";
                i += 2;
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
        }
        return clean;
    };
    // A boundary must not occur inside a part. In quoted-printable an "=" is followed by a hex
    // digit or a line break, so the "=_" here cannot turn up in an encoded part.
    const std::string boundary = "----=_NextPart_000_0010_01C39AB0.BDCD5D20";
    const std::string charset = kMailCharset;
    // The plain part in the declared charset when the text fits it; a mail reader that
    // prefers plain text must show what the HTML part shows.
    std::string plainCharset = charset;
    std::string plainEncoding = "8bit";
    std::string plain;
    const std::string plainUtf8 = platform::SjisToUtf8Lossy(sjisPlain);
    if (!platform::TryConvert("UTF-8", "ISO-2022-JP", plainUtf8, plain)) {
        plainCharset = "utf-8";
        plainEncoding = "quoted-printable";
        plain = EncodeQuotedPrintable(plainUtf8);
    }
    std::string t;
    auto line = [&t](std::string_view text) {
        t += text;
        t += "\r\n";
    };
    if (!headers.from.empty()) line("From: " + headerValue(headers.from));
    line("To: " + headerValue(headers.to));
    line("Subject: " + headerValue(headers.subject));
    line("Date: " + std::string(date));
    line("MIME-Version: 1.0 ");
    line("Content-Type: multipart/alternative; ");
    line("\tboundary=\"" + boundary + "\" ");
    line("X-Priority: 3 ");
    line("X-MSMail-Priority: Normal ");
    line("X-Unsent: 1 ");
    line("X-MimeOLE: Produced By Microsoft MimeOLE V5.50.4133.2400 ");
    line("");
    line("This is a multi-part message in MIME format. ");
    line("");
    line("--" + boundary + " ");
    line("Content-Type: text/plain; ");
    line("\tcharset=\"" + plainCharset + "\" ");
    // The encodings go without the template's trailing blanks: a mail reader compares
    // the value whole and would otherwise leave the body undecoded.
    line("Content-Transfer-Encoding: " + plainEncoding);
    line("");
    line(plain);
    line("--" + boundary + " ");
    line("Content-Type: text/html; ");
    line("\tcharset=\"" + charset + "\" ");
    line("Content-Transfer-Encoding: quoted-printable");
    line("");
    line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"> ");
    line("<HTML><HEAD> ");
    // The template's markup is written already encoded, as only the body goes through
    // EncodeMailHtml: =3D is an equals sign, and the "=" closing this line is a soft break that
    // joins it to the charset on the next.
    line("<META http-equiv=3DContent-Type content=3D\"text/html; = ");
    line("charset=3D" + charset + "\"> ");
    line("<META content=3D\"MSHTML 6.00.2800.1264\" name=3DGENERATOR> ");
    line("<META content=3D\"Kalmic.Editor.EmailMgr\" name=3DProgID> ");
    line("<STYLE></STYLE> ");
    line("</HEAD> ");
    line("<BODY bgColor=3D#ffffff> ");
    line(EncodeMailHtml(sjisBody) + " </BODY></HTML> ");
    line("");
    line("--" + boundary + "-- ");
    t += " ";
    return t;
}

// The lock is held from the folder check until the file is closed, so two calls cannot make two
// folders or mix their output in the one file name they share. Each call replaces the previous
// text.
std::filesystem::path WriteMailFile(const std::string& text) {
    // One private folder per run: the mail client may still be reading the last file.
    static std::mutex guard;
    static std::filesystem::path folder;
    std::lock_guard<std::mutex> lock(guard);
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tq-mail-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return {};
        folder = pattern;
    }
    const std::filesystem::path path = folder / kMailFileName;
    // O_NOFOLLOW refuses a symbolic link under this name, O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile, and 0600 leaves access to the owner alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    size_t done = 0;
    // write may take fewer bytes than offered, so each round goes on from done. An empty text
    // leaves an empty file.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return {};
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so the path is returned only when
    // that succeeds too.
    if (::close(fd) != 0) return {};
    return path;
}

}  // namespace tq
