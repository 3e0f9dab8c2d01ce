/*
 * Compiles a regular expression into a byte program in the caller's buffer and matches text by
 * walking that program with an explicit backtracking stack. RegCompile runs the Compiler, which
 * emits nodes joined by relative 16-bit links, then stores search hints beside them. RegExecute
 * uses the hints to skip hopeless starting points and lets a Matcher try the rest; a match leaves
 * its group edges in the program itself. The substitution functions read those edges, so they must
 * follow a successful RegExecute while the searched text is still in place and unchanged. Internal
 * failures travel as RegFailure and become plain return values at the entry points, with the
 * message kept per thread.
 */
#include "tq/script/regex/regexp.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace tq {
namespace {

// Opcodes of the program nodes.
enum : unsigned char {
    // Forward reports a match as soon as it reaches this node.
    END = 0,
    BOL = 1,
    EOL = 2,
    ANY = 3,
    // The operand is a two-byte offset, the single-byte members up to a NUL, then four-byte ranges
    // of double-byte characters up to a zero byte. The offset leads from the members to the
    // ranges.
    ANYOF = 4,
    ANYBUT = 5,
    // The operand is the first node of one choice; the next link leads to the following choice or,
    // from the last one, to what comes after the alternation.
    BRANCH = 6,
    // The one opcode whose offset is subtracted, so that a loop can lead to a lower address.
    BACK = 7,
    // The operand is a NUL-terminated string of bytes, with escapes already resolved.
    EXACTLY = 8,
    NOTHING = 9,
    // The operand is a single node matching one character. Repeat runs it in place, without
    // following its next link.
    STAR = 10,
    PLUS = 11,
    WORDSTART = 12,
    WORDEND = 13,
    OPEN = 20,     // OPEN+1 .. OPEN+9
    CLOSE = 30,    // CLOSE+1 .. CLOSE+9
    BACKREF = 40,  // BACKREF+0 .. BACKREF+9
};

// Flags of a compiled piece.
constexpr int WORST = 0;
// The piece cannot match empty text. Only such a piece may be followed by * or +.
constexpr int HASWIDTH = 1;
// The piece is one node that matches exactly one character, so STAR or PLUS can repeat it without
// a loop of branches.
constexpr int SIMPLE = 2;
// The piece begins with a * or ? repetition. RegCompile looks for a required literal only when an
// expression starts this way.
constexpr int SPSTART = 4;

// One opcode byte, then the offset of the next node, high byte first.
constexpr int kNodeSize = 3;
constexpr int kMaxKanjiEntries = 63;
// Stored as the opcode of the first node, which is never walked; RegExecute checks it before
// trusting the rest of the buffer.
constexpr unsigned char kMagic = '{';

// Set by a failure and not cleared by a later success.
thread_local std::string g_lastError;
RegErrorHook g_errorHook = nullptr;

thread_local RegExecuteStatus g_executeStatus = RegExecuteStatus::kCompleted;
RegPollHook g_pollHook = nullptr;
// Set while the poll hook runs, so that a search started from inside the hook does not call it
// again.
thread_local bool g_polling = false;

// Abandon the operation in progress (a cancel, or any other failure); caught at the
// entry point.
struct RegFailure {};
// Derives from RegFailure, so RegExecute has to catch it before the general case to report a
// cancel as such.
struct RegCancelled : RegFailure {};

// The message is stored and the hook called before the throw, while the failing operation is still
// on the stack. The hook can therefore already read RegLastError.
template <class Failure = RegFailure>
[[noreturn]] void Fail(const char* message) {
    g_lastError = message;
    if (g_errorHook) g_errorHook(message);
    throw Failure{};
}

// The regex links nothing, so it keeps its own lead-byte test. Its range runs to 0xFF on
// purpose: a byte the code page leaves unassigned (0xFD-0xFF) is taken with the byte after
// it, so a pattern never matches that byte alone as if it were a character of its own.
bool IsPatternLeadByte(unsigned char c) {
    // The bytes 0xA0 to 0xDF, where Shift-JIS keeps its half-width katakana, count as characters
    // of one byte.
    return (c >= 0x81 && c <= 0x9F) || c >= 0xE0;
}

// Width of the character at p; a lead byte right before the NUL stands alone.
int CharWidth(const unsigned char* p) {
    // The width is 1 at the terminating NUL too, so a caller must test for the end before
    // advancing by it.
    return (IsPatternLeadByte(*p) && p[1] != 0) ? 2 : 1;
}

// A lead byte counts as a word byte, which makes any double-byte character part of a word,
// whatever its trail. The argument must be the first byte of a character.
bool IsWordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || IsPatternLeadByte(c);
}

// The nodes follow the header in the same buffer.
unsigned char* ProgramStart(RegProgram* prog) {
    return reinterpret_cast<unsigned char*>(prog) + kRegHeaderSize;
}

// Bytes 0x01 0x2C give 300.
int NodeOffset(const unsigned char* node) {
    return (node[1] << 8) | node[2];
}
unsigned char* Operand(unsigned char* node) {
    return node + kNodeSize;
}

// An offset of 0 means that no link has been set yet, which is how Tail recognises the end of a
// chain.
unsigned char* NextNode(unsigned char* node) {
    int offset = NodeOffset(node);
    if (offset == 0) return nullptr;
    return node[0] == BACK ? node - offset : node + offset;
}

bool IsRepeat(unsigned char c) {
    return c == '*' || c == '+' || c == '?';
}

// Recursive descent over the pattern: Alternation calls Branch, Branch calls Piece, Piece calls
// Atom, and Atom calls Alternation again for a group. Each returns the first node it emitted and
// reports through flags what its caller may do with it. Nodes are written strictly in order,
// except that Insert shifts the latest operand to make room in front of it.
class Compiler {
  public:
    Compiler(const unsigned char* expression, unsigned char* code, long budget)
        : parse_(expression), code_(code), budget_(budget) {}

