#include "tq/script/pattern_filter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/sjis_chars.h"
#include "tq/script/regex/regexp.h"
#include "tq/script/script_text_file.h"

namespace tq {
namespace {

// The program buffer of one expression: 2,048 bytes, the limit scripts are written for.
constexpr size_t kProgramSize = 2048;
struct alignas(RegProgram) ProgramBuffer {
    unsigned char bytes[kProgramSize + 1];
};

constexpr size_t kMaxErrorText = 255;
constexpr size_t kStreamBuffer = 1 << 16;
// The buffers a run starts with; they grow to the longest line.
constexpr size_t kStartBuffer = 1 << 16;

enum PatternKind {
    kSubstitute = 1,
    kSubstituteAll = 2,
    kAppendNext = 3,
    kDelete = 4,
    kQuit = 5,
    kPrint = 6,
    kJump = 7,
    kJumpOnMatch = 8,
    kBlock = 9,
    kLabel = 10,
    kScriptEnd = 11,
};

struct PatternAddress {
    enum Kind { kNone, kLast, kExpression } kind = kNone;
    std::string text;  // the expression as converted
    std::unique_ptr<ProgramBuffer> buffer;
    RegProgram* program = nullptr;
};

struct PatternCommand {
    PatternAddress addr1;
    PatternAddress addr2;
    int kind = 0;
    PatternAddress ptn;
    std::string sub;
    int inflg = 0;
    int match = 0;
    std::string label;
    bool hasLabel = false;
    std::string jump;
    bool hasJump = false;
    int jumpidx = -1;
    int line = 0;  // physical script lines read up to the end of this command's line
};

struct PatternFilterState {
    PatternCancelCallback cancel = nullptr;
    std::string lastError;
    size_t spaceLimit = kPatternSpaceLimit;
    int failedInputLine = 0;
};

PatternFilterState& State() {
    static PatternFilterState state;
    return state;
}

// The expression engine's poll hook is a plain function: it asks the filter's callback.
int PollCancel() {
    return State().cancel();
}

bool IsLead(const char* p) {
    return IsSjisLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' && p[1] != '\n';
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The end of a delimited text that starts at p: its closing "/", or null when the line
// ends first. A backslash takes the whole character after it; a "/" inside brackets
// does not end the text. In an expression a "]" right after "[" or "[^" is a member.
const char* ScanDelimited(const char* p, bool expression) {
    bool bracket = false;
    while (true) {
        if (*p == '\0' || *p == '\n') return nullptr;
        if (IsLead(p)) {
            p += 2;
            continue;
        }
        if (*p == '\\') {
            ++p;
            if (*p == '\0' || *p == '\n') return nullptr;
            p += IsLead(p) ? 2 : 1;
            continue;
        }
        if (*p == '[' && !bracket) {
            bracket = true;
            ++p;
            if (expression) {
                if (*p == '^') ++p;
                if (*p == ']') ++p;
            }
            continue;
        }
        if (*p == ']' && bracket) {
            bracket = false;
        } else if (*p == '/' && !bracket) {
            return p;
        }
        ++p;
    }
}

// The text between two delimiters as converted for its use. Both: backslash n a line
// break, double-byte characters as pairs. An expression keeps every other escape for
// the expression compiler; a replacement keeps backslash and a digit (a group
// reference) and makes backslash and any other character that character alone.
std::string ConvertDelimited(const char* p, const char* end, bool replacement) {
    std::string out;
    while (p < end) {
        if (*p == '\\' && p + 1 < end) {
            ++p;
            if (*p == 'n') {
                out += '\n';
                ++p;
                continue;
            }
            if (!replacement || (*p >= '0' && *p <= '9')) out += '\\';
        }
        size_t width = IsLead(p) && p + 1 < end ? 2 : 1;
        out.append(p, width);
        p += width;
    }
    return out;
}

// The rest of a line as a label name, without its line break.
std::string RestOfLine(const char* p) {
    std::string_view rest = p;
    if (rest.ends_with('\n')) rest.remove_suffix(1);
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    return std::string(rest);
}

// True when the line ends with a backslash (not the trail byte of a double-byte
// character) before its line break: the next physical line continues it.
bool Continues(const char* line, size_t length) {
    if (length <= 2 || line[0] == '#' || line[length - 1] != '\n' || line[length - 2] != '\\') return false;
    size_t i = 0;
    while (i < length - 2) i += IsSjisLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
    return i == length - 2;
}

std::unique_ptr<ProgramBuffer> CompilePatternRegex(const std::string& expression, RegProgram** program) {
    auto buffer = std::make_unique<ProgramBuffer>();
    *program = RegCompile(expression.c_str(), buffer->bytes, kProgramSize);
    if (*program == nullptr) {
        SetPatternError("regcomp err");
        return nullptr;
    }
    return buffer;
}

const char* KindText(int kind) {
    switch (kind) {
        case kSubstitute: return "sub ";
        case kSubstituteAll: return "subg ";
        case kAppendNext: return "addptn ";
        case kDelete: return "delptn ";
        case kQuit: return "quit ";
        case kPrint: return "print ";
        case kJump: return "jump  ";
        case kJumpOnMatch: return "macth  ";
        case kBlock: return "no macth  ";
        case kLabel: return "label ";
        default: return "";
    }
}

class PatternFilterRun {
  public:
    // 0, -1 when the script does not open, else the line result (n >= 2).
    int CompilePatternScript(const char* script, const char* listing);
    // 0, or -1 when the input or the output does not open or the output cannot be written.
    int Run(const char* input, const char* output, const char* trace);

  private:
    bool CompilePatternLine(const char* line);
    bool ParseAddress(const char** p, PatternAddress* address);
    void ListPatternScript(const char* listing) const;

    bool Test(PatternCommand& c);
    bool Matches(const PatternAddress& address);
    bool Execute(RegProgram* program, const char* text);
    // False when the expansion failed or the line would pass the limit (tooLong_).
    bool Substitute(PatternCommand& c);
    // False at the end of the input, or with tooLong_ set.
    bool AppendNext();
    bool ReadLine(std::vector<char>* buffer, size_t* length);
    bool Fits(size_t length);
    void WriteSpace(bool lineBreak);
    void Trace(int index, const char* text);

    std::vector<PatternCommand> commands_;
    int lines_ = 0;
    int blocks_ = 0;

    // The pattern space, NUL-terminated at length_; lines of any length come whole, up
    // to the space limit.
    std::vector<char> space_;
    size_t length_ = 0;
    std::string result_;  // the pattern space being rebuilt by a substitution
    std::vector<char> next_;
    UniqueFile in_;
    UniqueFile out_;
    UniqueFile trace_;
    bool eof_ = false;
    bool writeFailed_ = false;
    int inputLine_ = 0;     // input lines read so far
    bool tooLong_ = false;  // a line passed the space limit: the run fails naming it
    // How the last match of an expression ended: a cancel or a failure inside it ends
    // the run.
    RegExecuteStatus matchStatus_ = RegExecuteStatus::kCompleted;
};

bool PatternFilterRun::ParseAddress(const char** p, PatternAddress* address) {
    if (**p == '$') {
        address->kind = PatternAddress::kLast;
        ++*p;
        return true;
    }
    if (**p != '/') return true;
    const char* begin = *p + 1;
    const char* end = ScanDelimited(begin, true);
    if (end == nullptr) {
        SetPatternError("unterminated address");
        return false;
    }
    address->kind = PatternAddress::kExpression;
    address->text = ConvertDelimited(begin, end, false);
    *p = end + 1;
    return true;
}

bool PatternFilterRun::CompilePatternLine(const char* line) {
    const char* p = SkipBlanks(line);
    if (*p == '#' || *p == '\n' || *p == '\0' || (*p == '\r' && p[1] == '\n')) return true;
    if (static_cast<int>(commands_.size()) >= kPatternMaxCommands - 1) {
        SetPatternError("too many commands");
        return false;
    }
    PatternCommand c;
    c.line = lines_;
    if (!ParseAddress(&p, &c.addr1)) return false;
    if (c.addr1.kind != PatternAddress::kNone) {
        p = SkipBlanks(p);
        if (*p == ',') {
            p = SkipBlanks(p + 1);
            if (!ParseAddress(&p, &c.addr2)) return false;
            if (c.addr2.kind == PatternAddress::kNone) {
                SetPatternError("bad second address");
                return false;
            }
            p = SkipBlanks(p);
        }
    }
    switch (*p) {
        case 's': {
            if (p[1] == '\0' || p[1] == '\n') {
                SetPatternError("unterminated s command");
                return false;
            }
            const char* begin = p + 2;
            const char* end = ScanDelimited(begin, true);
            const char* subEnd = end ? ScanDelimited(end + 1, false) : nullptr;
            if (subEnd == nullptr) {
                SetPatternError("unterminated s command");
                return false;
            }
            c.ptn.kind = PatternAddress::kExpression;
            c.ptn.text = ConvertDelimited(begin, end, false);
            c.sub = ConvertDelimited(end + 1, subEnd, true);
            c.kind = subEnd[1] == 'g' ? kSubstituteAll : kSubstitute;
            break;
        }
        case ':':
            c.label = RestOfLine(SkipBlanks(p + 1));
            c.hasLabel = true;
            c.kind = kLabel;
            break;
        case 'b':
            c.jump = RestOfLine(SkipBlanks(p + 1));
            c.hasJump = true;
            c.kind = c.addr1.kind != PatternAddress::kNone ? kJumpOnMatch : kJump;
            break;
        case '{':
            c.jump = "{}" + std::to_string(blocks_);
            c.hasJump = true;
            c.kind = kBlock;
            break;
        case '}':
            c.label = "{}" + std::to_string(blocks_++);
            c.hasLabel = true;
            c.kind = kLabel;
            break;
        case 'N': c.kind = kAppendNext; break;
        case 'd': c.kind = kDelete; break;
        case 'p': c.kind = kPrint; break;
        case 'q': c.kind = kQuit; break;
        default:
            SetPatternError("unknown command");
            return false;
    }
    commands_.push_back(std::move(c));
    return true;
}

void PatternFilterRun::ListPatternScript(const char* listing) const {
    UniqueFile file = OpenTextFile(listing, "w");
    if (!file) return;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const PatternCommand& c = commands_[i];
        std::string line = std::to_string(i) + " ";
        auto address = [&](const PatternAddress& a) {
            line += a.kind == PatternAddress::kLast ? std::string("$ ") : a.text + " ";
        };
        if (c.addr1.kind != PatternAddress::kNone) address(c.addr1);
        if (c.addr2.kind != PatternAddress::kNone) {
            line += ",";
            address(c.addr2);
        }
        if (c.kind == kSubstitute || c.kind == kSubstituteAll) {
            line += "ptn= " + c.ptn.text + " sub= " + c.sub + " ";
        }
        line += KindText(c.kind);
        if (c.kind == kJump || c.kind == kJumpOnMatch || c.kind == kBlock) line += std::to_string(c.jumpidx);
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), file.get());
    }
}

