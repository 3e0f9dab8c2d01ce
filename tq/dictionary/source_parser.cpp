/*
 * Turns dictionary source text into entry records, one entry at a time. Each line is read raw,
 * normalized into a prepared line and cut into tokens; the parsing loops pass these to the
 * building operations, which fill the record through a shared context. One token can be pushed
 * back, and this is how a loop hands the token that ended it to its caller. A failed check leaves
 * the entry by exception; the driver at the end catches it, tells the callback and skips to the
 * next '*' that starts a line.
 */
#include "tq/dictionary/source_parser.h"

#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/sjis_routines.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_text_utils.h"

namespace tq {

namespace {

constexpr size_t kRawLine = 1023;
constexpr size_t kPreparedLine = 2048;
// Stands for any opening or closing quote in a prepared line. 0x7F is not a trail byte in
// Shift-JIS and lies outside IsPunctuation's range, so the scanner can tell it from text and
// symbols.
constexpr char kQuoteMarker = 0x7F;
// The Ctrl-Z end-of-file character of DOS text files. What precedes it on its line is still
// parsed; nothing behind it is read.
constexpr char kEndOfFileMark = 0x1A;

struct ParserTexts {
    std::string noStar = SjisText("見出し語の先頭が * で始まっていません").str();
    std::string needHeadword = SjisText("ここでは見出し語が必要です").str();
    std::string badOptional = SjisText("任意格の指定が変です").str();
    std::string noCaseHere = SjisText("この品詞には格要素を指定できません").str();
    std::string unclosedOptional = SjisText("任意格の括弧の対応がとれていません").str();
    std::string noTranslation = SjisText("訳が１つもありません").str();
    std::string duplicate = SjisText("同じ見出し・同じ訳語の登録がすでにあります").str();
};

const ParserTexts& Texts() {
    static const ParserTexts texts;
    return texts;
}

bool IsLead(char c) {
    return IsSjisLeadByte(static_cast<unsigned char>(c));
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsPunctuation(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && !IsAsciiLetter(c) && !IsDigit(c);
}

// Combines two bytes into one code, lead byte high, so that 0x82 0xA0 gives 0x82A0. Near the end
// of the string it gives 0, which is in none of the ranges tested.
unsigned Pair(const std::string& s, size_t i) {
    return i + 1 < s.size() ? (static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]) : 0;
}

// The symbols that the line preparation folds (lead byte 0x81).
char SourceSymbolFold(unsigned char trail) {
    // Keyed by the trail byte alone, so the caller must have made sure that the lead byte is 0x81.
    static const std::pair<unsigned char, char> folds[] = {
        {0x96, '*'}, {0x7B, '+'}, {0x81, '='}, {0x94, '#'}, {0x69, '('}, {0x6A, ')'}, {0x83, '<'},
        {0x84, '>'}, {0x6D, '['}, {0x6E, ']'}, {0x6F, '{'}, {0x70, '}'}, {0x40, ' '}, {0x5E, '/'},
        {0x62, '|'}, {0x46, ':'}, {0x43, ','}, {0x41, ','}, {0x97, '@'}, {0x90, '$'},
    };
    for (const auto& [t, c] : folds) {
        if (t == trail) return c;
    }
    return 0;
}

// Full-width digit or letter to ASCII, "＿" to '_', "－" to '-'; 0 for others.
char FoldNameChar(unsigned code) {
    // Digits and letters are contiguous in these ranges, so the offset carries over: 0x8252 is 3
    // above 0x824F and gives '3'.
    if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
    if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
    if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
    if (code == 0x8151) return '_';
    if (code == 0x817C) return '-';
    return 0;
}

bool IsHiragana(unsigned code) {
    return code >= 0x829F && code <= 0x82F1;
}

}  // namespace

EntrySourceParser::EntrySourceParser(std::FILE* file, std::FILE* log, const std::string& fileName,
                                     StoredEntryLookup* slot, DictEntryRecord& record)
    : file_(file), ctx_(record, reporter_, slot) {
    // The reporter gets pointers to the live line number, prepared line and position. Its messages
    // therefore follow the scanner, and pos_ must be right before an error is reported.
    reporter_.Set(log, fileName, &line_, &prepared_, &pos_);
}

void EntrySourceParser::ReadSourceLine() {
    raw_.clear();
    prepared_.clear();
    pos_ = 0;
    // Only an end of file before the first byte counts as the end; a last line without a newline
    // is still processed. The unlocked read requires that no other thread uses the file meanwhile.
    int c = getc_unlocked(file_);
    if (c == EOF) {
        eof_ = true;
        return;
    }
    ++line_;
    bool tooLong = false;
    for (; c != EOF && c != '\n'; c = getc_unlocked(file_)) {
        // Bytes beyond the limit are dropped but still read up to the newline, so the next call
        // begins on a new line. A '\r' there does not make the line too long.
        if (raw_.size() < kRawLine) {
            raw_ += static_cast<char>(c);
        } else if (c != '\r') {
            tooLong = true;
        }
    }
    if (tooLong) {
        // The part read stands as it is, with the caret at its end.
        prepared_ = raw_;
        // With the position at the end, the line also counts as used up. After the error abandons
        // the entry, the scanner goes on with the following line.
        pos_ = prepared_.size();
        reporter_.Error(kSrcMsgLongLine);
    }
    PrepareSourceLine();
}

// Quoted text is copied unchanged between two markers; outside quotes, symbols are folded and runs
// of spaces and tabs become one space.
void EntrySourceParser::PrepareSourceLine() {
    std::string work;
    unsigned quote = 0;  // the character that closes the open quoted text
    bool pendingSpace = false;
    // A space is written only when something follows it and something precedes it, so blanks at
    // both ends of the line vanish: "  *a \t b " becomes "*a b".
    auto flush = [&] {
        if (pendingSpace && !work.empty()) work += ' ';
        pendingSpace = false;
    };
    for (size_t i = 0; i < raw_.size(); ++i) {
        const char c = raw_[i];
        if (c == '\r' || c == '\n' || c == 0) break;
        if (c == kEndOfFileMark) {
            eofMark_ = true;
            break;
        }
        // A lead byte without a second byte is treated as a single character, which keeps the
        // two-byte copies inside the line.
        const bool lead = IsLead(c) && i + 1 < raw_.size() && raw_[i + 1] != 0;
        const unsigned code = lead ? Pair(raw_, i) : static_cast<unsigned char>(c);
        if (quote) {
            // Quoted text ends only at the same character that opened it, so a double quote may
            // contain a single one.
            if (code == quote) {
                work += kQuoteMarker;
                quote = 0;
            } else {
                work.append(raw_, i, lead ? 2 : 1);
            }
            if (lead) ++i;
            continue;
        }
        if (c == ' ' || c == '\t') {
            pendingSpace = true;
            continue;
        }
        flush();
        if (code == '"' || code == '\'' || code == 0x8168 || code == 0x8166) {
            work += kQuoteMarker;
            quote = code;
        } else if (lead) {
            const char folded = static_cast<unsigned char>(c) == 0x81 ? SourceSymbolFold(static_cast<unsigned char>(raw_[i + 1])) : 0;
            if (folded) {
                work += folded;
            } else {
                work.append(raw_, i, 2);
            }
        } else {
            work += c;
        }
        if (lead) ++i;
    }
    // A quote left open is closed at the end of the line, so it never runs on into the next one.
    if (quote) work += kQuoteMarker;
    prepared_ = WidenKanaCopy(work, kPreparedLine);
    pos_ = 0;
}

// Holds a single token, and only its kind. token_ and number_ keep the values of the last scan, so
// a word or number pushed back is still complete when it is taken again.
void EntrySourceParser::PushBack(int token) {
    pushed_ = token;
    hasPushed_ = true;
}

// Blanks are reported only on request, and the start of a new line then counts as one. This lets
// the pattern and translation loops see whether two tokens touch.
int EntrySourceParser::SourceNextToken(bool blanks, bool fullWidthDigits, bool slashEndsLine) {
    if (hasPushed_) {
        hasPushed_ = false;
        return pushed_;
    }
    for (;;) {
        if (!started_ || pos_ >= prepared_.size()) {
            // The end-of-file mark takes effect here, after the rest of its line has been used up.
            // From then on each call returns kTokEnd.
            if (eof_ || eofMark_) {
                eof_ = true;
                prepared_.clear();
                pos_ = 0;
                return kTokEnd;
            }
            started_ = true;
            ReadSourceLine();
            if (eof_) return kTokEnd;
            if (blanks) return kTokBlank;
            continue;
        }
        const char c = prepared_[pos_];
        if (c == ' ') {
            while (pos_ < prepared_.size() && prepared_[pos_] == ' ') ++pos_;
            if (blanks) return kTokBlank;
            continue;
        }
        if (c == '/') {
            ++pos_;
            // While an entry is being skipped, the rest of the line is dropped instead of being
            // read as codes, so a bad code list cannot raise another error.
            if (slashEndsLine) {
                pos_ = prepared_.size();
            } else {
                ReadCodeList();
            }
            return kTokCodeList;
        }
        if (IsDigit(c)) {
            const size_t start = pos_;
            while (pos_ < prepared_.size() && IsDigit(prepared_[pos_])) ++pos_;
            token_ = prepared_.substr(start, pos_ - start);
            // More than six digits become 999999, which keeps std::stol within range: "1234567"
            // yields 999999.
            number_ = token_.size() > 6 ? 999999 : std::stol(token_);
            return kTokNumber;
        }
        if (c == kQuoteMarker) {
            const size_t start = ++pos_;
            while (pos_ < prepared_.size() && prepared_[pos_] != kQuoteMarker) pos_ += IsLead(prepared_[pos_]) ? 2 : 1;
            // The double-byte step can pass the end if the last byte is a lead byte, so the
            // position is brought back before the text is cut.
            pos_ = std::min(pos_, prepared_.size());
            token_ = prepared_.substr(start, pos_ - start);
            if (pos_ < prepared_.size()) ++pos_;
            return kTokWord;
        }
        // Starts a comment only where a token could begin. Inside a word '#' is an ordinary
        // character, because the word loop below does not stop at it.
        if (c == '#') {
            pos_ = prepared_.size();
            continue;
        }
        if (c == '*') {
            // Only a '*' at the start of the prepared line opens an entry. Preparation removes
            // leading spaces and tabs, so an indented one counts too.
            const bool first = pos_ == 0;
            ++pos_;
            return first ? kTokEntryStart : '*';
        }
        if (IsPunctuation(c)) {
            ++pos_;
            return static_cast<unsigned char>(c);
        }
        // Full-width digits are numbers only where the caller asks for it, in patterns and
        // translations. In a headword they remain part of the word.
        if (fullWidthDigits) {
            const unsigned code = Pair(prepared_, pos_);
            if (code >= 0x824F && code <= 0x8258) {
                token_.clear();
                while (true) {
                    const unsigned d = Pair(prepared_, pos_);
                    if (d < 0x824F || d > 0x8258) break;
                    token_ += static_cast<char>('0' + (d - 0x824F));
                    pos_ += 2;
                }
                number_ = token_.size() > 6 ? 999999 : std::stol(token_);
                return kTokNumber;
            }
        }
        const size_t start = pos_;
        bool onlyDouble = true;
        while (pos_ < prepared_.size()) {
            const char b = prepared_[pos_];
            if (FindByte(" ()=/,:+*$@^", b) || b == kQuoteMarker) break;
            if (IsLead(b)) {
                const auto trail = pos_ + 1 < prepared_.size() ? static_cast<unsigned char>(prepared_[pos_ + 1]) : 0;
                // A lead byte with an invalid trail is passed as a single byte and makes the token
                // a kTokWord. kTokJapaneseWord thus means that the whole token consists of
                // well-formed double-byte characters.
                if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) {
                    pos_ += 2;
                    continue;
                }
            }
            onlyDouble = false;
            ++pos_;
        }
        token_ = prepared_.substr(start, pos_ - start);
        return onlyDouble ? kTokJapaneseWord : kTokWord;
    }
}