    unsigned char* Emitted() const { return code_; }

    // The budget is charged before the store, so a byte that does not fit is never written.
    void Byte(unsigned char b) {
        if (--budget_ < 0) Fail("buffer overflow");
        *code_++ = b;
    }

    // The zero offset marks the node as the end of its chain until Tail links it.
    unsigned char* Node(unsigned char op) {
        unsigned char* node = code_;
        Byte(op);
        Byte(0);
        Byte(0);
        return node;
    }

    // Puts a node in front of an already emitted operand.
    void Insert(unsigned char op, unsigned char* operand) {
        // Links inside the operand survive the move because they are relative and both ends shift
        // by the same three bytes. A link from outside would not, so this must run before the
        // operand is joined to the preceding piece. Afterwards the operand pointer names the new
        // node and the old first node lies three bytes further on.
        budget_ -= kNodeSize;
        if (budget_ < 0) Fail("buffer overflow");
        std::memmove(operand + kNodeSize, operand, static_cast<size_t>(code_ - operand));
        code_ += kNodeSize;
        operand[0] = op;
        operand[1] = 0;
        operand[2] = 0;
    }

    // Follows the chain to its last node and links that one to the target, so several pieces can
    // be appended through the pointer to the first.
    void Tail(unsigned char* chain, unsigned char* target) {
        unsigned char* scan = chain;
        for (unsigned char* next; (next = NextNode(scan)) != nullptr;) scan = next;
        long offset = scan[0] == BACK ? scan - target : target - scan;
        // A link must point in the direction its opcode implies and fit in two bytes, so no single
        // jump may exceed 65535 bytes.
        if (offset < 0 || offset > 0xFFFF) Fail("buffer overflow");
        scan[1] = static_cast<unsigned char>(offset >> 8);
        scan[2] = static_cast<unsigned char>(offset & 0xFF);
    }

    // Links the end of a choice's content rather than the chain of choices. Other nodes are
    // ignored, so it can be applied to a whole chain without sorting it first.
    void OperandTail(unsigned char* node, unsigned char* target) {
        if (node == nullptr || node[0] != BRANCH) return;
        Tail(Operand(node), target);
    }

    // Builds all choices up to the closing parenthesis or the end of the pattern. For a|b the
    // result is BRANCH, BRANCH, END along the next links, with the contents a and b also leading
    // to END. For a group the opening parenthesis is already consumed, and OPEN and CLOSE enclose
    // the branches.
    unsigned char* Alternation(bool paren, int* flags) {
        *flags = HASWIDTH;
        unsigned char* ret = nullptr;
        int group = 0;
        if (paren) {
            // Groups are numbered by their opening parentheses from left to right: in (a(b))(c)
            // the group around b is 2 and the one around c is 3.
            if (groups_ >= kRegSubexpressions) Fail("too many ()");
            group = groups_++;
            ret = Node(static_cast<unsigned char>(OPEN + group));
        }
        int branchFlags;
        unsigned char* branch = Branch(&branchFlags);
        if (ret) {
            Tail(ret, branch);
        } else {
            ret = branch;
        }
        Merge(flags, branchFlags);
        while (*parse_ == '|') {
            ++parse_;
            branch = Branch(&branchFlags);
            Tail(ret, branch);
            Merge(flags, branchFlags);
        }
        unsigned char* ender = Node(paren ? static_cast<unsigned char>(CLOSE + group)
                                          : static_cast<unsigned char>(END));
        Tail(ret, ender);
        // The content of each choice must lead to the end node as well. Without this pass a
        // matched choice would run off its chain, which Forward treats as a corrupted program.
        for (unsigned char* scan = ret; scan; scan = NextNode(scan)) OperandTail(scan, ender);
        if (paren) {
            if (*parse_ != ')') Fail("unmatched ()");
            ++parse_;
        } else if (*parse_ != '\0') {
            Fail(*parse_ == ')' ? "unmatched ()" : "junk on end");
        }
        return ret;
    }

  private:
    // An alternation has width only if all its choices have, but a single choice starting with a
    // repetition is enough to set SPSTART.
    static void Merge(int* flags, int branchFlags) {
        if (!(branchFlags & HASWIDTH)) *flags &= ~HASWIDTH;
        *flags |= branchFlags & SPSTART;
    }