int PatternFilterRun::CompilePatternScript(const char* script, const char* listing) {
    commands_.clear();
    commands_.reserve(64);
    lines_ = 0;
    blocks_ = 0;
    std::unique_ptr<ScriptText> text = OpenScriptText(script ? script : "", "r");
    if (!text) {
        SetPatternError("cannot open the script");
        return -1;
    }
    char buffer[kPatternScriptLine];
    while (ReadScriptLine(buffer, sizeof(buffer), *text)) {
        ++lines_;
        size_t length = std::strlen(buffer);
        while (Continues(buffer, length)) {
            buffer[length - 1] = 'n';
            if (length + 1 >= sizeof(buffer) ||
                !ReadScriptLine(buffer + length, static_cast<int>(sizeof(buffer) - length), *text)) {
                break;
            }
            ++lines_;
            length = std::strlen(buffer);
        }
        if (!CompilePatternLine(buffer)) return lines_ + 1;
    }
    text.reset();
    PatternCommand end;
    end.kind = kScriptEnd;
    end.line = lines_;
    commands_.push_back(std::move(end));

    // Labels: the last record that defines the name wins. A `b` without a name goes to
    // the end of the script; a name nothing defines does not compile (it would jump to
    // the start and loop).
    const int last = static_cast<int>(commands_.size()) - 1;
    for (PatternCommand& c : commands_) {
        if (!c.hasJump) continue;
        if (c.jump.empty()) {
            c.jumpidx = last;
            continue;
        }
        for (int j = last; j >= 0; --j) {
            if (commands_[j].hasLabel && commands_[j].label == c.jump) {
                c.jumpidx = j;
                break;
            }
        }
        if (c.jumpidx < 0) {
            SetPatternError("err");
            return c.line + 1;
        }
    }
    if (listing && *listing) ListPatternScript(listing);
    for (PatternCommand& c : commands_) {
        for (PatternAddress* a : {&c.addr1, &c.addr2, &c.ptn}) {
            if (a->kind != PatternAddress::kExpression) continue;
            a->buffer = CompilePatternRegex(a->text, &a->program);
            if (!a->buffer) return c.line + 1;
        }
    }
    return 0;
}

