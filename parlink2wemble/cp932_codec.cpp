/*
 * Converts between CP932 bytes and UTF-16 by table lookup. The tables are filled from the
 * platform's converter on first use and then shared by the conversions in both directions.
 * Decoding and counting step through the text with the same CharLengthAt, which keeps their
 * character offsets in agreement. The HTML functions give up that one-for-one match, since a
 * numeric reference takes several characters.
 */
#include "parlink2wemble/cp932_codec.h"

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/codepage.h"

namespace plk {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Cannot clash with a real code, because trail bytes end at 0xFC.
constexpr uint16_t kUnmapped = 0xFFFF;

// Leaves out 0x7F and everything below 0x40, so markup such as "<" (0x3C) is not taken as a trail
// byte.
bool IsTrailByte(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Both directions as tables, built once from the platform's converter.
struct Tables {
    std::array<char16_t, 256> single{};
    std::vector<char16_t> twoByte = std::vector<char16_t>(65536, kReplacement);
    std::vector<uint16_t> encode = std::vector<uint16_t>(65536, kUnmapped);

    // Decodes each single byte and each valid pair, and learns the way back from the characters
    // found. Units that no bytes decode to therefore stay unmapped.
    Tables() {
        auto decodeOne = [](std::string_view bytes, char16_t& unit) {
            std::u16string wide;
            if (!platform::TrySjisToUtf16(bytes, wide) || wide.size() != 1) return false;
            unit = wide[0];
            return true;
        };
        auto learn = [this](char16_t unit) {
            // Several CP932 codes can decode to one character. The converter picks the code to
            // write, so the first visit settles it.
            if (encode[unit] != kUnmapped) return;
            std::string bytes;
            if (!platform::TryUtf16ToSjis(std::u16string_view(&unit, 1), bytes)) return;
            if (bytes.size() == 1) encode[unit] = static_cast<uint8_t>(bytes[0]);
            if (bytes.size() == 2)
                encode[unit] = static_cast<uint16_t>((static_cast<uint8_t>(bytes[0]) << 8) |
                                                     static_cast<uint8_t>(bytes[1]));
        };
        for (int b = 0; b < 256; ++b) {
            single[b] = kReplacement;
            if (platform::IsMbcsLeadByte(static_cast<unsigned char>(b))) continue;
            char byte = static_cast<char>(b);
            char16_t unit;
            if (decodeOne(std::string_view(&byte, 1), unit)) {
                single[b] = unit;
                learn(unit);
            }
        }
        // The two bytes form the index: 0x82 0xA0 is stored at 0x82A0.
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!platform::IsMbcsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(trail)) continue;
                char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char16_t unit;
                if (!decodeOne(std::string_view(pair, 2), unit)) continue;
                twoByte[(lead << 8) | trail] = unit;
                learn(unit);
            }
        }
    }
};

const Tables& GetTables() {
    // The language guarantees that a local static is initialised once, even when threads arrive
    // together; afterwards the tables are constant.
    static const Tables tables;
    return tables;
}

void AppendCode(std::string& out, uint16_t code) {
    // 0x82A0 is written as 0x82 then 0xA0, while 0x41 is one byte.
    if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

size_t CountChars(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) ++n;
    return n;
}

std::string Utf16ToCp932(std::u16string_view text) {
    const Tables& t = GetTables();
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t unit : text) {
        uint16_t code = t.encode[unit];
        if (code == kUnmapped) {
            out.push_back('?');
        } else {
            AppendCode(out, code);
        }
    }
    return out;
}

std::string Utf16ToCp932Html(std::u16string_view text) {
    const Tables& t = GetTables();
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        uint16_t code = t.encode[unit];
        if (code != kUnmapped) {
            AppendCode(out, code);
            continue;
        }
        uint32_t point = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For 0xD83D 0xDE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as
            // "&#128512;". The extra step skips the low half.
            point = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Half a pair names no character, so there is no reference to write.
            out.push_back('?');
            continue;
        }
        // The longest reference, "&#1114111;", needs 11 bytes with its terminator.
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#%u;", point);
        out += reference;
    }
    return out;
}

std::u16string Cp932ToUtf16(std::string_view text) {
    const Tables& t = GetTables();
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<uint8_t>(text[i]);
        if (CharLengthAt(text, i) == 2) {
            // A pair without a mapping gives one U+FFFD and uses up both bytes, even if the second
            // is "<". Pages need ReplaceLoneLeadBytes beforehand for that reason.
            out.push_back(t.twoByte[(b << 8) | static_cast<uint8_t>(text[i + 1])]);
            i += 2;
        } else {
            out.push_back(platform::IsMbcsLeadByte(b) ? kReplacement : t.single[b]);
            ++i;
        }
    }
    return out;
}

std::string ReplaceLoneLeadBytes(std::string_view page) {
    std::string out;
    out.reserve(page.size());
    for (size_t i = 0; i < page.size(); ++i) {
        const auto b = static_cast<uint8_t>(page[i]);
        if (!platform::IsMbcsLeadByte(b)) {
            out.push_back(page[i]);
        } else if (i + 1 < page.size() && IsTrailByte(static_cast<uint8_t>(page[i + 1]))) {
            out.append(page, i, 2);
            ++i;
        } else {
            // Only the lead byte is replaced; the byte after it is examined on the next pass. Thus
            // 0x82 "<" becomes "&#65533;<".
            out += "&#65533;";
        }
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view text) {
    // Cannot throw: the table gives only BMP characters, never a surrogate.
    return platform::Utf16ToUtf8(Cp932ToUtf16(text));
}

}  // namespace plk