    // Concatenates pieces. One piece with width gives the whole branch width, while SPSTART is
    // taken from the first piece alone.
    unsigned char* Branch(int* flags) {
        *flags = WORST;
        unsigned char* ret = Node(BRANCH);
        unsigned char* chain = nullptr;
        while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
            int pieceFlags;
            unsigned char* latest = Piece(&pieceFlags);
            *flags |= pieceFlags & HASWIDTH;
            if (chain == nullptr) {
                *flags |= pieceFlags & SPSTART;
            } else {
                Tail(chain, latest);
            }
            chain = latest;
        }
        // An empty choice, as after the bar in a|, still needs an operand node for the matcher to
        // step into.
        if (chain == nullptr) Node(NOTHING);
        return ret;
    }

    // Reads an atom and the repetition sign after it, if there is one. After Insert the returned
    // pointer names the repeating node, no longer the atom.
    unsigned char* Piece(int* flags) {
        int atomFlags;
        unsigned char* ret = Atom(&atomFlags);
        unsigned char op = *parse_;
        if (!IsRepeat(op)) {
            *flags = atomFlags;
            return ret;
        }
        // A loop over something that can match nothing could go round for ever without advancing,
        // so (a*)* is refused. With ? the operand runs at most once, so (a*)? is allowed.
        if (!(atomFlags & HASWIDTH) && op != '?') Fail("*+ operand could be empty");
        *flags = op != '+' ? (WORST | SPSTART) : (WORST | HASWIDTH);
        // A one-character operand gets a single counting node, which needs one backtracking frame
        // for the whole run instead of one for each round.
        if (op == '*' && (atomFlags & SIMPLE)) {
            Insert(STAR, ret);
        } else if (op == '*') {
            // x* becomes (x&|): a branch looping back, or nothing.
            Insert(BRANCH, ret);
            // The first call ends the content of x at a BACK node; the second walks to that BACK
            // and points it at the branch, closing the loop. The order matters, since the second
            // call relies on BACK being the end of the chain.
            OperandTail(ret, Node(BACK));
            OperandTail(ret, ret);
            Tail(ret, Node(BRANCH));
            // This node directly follows the second BRANCH, so it is both that branch's operand
            // and the next node in the chain: taking zero further rounds continues from here.
            Tail(ret, Node(NOTHING));
        } else if (op == '+' && (atomFlags & SIMPLE)) {
            Insert(PLUS, ret);
        } else if (op == '+') {
            // x+ becomes x(&|).
            unsigned char* next = Node(BRANCH);
            // x stands in front of the branches and so must match once. The first branch then
            // holds only a BACK to x, the second only NOTHING. With (ab)+ on abab the third round
            // fails at the end of the text and the walk falls back to NOTHING.
            Tail(ret, next);
            Tail(Node(BACK), ret);
            Tail(next, Node(BRANCH));
            Tail(ret, Node(NOTHING));
        } else {
            // x? becomes (x|).
            Insert(BRANCH, ret);
            Tail(ret, Node(BRANCH));
            unsigned char* next = Node(NOTHING);
            // Both choices meet at the same NOTHING node, from which the next piece is linked.
            Tail(ret, next);
            OperandTail(ret, next);
        }
        ++parse_;
        // Refuses a second sign, so a+? is an error and not a lazy repetition.
        if (IsRepeat(*parse_)) Fail("nested *?+");
        return ret;
    }

    // Dispatches on the first byte of an atom. The flags start at the weakest claim and are raised
    // only by atoms that take text.
    unsigned char* Atom(int* flags) {
        *flags = WORST;
        unsigned char c = *parse_;
        switch (c) {
            case '^':
                // An anchor wherever it stands, not only at the start of the pattern. It has no
                // width, so ^* is refused by Piece.
                ++parse_;
                return Node(BOL);
            case '$':
                ++parse_;
                return Node(EOL);
            case '.':
                ++parse_;
                *flags |= HASWIDTH | SIMPLE;
                return Node(ANY);
            case '[':
                ++parse_;
                *flags |= HASWIDTH | SIMPLE;
                return Bracket();
            case '(': {
                ++parse_;
                int groupFlags;
                unsigned char* ret = Alternation(true, &groupFlags);
                *flags |= groupFlags & (HASWIDTH | SPSTART);
                return ret;
            }
            case '\0':
            case '|':
            case ')':
                // Branch stops at these bytes before asking for a piece, so arriving here means
                // the two functions disagree.
                Fail("internal urp");
            case '?':
            case '+':
            case '*':
                Fail("?+* follows nothing");
            case '\\': {
                unsigned char n = parse_[1];
                if (n == '\0') Fail("trailing \\");
                if (n == '<' || n == '>') {
                    parse_ += 2;
                    return Node(n == '<' ? WORDSTART : WORDEND);
                }
                if (n >= '0' && n <= '9') {
                    parse_ += 2;
                    // No width is claimed because the group may have matched empty text; \1* is
                    // therefore refused.
                    return Node(static_cast<unsigned char>(BACKREF + (n - '0')));
                }
                // Other escapes, such as \. or an escaped backslash, are ordinary characters that
                // may begin a longer literal.
                return Literal(flags);
            }
            default:
                return Literal(flags);
        }
    }

    // Whether the byte at p ends a literal run that already holds characters.
    static bool EndsLiteral(const unsigned char* p) {
        switch (*p) {
            case '\0':
            case '$':
            case '(':
            case ')':
            case '.':
            case '[':
            case '^':
            case '|':
            case '*':
            case '+':
            case '?':
                return true;
            case '\\': {
                unsigned char n = p[1];
                // A backslash ends the run only when it starts a node of its own or is the last
                // byte. In ab\.c the escaped dot stays in the literal.
                return n == '\0' || n == '<' || n == '>' || (n >= '0' && n <= '9');
            }
            default:
                return false;
        }
    }

    // Collects as many plain characters as possible into one node. The start of the latest
    // character is remembered in both the pattern and the program, so that it can be taken back.
    unsigned char* Literal(int* flags) {
        unsigned char* ret = Node(EXACTLY);
        const unsigned char* lastStart = parse_;
        unsigned char* lastOut = code_;
        int chars = 0;
        while (*parse_ != '\0' && (chars == 0 || !EndsLiteral(parse_))) {
            lastStart = parse_;
            lastOut = code_;
            if (*parse_ == '\\' && IsPatternLeadByte(parse_[1])) {
                // The escape takes the whole double-byte character.
                Byte(parse_[1]);
                Byte(parse_[2]);
                parse_ += 3;
            } else if (*parse_ == '\\') {
                // The escaped byte is copied as it is: \n yields the letter n here, while Bracket
                // makes a newline of it.
                Byte(parse_[1]);
                parse_ += 2;
            } else if (IsPatternLeadByte(*parse_) && parse_[1] != '\0') {
                // Both bytes are copied together because a trail byte can equal a special
                // character. In 0x83 0x5C the second byte has the value of a backslash and must
                // not start an escape.
                Byte(parse_[0]);
                Byte(parse_[1]);
                parse_ += 2;
            } else {
                Byte(*parse_++);
            }
            ++chars;
        }
        // For abc* the loop first collects a, b and c, then hands c back. This node keeps ab, and
        // the next call of Atom reads c again and gives it the star.
        if (chars > 1 && IsRepeat(*parse_)) {
            // The repetition applies to the last character alone.
            parse_ = lastStart;
            budget_ += code_ - lastOut;
            code_ = lastOut;
            --chars;
        }
        // The matcher finds the length of a literal with strlen, so the terminator is part of the
        // node.
        Byte('\0');
        *flags |= HASWIDTH;
        // Characters are counted, not bytes, so a lone double-byte character can be repeated in
        // place too.
        if (chars == 1) *flags |= SIMPLE;
        return ret;
    }

    // Reads a set whose opening bracket is already consumed. Single-byte members go straight into
    // the program, while double-byte ranges wait on the stack because they must follow the
    // members' terminator.
    unsigned char* Bracket() {
        unsigned char* ret;
        if (*parse_ == '^') {
            ++parse_;
            ret = Node(ANYBUT);
        } else {
            ret = Node(ANYOF);
        }
        // Room for the offset to the range table, filled in once the length of the member string
        // is known.
        unsigned char* tableOffset = code_;
        Byte(0);
        Byte(0);
        unsigned char kanji[kMaxKanjiEntries][4];
        int kanjiCount = 0;
        int lastWritten = -1;
        auto member = [&](unsigned char b) {
            Byte(b);
            lastWritten = b;
        };
        // A ] or - in first place, also after ^, is a member: []a] holds ] and a.
        if (*parse_ == ']' || *parse_ == '-') member(*parse_++);
        while (*parse_ != '\0' && *parse_ != ']') {
            // An escaped double-byte character is that character.
            if (*parse_ == '\\' && IsPatternLeadByte(parse_[1])) ++parse_;
            unsigned char c = *parse_;
            if (IsPatternLeadByte(c)) {
                if (kanjiCount == kMaxKanjiEntries) Fail("too many kanji");
                unsigned char* entry = kanji[kanjiCount++];
                // A single character is stored as a range from itself to itself, so InSet needs
                // only one kind of comparison.
                entry[0] = entry[2] = c;
                entry[1] = entry[3] = parse_[1];
                parse_ += 2;
                if (*parse_ == '-') {
                    if (parse_[1] == '\0' || parse_[2] == '\0') Fail("unmatched []");
                    entry[2] = parse_[1];
                    entry[3] = parse_[2];
                    parse_ += 3;
                }
            } else if (c == '-') {
                ++parse_;
                // A - right before the closing bracket stands for itself.
                if (*parse_ == ']' || *parse_ == '\0') {
                    member('-');
                    continue;
                }
                unsigned char high = *parse_++;
                // A range needs a member before it and must ascend, so [b-a] is refused and so is
                // [a-a].
                if (lastWritten < 0 || high <= lastWritten) Fail("invalid [] range");
                // The lower end is already in the program, so a-e adds b, c, d and e. Each added
                // member costs one byte of the buffer.
                for (int b = lastWritten + 1; b <= high; ++b) member(static_cast<unsigned char>(b));
            } else if (c == '\\') {
                unsigned char n = parse_[1];
                if (n == '\0') {
                    ++parse_;
                    member('\\');
                } else {
                    parse_ += 2;
                    member(n == 'n' ? '\n' : n == 't' ? '\t' : n);
                }
            } else {
                ++parse_;
                member(c);
            }
        }
        Byte('\0');
        // Counted from the first member and including the NUL: [abc] gives 4, and the ranges start
        // four bytes after the members do.
        long offset = code_ - (tableOffset + 2);
        if (offset > 0xFFFF) Fail("buffer overflow");
        tableOffset[0] = static_cast<unsigned char>(offset >> 8);
        tableOffset[1] = static_cast<unsigned char>(offset & 0xFF);
        for (int i = 0; i < kanjiCount; ++i) {
            for (unsigned char b : kanji[i]) Byte(b);
        }
        // Ends the range table. An entry begins with a lead byte, which is never 0, so the marker
        // cannot be mistaken for one.
        Byte(0);
        if (*parse_ != ']') Fail("unmatched []");
        ++parse_;
        return ret;
    }

    const unsigned char* parse_;
    // The next free byte of the program.
    unsigned char* code_;
    // Bytes left in the buffer; Literal credits it when it takes a character back.
    long budget_;
    // Starts at 1 because group 0 is the whole match.
    int groups_ = 1;
};

