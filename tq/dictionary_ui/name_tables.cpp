#include "tq/dictionary_ui/name_tables.h"

#include <cstring>

namespace tq {

// Texts are Shift-JIS; each Japanese text is given in a comment.
const NameTableRow g_SemanticFeatureTable[] = {
    {"\x92\xC7\x89\xC1\x2E\x2E\x2E", ""},                              // 追加...
    {"\x90\xB6\x95\xA8", "ANIMATE"},                                   // 生物
    {"\x93\xAE\x95\xA8", "ANIMAL"},                                    // 動物
    {"\x90\x6C\x8A\xD4", "HUMAN"},                                     // 人間
    {"\x90\x41\x95\xA8", "PLANT"},                                     // 植物
    {"\x8C\xB4\x97\xBF\x81\x45\x95\xA8\x8E\xBF", "MATERIAL"},          // 原料・物質
    {"\x90\x48\x95\xA8", "FOOD"},                                      // 食物
    {"\x96\xF2", "MEDICINE"},                                          // 薬
    {"\x83\x4B\x83\x58", "GAS"},                                       // ガス
    {"\x8B\x40\x8A\x42", "MACHINE"},                                   // 機械
    {"\x8F\xE6\x82\xE8\x95\xA8", "VEHICLE"},                           // 乗り物
    {"\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5B\x83\x5E", "COMPUTER"},  // コンピュータ
    {"\x8F\xEA\x8F\x8A", "LOCATION"},                                  // 場所
    {"\x88\xCA\x92\x75", "POSITION"},                                  // 位置
    {"\x8C\x9A\x91\xA2\x95\xA8", "BUILDING"},                          // 建造物
    {"\x8D\x91", "NATION"},                                            // 国
    {"\x91\x67\x90\x44\x81\x45\x8B\x40\x8A\xD6", "ORGANIZATION"},      // 組織・機関
    {"\x8E\x9E\x8A\xD4", "TIME"},                                      // 時間
    {"\x8A\xFA\x8A\xD4", "PERIOD"},                                    // 期間
    {"\x82\xB1\x82\xC6", "THING"},                                     // こと
    {"\x8D\x73\x88\xD7", "ACTION"},                                    // 行為
    {"\x8E\x76\x8D\x6C", "IDEA"},                                      // 思考
    {"\x97\x56\x82\xD1", "PLAY"},                                      // 遊び
    {"\x95\xFB\x96\x40", "METHOD"},                                    // 方法
    {"\x96\x40\x97\xA5", "LAW"},                                       // 法律
    {"\x8C\xA0\x97\x98", "RIGHT"},                                     // 権利
    {"\x8F\xF0\x8C\x8F", "CONDITION"},                                 // 条件
    {"\x8A\xD6\x8C\x57", "RELATION"},                                  // 関係
    {"\x93\x56\x8B\x43", "WEATHER"},                                   // 天気
    {"\x8A\x47", "PICTURE"},                                           // 絵
    {"\x89\xB9", "SOUND"},                                             // 音
    {"\x90\x46", "COLOR"},                                             // 色
    {"\x90\x94", "NUMBER"},                                            // 数
    {"\x92\x50\x88\xCA", "UNIT"},                                      // 単位
    {"oneself", "oneself"},
    {"it", "it"},
    {"", ""},
};

const NameTableRow g_ConjugationFormTable[] = {
    {"\x96\xA2\x91\x52\x8C\x60", "M{"},  // 未然形
    {"\x98\x41\x97\x70\x8C\x60", "Y{"},  // 連用形
    {"\x8F\x49\x8E\x7E\x8C\x60", "S{"},  // 終止形
    {"\x98\x41\x91\xCC\x8C\x60", "T{"},  // 連体形
    {"\x89\xBC\x92\xE8\x8C\x60", "K{"},  // 仮定形
    {"\x89\xB9\x95\xD6\x8C\x60", "O{"},  // 音便形
    {"", ""},
};

// The particle in parentheses; a phrase of several words also in double quotes.
const NameTableRow g_AdverbialParticleTable[] = {
    {"ahead", "(ahead)"},
    {"apart", "(apart)"},
    {"aside", "(aside)"},
    {"away", "(away)"},
    {"back", "(back)"},
    {"behind", "(behind)"},
    {"down", "(down)"},
    {"forward", "(forward)"},
    {"in", "(in)"},
    {"off", "(off)"},
    {"on", "(on)"},
    {"out", "(out)"},
    {"over", "(over)"},
    {"round", "(round)"},
    {"around", "(around)"},
    {"through", "(through)"},
    {"together", "(together)"},
    {"up", "(up)"},
    {"on and off", "(\"on and off\")"},
    {"off and on", "(\"off and on\")"},
    {"up and down", "(\"up and down\")"},
    {"in and out", "(\"in and out\")"},
    {"inside and outside", "(\"inside and outside\")"},
    {"", ""},
};

namespace {

enum class Column { kText, kCode };

const char* Field(const NameTableRow& row, Column column) {
    return column == Column::kText ? row.text : row.code;
}

// The first row from `first` whose `match` column equals `key`; the walk ends at the
// first row whose `stop` column is empty. -1 when none.
int16_t FindRow(const NameTableRow* table, int16_t first, Column match, Column stop,
                const char* key) {
    for (int16_t row = first; Field(table[row], stop)[0] != 0; ++row) {
        if (std::strcmp(Field(table[row], match), key) == 0) return row;
    }
    return -1;
}

// Copies the other column of a row found (both columns are shorter than the 64 bytes
// the callers give); without a row, `out` is emptied when `emptyOnMiss`.
int16_t Answer(char* out, const NameTableRow* table, int16_t row, Column copy, bool emptyOnMiss) {
    if (row >= 0) {
        std::strcpy(out, Field(table[row], copy));
    } else if (emptyOnMiss) {
        out[0] = 0;
    }
    return row;
}

}  // namespace

int16_t LookupFeatureCode(char* out, const char* text) {
    const NameTableRow* t = g_SemanticFeatureTable;
    return Answer(out, t, FindRow(t, 1, Column::kText, Column::kText, text), Column::kCode, false);
}

int16_t LookupFeatureText(char* out, const char* code) {
    const NameTableRow* t = g_SemanticFeatureTable;
    return Answer(out, t, FindRow(t, 1, Column::kCode, Column::kCode, code), Column::kText, false);
}

int16_t LookupTableCode(char* out, const char* text, const NameTableRow* table) {
    return Answer(out, table, FindRow(table, 0, Column::kText, Column::kText, text), Column::kCode,
                  true);
}

int16_t LookupTableText(char* out, const char* code, const NameTableRow* table) {
    return Answer(out, table, FindRow(table, 0, Column::kCode, Column::kText, code), Column::kText,
                  true);
}

}  // namespace tq