// Starts behind the first '/' and replaces the codes of the previous list, so a list has to be
// applied before the next one is read.
void EntrySourceParser::ReadCodeList() {
    auto& codes = ctx_.codes;
    codes.clear();
    const std::string& s = prepared_;
    int groups = 0;
    for (;;) {
        // A hiragana word that no '/' follows is the particle of a case element.
        if (IsHiragana(Pair(s, pos_))) {
            size_t j = pos_;
            while (IsHiragana(Pair(s, j))) j += 2;
            // The particle stays unread and becomes the next token: in "1/code/が" the list ends
            // before が, whereas "が/" would be taken as a code.
            if (j >= s.size() || s[j] != '/') return;
        }
        std::string name;
        size_t j = pos_;
        std::string folded;
        while (j < s.size()) {
            if (IsAsciiLetter(s[j]) || s[j] == '_') {
                folded += s[j++];
                continue;
            }
            const char f = IsLead(s[j]) ? FoldNameChar(Pair(s, j)) : 0;
            if (f && f != '-') {
                folded += f;
                j += 2;
                continue;
            }
            break;
        }
        // The scan for a name runs ahead on its own index. Without '=' behind it, pos_ has not
        // moved, and the same letters are read again as a value.
        if (j > pos_ && j < s.size() && s[j] == '=') {
            name = folded;
            pos_ = j + 1;
        }
        // Values separated by ',' share the name and are numbered from 0: "IT=a,b" gives a at
        // position 0 and b at position 1, and only b is marked last.
        for (int position = 0;; ++position) {
            std::string value;
            if (pos_ < s.size() && s[pos_] == kQuoteMarker) {
                const size_t start = ++pos_;
                while (pos_ < s.size() && s[pos_] != kQuoteMarker) pos_ += IsLead(s[pos_]) ? 2 : 1;
                pos_ = std::min(pos_, s.size());
                value = s.substr(start, pos_ - start);
                if (pos_ < s.size()) ++pos_;
            } else {
                const size_t start = pos_;
                while (pos_ < s.size()) {
                    const char b = s[pos_];
                    if (IsAsciiLetter(b) || IsDigit(b) || b == '-' || b == '_') {
                        value += b;
                        ++pos_;
                    } else if (IsLead(b) && pos_ + 1 < s.size()) {
                        const char f = FoldNameChar(Pair(s, pos_));
                        if (f) {
                            value += f;
                        } else {
                            value.append(s, pos_, 2);
                        }
                        pos_ += 2;
                    } else {
                        break;
                    }
                }
                // An unquoted value must not be empty, so "//" is a syntax error; a quoted one may
                // be.
                if (pos_ == start) reporter_.Error(kSrcMsgSyntax);
            }
            if (codes.size() >= static_cast<size_t>(kSourceCodeListCapacity)) reporter_.Error(kSrcMsgOverflow);
            codes.push_back({name, value, position, false});
            if (pos_ < s.size() && s[pos_] == ',') {
                ++pos_;
                continue;
            }
            break;
        }
        codes.back().last = true;
        ++groups;
        // The closing '/' of a list is optional: a space or the end of the line ends it as well.
        if (pos_ >= s.size() || s[pos_] == ' ') return;
        if (s[pos_] != '/') reporter_.Error(kSrcMsgSyntax);
        ++pos_;
        if (pos_ >= s.size() || s[pos_] == ' ') return;
    }
}