// Whether the character at p belongs to a set operand; stores its width.
bool InSet(unsigned char* operand, const unsigned char* p, int* width) {
    // The width is set whether or not the character belongs to the set, since ANYBUT advances over
    // characters that do not.
    const unsigned char* members = operand + 2;
    if (IsPatternLeadByte(p[0]) && p[1] != 0) {
        *width = 2;
        const unsigned char* table = members + ((operand[0] << 8) | operand[1]);
        unsigned c = (p[0] << 8) | p[1];
        for (; *table != 0; table += 4) {
            // The two bytes are compared as one 16-bit number: 0x82A0 lies between 0x829F and
            // 0x82F1.
            unsigned low = (table[0] << 8) | table[1];
            unsigned high = (table[2] << 8) | table[3];
            if (low <= c && c <= high) return true;
        }
        return false;
    }
    *width = 1;
    // strchr would also find the terminator of the member string, so the end of the text has to be
    // excluded first.
    return *p != 0 && std::strchr(reinterpret_cast<const char*>(members), *p) != nullptr;
}

// A point to come back to when the rest of the walk fails, or what to undo then.
struct Frame {
    // Branch and repeat frames are places to resume from. Open and close frames only restore a
    // group edge, and the ones still on the stack after a match tell Commit where the groups lie.
    // The kind decides which union member is in use.
    enum Kind : unsigned char { kBranch, kRepeat, kOpen, kClose };
    const unsigned char* position;  // branch: where each choice starts; repeat: the
                                    // end of the characters taken; open, close: the
                                    // group edge recorded
    union {
        unsigned char* node;     // branch: the next choice; repeat: the node after it
        const char* previous;    // open, close: the working edge before this one
    };
    const unsigned char* floor;  // repeat: where its characters begin
    int32_t count;               // repeat: characters taken
    Kind kind;
    unsigned char op;            // repeat: STAR or PLUS; open, close: the group
};

