/*
 * Turns dictionary codes into the labels shown for them, and feature labels back into codes. The
 * tables are written in UTF-8 and pass through Sj, so labels and particles are exchanged with
 * callers in Shift-JIS. The small tables are converted row by row at lookup, while the feature
 * tree is converted once, on first use, and then shared by the functions that search it or hand it
 * out. An unknown code gives a null pointer, which callers must expect; fillers with an unlisted
 * particle get a general label instead.
 */
#include "tq/dictionary_ui/lookup_labels.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tq/dictionary_ui/detail/sjis_literal.h"

namespace tq {

using detail::Sj;

namespace {

// Keys are compared byte by byte, so case counts: "N" and "n" are different keys.
struct LabelRow {
    const char* key;
    const char* label;  // UTF-8 here, handed out in Shift-JIS
};

// Not interchangeable with the feature tree, which words the same codes differently: "HUM" is 人
// here and 人間 there.
constexpr LabelRow kSubjectLabels[] = {
    {"HUM", "人"}, {"ORG", "組織"}, {"CON", "物"}, {"ABS", "事"}, {"LOC", "場所"}, {"TIM", "時間"},
};

// Labels go out exactly as written, with leading blanks and with the bracket of 【名 left open. Some
// codes share a label, such as "S1" and "S2", so a label does not lead back to one code.
constexpr LabelRow kCodeLabels[] = {
    {"that", "that…"}, {"to", "to…"}, {"ing", "…ing"}, {"oneself", "oneself"},
    {"C", " 数えられる"}, {"PL", " 複数扱い"}, {"N", "【名"}, {"V", "【動"},
    {"AOO", "【形:無活用"}, {"ADOO", "【形動:無活用"}, {"D", "【副"}, {"JSKAK", "【ユ格助"},
    {"JSTAI", "【ユ体助"}, {"UL", "一段"}, {"K5", "カ五"}, {"G5", "ガ五"}, {"S5", "サ五"},
    {"T5", "タ五"}, {"N5", "ナ五"}, {"B5", "バ五"}, {"M5", "マ五"}, {"R5", "ラ五"},
    {"W5", "ワ五"}, {"K1", "行く型"}, {"K2", "来る型"}, {"K3", "くる型"}, {"S1", "サ変"},
    {"S2", "サ変"}, {"Z1", "ザ変"}, {"A1", "形容詞"}, {"D1", "形動な"}, {"D2", "形動な"},
    {"DN", "形動の"}, {"D3", "形動たる"}, {"REL_NEG", "～ない"}, {"DNOTNOT", "～ない"},
    {"DEF", " the"}, {"it", "it"}, {"be", "be"}, {"there", "there"}, {"singular", "(単数形)"},
    {"plural", "(複数形)"}, {"_", "原形"}, {"p", "[前] ～"}, {"PREDM", "a～"},
};

constexpr LabelRow kComparisonLabels[] = {
    {"SUP", " the most(最上級)"},
    {"CPA", " more(比較級)"},
    {"CPACPA", " more(比較級) and more(比較級)"},
};

constexpr LabelRow kSentenceFillerLabels[] = {
    {"と", "…と"}, {"を", "…ことを"}, {"に", "…ことに"},
    {"ように", "…するように"}, {"で", "…して"}, {"が", "…ことが"},
};
// に is in both filler tables, as …ことに for 'S' and …しに for 'V', so the filler letter has to choose
// the table.
constexpr LabelRow kVerbFillerLabels[] = {{"に", "…しに"}, {"うと", "…しようと"}};

// Some of these have labels too, such as "to" and "SUP", and the label lookups do not consult this
// list: a caller that leaves out hidden codes must ask IsHiddenSourceCode itself.
constexpr const char* kHiddenSourceCodes[] = {
    "JAAT", "STAT", "A", "AN", "PREDM", "to", "ing", "_",
    "that", "of-to", "for-to", "SUP", "CPA", "CPACPA", "GPL", "comma",
};

// label, FEAT code, parent row, first child row.
const FeatureTreeRow kFeatureTreeUtf8[] = {
    {"物・事", "DIV", -1, 1},
    {"具体物", "CON", 0, 2},
    {"自然物", "NAT", 1, 3},
    {"生物", "LIF", 2, 4},
    {"動物", "ANI", 3, 5},
    {"人間", "HUM", 4, -1},
    {"獣", "QAD", 4, -1},
    {"鳥", "BIR", 4, -1},
    {"虫", "ISC", 4, -1},
    {"魚", "FIS", 4, -1},
    {"その他の動物", "XANI", 4, -1},
    {"植物", "PLA", 3, 12},
    {"木", "TRE", 11, -1},
    {"草花", "FLO", 11, -1},
    {"その他の植物", "XPLA", 11, -1},
    {"その他の生物", "XLIF", 3, -1},
    {"無生物", "IAN", 2, 17},
    {"地形", "GEO", 16, -1},
    {"物質", "SUB", 16, 19},
    {"固体", "SOL", 18, -1},
    {"液体", "LIQ", 18, -1},
    {"気体", "GAS", 18, -1},
    {"その他の物質", "XSUB", 18, -1},
    {"その他の無生物", "XIAN", 16, -1},
    {"その他の自然物", "XNAT", 2, -1},
    {"人工物", "ART", 1, 26},
    {"機械", "AUT", 25, 27},
    {"乗り物", "VEH", 26, 28},
    {"自動車", "GON", 27, -1},
    {"航空機", "GIN", 27, -1},
    {"二輪車", "RID", 27, -1},
    {"船", "BOA", 27, -1},
    {"鉄道車両", "TAK", 27, -1},
    {"その他の乗り物", "XVEH", 27, -1},
    {"その他の機械", "XAUT", 26, -1},
    {"道具", "INS", 25, -1},
    {"用品", "USB", 25, -1},
    {"その他の人工物", "XART", 25, -1},
    {"組織", "ORG", 1, 39},
    {"国家", "NTN", 38, -1},
    {"会社", "CMP", 38, -1},
    {"その他の組織", "XORG", 38, -1},
    {"その他の具体物", "XCON", 1, -1},
    {"抽象物", "ABS", 0, 44},
    {"行為", "ACT", 43, 45},
    {"身体動作", "PHY", 44, -1},
    {"伝達", "COM", 44, 47},
    {"言語", "LIN", 46, -1},
    {"その他の伝達", "XCOM", 46, -1},
    {"精神", "MEN", 44, 50},
    {"思考", "RTN", 49, -1},
    {"感情", "EMO", 49, -1},
    {"感覚", "SEN", 49, -1},
    {"その他の精神", "XMEN", 49, -1},
    {"現象", "PHE", 44, 55},
    {"一般現象", "GPH", 54, -1},
    {"自然現象", "NPH", 54, 57},
    {"物理現象", "PPH", 56, -1},
    {"その他の自然現象", "XNPH", 56, -1},
    {"社会現象", "SPH", 54, -1},
    {"その他の現象", "XPHE", 54, -1},
    {"その他の行為", "XACT", 44, -1},
    {"関係", "REL", 43, 63},
    {"存在", "EXI", 62, -1},
    {"その他の関係", "XREL", 62, -1},
    {"方法", "APR", 43, 66},
    {"制度", "INT", 65, -1},
    {"手段", "MET", 65, -1},
    {"習慣", "CUS", 65, -1},
    {"その他の方法", "XAPR", 65, -1},
    {"属性", "ATT", 43, 71},
    {"様態", "MAN", 70, 72},
    {"色", "COL", 71, -1},
    {"形", "FOR", 71, -1},
    {"材質", "MOA", 71, -1},
    {"その他の様態", "XMAN", 71, -1},
    {"性質", "CHA", 70, -1},
    {"程度", "DEG", 70, 78},
    {"頻度", "FRE", 77, -1},
    {"その他の程度", "XDEG", 77, -1},
    {"量", "QUA", 70, 81},
    {"数", "NUM", 80, -1},
    {"単位", "UNI", 80, 83},
    {"距離", "DIS", 82, -1},
    {"重さ", "WEI", 82, -1},
    {"容量", "CAP", 82, -1},
    {"面積", "ARE", 82, -1},
    {"金額", "MON", 82, -1},
    {"年齢", "AGE", 82, -1},
    {"角度", "ANG", 82, -1},
    {"割合", "RAT", 82, -1},
    {"その他の単位", "XUNI", 82, -1},
    {"その他の量", "XQUA", 80, -1},
    {"その他の属性", "XATT", 70, -1},
    {"その他の抽象物", "XABS", 43, -1},
    {"その他の物・事", "XDIV", 0, -1},
    {"時", "TIM", -1, 97},
    {"時点", "PUN", 96, 98},
    {"時刻", "TAT", 97, -1},
    {"日付", "TON", 97, -1},
    {"時期", "TIN", 97, -1},
    {"その他の時点", "XPUN", 97, -1},
    {"期間", "DUR", 96, -1},
    {"その他の時", "XTIM", 96, -1},
    {"場所", "LOC", -1, 105},
    {"地点", "POI", 104, -1},
    {"空間", "SPA", 104, -1},
    {"方向", "DIR", 104, -1},
    {"地名", "PLN", 104, -1},
    {"その他の場所", "XLOC", 104, -1},
    {"様相", "MOD", 43, -1},
};

// N comes from the table, so rows can be added without changing a count.
template <size_t N>
const char* ByKey(const LabelRow (&rows)[N], const char* key) {
    if (!key) return nullptr;
    for (const LabelRow& row : rows)
        if (std::strcmp(row.key, key) == 0) return Sj(row.label);
    return nullptr;
}

// Particles arrive in Shift-JIS; the filler rows are keyed in UTF-8.
template <size_t N>
const char* ByParticle(const LabelRow (&rows)[N], const char* particle) {
    if (!particle) return nullptr;
    for (const LabelRow& row : rows)
        if (std::strcmp(Sj(row.key), particle) == 0) return Sj(row.label);
    return nullptr;
}

// Parent and firstChild are indices into this table, so the conversion keeps the order: row 5,
// "HUM", has parent 4, "ANI", whose firstChild is 5. A row put in the middle would shift the
// indices after it. Children need not stand together: "MOD" is the last row, yet its parent is 43,
// "ABS".
const std::vector<FeatureTreeRow>& FeatureTree() {
    static const std::vector<FeatureTreeRow> rows = [] {
        std::vector<FeatureTreeRow> out;
        for (const FeatureTreeRow& row : kFeatureTreeUtf8)
            out.push_back({Sj(row.label), row.codeName, row.parent, row.firstChild});
        return out;
    }();
    return rows;
}

}  // namespace

const char* LookupCodeLabel(const char* codeName) {
    return ByKey(kCodeLabels, codeName);
}

const char* LookupSubjectFeatureLabel(const char* codeName) {
    return ByKey(kSubjectLabels, codeName);
}

const char* LookupComparisonLabel(const char* codeName) {
    return ByKey(kComparisonLabels, codeName);
}

const char* LookupFillerLabel(char filler, const char* particle) {
    switch (filler) {
        // The particle と gives …と here, while から is in no row and gives …こと, as does a null
        // particle.
        case 'S':
            if (const char* label = ByParticle(kSentenceFillerLabels, particle)) return label;
            return Sj("…こと");
        case 'V':
            if (const char* label = ByParticle(kVerbFillerLabels, particle)) return label;
            return Sj("…こと");
        case 'A':
            return Sj("(形容詞)");
        default:
            return nullptr;
    }
}

bool IsHiddenSourceCode(const char* codeName) {
    // Null counts as not hidden.
    if (!codeName) return false;
    for (const char* hidden : kHiddenSourceCodes)
        if (std::strcmp(hidden, codeName) == 0) return true;
    return false;
}

std::span<const FeatureTreeRow> FeatureTreeRows() {
    // The span points into the static vector, so it stays valid after the call.
    return FeatureTree();
}

const char* FeatureLabelOfCode(const char* codeName) {
    if (!codeName) return nullptr;
    // Inner rows match as well as leaves: "ANI" gives 動物 just as "HUM" gives 人間.
    for (const FeatureTreeRow& row : FeatureTree())
        if (std::strcmp(row.codeName, codeName) == 0) return row.label;
    return nullptr;
}

const char* FeatureCodeOfLabel(const char* label) {
    if (!label) return nullptr;
    // No two rows share a label, which makes this the exact reverse of FeatureLabelOfCode. A new
    // row must keep the labels distinct, because the first match wins.
    for (const FeatureTreeRow& row : FeatureTree())
        if (std::strcmp(row.label, label) == 0) return row.codeName;
    return nullptr;
}

}  // namespace tq
