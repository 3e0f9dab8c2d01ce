#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/cstring.h"

namespace platform {
namespace {

// iconv descriptors are costly to open; keep one per thread and direction.
iconv_t Descriptor(const char* from, const char* to) {
    struct Closer {
        std::map<std::pair<std::string, std::string>, iconv_t> open;
        ~Closer() {
            for (auto& [key, cd] : open) iconv_close(cd);
        }
    };
    thread_local Closer cache;
    auto key = std::make_pair(std::string(from), std::string(to));
    auto it = cache.open.find(key);
    if (it != cache.open.end()) {
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        return it->second;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    cache.open.emplace(key, cd);
    return cd;
}

const char* Utf16Name() { return "UTF-16LE"; }

std::string AsBytes(std::u16string_view s) {
    std::string out(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        out[2 * i] = static_cast<char>(s[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    return out;
}

std::u16string FromBytes(const std::string& b) {
    std::u16string out(b.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) |
                                       (static_cast<unsigned char>(b[2 * i + 1]) << 8));
    }
    return out;
}

template <typename T>
T OrThrow(bool ok, T value, size_t bad, const char* what) {
    if (!ok) throw CodePageError(std::string(what) + ": byte at offset " + std::to_string(bad) +
                                     " does not convert", bad);
    return value;
}

// Runs one of the Try conversions and throws on bytes that do not convert.
template <typename Out, typename In>
Out Checked(bool (*convert)(In, Out&, size_t*), In in, const char* what) {
    Out out;
    size_t bad = 0;
    bool ok = convert(in, out, &bad);
    return OrThrow(ok, std::move(out), bad, what);
}

}  // namespace

bool TryConvert(const char* from, const char* to, std::string_view in, std::string& out,
                size_t* badOffset) {
    iconv_t cd = Descriptor(from, to);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    // Converted straight into `out`: four bytes a byte is room for any of the encodings
    // here, so the text is converted in one call, without a buffer of its own.
    out.resize(in.size() * 4 + 16);
    size_t done = 0;
    while (true) {
        char* dst = out.data() + done;
        size_t dstLeft = out.size() - done;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1)) {
            // Flush any pending shift state.
            if (out.size() - done < 16) out.resize(done + 16);
            dst = out.data() + done;
            dstLeft = out.size() - done;
            iconv(cd, nullptr, nullptr, &dst, &dstLeft);
            out.resize(out.size() - dstLeft);
            return true;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (truncated sequence at the end): what converted before it stays.
        out.resize(done);
        if (badOffset) *badOffset = static_cast<size_t>(src - in.data());
        return false;
    }
}

namespace {

// Shift-JIS characters as UTF-8, each asked of iconv once and kept: Japanese text
// repeats a few thousand characters, and a look-up costs far less than a call through
// iconv. By the character's bytes (lead byte and trail byte, or the single byte): 0
// not asked yet, kNoForm no character iconv converts alone, else the UTF-8 bytes with
// their count in the top byte. Any thread fills it; a race stores the same value twice.
constexpr uint32_t kNoForm = 1;
std::atomic<uint32_t> sjisForms[1 << 16];

uint32_t SjisForm(std::string_view character, size_t index) {
    uint32_t form = sjisForms[index].load(std::memory_order_relaxed);
    if (form != 0) return form;
    std::string utf8;
    form = kNoForm;
    if (TryConvert("CP932", "UTF-8", character, utf8, nullptr) && !utf8.empty() &&
        utf8.size() <= 3) {
        form = static_cast<uint32_t>(utf8.size()) << 24;
        for (size_t i = 0; i < utf8.size(); ++i)
            form |= static_cast<uint32_t>(static_cast<unsigned char>(utf8[i])) << (8 * i);
    }
    sjisForms[index].store(form, std::memory_order_relaxed);
    return form;
}

// The text converted a character at a time through the table. Shift-JIS has no shift
// state, so this is what iconv makes of the whole text; false at the first piece that
// is no character iconv converts alone (the caller converts the text through iconv).
bool SjisToUtf8ByCharacter(std::string_view sjis, std::string& utf8) {
    utf8.clear();
    utf8.reserve(sjis.size() * 3 / 2 + 4);
    for (size_t i = 0; i < sjis.size();) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            size_t end = i + 1;
            while (end < sjis.size() && static_cast<unsigned char>(sjis[end]) < 0x80) ++end;
            utf8.append(sjis.data() + i, end - i);
            i = end;
            continue;
        }
        const size_t length = IsMbcsLeadByte(c) ? 2 : 1;
        if (i + length > sjis.size()) return false;
        const size_t index =
            length == 2 ? (size_t{c} << 8) | static_cast<unsigned char>(sjis[i + 1]) : size_t{c};
        const uint32_t form = SjisForm(sjis.substr(i, length), index);
        if (form == kNoForm) return false;
        const char bytes[3] = {static_cast<char>(form), static_cast<char>(form >> 8),
                               static_cast<char>(form >> 16)};
        utf8.append(bytes, form >> 24);
        i += length;
    }
    return true;
}

}  // namespace