// The backtracking stack of the last match of this thread, kept for the next one so that
// matching line after line does not allocate; a larger one than the longest line of the
// pattern filter needs is let go.
thread_local std::vector<Frame> g_spareStack;
constexpr size_t kSpareFrames = 1 << 19;  // 16 MB: enough for the longest line

// Runs the node walk with its backtracking points on a stack of its own on the heap, so
// that a repetition over a long text costs memory, never the thread's stack. Every step
// is charged against a budget, and a long match asks the poll hook now and then whether
// to go on.
class Matcher {
  public:
    // The program must outlive the matcher and is written to: a successful Try stores the group
    // edges in it.
    Matcher(RegProgram* prog, const unsigned char* text)
        : prog_(prog),
          begin_(text),
          programBegin_(ProgramStart(prog)),
          programEnd_(ProgramStart(prog) + prog->regsize) {
        // The spare is empty while this match runs, so a search started from the poll hook gets a
        // stack of its own.
        stack_.swap(g_spareStack);
    }
    ~Matcher() {
        if (stack_.capacity() > kSpareFrames) return;
        stack_.clear();
        g_spareStack.swap(stack_);
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    // Attempts a match beginning exactly at the given character. The step count is not reset here,
    // so all attempts of one RegExecute share a single budget. After a failed attempt the
    // program's group edges are all null.
    bool Try(const unsigned char* at) {
        Charge(1);
        for (int i = 0; i < kRegSubexpressions; ++i) {
            prog_->startp[i] = prog_->endp[i] = nullptr;
            // Positions of an earlier try must never be read by a back-reference.
            openp_[i] = closep_[i] = nullptr;
        }
        stack_.clear();
        input_ = at;
        // The first node holds only the magic byte, so the walk begins one node later.
        if (!Walk(programBegin_ + kNodeSize)) return false;
        Commit();
        prog_->startp[0] = Text(at);
        prog_->endp[0] = Text(input_);
        return true;
    }

  private:
    static const char* Text(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

    // Counts work; fails a match that has spent its budget or that the poll hook stops.
    void Charge(long steps) {
        steps_ += steps;
        if (steps_ > kRegStepBudget) Fail("too much backtracking");
        if (steps_ < nextPoll_) return;
        nextPoll_ = steps_ + kRegPollInterval;
        // A message the hook dispatches may search again: that match does not poll.
        if (g_pollHook == nullptr || g_polling) return;
        g_polling = true;
        int goOn = g_pollHook();
        g_polling = false;
        if (goOn == 0) Fail<RegCancelled>("match cancelled");
    }

    // The limit bounds the memory a match can take. Growing the vector may still throw bad_alloc,
    // which RegExecute handles.
    void Push(const Frame& frame) {
        if (stack_.size() >= kRegMaxFrames) Fail("match too deep");
        Charge(1);
        stack_.push_back(frame);
    }

    // Rejects a link whose node header would lie outside the program. Null passes through, because
    // the end of a chain is for the caller to judge.
    unsigned char* Checked(unsigned char* node) {
        if (node != nullptr && (node < programBegin_ || node + kNodeSize > programEnd_)) {
            Fail("corrupted pointers");
        }
        return node;
    }

    // Start of the character that ends right before p, never before floor.
    const unsigned char* PreviousChar(const unsigned char* p, const unsigned char* floor) {
        // A byte of its own kind cannot tell a trail from a single character, so the run of
        // lead-range bytes ending at p - 2 is counted. After 0x82 0xA0 the run is 1, odd, and the
        // character is two bytes wide. After 0x83 0x83 0x41 it is 2, even: the first two bytes
        // form a pair and 0x41 stands alone. The floor must be the start of a character.
        if (p - floor < 2) return p - 1;
        int leads = 0;
        for (const unsigned char* q = p - 2; q >= floor && IsPatternLeadByte(*q); --q) ++leads;
        // A long run of lead-range bytes makes this scan costly, so its length counts towards the
        // budget.
        Charge(leads);
        return (leads % 2 == 1) ? p - 2 : p - 1;
    }

    // Takes as many characters as match, moves the input past them and returns their number.
    // Giving some back is left to Settle.
    int Repeat(unsigned char* node) {
        int count = 0;
        unsigned char* operand = Operand(node);
        switch (node[0]) {
            case ANY:
                while (*input_ != 0) {
                    input_ += CharWidth(input_);
                    ++count;
                }
                break;
            case EXACTLY: {
                size_t len = std::strlen(reinterpret_cast<const char*>(operand));
                // strncmp stops at the text's NUL: never compares past its end.
                while (len > 0 && std::strncmp(Text(input_), Text(operand), len) == 0) {
                    input_ += len;
                    ++count;
                }
                break;
            }
            case ANYOF:
            case ANYBUT: {
                int width;
                // The test for the end is needed for ANYBUT: the NUL is in no set, so the loop
                // would otherwise run past the text.
                while (*input_ != 0 && InSet(operand, input_, &width) == (node[0] == ANYOF)) {
                    input_ += width;
                    ++count;
                }
                break;
            }
            default:
                Fail("internal foulup");
        }
        Charge(count);
        return count;
    }

    // Gives back characters of a repetition, one at a time from `count` down to `min`,
    // until the text goes on with the literal that must follow (any, when nextChar is 0).
    bool Settle(int32_t* count, int min, const unsigned char* floor, int nextChar) {
        // For a*ab on aaab, Repeat takes three characters and leaves the input at b. The following
        // literal begins with a, so one is given back and the walk goes on with a count of 2. Only
        // the first byte of the literal is compared, so success here means worth trying, not
        // matched.
        while (*count >= min) {
            if (nextChar == 0 || *input_ == nextChar) return true;
            if (--*count < min) return false;
            Charge(1);
            input_ = PreviousChar(input_, floor);
        }
        return false;
    }

    static int NextChar(const unsigned char* next) {
        // Literals are never empty, so 0 is free to mean that nothing is known about what follows.
        return (next != nullptr && next[0] == EXACTLY) ? next[kNodeSize] : 0;
    }

    // Walks forward from scan: true at END, false where the text does not match.
    bool Forward(unsigned char* scan) {
        while (true) {
            if (scan == nullptr) Fail("corrupted pointers");  // walked off the chain
            Checked(scan);
            Charge(1);
            // Worked out before the node runs, because BRANCH replaces it with its own operand.
            unsigned char* next = Checked(NextNode(scan));
            unsigned char op = scan[0];
            switch (op) {
                case BOL:
                    // Compared with the start of the whole text, not with the position of the
                    // current attempt.
                    if (input_ != begin_) return false;
                    break;
                case EOL:
                    // Only the end of the text counts; a newline inside it does not.
                    if (*input_ != 0) return false;
                    break;
                case WORDSTART:
                    // The character before, not the byte: a trail byte may look like
                    // anything.
                    if (input_ != begin_ && IsWordByte(*PreviousChar(input_, begin_))) return false;
                    if (!IsWordByte(*input_)) return false;
                    break;
                case WORDEND:
                    if (IsWordByte(*input_)) return false;
                    break;
                case ANY:
                    if (*input_ == 0) return false;
                    input_ += CharWidth(input_);
                    break;
                case EXACTLY: {
                    const unsigned char* literal = Operand(scan);
                    size_t len = std::strlen(reinterpret_cast<const char*>(literal));
                    if (std::strncmp(Text(literal), Text(input_), len) != 0) return false;
                    input_ += len;
                    break;
                }
                case ANYOF:
                case ANYBUT: {
                    if (*input_ == 0) return false;
                    int width;
                    if (InSet(Operand(scan), input_, &width) != (op == ANYOF)) return false;
                    input_ += width;
                    break;
                }
                case NOTHING:
                case BACK:
                    break;
                case BRANCH:
                    // One choice needs no point to come back to.
                    if (next != nullptr && next[0] == BRANCH) {
                        Frame frame{};
                        frame.kind = Frame::kBranch;
                        frame.position = input_;
                        frame.node = next;
                        Push(frame);
                    }
                    // The content of the choice leads on by itself to whatever follows the
                    // alternation.
                    next = Operand(scan);
                    break;
                case STAR:
                case PLUS: {
                    const int min = op == STAR ? 0 : 1;
                    const unsigned char* floor = input_;
                    int32_t count = Repeat(Operand(scan));
                    if (!Settle(&count, min, floor, NextChar(next))) return false;
                    // At the minimum there is nothing to give back, so no frame is needed.
                    if (count > min) {
                        Frame frame{};
                        frame.kind = Frame::kRepeat;
                        frame.op = op;
                        frame.position = input_;
                        frame.node = next;
                        frame.floor = floor;
                        frame.count = count;
                        Push(frame);
                    }
                    break;
                }
                case END:
                    return true;
                default:
                    if ((op > OPEN && op < OPEN + kRegSubexpressions) ||
                        (op > CLOSE && op < CLOSE + kRegSubexpressions)) {
                        const bool open = op < CLOSE;
                        const int n = op - (open ? OPEN : CLOSE);
                        const char*& edge = open ? openp_[n] : closep_[n];
                        Frame frame{};
                        frame.kind = open ? Frame::kOpen : Frame::kClose;
                        frame.op = static_cast<unsigned char>(n);
                        frame.position = input_;
                        frame.previous = edge;
                        Push(frame);
                        // The working edge changes at once, so that a later back-reference sees
                        // it; the frame just pushed holds the old value for Backtrack.
                        edge = Text(input_);
                        break;
                    }
                    if (op >= BACKREF && op < BACKREF + kRegSubexpressions) {
                        int n = op - BACKREF;
                        const char* from = openp_[n];
                        const char* to = closep_[n];
                        // A group that has not been closed on this path matches nothing, not even
                        // empty text. The end can also lie before the start when a loop has opened
                        // the group again but not yet closed it.
                        if (from == nullptr || to == nullptr || to < from) return false;
                        size_t len = static_cast<size_t>(to - from);
                        // A long group costs as much as its length, which keeps repeated
                        // back-references within the budget.
                        Charge(static_cast<long>(len));
                        if (std::strncmp(from, Text(input_), len) != 0) return false;
                        input_ += len;
                        break;
                    }
                    Fail("memory corruption");
            }
            scan = next;
        }
    }

    // Takes the latest point to come back to, undoing group edges on the way: the node
    // to go on from, or null when no choice is left.
    unsigned char* Backtrack() {
        // Frames are taken from the newest down, so each group edge is restored before an older
        // choice is resumed.
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            Charge(1);
            switch (top.kind) {
                case Frame::kOpen:
                    openp_[top.op] = top.previous;
                    stack_.pop_back();
                    break;
                case Frame::kClose:
                    closep_[top.op] = top.previous;
                    stack_.pop_back();
                    break;
                case Frame::kBranch: {
                    unsigned char* choice = top.node;
                    input_ = top.position;
                    unsigned char* after = Checked(NextNode(choice));
                    // The frame stays for the choice after this one and is dropped once the last
                    // is handed out.
                    if (after != nullptr && after[0] == BRANCH) {
                        top.node = after;
                    } else {
                        stack_.pop_back();
                    }
                    return Operand(choice);
                }
                case Frame::kRepeat: {
                    const int min = top.op == STAR ? 0 : 1;
                    // Copied out because the frame may be popped before the node is returned.
                    unsigned char* next = top.node;
                    input_ = top.position;
                    // One character fewer than last time; below the minimum the repetition is
                    // exhausted and the search moves on to an older frame.
                    if (--top.count < min) {
                        stack_.pop_back();
                        break;
                    }
                    input_ = PreviousChar(input_, top.floor);
                    if (!Settle(&top.count, min, top.floor, NextChar(next))) {
                        stack_.pop_back();
                        break;
                    }
                    top.position = input_;
                    if (top.count == min) stack_.pop_back();
                    return next;
                }
            }
        }
        return nullptr;
    }

    // Alternates between walking forward and resuming at the latest choice, until END is reached
    // or the stack is empty.
    bool Walk(unsigned char* scan) {
        while (!Forward(scan)) {
            scan = Backtrack();
            if (scan == nullptr) return false;
        }
        return true;
    }

    // The groups of the match: the latest edge of each group on the path that matched.
    void Commit() {
        // The newest frame comes first and an edge already set is left alone, so a repeated group
        // keeps its last round: (a|b)+ on ab gives b for group 1.
        for (auto frame = stack_.rbegin(); frame != stack_.rend(); ++frame) {
            if (frame->kind != Frame::kOpen && frame->kind != Frame::kClose) continue;
            const char*& edge = frame->kind == Frame::kOpen ? prog_->startp[frame->op] : prog_->endp[frame->op];
            if (edge == nullptr) edge = Text(frame->position);
        }
    }

    RegProgram* prog_;
    // Working start and end of each group while matching (back-references read them).
    const char* openp_[kRegSubexpressions] = {};
    const char* closep_[kRegSubexpressions] = {};
    const unsigned char* begin_;
    const unsigned char* input_ = nullptr;
    unsigned char* programBegin_;
    unsigned char* programEnd_;
    std::vector<Frame> stack_;
    // Work done by this matcher over all its attempts.
    long steps_ = 0;
    long nextPoll_ = kRegPollInterval;
};

// Records what a match must start with: a character code, with double-byte characters as 16-bit
// values, the anchored mark, or 0 when nothing is known. The fields are cleared first because the
// caller's buffer may hold anything.
void FindHints(RegProgram* prog, unsigned char* first) {
    prog->regstart = 0;
    prog->regmust = nullptr;
    prog->regmlen = 0;
    unsigned char* next = NextNode(first);
    // The link of the first branch leads to END only when there is no second one. With a|b neither
    // character may serve as a hint.
    if (next == nullptr || next[0] != END) return;  // more than one top-level branch
    unsigned char* scan = Operand(first);
    if (scan[0] == EXACTLY) {
        const unsigned char* literal = Operand(scan);
        prog->regstart = (IsPatternLeadByte(literal[0]) && literal[1] != 0)
                             ? static_cast<uint16_t>((literal[0] << 8) | literal[1])
                             : literal[0];
    } else if (scan[0] == BOL) {
        prog->regstart = kRegAnchored;
    }
}

// Follows only the top-level chain, so literals inside groups, optional parts and loops are not
// considered. On equal length the later literal wins. The stored pointer leads into the program
// itself, so copying the program's bytes to another address would leave it referring to the old
// buffer.
void FindMust(RegProgram* prog, unsigned char* first) {
    const char* longest = nullptr;
    size_t len = 0;
    for (unsigned char* scan = Operand(first); scan != nullptr; scan = NextNode(scan)) {
        if (scan[0] != EXACTLY) continue;
        const char* literal = reinterpret_cast<const char*>(Operand(scan));
        size_t n = std::strlen(literal);
        if (n >= len) {
            longest = literal;
            len = n;
        }
    }
    prog->regmust = longest;
    prog->regmlen = static_cast<uint16_t>(std::min<size_t>(len, 0xFFFF));
}

}  // namespace