bool PatternFilterRun::Execute(RegProgram* program, const char* text) {
    const bool found = RegExecute(program, text) == 1;
    matchStatus_ = RegLastExecuteStatus();
    return found;
}

bool PatternFilterRun::Matches(const PatternAddress& address) {
    if (address.kind == PatternAddress::kLast) return eof_;
    return Execute(address.program, space_.data());
}

bool PatternFilterRun::Test(PatternCommand& c) {
    if (c.inflg) {
        c.match = Matches(c.addr2) ? 1 : 0;
        if (c.match) c.inflg = 0;
        return true;
    }
    if (c.addr1.kind == PatternAddress::kNone) {
        c.match = 1;
        return true;
    }
    c.match = Matches(c.addr1) ? 1 : 0;
    if (c.match && c.addr2.kind != PatternAddress::kNone) c.inflg = 1;
    return c.match == 1;
}

bool PatternFilterRun::Fits(size_t length) {
    if (length <= State().spaceLimit) return true;
    tooLong_ = true;
    SetPatternError(("input line " + std::to_string(inputLine_) + " passes the limit of " +
                     std::to_string(State().spaceLimit) + " bytes")
                        .c_str());
    return false;
}

// The new pattern space is built beside the old one, so that a global substitution takes
// time in proportion to the line and the matches keep pointing into the text they found.
bool PatternFilterRun::Substitute(PatternCommand& c) {
    RegProgram* program = c.ptn.program;
    const char* base = space_.data();
    size_t position = 0;
    size_t copied = 0;
    bool replaced = false;
    result_.clear();
    while (base[position] != '\0' && Execute(program, base + position)) {
        const char* matchStart = program->startp[0];
        const char* matchEnd = program->endp[0];
        if (matchStart == nullptr || matchEnd == nullptr || matchStart >= matchEnd) break;
        const size_t start = static_cast<size_t>(matchStart - base);
        const size_t end = static_cast<size_t>(matchEnd - base);
        result_.append(base + copied, start - copied);
        if (RegSubstituteAppend(program, c.sub.c_str(), &result_) != 0) return false;
        if (!Fits(result_.size() + (length_ - end))) return false;
        copied = end;
        position = end;
        replaced = true;
        if (c.kind == kSubstitute) break;
    }
    if (!replaced) return true;
    result_.append(base + copied, length_ - copied);
    length_ = result_.size();
    if (space_.size() < length_ + 1) space_.resize(length_ + 1);
    std::memcpy(space_.data(), result_.data(), length_);
    space_[length_] = '\0';
    return true;
}

