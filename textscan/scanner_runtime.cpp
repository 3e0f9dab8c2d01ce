/*
 * Supplies the scanners with input, message output and layout counters. Input comes from a memory
 * descriptor or a stream, in pieces or as a whole, and read errors go to the caller's MessageSink.
 * The layout part is stateful: CountToken adds tokens to the sentence and line counters,
 * CountLineEnds starts a new line, and IsShortLine judges the line gathered so far. It must
 * therefore be asked before CountLineEnds clears that line.
 */
#include "textscan/scanner_runtime.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace textscan {

namespace {

class StderrSink : public MessageSink {
public:
    void Show(MessageSeverity severity, std::string_view text) override {
        std::cerr << (severity == MessageSeverity::kWarning ? "警告: " : "") << text << '\n';
    }
};

}  // namespace

// The static is built on the first call and shared by the whole process.
MessageSink& StderrMessageSink() {
    static StderrSink sink;
    return sink;
}

// A std::string must not be built from a null pointer, so null becomes an empty text.
void RaiseScannerFailure(const char* message) { throw ScannerFailure(message ? message : ""); }

size_t ReadScanInput(std::FILE* file, char* buffer, size_t size, ScanInput* descriptor,
                     MessageSink& sink) {
    // Memory text takes precedence over the file, even once used up. The descriptor itself is
    // advanced: ten bytes read with size 4 arrive as 4, 4, 2 and then 0, the end of input.
    if (descriptor && descriptor->memoryText) {
        size_t n = std::min<size_t>(size, descriptor->memoryLength);
        if (n == 0) return 0;
        std::memcpy(buffer, descriptor->memoryText, n);
        descriptor->memoryText += n;
        descriptor->memoryLength -= static_cast<uint32_t>(n);
        return n;
    }
    return ReadScanFile(file, buffer, size, sink);
}

size_t ReadScanFile(std::FILE* file, char* buffer, size_t size, MessageSink& sink) {
    if (!file || size == 0) return 0;
    size_t n = std::fread(buffer, 1, size, file);
    // A count of 0 also means a normal end of file; ferror tells the two apart.
    if (n == 0 && std::ferror(file)) ShowError(sink, kReadErrorMessage);
    return n;
}

// Reads from the stream's current position to its end. The returned length leaves out the two zero
// bytes added at the end, which are present even for a null or empty file. After a read error the
// bytes already read are kept.
size_t ReadWholeFile(std::FILE* file, std::vector<char>& out, MessageSink& sink, bool* failed) {
    out.clear();
    if (failed) *failed = false;
    if (file) {
        long at = std::ftell(file);
        if (at >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
            long end = std::ftell(file);
            // The spare 2 hold the closing zeros and let the first read come up short: for 100000
            // bytes, room is at least 100002, so one pass ends the loop. A stream that cannot seek
            // skips this and grows piece by piece.
            if (end > at) out.reserve(static_cast<size_t>(end - at) + 2);
            std::fseek(file, at, SEEK_SET);
        }
        constexpr size_t kPiece = 1 << 16;
        for (;;) {
            size_t size = out.size();
            size_t room = std::max(kPiece, out.capacity() - size);
            out.resize(size + room);
            size_t n = std::fread(out.data() + size, 1, room, file);
            out.resize(size + n);
            if (n < room) break;
        }
        if (std::ferror(file)) {
            ShowError(sink, kReadErrorMessage);
            if (failed) *failed = true;
        }
    }
    size_t length = out.size();
    out.push_back('\0');
    out.push_back('\0');
    return length;
}

// The stack starts with condition 0 as its bottom entry, so count is 1, not 0.
void InitConditionStack(ConditionStack& stack) {
    stack.entries[0] = 0;
    stack.count = 1;
    stack.current = 0;
}

bool ReportConditionOverflow(MessageSink& sink) {
    ShowError(sink, kStackOverflowMessage);
    return false;
}

bool ReportConditionUnderflow(MessageSink& sink) {
    ShowError(sink, kStackUnderflowMessage);
    return false;
}

// The averages start with assumed lines, 700 / 10 = 70 and 100 / 5 = 20, so IsShortLine has usable
// limits before any line was measured.
void ResetLayoutStats(LayoutStats& stats) {
    stats = LayoutStats{};
    stats.lineCount = 1;
    stats.lineAverage = RunningAverage{10, 700, 70.0f};
    stats.shortLineAverage = RunningAverage{5, 100, 20.0f};
}