RegProgram* RegCompile(const char* expression, void* buffer, size_t size) {
    try {
        if (expression == nullptr || buffer == nullptr) Fail("NULL argument");
        // The header structure is laid directly over the buffer, so the address must suit its
        // alignment.
        if (reinterpret_cast<uintptr_t>(buffer) % alignof(RegProgram) != 0) Fail("NULL argument");
        // A lead byte always takes the next byte as its trail: one without it could
        // only ever match half a character.
        for (const auto* p = reinterpret_cast<const unsigned char*>(expression); *p; ++p) {
            // The inner increment steps over the trail byte, which may itself lie in the lead
            // range and must not be tested as a lead.
            if (IsPatternLeadByte(*p) && *++p == '\0') Fail("trailing lead byte");
        }
        // Must come before the subtraction below, which would wrap round for a smaller buffer.
        if (size < kRegHeaderSize) Fail("buffer overflow");
        auto* prog = static_cast<RegProgram*>(buffer);
        unsigned char* start = ProgramStart(prog);
        // The buffer less 182 bytes whatever our header takes, so an expression fits on
        // every machine exactly when it fits on 32-bit Windows.
        Compiler compiler(reinterpret_cast<const unsigned char*>(expression), start,
                          static_cast<long>(size - kRegHeaderSize));
        compiler.Node(kMagic);
        int flags;
        unsigned char* first = compiler.Alternation(false, &flags);
        // Counts the magic node too; the matcher checks its links against this size.
        prog->regsize = static_cast<int32_t>(compiler.Emitted() - start);
        FindHints(prog, first);
        unsigned char* next = NextNode(first);
        // For a*foo the first character is unknown, but foo has to appear somewhere. An expression
        // that does not start with a repetition skips this and spares the extra search of the
        // text.
        if (next != nullptr && next[0] == END && (flags & SPSTART)) FindMust(prog, first);
        return prog;
    } catch (const RegFailure&) {
        return nullptr;
    }
}