bool TrySjisToUtf8(std::string_view sjis, std::string& utf8, size_t* badOffset) {
    // Shift-JIS's single bytes below 0x80 are ASCII: English text needs no converter.
    if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        utf8.assign(sjis);
        return true;
    }
    if (SjisToUtf8ByCharacter(sjis, utf8)) return true;
    return TryConvert("CP932", "UTF-8", sjis, utf8, badOffset);
}

bool TryUtf8ToSjis(std::string_view utf8, std::string& sjis, size_t* badOffset) {
    return TryConvert("UTF-8", "CP932", utf8, sjis, badOffset);
}

bool TrySjisToUtf16(std::string_view sjis, std::u16string& utf16, size_t* badOffset) {
    std::string bytes;
    if (!TryConvert("CP932", Utf16Name(), sjis, bytes, badOffset)) return false;
    utf16 = FromBytes(bytes);
    return true;
}

bool TryUtf16ToSjis(std::u16string_view utf16, std::string& sjis, size_t* badOffset) {
    size_t badByte = 0;
    if (TryConvert(Utf16Name(), "CP932", AsBytes(utf16), sjis, &badByte)) return true;
    if (badOffset) *badOffset = badByte / 2;  // offset in UTF-16 units
    return false;
}

std::string SjisToUtf8(std::string_view sjis) {
    return Checked<std::string>(TrySjisToUtf8, sjis, "Shift-JIS to UTF-8");
}

std::string Utf8ToSjis(std::string_view utf8) {
    return Checked<std::string>(TryUtf8ToSjis, utf8, "UTF-8 to Shift-JIS");
}

std::u16string SjisToUtf16(std::string_view sjis) {
    return Checked<std::u16string>(TrySjisToUtf16, sjis, "Shift-JIS to UTF-16");
}

std::string Utf16ToSjis(std::u16string_view utf16) {
    return Checked<std::string>(TryUtf16ToSjis, utf16, "UTF-16 to Shift-JIS");
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::string bytes;
    size_t bad = 0;
    bool ok = TryConvert("UTF-8", Utf16Name(), utf8, bytes, &bad);
    return FromBytes(OrThrow(ok, std::move(bytes), bad, "UTF-8 to UTF-16"));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    size_t bad = 0;
    bool ok = TryConvert(Utf16Name(), "UTF-8", AsBytes(utf16), out, &bad);
    return OrThrow(ok, std::move(out), bad / 2, "UTF-16 to UTF-8");
}

std::string EucJpToUtf8(std::string_view eucjp) {
    std::string out;
    size_t bad = 0;
    bool ok = TryConvert("EUC-JP", "UTF-8", eucjp, out, &bad);
    return OrThrow(ok, std::move(out), bad, "EUC-JP to UTF-8");
}

size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

namespace {

// `text` converted with `convert`, each piece that does not convert replaced by
// `replacement`; `skip` says how many bytes that piece spans. The text is converted in
// windows of at most 4 KiB ending between characters, so that many bad pieces in a
// long text cost no more than one pass over it.
template <typename Convert, typename Skip>
std::string ConvertReplacing(std::string_view text, Convert convert, std::string_view replacement,
                             Skip skip) {
    constexpr size_t kWindow = 4096;
    std::string out;
    while (!text.empty()) {
        const size_t end = skip.WindowEnd(text, kWindow);
        std::string part;
        size_t bad = 0;
        const bool whole = convert(text.substr(0, end), part, &bad);
        out += part;  // on failure, what converted before the bad piece
        if (whole) {
            text.remove_prefix(end);
            continue;
        }
        out += replacement;
        text.remove_prefix(bad + skip.Length(text, bad));
    }
    return out;
}

// A bad Shift-JIS byte is replaced alone. Which byte begins a character is known only
// by walking from the start: a trail byte may look like a lead byte.
struct SjisBytes {
    static size_t WindowEnd(std::string_view text, size_t limit) {
        size_t at = 0;
        while (at < text.size() && at < limit)
            at += IsMbcsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
        return at;
    }
    static size_t Length(std::string_view, size_t) { return 1; }
};

// A UTF-8 character that has no Shift-JIS form is replaced whole (one byte when it is
// no UTF-8).
struct Utf8Characters {
    static size_t WindowEnd(std::string_view text, size_t limit) {
        size_t at = std::min(text.size(), limit);
        while (at < text.size() && !StartsCharacter(text, at)) ++at;
        return at;
    }
    static bool StartsCharacter(std::string_view text, size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    }
    static size_t Length(std::string_view text, size_t at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        size_t n = 1;
        while (n < length && at + n < text.size() && !StartsCharacter(text, at + n)) ++n;
        return n;
    }
};

}  // namespace

std::string SjisToUtf8Lossy(std::string_view sjis) {
    std::string utf8;
    if (SjisToUtf8ByCharacter(sjis, utf8)) return utf8;
    return ConvertReplacing(
        sjis, [](std::string_view in, std::string& out, size_t* bad) { return TrySjisToUtf8(in, out, bad); },
        "\xEF\xBF\xBD", SjisBytes{});
}

std::string Utf8ToSjisReplacing(std::string_view utf8) {
    return ConvertReplacing(
        utf8, [](std::string_view in, std::string& out, size_t* bad) { return TryUtf8ToSjis(in, out, bad); }, "?",
        Utf8Characters{});
}

}  // namespace platform
