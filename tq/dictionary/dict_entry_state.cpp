/*
 * Holds the single dictionary-entry state object of the process and turns error numbers into
 * message texts, with the last recorded error as the default choice.
 */
#include "tq/dictionary/dict_entry_state.h"

#include <array>
#include <string>

#include "tq/core/sjis_text.h"

namespace tq {

DictEntryState& DictEntryState::Instance() {
    static DictEntryState state;
    return state;
}

// Assigns a fresh state over the existing object, so references obtained from Instance stay valid.
void DictEntryState::Reset() {
    Instance() = DictEntryState();
}

// Messages are converted once, on the first call, and the returned pointers last as long as the
// program. Numbers 1 to 18 index the table directly; 0 and others give null, so callers must test
// for it.
const char* DictEntryErrorTextOf(int error) {
    static const std::array<std::string, 19> texts = [] {
        const char* utf8[] = {
            "",
            "これ以上、訳語を追加できません",
            "品詞テーブルが一杯になりました",
            "パターンテーブルが一杯になりました",
            "テキストエリアが一杯になりました",
            "コードエリアが一杯になりました",
            "不明なコードがあります",
            "登録内容の記述に誤りがあります",
            "指定項目の組合せが間違っています",
            "格番号が順番に並んでいません",
            "サポートしていません",
            "先頭が *, +, = で始まっていません",
            "同じ種類のデータを２度以上記述しています",
            "活用形または単位のデータが足りません",
            "構文パターンにない格番号を記述しています",
            "品詞、活用型の推定ができませんでした。\nもう一度連体形で入力して下さい",
            "品詞と活用型の組合せが間違っています",
            "これ以上、訳語を追加できません",
            "訳語で記述されていない格番号があります",
        };
        std::array<std::string, 19> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = SjisText(utf8[i]).str();
        return out;
    }();
    if (error < 1 || error > 18) return nullptr;
    return texts[static_cast<size_t>(error)].c_str();
}

const char* DictEntryErrorText() {
    return DictEntryErrorTextOf(DictEntryLastError());
}

}  // namespace tq
