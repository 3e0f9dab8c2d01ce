// The attribute vocabulary of dictionary entries: 847 codes in 54 kinds, each code with
// its code name (ASCII) and Japanese name (Shift-JIS), and the look-ups by number and by
// name. Entry records store only code numbers.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

// Attribute kinds (rows of the kind table).
enum AttrKind : int {
    kKindNone = 0,
    kKindJword = 1,
    kKindJyomi = 2,
    kKindJikeigo = 3,
    kKindPos = 4,
    kKindDpos = 5,
    kKindIt = 6,
    kKindKform = 7,
    kKindVfeat = 8,
    kKindWill = 9,
    kKindFeat = 10,
    kKindNounType = 11,
    kKindUnit = 12,
    kKindPerson = 13,
    kKindSex = 14,
    kKindUnmodified = 15,
    kKindJaat = 16,
    kKindMpos = 17,
    kKindFneg = 18,
    kKindTense = 19,
    kKindCase = 20,
    kKindRinfo = 21,
    kKindKyoki = 22,
    kKindNinikaku = 23,
    kKindCaseno = 24,
    kKindEword = 25,
    kKindEpos = 26,
    kKindEisinflex = 27,
    kKindIndefinite = 28,
    kKindDefinite = 29,
    kKindAn = 30,
    kKindCount = 31,
    kKindNumber = 32,
    kKindDe = 33,
    kKindNi = 34,
    kKindUsage = 35,
    kKindAloc = 36,
    kKindDloc = 37,
    kKindGinfo = 38,
    kKindComment = 39,
    kKindPattern = 40,
    kKindYaku = 41,
    kKindJkaku = 42,
    kKindEkaku = 43,
    kKindCatcode = 44,
    kKindJspec = 45,
    kKindIinfo = 46,
    kKindEinfl = 47,
    kKindJunit = 48,
    kKindEunit = 49,
    kKindZen = 50,
    kKindKou = 51,
    kKindSrcfile = 52,
    kKindUnknown = 53,
};

// Code numbers the entry code names directly.
namespace attr {
constexpr int16_t kNoSpec = 0;
// Parts of speech.
constexpr int16_t kN = 4, kV = 5, kA = 6, kAD = 7, kD = 8, kJSKAK = 9, kJSTAI = 10;
// Conjugation types.
constexpr int16_t kOO = 26, kUL = 27, kK5 = 28, kG5 = 29, kS5 = 30, kT5 = 31, kN5 = 32,
                  kB5 = 33, kM5 = 34, kR5 = 35, kW5 = 36, kK1 = 37, kK2 = 38, kK3 = 39,
                  kS1 = 40, kS2 = 41, kS3 = 42, kZ1 = 43, kA1 = 44, kD1 = 45, kDN = 46,
                  kD3 = 47, kXN = 48, kXB = 49, kDA = 50, kTA = 51, kDS = 52, kMS = 53,
                  kRX = 54, kRR = 55;
constexpr int16_t kCaseGa = 214;
constexpr int16_t kNinikaku = 505, kCaseno = 506, kEword = 507;
// English parts of speech.
constexpr int16_t kE_NOPOS = 508, kE_N = 509, kE_V = 510, kE_A = 511, kE_D = 512,
                  kE_DP = 513, kE_PN = 514, kE_I = 515, kE_P = 516, kE_DM = 517, kE_QN = 518,
                  kE_QI = 519, kE_QA = 520, kE_QD = 521, kE_RD = 522;
constexpr int16_t kEisinflex = 523, kAn = 531, kCountC = 532, kDe = 536, kNi = 537;
constexpr int16_t kPatternBegin = 610, kPatternEnd = 611, kPatternNo = 612;
constexpr int16_t kYakuBegin = 613, kYakuEnd = 614, kYakuNo = 615;
constexpr int16_t kJkakuBegin = 616, kJkakuEnd = 617, kJkakuNo = 618;
constexpr int16_t kEkakuBegin = 619, kEkakuEnd = 620, kEkakuNo = 621;
constexpr int16_t kEinfl = 684;
constexpr int16_t kLastCode = 846;
constexpr int kLastKind = 53;
}  // namespace attr

struct AttrCodeRow {
    std::string jpName;    // may be empty
    std::string codeName;  // may be empty (the case particles)
    int16_t code = 0;
    // The number the engines use, when engineFlag is 1.
    int16_t engineFlag = 0;
    int32_t engineValue = 0;
    int32_t kind = 0;
    // 1: the name is accepted only in extended name mode.
    int16_t jpRestricted = 0;
    int16_t nameRestricted = 0;
};

struct AttrKindRow {
    std::string jpName;
    std::string codeName;
    int32_t kind = 0;
    int16_t firstCode = 0;
    int16_t codeCount = 0;
};

// The code row (and through `kindRow` its kind row) of codes 1 to 846, else null.
const AttrCodeRow* AttrCodeEntry(int code, const AttrKindRow** kindRow = nullptr);
// The kind row of kinds 1 to 53, else null.
const AttrKindRow* AttrKindEntry(int kind);
// Kind of a code, 0 outside 1 to 846.
int AttrKindOf(int code);
// Row 0 (NO_SPEC) included; for the tables' own checks.
const AttrCodeRow& AttrCodeRowAt(int code);
int AttrCodeRowCount();

// Code name of codes 1 to 846, null outside.
const char* PosNameByIndex(int code);

// Name mode: 0 normal, 1 extended. Returns the previous mode.
int SetNameMode(int mode);

// English part of speech of a part of speech: N, V, A, D give E_N, E_V, E_A, E_D,
// everything else 0.
int16_t EnglishPosOf(int16_t pos);

// Looks a name up: code rows in order, each by its Japanese name and then its code
// name, then the alias table. Returns the kind (value gets the code) or 0 with the last
// error set to 6.
int DictEntryFindCode(const char* name, int16_t* value);
// The kind row whose Japanese or code name equals the name, or null with the last
// error set to 6.
const AttrKindRow* DictEntryFindValue(const char* name);

}  // namespace tq