bool PatternFilterRun::ReadLine(std::vector<char>* buffer, size_t* length) {
    std::FILE* in = in_.get();
    const size_t stopAt = State().spaceLimit + 2;  // over the limit whatever its line break
    size_t n = 0;
    bool read = false;
    int c;
    while ((c = getc_unlocked(in)) != EOF) {
        read = true;
        if (n + 2 > buffer->size()) buffer->resize(std::max(buffer->size() * 2, n + 2));
        (*buffer)[n++] = static_cast<char>(c);
        if (c == '\n' || n > stopAt) break;
    }
    if (!read) return false;
    ++inputLine_;
    eof_ = std::feof(in) != 0;
    char* text = buffer->data();
    if (n > 0 && text[n - 1] == '\n') {
        --n;
        if (n > 0 && text[n - 1] == '\r') --n;
    }
    text[n] = '\0';
    *length = n;
    return true;
}

bool PatternFilterRun::AppendNext() {
    size_t lineLength = 0;
    if (!ReadLine(&next_, &lineLength)) return false;
    if (!Fits(length_ + 1 + lineLength)) return false;
    if (space_.size() < length_ + lineLength + 2) {
        space_.resize(std::max(space_.size() * 2, length_ + lineLength + 2));
    }
    space_[length_] = '\n';
    std::memcpy(space_.data() + length_ + 1, next_.data(), lineLength + 1);
    length_ += lineLength + 1;
    return true;
}

void PatternFilterRun::WriteSpace(bool lineBreak) {
    std::FILE* out = out_.get();
    if (length_ > 0 && std::fwrite(space_.data(), 1, length_, out) != length_) writeFailed_ = true;
    if (lineBreak && std::fputc('\n', out) == EOF) writeFailed_ = true;
}

void PatternFilterRun::Trace(int index, const char* text) {
    if (!trace_) return;
    const PatternCommand& c = commands_[index];
    std::fprintf(trace_.get(), "idx = %d, inflg = %d, match = %d :%s\n", index, c.inflg, c.match, text);
}