int RegExecute(RegProgram* program, const char* text) {
    // Assumed until a normal result is reached, so a path that throws needs no status of its own.
    g_executeStatus = RegExecuteStatus::kFailed;
    try {
        if (program == nullptr || text == nullptr) Fail("NULL parameter");
        unsigned char* code = ProgramStart(program);
        if (program->regsize < kNodeSize || code[0] != kMagic) Fail("corrupted program");
        // A bytewise search may also hit the middle of a double-byte character. That only lets a
        // hopeless text through to the matcher; it never rejects one that could match.
        if (program->regmust != nullptr && std::strstr(text, program->regmust) == nullptr) {
            g_executeStatus = RegExecuteStatus::kCompleted;
            return 0;
        }
        const auto* begin = reinterpret_cast<const unsigned char*>(text);
        Matcher matcher(program, begin);
        if (program->regstart == kRegAnchored) {
            const bool found = matcher.Try(begin);
            g_executeStatus = RegExecuteStatus::kCompleted;
            return found ? 1 : 0;
        }
        const unsigned char* p = begin;
        // Tries each character position in turn, so the leftmost match wins. The terminating NUL
        // is tried as well before giving up, because $ or x* can match empty text there.
        while (true) {
            bool candidate = true;
            if (program->regstart != 0) {
                unsigned c = (IsPatternLeadByte(p[0]) && p[1] != 0)
                                 ? static_cast<unsigned>((p[0] << 8) | p[1])
                                 : p[0];
                candidate = c == program->regstart;
            }
            if (candidate && matcher.Try(p)) break;
            if (*p == 0) {
                g_executeStatus = RegExecuteStatus::kCompleted;
                return 0;
            }
            // Advancing by whole characters keeps an attempt from starting on a trail byte.
            p += CharWidth(p);
        }
        g_executeStatus = RegExecuteStatus::kCompleted;
        return 1;
    } catch (const RegCancelled&) {
        // The return value is the same as for no match; RegLastExecuteStatus tells the two apart.
        g_executeStatus = RegExecuteStatus::kCancelled;
        return 0;
    } catch (const RegFailure&) {
        return 0;
    } catch (const std::bad_alloc&) {
        // Reached when the backtracking stack cannot grow. The message is set by hand because Fail
        // would throw again, out of this handler.
        g_lastError = "out of memory";
        if (g_errorHook) g_errorHook(g_lastError.c_str());
        return 0;
    }
}

