/*
 * Reads the bytes of a vCard file into contacts with a name, e-mail addresses in order of
 * preference and a group mark. The bytes are first cut into logical lines, each line is split into
 * name, parameters and raw value, and the values that matter are then decoded to UTF-8 text.
 * Decoding comes last because encoding and charset are given by each property's own parameters. A
 * contact is handed over only when its END line is reached, and lines outside a card are ignored.
 */
#include "tq/core/vcard_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>
#include <utility>

#include "platform/codepage.h"

namespace tq {

namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast matters for bytes of 0x80 and above: std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// One logical line taken apart. The value stays raw, still encoded and escaped, until TextValue
// works on it.
struct Property {
    std::string name;                                         // upper case, group removed
    std::vector<std::pair<std::string, std::string>> params;  // upper-case key; bare values under ""
    std::string value;
};

// The end of the name and parameters: the first colon outside double quotes.
size_t ValueStart(std::string_view line) {
    // In TEL;X="a:b":1 the colon at index 8 is quoted, so the answer is 11.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

// Searches the whole head, so both the bare parameter and the ENCODING= form are found, in upper
// or lower case.
bool IsQuotedPrintable(std::string_view head) {
    return Upper(head).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines into logical ones: folded lines rejoined, and quoted-printable values
// (vCard 2.1) continued over their soft line breaks.
std::vector<std::string> LogicalLines(std::string_view bytes) {
    std::vector<std::string> physical;
    size_t start = 0;
    // Runs one step past the last byte so that a final line without a line end is stored too.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        physical.emplace_back(bytes.substr(start, i - start));
        // CR LF counts as one line end; a lone CR or a lone LF also ends a line.
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    std::vector<std::string> lines;
    bool softBreak = false;
    for (std::string& line : physical) {
        // Tested before folding: after a soft break, a leading space or tab belongs to the value
        // and must stay.
        if (!lines.empty() && softBreak) {
            lines.back().pop_back();  // the "=" of the soft break
            lines.back() += line;
        } else if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back() += line.substr(1);
        } else {
            lines.push_back(std::move(line));
        }
        const std::string& last = lines.back();
        const size_t colon = ValueStart(last);
        // Worked out again after every join, so a value may run over several soft breaks. The
        // encoding test keeps a base64 value that ends in "=" padding from swallowing the next
        // line.
        softBreak = colon != std::string::npos && !last.empty() && last.back() == '=' &&
                    IsQuotedPrintable(std::string_view(last).substr(0, colon));
    }
    return lines;
}

// Splits item1.TEL;TYPE=home;PREF:12 into the name TEL, the parameters TYPE=home and a bare PREF,
// and the value 12. Answers false for a line without a colon outside quotes, such as a blank one.
bool ParseProperty(const std::string& line, Property* out) {
    const size_t colon = ValueStart(line);
    if (colon == std::string::npos) return false;
    std::string_view head = std::string_view(line).substr(0, colon);
    out->value = line.substr(colon + 1);
    out->params.clear();
    size_t semi = head.find(';');
    std::string_view name = head.substr(0, semi);
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    out->name = Upper(name);
    while (semi != std::string_view::npos) {
        head.remove_prefix(semi + 1);
        semi = head.find(';');
        std::string_view param = head.substr(0, semi);
        const size_t eq = param.find('=');
        if (eq == std::string_view::npos) {
            out->params.emplace_back("", Upper(param));
        } else {
            std::string value(param.substr(eq + 1));
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            out->params.emplace_back(Upper(param.substr(0, eq)), value);
        }
    }
    return true;
}

std::string Param(const Property& p, std::string_view key) {
    for (const auto& [k, v] : p.params)
        if (k == key) return v;
    return {};
}

// The wanted word must be in upper case. Bare parameters count as types, and lists are split at
// commas: TYPE=home,pref matches both HOME and PREF.
bool HasTypeValue(const Property& p, std::string_view wanted) {
    for (const auto& [k, v] : p.params) {
        if (!k.empty() && k != "TYPE") continue;
        std::string upper = Upper(v);
        size_t start = 0;
        while (start <= upper.size()) {
            size_t comma = upper.find(',', start);
            if (upper.substr(start, comma - start) == wanted) return true;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A "=" not followed by two hex digits is kept as it stands: "=41=" gives "A=".
std::string DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Converts text in a charset the card names; false for a name that is not a charset's
// (only letters, digits and "-_.:" are taken) or text that does not convert.
bool FromCharset(const std::string& charset, const std::string& text, std::string* utf8) {
    // An absent CHARSET arrives here as an empty string and counts as not converted.
    if (charset.empty() || charset.size() > 40) return false;
    for (char c : charset)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':') return false;
    try {
        return platform::TryConvert(charset.c_str(), "UTF-8", text, *utf8);
    } catch (const std::exception&) {
        return false;  // a charset iconv does not know
    }
}

// The value as UTF-8 text: decoded, converted from its charset, unescaped, and without
// control characters (a name or address never carries a line break into a header).
std::string TextValue(const Property& p, bool structured) {
    std::string raw = p.value;
    if (Upper(Param(p, "ENCODING")) == "QUOTED-PRINTABLE" || IsQuotedPrintable(Param(p, "")))
        raw = DecodeQuotedPrintable(raw);
    std::string utf8;
    // On failure the undecoded bytes go on to the UTF-8 check below, which uses raw only to hold
    // its output.
    if (!FromCharset(Param(p, "CHARSET"), raw, &utf8)) utf8 = raw;
    // Without a charset that converts, text that is not UTF-8 is taken for Shift-JIS.
    if (!FromCharset("UTF-8", utf8, &raw)) utf8 = platform::SjisToUtf8Lossy(utf8);
    std::string out;
    // Unescaping has to follow the conversion: the second byte of a Shift-JIS character can equal
    // a backslash, whereas UTF-8 multibyte characters contain no ASCII bytes.
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        const bool escaped = c == '\\' && i + 1 < utf8.size();
        if (escaped) {
            c = utf8[++i];
            if (c == 'n' || c == 'N') c = ' ';
        }
        // Only an unescaped semicolon separates parts; one written as "\;" stays in the text.
        if (structured && !escaped && c == ';') c = ' ';
        // Without the unsigned cast, bytes of 0x80 and above could compare as negative and be
        // dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        out += c;
    }
    return out;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t lead = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    return text.substr(lead);
}

// The N property as "Given Family" (its first two parts).
std::string NameFromParts(const Property& p) {
    // Each part is a copy of the whole property, so it keeps the parameters needed to decode it.
    // "Doe;Jane;;" gives "Jane Doe"; if one part is empty, trimming removes the joining space.
    std::string value = p.value;
    const size_t semi = value.find(';');
    Property family = p;
    Property given = p;
    family.value = value.substr(0, semi);
    given.value = semi == std::string::npos ? "" : value.substr(semi + 1, value.find(';', semi + 1) - semi - 1);
    return Trimmed(TextValue(given, true) + " " + TextValue(family, true));
}

// Lower is preferred: PREF=n of vCard 4, TYPE=pref of vCard 3, a bare PREF of 2.1.
int Preference(const Property& p) {
    const std::string pref = Param(p, "PREF");
    // Clamping keeps any stated preference ahead of an address with none, which gets INT_MAX:
    // PREF=200 counts as 100.
    if (!pref.empty()) return std::clamp(std::atoi(pref.c_str()), 1, 100);
    if (HasTypeValue(p, "PREF")) return 1;
    return INT_MAX;
}

}  // namespace

std::vector<VCardContact> ParseVCards(std::string_view bytes) {
    // A UTF-8 byte order mark left in place would become part of the first property name, and the
    // first BEGIN would go unrecognized.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<VCardContact> contacts;
    bool inside = false;
    VCardContact current;
    std::string partsName;
    std::vector<std::pair<int, std::string>> emails;
    Property p;
    for (const std::string& line : LogicalLines(bytes)) {
        if (!ParseProperty(line, &p)) continue;
        const std::string upperValue = Upper(Trimmed(p.value));
        if (p.name == "BEGIN" && upperValue == "VCARD") {
            // A BEGIN inside an open card drops what was gathered so far. The reset is also needed
            // because current is moved from when a card is stored.
            inside = true;
            current = {};
            partsName.clear();
            emails.clear();
            continue;
        }
        if (!inside) continue;
        if (p.name == "END" && upperValue == "VCARD") {
            inside = false;
            // N only stands in for a missing or empty FN, and deciding this at END makes the order
            // of the two lines irrelevant.
            if (current.name.empty()) current.name = partsName;
            // The stable sort leaves addresses of equal preference in the order the card lists
            // them.
            std::stable_sort(emails.begin(), emails.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [pref, address] : emails) current.emails.push_back(std::move(address));
            // A card with neither a name nor an address is left out.
            if (!current.name.empty() || !current.emails.empty()) contacts.push_back(std::move(current));
            continue;
        }
        if (p.name == "FN") {
            current.name = Trimmed(TextValue(p, false));
        } else if (p.name == "N") {
            partsName = NameFromParts(p);
        } else if (p.name == "EMAIL") {
            std::string address = Trimmed(TextValue(p, false));
            if (Upper(address.substr(0, 7)) == "MAILTO:") address = address.substr(7);
            // An address that is empty or still has a space inside after trimming is skipped,
            // while the rest of the card is kept.
            if (!address.empty() && address.find(' ') == std::string::npos)
                emails.emplace_back(Preference(p), address);
        } else if ((p.name == "KIND" || p.name == "X-ADDRESSBOOKSERVER-KIND") && upperValue == "GROUP") {
            current.group = true;
        }
    }
    return contacts;
}

}  // namespace tq