// Reads elements until a token fits none of them. A line break arrives as a blank, so a pattern
// may continue on the next line.
void EntrySourceParser::ReadPatternElements() {
    for (;;) {
        int t = Next(true, true);
        if (t == kTokBlank) continue;
        if (t == '$') {
            const int u = Next(true, true);
            if (u == kTokCodeList) {
                ApplyCodeList(ctx_, kCodesOnPattern);
            } else {
                PushBack(u);
            }
            continue;
        }
        const bool optional = t == '(';
        if (optional) {
            t = Next(true, true);
            // Blanks are tokens here, so the number must follow the '(' directly.
            if (t != kTokNumber) reporter_.ErrorText(Texts().badOptional);
        }
        if (t != kTokNumber) {
            // Blanks were skipped above, so the token handed back is never one, and the caller,
            // which reads without blanks, does not meet one.
            PushBack(t);
            FinishSourcePattern(ctx_);
            return;
        }
        if (ctx_.record.blocks[static_cast<size_t>(ctx_.block)].pos == attr::kD) reporter_.ErrorText(Texts().noCaseHere);
        AddCaseElement(ctx_, static_cast<int>(number_));
        // Codes and particle must adjoin the number in this order. In "1 が" the blank ends the
        // element, and が alone then ends the pattern.
        int u = Next(true, true);
        if (u == kTokCodeList) {
            ApplyCodeList(ctx_, kCodesOnCase);
            u = Next(true, true);
        }
        if (u == kTokJapaneseWord) {
            SetCaseParticle(ctx_, token_.c_str());
            u = Next(true, true);
        }
        if (optional) {
            MarkCaseOptional(ctx_);
            if (u != ')') reporter_.ErrorText(Texts().unclosedOptional);
        } else {
            PushBack(u);
        }
    }
}