int PatternFilterRun::Run(const char* input, const char* output, const char* trace) {
    int failedLine = 0;
    State().failedInputLine = 0;
    space_.assign(kStartBuffer, '\0');
    next_.assign(kStartBuffer, '\0');
    const std::string lineEnd = platform::Utf8ToSjis("一行終わり");
    if (trace && *trace) {
        std::remove(platform::SjisToNativePath(trace).c_str());
        trace_ = OpenTextFile(trace, "a");
    }
    in_ = OpenTextFile(input ? input : "", "r");
    if (!in_) {
        SetPatternError("cannot open the input");
        return -1;
    }
    out_ = OpenTextFile(output ? output : "", "w");
    if (!out_) {
        in_.reset();
        SetPatternError("cannot open the output");
        return -1;
    }
    std::setvbuf(in_.get(), nullptr, _IOFBF, kStreamBuffer);
    std::setvbuf(out_.get(), nullptr, _IOFBF, kStreamBuffer);

    const PatternCancelCallback cancel = State().cancel;
    bool stop = false;
    // A cancel inside a match ends the run as one before a command does; a match that
    // failed (runaway backtracking) ends it without output, naming the command's line.
    auto matchEnded = [&](const PatternCommand& c) {
        if (matchStatus_ == RegExecuteStatus::kCompleted) return false;
        if (matchStatus_ == RegExecuteStatus::kCancelled) {
            WriteSpace(true);
        } else {
            failedLine = c.line;
        }
        stop = true;
        return true;
    };
    while (!stop && ReadLine(&space_, &length_)) {
        if (!Fits(length_)) break;
        int i = 0;
        int last = 0;
        bool lineDone = false;
        while (!lineDone) {
            if (cancel && cancel() == 0) {
                WriteSpace(true);
                stop = true;
                break;
            }
            PatternCommand& c = commands_[i];
            last = i;
            bool applies = Test(c);
            if (matchEnded(c)) break;
            Trace(i, "(null)");
            if (!applies) {
                i = c.kind == kBlock ? c.jumpidx : i + 1;
                continue;
            }
            switch (c.kind) {
                case kSubstitute:
                case kSubstituteAll:
                    if (!Substitute(c) && !tooLong_ &&
                        matchStatus_ == RegExecuteStatus::kCompleted) {
                        matchStatus_ = RegExecuteStatus::kFailed;  // the expansion failed
                    }
                    if (tooLong_ || matchEnded(c)) lineDone = true;
                    ++i;
                    break;
                case kAppendNext:
                    if (!AppendNext()) {
                        if (tooLong_) {
                            lineDone = true;
                            break;
                        }
                        // No line left: the line ends as at the end of the script.
                        WriteSpace(true);
                        lineDone = true;
                        stop = true;
                    }
                    ++i;
                    break;
                case kDelete:
                    lineDone = true;
                    break;
                case kQuit:
                    WriteSpace(true);
                    lineDone = true;
                    stop = true;
                    break;
                case kPrint:
                    WriteSpace(false);
                    ++i;
                    break;
                case kJump:
                case kJumpOnMatch:
                    i = c.jumpidx;
                    break;
                case kScriptEnd:
                    WriteSpace(true);
                    lineDone = true;
                    break;
                default:  // { and labels
                    ++i;
                    break;
            }
        }
        Trace(last, lineEnd.c_str());
        if (tooLong_) break;
    }
    in_.reset();
    trace_.reset();
    if (std::ferror(out_.get())) writeFailed_ = true;
    if (std::fclose(out_.release()) != 0) writeFailed_ = true;
    if (failedLine > 0 || tooLong_ || writeFailed_) {
        // What was written is incomplete: no output, as when the script does not compile.
        std::remove(platform::SjisToNativePath(output).c_str());
        if (failedLine > 0) return failedLine + 1;  // the expression's text stays the error
        if (tooLong_) {
            State().failedInputLine = inputLine_;
            return kPatternLineTooLong;
        }
        SetPatternError("cannot write the output");
        return -1;
    }
    return 0;
}

}  // namespace

void SetPatternFilterCancelCallback(PatternCancelCallback callback) {
    State().cancel = callback;
}

size_t GetPatternSpaceLimit() {
    return State().spaceLimit;
}

void SetPatternSpaceLimit(size_t bytes) {
    State().spaceLimit = bytes;
}

int GetPatternFailedInputLine() {
    return State().failedInputLine;
}

const std::string& GetPatternError() {
    return State().lastError;
}

void SetPatternError(const char* text) {
    std::string& error = State().lastError;
    error = text ? text : "";
    if (error.size() > kMaxErrorText) error.resize(kMaxErrorText);
}

int RunPatternFilter(const char* script, const char* input, const char* output, const char* listing,
                     const char* trace) {
    RegSetErrorHook(&SetPatternError);
    // A long match asks the cancel callback too, not only each command.
    RegSetPollHook(State().cancel ? &PollCancel : nullptr);
    PatternFilterRun run;
    int result = run.CompilePatternScript(script, listing);
    if (result == 0) result = run.Run(input, output, trace);
    RegSetPollHook(nullptr);
    RegSetErrorHook(nullptr);
    return result;
}

}  // namespace tq
