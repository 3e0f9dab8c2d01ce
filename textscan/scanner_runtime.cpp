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
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }

void AddBoth(uint32_t TokenCounters::*field, SentenceCounters& s, TokenCounters& l,
             uint32_t value) {
    s.*field += value;
    l.*field += value;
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

void InitConditionStack(ConditionStack& stack) {
    stack.entries[0] = 0;
    stack.count = 1;
    stack.current = 0;
}

bool PushCondition(BeginFunction begin, void* context, int32_t n, ConditionStack& stack,
                   MessageSink& sink) {
    if (stack.count >= ConditionStack::kCapacity) {
        ShowError(sink, kStackOverflowMessage);
        return false;
    }
    stack.entries[stack.count++] = n;
    begin(n, context);
    stack.current = n;
    return true;
}

bool PopCondition(BeginFunction begin, void* context, int32_t n, ConditionStack& stack,
                  MessageSink& sink) {
    if (n == 0) {
        if (stack.count <= 1) {
            ShowError(sink, kStackUnderflowMessage);
            return false;
        }
        --stack.count;
    } else {
        // Remove entries down to and including the one equal to n; the bottom stays.
        int i = stack.count - 1;
        while (i >= 1 && stack.entries[i] != n) --i;
        if (i < 1) {
            ShowError(sink, kStackUnderflowMessage);
            return false;
        }
        stack.count = i;
    }
    stack.current = stack.entries[stack.count - 1];
    begin(stack.current, context);
    return true;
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
        uint32_t looked = std::min<uint32_t>(length, 16);
        uint32_t upper = 0, lower = 0;
        for (uint32_t i = 0; i < looked; ++i) {
            auto c = static_cast<unsigned char>(text[i]);
            upper += IsUpper(c);
            lower += IsLower(c);
        }
        AddBoth(&TokenCounters::upperLetters, s, l, upper);
        AddBoth(&TokenCounters::lowerLetters, s, l, lower);
        AddBoth(&TokenCounters::otherChars, s, l, looked - upper - lower);
        if (length == 1) {
            AddBoth(&TokenCounters::oneByteWords, s, l, 1);
            measured = false;
        } else if (IsUpper(static_cast<unsigned char>(text[0]))) {
            AddBoth(&TokenCounters::capitalisedWords, s, l, 1);
        } else if (lower > 5) {
            AddBoth(&TokenCounters::longWords, s, l, 1);
        } else {
            AddBoth(&TokenCounters::shortWords, s, l, 1);
        }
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