// Sentence counters and averages are left alone, since a sentence may run over several lines.
void CountLineEnds(LayoutStats& stats, uint32_t n) {
    if (n == 0) return;
    stats.lineCount += n;
    stats.lineLength = 0;
    stats.line = TokenCounters{};
    stats.lineReserved[0] = stats.lineReserved[1] = 0;
}

// Zero flags start a new sentence and keep the line counters. Otherwise a plain number of 5 bytes
// adds 5 to lineLength, textBytes and numberBytes, and 1 to tokenCount, numberTokens and
// longTokens.
void CountToken(uint32_t flags, const char* text, uint32_t length, LayoutStats& stats) {
    using namespace scanflag;
    SentenceCounters& s = stats.sentence;
    TokenCounters& l = stats.line;
    if (flags == 0) {
        s = SentenceCounters{};
        stats.lastLineEnd = 0;
        return;
    }
    if (!(flags & kMarkup)) {
        if (!(flags & (kBlank | kLineStartBreak))) stats.lineLength += length;
        if (!(flags & kBlank)) {
            detail::AddBoth(&TokenCounters::textBytes, s, l, length);
            detail::AddBoth(&TokenCounters::tokenCount, s, l, 1);
        }
    }
    bool measured = true;
    // The order of these tests matters: a token carrying several kinds is counted under the first
    // that matches.
    if (flags & kWord) {
        measured = detail::CountWordShape(text, length, s, l);
    } else if (flags & kNumber) {
        detail::AddBoth(&TokenCounters::numberBytes, s, l, length);
        detail::AddBoth(&TokenCounters::numberTokens, s, l, 1);
    } else if (flags & kWide) {
        detail::AddBoth(&TokenCounters::wideBytes, s, l, length);
        detail::AddBoth(&TokenCounters::wideTokens, s, l, 1);
    } else if (flags & kSymbol) {
        detail::AddBoth(&TokenCounters::otherChars, s, l, length);
        detail::AddBoth(&TokenCounters::symbolTokens, s, l, 1);
    } else {
        measured = false;
    }
    if (measured && length > 3) detail::AddBoth(&TokenCounters::longTokens, s, l, 1);
    if (flags & (kLineStartBreak | kParagraphBreak)) s.breakCount += 1;
    if (flags & (kBlank | kLineStartBreak)) detail::AddBoth(&TokenCounters::blankBytes, s, l, length);
    if (flags & kBoundary) {
        s.otherChars += 1;
        s.boundaryCount += 1;
    }
}

// A tab adds a flat 8 rather than going to the next tab stop: two blanks and a tab give 10.
void MeasureIndent(const char* text, uint32_t length, LayoutStats& stats) {
    stats.previousIndent = stats.indent;
    int32_t width = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == ' ') {
            width += 1;
        } else if (text[i] == '\t') {
            width += 8;
        } else {
            break;
        }
    }
    stats.indent = width;
}

// With the starting averages, any line under 35 is short. A line of 40 with 10 blank bytes is
// short too, as 40 + 20 < 70; one of 55 is not.
bool IsShortLine(const LayoutStats& stats) {
    float length = static_cast<float>(stats.lineLength);
    if (length < stats.lineAverage.average / 2.0f) return true;
    if (length < stats.shortLineAverage.average + 6.0f) return true;
    float blanks = static_cast<float>(stats.line.blankBytes);
    return stats.line.blankBytes >= 8 && length + 2.0f * blanks < stats.lineAverage.average;
}

uint32_t CountLineBreaksLong(const char* text, uint32_t length) {
    uint32_t lf = 0, cr = 0;
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    // The subtraction cannot wrap: i moves by 16 only while at least 16 bytes remain. The loop
    // below takes the rest, or everything without SSE2.
    for (; length - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i isLf = _mm_cmpeq_epi8(v, newline);
        const __m128i isCr = _mm_cmpeq_epi8(v, carriageReturn);
        if (_mm_movemask_epi8(_mm_or_si128(isLf, isCr)) == 0) continue;  // the common case
        lf += static_cast<uint32_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(isLf))));
        cr += static_cast<uint32_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(isCr))));
    }
#endif
    for (; i < length; ++i) {
        lf += text[i] == '\n';
        cr += text[i] == '\r';
    }
    // The larger count makes a CR LF pair one break: "a\r\nb\r\n" has two of each and gives 2.
    return std::max(lf, cr);
}

// Counts bytes, not breaks, so a closing "\r\n" gives 2.
uint32_t CountTrailingLineEnds(const char* text, uint32_t length) {
    uint32_t n = 0;
    while (n < length && (text[length - 1 - n] == '\n' || text[length - 1 - n] == '\r')) ++n;
    return n;
}

}  // namespace textscan
