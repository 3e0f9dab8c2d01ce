/*
 * Turns a table number and a 1-based index into Shift-JIS text taken from UTF-8 literals. Two of
 * the three tables exist in two variants, and one process-wide flag chooses between them.
 * SelectBuiltinMessageVariant sets the flag and TableOf reads it on each lookup, so a change of
 * direction affects the next call but no text already returned. Text and count both go through
 * TableOf and so agree on the bounds.
 */
#include "tq/core/builtin_messages.h"

#include <span>

#include "platform/codepage.h"

namespace tq {
namespace {

// Entry n of a table is element n - 1; null marks an empty entry.
constexpr const char* kEntryEJ[16] = {
    "訳語が空です。",
    "行の並びかたが不正です。",
    "見出し語を変えることは出来ません。",
    "見出し語が長すぎます。",
    "変化形に不正な文字が使用されています。",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "新しい訳の登録に失敗しました。\n%s",
    "選択中の訳の変更に失敗しました。\n%s",
    "登録する文字列が長すぎます。",
    "見出し語が入力されていません。",
    nullptr,
};

// Two entries shorter than the other variant. Entries 12 to 14 hold the same texts in both, so
// callers can use those indexes in either direction.
constexpr const char* kEntryJE[14] = {
    "新しい品詞の登録に失敗しました。",
    "日本語構文パターンの記述に間違いがあります。",
    "これ以上、品詞を追加できません。",
    "これ以上、日本語構文パターンを追加できません。",
    "これ以上、訳を追加できません。",
    "登録する訳語行の文字列内に不正な文字が含まれています。",
    "品詞が変更されているので、訳置換できません。",
    "活用型が変更されているので、訳置換できません。",
    "| (縦棒) は訳語として辞書に登録できません。",
    "見出し語に ' と \" を混在しての登録はできません。",
    "動詞の活用型が指定されていません。",
    "新しい訳の登録に失敗しました。\n%s",
    "選択中の訳の変更に失敗しました。\n%s",
    "登録する文字列が長すぎます。",
};

// One table for both directions. The nulls at 1 and 30 hold their places: without the first, every
// message would move down by one index.
constexpr const char* kHeadword[30] = {
    nullptr,
    "見出し語“%s”をユーザ辞書より削除します\nよろしいですか？",
    "見出し語“%s”をユーザ辞書より削除しました。",
    "見出し語“%s”はユーザ辞書に登録されてないので削除できません。",
    "見出し語“%s”のユーザ辞書削除はキャンセルされました。",
    "見出し語が入力されていません。",
    "見出し語 %s はユーザ辞書に登録されていません。",
    "訳語が入力されていません。",
    "“%s”内に半角カナが使われています\n全角カナに変換します。",
    "“%s”内に半角カナが使われています\n半角カナは使用できません。",
    "日本語の活用型の推定ができませんでした。",
    "見出し語削除に失敗しました。\n%s",
    "辞書データを得ることができませんでした。\n%s",
    "英語の変化形を得ることができませんでした。\n%s",
    "“%s”内に全角文字が使われています。\n全角文字は使用できません。",
    "選択中の訳語を削除します。\nよろしいですか？",
    "辞書データが壊れています。",
    "現在選択されている行を書き換えますか？",
    "見出し語の辞書登録失敗しました。\n%s",
    "選択中の訳語の削除に失敗しました。\n%s",
    "助詞の入力には全角文字だけを使用して下さい。",
    "見出し語の変更はできません。",
    "区切り記号(\"%s\")が入力されていません。",
    "区切り記号(\"%s\")の前にはスペース(\" \")が必要です。",
    "登録内容の記述が正しくありません。",
    "見出し語は見出し語欄で入力して下さい。",
    "見出し語“%s”内に全角文字が使われています。\n全角文字は使用できません。",
    "訳語“%s”内に全角文字が使われています。\n全角文字は使用できません。",
    "訳語の活用型コードが正しくないかも知れません。\n再入力しますか？",
    nullptr,
};

// Entries 13 and 14 contain their own table number and index as text, and are returned like any
// other entry.
constexpr const char* kDialogEJ[16] = {
    "書き込み可能なユーザ辞書が設定されていません。",
    "変更中の内容が、破棄されます。\nよろしいですか？",
    "ここでは扱えない情報が含まれています。\n辞書一括登録で編集して下さい。",
    "登録に必要な情報が省略されています\nデフォルトの情報をセットします。",
    "文字列",
    "100文字を超える文字は切り捨てられます。",
    "60文字を超える文字は切り捨てられます。",
    "見出し語が変化形で指定されています\n原形(%s)になおして参照しますか？",
    "見出し語“%s”登録中にエラーがありました「お読みください-辞書登録について」を参照して下さい。",
    "見出し語が変化形で参照されているため、\n'削除' 以外の操作はできません。",
    "全角50文字(半角100文字)を超える文字は切り捨てられます。",
    "全角52文字(半角104文字)を超える文字は切り捨てられます。",
    "20510,13",
    "20510,14",
    "100文字を超える見出し語は登録できません",
    nullptr,
};

// An index can mean something else here than in the other variant: entry 8 reports a failed code
// lookup, while there it asks about using the base form. The variant must therefore be selected
// before the lookup.
constexpr const char* kDialogJE[16] = {
    "書き込み可能なユーザ辞書が設定されていません。",
    "変更中の内容が、破棄されます。\nよろしいですか？",
    "ここでは扱えない情報が含まれています。\n辞書一括登録で編集して下さい。",
    "登録に必要な情報が省略されています\nデフォルトの情報をセットします。",
    "文字列",
    "全角100文字(半角200文字)を超える文字は切り捨てられます。",
    "全角16文字(半角32文字)を超える文字は切り捨てられます。",
    "辞書コード取得に失敗しました。\n%s",
    "辞書ソースが250文字以上です\n辞書ユーティリティ等で編集して下さい。",
    nullptr,
    "半角240文字(全角120文字)を超える文字は切り捨てられます。",
    "半角244文字(全角122文字)を超える文字は切り捨てられます。",
    "見出し語の文字数が50文字を超えているので登録できません。",
    "可算情報が複数扱いの場合、複数形はソースに反映されません。",
    "50文字を超える見出し語は登録できません。",
    nullptr,
};

// The span carries each table's own length, which the bounds check and the count rely on. It
// points at static arrays, so it stays valid.
std::span<const char* const> TableOf(int table) {
    const bool ej = GetBuiltinMessageState().englishToJapanese;
    switch (table) {
        case kBuiltinTableEntry:
            // The two arrays differ in length (16 and 14), so one side is made a span by hand;
            // otherwise both would decay to pointers and lose their lengths.
            return ej ? std::span<const char* const>(kEntryEJ) : kEntryJE;
        case kBuiltinTableHeadword:
            return kHeadword;
        case kBuiltinTableDialog:
            return ej ? kDialogEJ : kDialogJE;
        default:
            return {};
    }
}

}  // namespace

BuiltinMessageState& GetBuiltinMessageState() {
    static BuiltinMessageState state;
    return state;
}

void SelectBuiltinMessageVariant(int translationDirection) {
    GetBuiltinMessageState().englishToJapanese = translationDirection == 0;
}

std::string BuiltinMessageText(int table, int index) {
    auto entries = TableOf(table);
    // The test for values below 1 comes first, since a negative index cast to size_t would become
    // huge. Index 15 of table 20501 gives a text for English to Japanese but is past the 14
    // entries of the other variant, so it gives an empty string.
    if (index < 1 || static_cast<size_t>(index) > entries.size()) return {};
    const char* utf8 = entries[static_cast<size_t>(index) - 1];
    return utf8 ? platform::Utf8ToSjis(utf8) : std::string();
}

int BuiltinMessageCount(int table) {
    return static_cast<int>(TableOf(table).size());
}

}  // namespace tq
