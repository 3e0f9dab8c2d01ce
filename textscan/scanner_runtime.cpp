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

bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Letter counts of a byte packed into one word (upper-case letters in the low half,
// lower-case letters in the high half), so that a word's letters are summed with one
// load and one add per byte.
constexpr uint32_t kUpperCount = 1;
constexpr uint32_t kLowerCount = 1u << 16;
struct LetterTable {
    uint32_t counts[256] = {};
    constexpr LetterTable() {
        for (int c = 'A'; c <= 'Z'; ++c) counts[c] = kUpperCount;
        for (int c = 'a'; c <= 'z'; ++c) counts[c] = kLowerCount;
    }
};
constexpr LetterTable kLetters;

void AddBoth(uint32_t TokenCounters::*field, SentenceCounters& s, TokenCounters& l,
             uint32_t value) {
    s.*field += value;
    l.*field += value;
}

// The letter counts and the class of a word; false for a one-byte word, which is not
// measured as a long token.
bool CountWordShape(const char* text, uint32_t length, SentenceCounters& s, TokenCounters& l) {
    uint32_t looked = std::min<uint32_t>(length, 16);
    uint32_t packed = 0;  // at most 16 of each: the halves never carry
    for (uint32_t i = 0; i < looked; ++i) packed += kLetters.counts[static_cast<unsigned char>(text[i])];
    uint32_t upper = packed & 0xFFFF;
    uint32_t lower = packed >> 16;
    AddBoth(&TokenCounters::upperLetters, s, l, upper);
    AddBoth(&TokenCounters::lowerLetters, s, l, lower);
    AddBoth(&TokenCounters::otherChars, s, l, looked - upper - lower);
    if (length == 1) {
        AddBoth(&TokenCounters::oneByteWords, s, l, 1);
        return false;
    }
    if (IsUpper(static_cast<unsigned char>(text[0]))) {
        AddBoth(&TokenCounters::capitalisedWords, s, l, 1);
    } else if (lower > 5) {
        AddBoth(&TokenCounters::longWords, s, l, 1);
    } else {
        AddBoth(&TokenCounters::shortWords, s, l, 1);
    }
    return true;
}

}  // namespace

MessageSink& StderrMessageSink() {
    static StderrSink sink;
    return sink;
}

void RaiseScannerFailure(const char* message) { throw ScannerFailure(message ? message : ""); }

size_t ReadScanInput(std::FILE* file, char* buffer, size_t size, ScanInput* descriptor,
                     MessageSink& sink) {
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
    if (n == 0 && std::ferror(file)) ShowError(sink, kReadErrorMessage);
    return n;
}

size_t ReadWholeFile(std::FILE* file, std::vector<char>& out, MessageSink& sink, bool* failed) {
    out.clear();
    if (failed) *failed = false;
    if (file) {
        long at = std::ftell(file);
        if (at >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
            long end = std::ftell(file);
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

void ResetLayoutStats(LayoutStats& stats) {
    stats = LayoutStats{};
    stats.lineCount = 1;
    stats.lineAverage = RunningAverage{10, 700, 70.0f};
    stats.shortLineAverage = RunningAverage{5, 100, 20.0f};
}

void CountLineEnds(LayoutStats& stats, uint32_t n) {
    if (n == 0) return;
    stats.lineCount += n;
    stats.lineLength = 0;
    stats.line = TokenCounters{};
    stats.lineReserved[0] = stats.lineReserved[1] = 0;
}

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
            AddBoth(&TokenCounters::textBytes, s, l, length);
            AddBoth(&TokenCounters::tokenCount, s, l, 1);
        }
    }
    bool measured = true;
    if (flags & kWord) {
        measured = CountWordShape(text, length, s, l);
    } else if (flags & kNumber) {
        AddBoth(&TokenCounters::numberBytes, s, l, length);
        AddBoth(&TokenCounters::numberTokens, s, l, 1);
    } else if (flags & kWide) {
        AddBoth(&TokenCounters::wideBytes, s, l, length);
        AddBoth(&TokenCounters::wideTokens, s, l, 1);
    } else if (flags & kSymbol) {
        AddBoth(&TokenCounters::otherChars, s, l, length);
        AddBoth(&TokenCounters::symbolTokens, s, l, 1);
    } else {
        measured = false;
    }
    if (measured && length > 3) AddBoth(&TokenCounters::longTokens, s, l, 1);
    if (flags & (kLineStartBreak | kParagraphBreak)) s.breakCount += 1;
    if (flags & (kBlank | kLineStartBreak)) AddBoth(&TokenCounters::blankBytes, s, l, length);
    if (flags & kBoundary) {
        s.otherChars += 1;
        s.boundaryCount += 1;
    }
}

void CountWord(const char* text, uint32_t length, LayoutStats& stats) {
    SentenceCounters& s = stats.sentence;
    TokenCounters& l = stats.line;
    stats.lineLength += length;
    AddBoth(&TokenCounters::textBytes, s, l, length);
    AddBoth(&TokenCounters::tokenCount, s, l, 1);
    if (CountWordShape(text, length, s, l) && length > 3) {
        AddBoth(&TokenCounters::longTokens, s, l, 1);
    }
}

void CountPlainNonWord(uint32_t kind, uint32_t length, LayoutStats& stats) {
    using namespace scanflag;
    SentenceCounters& s = stats.sentence;
    TokenCounters& l = stats.line;
    stats.lineLength += length;
    AddBoth(&TokenCounters::textBytes, s, l, length);
    AddBoth(&TokenCounters::tokenCount, s, l, 1);
    if (kind == kNumber) {
        AddBoth(&TokenCounters::numberBytes, s, l, length);
        AddBoth(&TokenCounters::numberTokens, s, l, 1);
    } else if (kind == kWide) {
        AddBoth(&TokenCounters::wideBytes, s, l, length);
        AddBoth(&TokenCounters::wideTokens, s, l, 1);
    } else {  // kSymbol
        AddBoth(&TokenCounters::otherChars, s, l, length);
        AddBoth(&TokenCounters::symbolTokens, s, l, 1);
    }
    if (length > 3) AddBoth(&TokenCounters::longTokens, s, l, 1);
}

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

bool IsShortLine(const LayoutStats& stats) {
    float length = static_cast<float>(stats.lineLength);
    if (length < stats.lineAverage.average / 2.0f) return true;
    if (length < stats.shortLineAverage.average + 6.0f) return true;
    float blanks = static_cast<float>(stats.line.blankBytes);
    return stats.line.blankBytes >= 8 && length + 2.0f * blanks < stats.lineAverage.average;
}

uint32_t CountLineBreaks(const char* text, uint32_t length) {
    uint32_t lf = 0, cr = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == '\n') ++lf;
        if (text[i] == '\r') ++cr;
    }
    return std::max(lf, cr);
}

uint32_t CountTrailingLineEnds(const char* text, uint32_t length) {
    uint32_t n = 0;
    while (n < length && (text[length - 1 - n] == '\n' || text[length - 1 - n] == '\r')) ++n;
    return n;
}

}  // namespace textscan