// Words, case references and parentheses are taken until another token appears, usually '=', '+'
// or the next entry; the translation is finished before control returns.
void EntrySourceParser::ReadTranslationItems() {
    for (;;) {
        const int t = Next(true, true);
        if (t == kTokBlank) continue;
        if (t == '(' || t == ')') {
            ToggleTranslationGroup(ctx_, static_cast<char>(t));
            continue;
        }
        if (t == kTokJapaneseWord || t == kTokWord) {
            std::string word = token_;
            // The word is copied because it may be shortened; one over 240 bytes is cut with a
            // warning and the entry goes on.
            if (word.size() > 240) {
                reporter_.Warning(kSrcMsgCutWord, false);
                CutText(word, 240);
            }
            AddTranslationWord(ctx_, word.c_str());
        } else if (t == kTokNumber) {
            AddCaseReference(ctx_, static_cast<int>(number_));
        } else {
            PushBack(t);
            FinishSourceTranslation(ctx_);
            return;
        }
        // Codes belong to the item only when they follow it without a blank; a blank is pushed
        // back and skipped by the loop.
        const int u = Next(true, true);
        if (u == kTokCodeList) {
            ApplyCodeList(ctx_, kCodesOnItem);
        } else {
            PushBack(u);
        }
    }
}

// Returns 0 with an entry built in the record, or -1 at the end of the source. Errors do not
// return: they leave by exception.
int EntrySourceParser::ParseSourceEntry() {
    for (;;) {
        int t = Next();
        if (t == kTokEnd) return -1;
        if (t != kTokEntryStart) reporter_.ErrorText(Texts().noStar);
        ctx_.entryLine = prepared_;
        ctx_.entryLineNumber = line_;
        t = Next();
        if (t != kTokJapaneseWord && t != kTokWord) reporter_.ErrorText(Texts().needHeadword);
        if (CharCount(token_) > 50) reporter_.Error(kSrcMsgHeadwordChars);
        BeginSourceEntry(ctx_, token_.c_str());
        t = Next();
        if (t == kTokCodeList) {
            ApplyCodeList(ctx_, kCodesOnHeadword);
        } else {
            PushBack(t);
        }
        // Runs after the headword's codes, which may already have set the part of speech, and
        // before the look-up, which merges stored records by part of speech and conjugation type.
        InferPosFromHeadword(ctx_);
        LookUpHeadwordRecords(ctx_);
        for (;;) {
            t = Next();
            if (t == '+') {
                // A new '+' closes the pattern before it, so that one is checked before
                // BeginSourcePattern moves on; the last pattern is checked after the loop.
                CheckPatternHasTranslation(ctx_);
                ctx_.patternLine = prepared_;
                ctx_.patternLineNumber = line_;
                ++ctx_.patternLines;
                BeginSourcePattern(ctx_);
                ReadPatternElements();
            } else if (t == '=') {
                ctx_.translationLine = prepared_;
                ctx_.translationLineNumber = line_;
                BeginSourceTranslation(ctx_);
                ++ctx_.translationLines;
                ReadTranslationItems();
            } else {
                PushBack(t);
                break;
            }
        }
        t = Next();
        if (t != kTokEntryStart && t != kTokEnd) reporter_.Error(kSrcMsgSyntax);
        // Pushed back before the remaining checks: if one of them abandons the entry,
        // SkipToNextEntry finds this token at once and the following entry is not lost.
        PushBack(t);
        CheckPatternHasTranslation(ctx_);
        if (ctx_.patternLines == 0 && ctx_.translationLines == 0)
            reporter_.LineErrorf(ctx_.entryLineNumber, ctx_.entryLine, "%s", Texts().noTranslation.c_str());
        // Only an entry with one pattern line and one translation line is tested. A duplicate is
        // noted and parsing goes on with the next entry, so the callback never sees it.
        if (ctx_.patternLines == 1 && ctx_.translationLines == 1 && IsDuplicateTranslation(ctx_)) {
            reporter_.Notice(Texts().duplicate);
            continue;
        }
        return 0;
    }
}