namespace {

// Expands the replacement for the last match, handing each byte to `put`; throws
// RegFailure for a damaged match.
template <class Put>
void Expand(const RegProgram* program, const char* replacement, Put put) {
    const char* src = replacement;
    while (char c = *src++) {
        int no;
        if (c == '&') {
            no = 0;
        } else if (c == '\\' && *src >= '0' && *src <= '9') {
            no = *src++ - '0';
        } else {
            no = -1;
        }
        if (no < 0) {
            if (c == '\\' && (*src == '\\' || *src == '&')) c = *src++;
            put(c);
            continue;
        }
        const char* from = program->startp[no];
        const char* to = program->endp[no];
        // A group that took no part in the match contributes nothing and is not an error.
        if (from == nullptr || to == nullptr || to < from) continue;
        for (const char* p = from; p < to; ++p) {
            // The edges point into the text given to RegExecute. A NUL between them shows that the
            // text has changed since the match.
            if (*p == '\0') Fail("damaged match string");
            put(*p);
        }
    }
}

}  // namespace

// Returns the length without the terminator, or -1. After a failure the destination holds what was
// written so far, terminated.
int RegSubstitute(const RegProgram* program, const char* replacement, char* destination,
                  size_t destinationSize) {
    if (destination != nullptr && destinationSize > 0) destination[0] = '\0';
    size_t out = 0;
    try {
        if (program == nullptr || replacement == nullptr || destination == nullptr ||
            destinationSize == 0) {
            Fail("NULL parm to regsub");
        }
        Expand(program, replacement, [&](char c) {
            // One byte is kept for the terminator: a destination of 4 takes three characters, and
            // the fourth fails.
            if (out + 1 >= destinationSize) {
                destination[out] = '\0';
                Fail("regsub destination too small");
            }
            destination[out++] = c;
        });
        destination[out] = '\0';
        return static_cast<int>(out);
    } catch (const RegFailure&) {
        if (destination != nullptr && destinationSize > 0) destination[out] = '\0';
        return -1;
    }
}

// Adds to what the string already holds and returns 0, not a length. After a failure the bytes
// appended up to then remain.
int RegSubstituteAppend(const RegProgram* program, const char* replacement, std::string* out) {
    try {
        if (program == nullptr || replacement == nullptr || out == nullptr)
            Fail("NULL parm to regsub");
        Expand(program, replacement, [&](char c) { out->push_back(c); });
        return 0;
    } catch (const RegFailure&) {
        return -1;
    }
}

// The pointer refers to this thread's stored message, and a later failure on the thread may
// invalidate it.
const char* RegLastError() {
    return g_lastError.c_str();
}

// Null turns the reports off. The hook is shared by all threads, although the message is kept for
// each.
void RegSetErrorHook(RegErrorHook hook) {
    g_errorHook = hook;
}

// Describes the latest RegExecute on the calling thread; compiling and substituting leave it
// unchanged.
RegExecuteStatus RegLastExecuteStatus() {
    return g_executeStatus;
}

// The hook returns 0 to cancel the match in progress; with null a match is limited only by its
// budgets.
void RegSetPollHook(RegPollHook hook) {
    g_pollHook = hook;
}

}  // namespace tq