void EntrySourceParser::SkipToNextEntry() {
    for (;;) {
        // A token still pushed back from the abandoned entry comes first. The token found is
        // pushed back in turn, so that ParseSourceEntry can start with it.
        const int t = SourceNextToken(false, false, true);
        if (t == kTokEntryStart || t == kTokEnd) {
            PushBack(t);
            return;
        }
    }
}

int EntrySourceParse(const std::string& fileName, std::FILE* file, std::FILE* log, StoredEntryLookup* slot,
                     DictEntryRecord& record, const SourceEntryCallback& callback, TransferCounts* countsOut) {
    TransferCounts counts;
    counts.totalLines = CountFileLines(file);
    EntrySourceParser parser(file, log, fileName, slot, record);
    WriteDictLogHeader(log, fileName);
    auto update = [&] {
        counts.currentLine = parser.line();
        counts.errors = parser.reporter().errors();
        counts.warnings = parser.reporter().warnings();
    };
    int result = 0;
    bool skip = false;
    for (;;) {
        int r;
        try {
            // Skipping is inside the try block because reading an overlong line can throw too.
            // `skip` then stays true, and the handler resumes without calling the callback a
            // second time for the same entry.
            if (skip) parser.SkipToNextEntry();
            skip = false;
            r = parser.ParseSourceEntry();
        } catch (const SourceEntryAbandoned&) {
            if (skip) continue;  // a long line met while skipping: reported, skipped on
            skip = true;
            update();
            // The last argument is 1 for an abandoned entry, whose record may be half built, and 0
            // for a finished one. A nonzero result from the callback cancels the run.
            if (callback && callback(record, slot, counts, 1)) {
                result = kErrCancelled;
                break;
            }
            continue;
        }
        if (r != 0) break;
        ++counts.entries;
        counts.translations += parser.context().translationLines;
        update();
        if (callback && callback(record, slot, counts, 0)) {
            result = kErrCancelled;
            break;
        }
    }
    // Brings in the lines, errors and warnings that came after the last callback, for example from
    // skipping up to the end of the file.
    update();
    if (countsOut) *countsOut = counts;
    return result;
}

}  // namespace tq
