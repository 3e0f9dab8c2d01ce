/*
 * Moves the EJ and JE mode settings between the profile, the option strings given to the settings
 * engines and the binary blocks of bilingual files. One field table per mode serves both loading
 * and saving the profile, and one word list per mode serves both directions of the block, which
 * keeps the two sides in step. Saving also sends the mode to the engine, so a reload is a load
 * followed by a save. Preferred translations are tied to their table by position: group and row
 * index select the stored choice, and the row gives the key its number.
 */
#include "tq/core/mode_settings.h"

#include <array>
#include <optional>
#include <span>

#include "tq/core/app_settings.h"
#include "tq/core/settings_engine.h"
#include "tq/core/sjis_text.h"

namespace tq {
namespace {

constexpr const char* kModeEJ = "Mode_EJ";
constexpr const char* kModeJE = "Mode_JE";
// BuildModeStringJE appends these words after the user's own text, so their order is part of the
// string the engine receives.
constexpr const char* kSubjectWords[] = {"I", "you", "it", "he", "she", "we", "they"};
constexpr const char* kObjectWords[] = {"it", "you", "them", "us", "me", "him", "her", "that"};

// One key of a mode section with its default and the setting that holds it: a number
// or a text.
struct ModeField {
    const char* key;
    // Decides the kind of the field: when it is null, `text` must be set, because the load and
    // save loops then dereference `text` without a check.
    int* number = nullptr;
    int numberDefault = 0;
    CString* text = nullptr;
    const char* textDefault = "";
};

// The keys of a mode section, read and written by the same table in the order a
// store writes them. EJRetran is written on every store and stands apart.
std::array<ModeField, 7> ModeFieldsEJ(CAppSettings& s) {
    // The entries point into `s`, so the array must not outlive the settings object. UseLearn
    // appears in both mode sections but is held in separate elements, 0 for EJ and 1 for JE.
    return {{
        {.key = "Up", .number = &s.Up, .numberDefault = 1},
        {.key = "Long", .number = &s.Long, .numberDefault = 0},
        {.key = "Meirei", .number = &s.Meirei, .numberDefault = 0},
        {.key = "Desumasu", .number = &s.Desumasu, .numberDefault = 1},
        {.key = "Nakaguro", .number = &s.Nakaguro, .numberDefault = 1},
        {.key = "UseLearn", .number = &s.useLearn[0], .numberDefault = 1},
        {.key = "TranAuto", .number = &s.TranAuto, .numberDefault = 1},
    }};
}

std::array<ModeField, 10> ModeFieldsJE(CAppSettings& s) {
    return {{
        {.key = "YakuSyugo", .number = &s.YakuSyugo, .numberDefault = 1},
        {.key = "sSyugo", .text = &s.sSyugo, .textDefault = "<S>"},
        {.key = "iSyugo", .number = &s.iSyugo, .numberDefault = 1},
        {.key = "YakuSiteiru", .number = &s.YakuSiteiru, .numberDefault = 1},
        {.key = "YakuMokuteki", .number = &s.YakuMokuteki, .numberDefault = 1},
        {.key = "sMokuteki", .text = &s.sMokuteki, .textDefault = "<O>"},
        {.key = "iMokuteki", .number = &s.iMokuteki, .numberDefault = 1},
        {.key = "NotShort", .number = &s.NotShort, .numberDefault = 0},
        {.key = "UseLearn", .number = &s.useLearn[1], .numberDefault = 1},
        {.key = "JEJClipMode", .number = &s.JEJClipMode, .numberDefault = 0},
    }};
}

// The words of a settings block in a bilingual file, in the order the block holds them;
// `Settings` is const when a block is written.
template <class Settings>
auto BlockWordsEJ(Settings& s) {
    // This order is the file layout. Moving an entry would put the values of existing blocks into
    // the wrong settings.
    return std::array{&s.Up,       &s.Long,        &s.Meirei,  &s.Desumasu,
                      &s.Nakaguro, &s.useLearn[0], &s.TranAuto};
}

template <class Settings>
auto BlockWordsJE(Settings& s) {
    // The order differs from the profile table: NotShort comes first here and eighth there.
    // JEJClipMode and the two texts are not among the words; the texts follow as records of their
    // own.
    return std::array{&s.NotShort,     &s.YakuSyugo, &s.iSyugo,     &s.YakuSiteiru,
                      &s.YakuMokuteki, &s.iMokuteki, &s.useLearn[1]};
}

// Both word lists must have this length, since TakeBlockWords accepts no other array size and a
// longer or shorter list would not compile.
constexpr size_t kBlockWordCount = 7;
using BlockWordValues = std::array<int32_t, kBlockWordCount>;

// The reader has failed when the words do not fit.
BlockWordValues ReadBlockWords(platform::ByteReader& in) {
    // The words are returned rather than stored, so the caller can check the rest of the block
    // before it changes a setting.
    BlockWordValues words{};
    for (int32_t& w : words) w = in.I32();
    return words;
}

// Word i goes to target i. Both loaders call this after their last check, because nothing here can
// be undone.
void TakeBlockWords(const std::array<int*, kBlockWordCount>& targets,
                    const BlockWordValues& words) {
    for (size_t i = 0; i < kBlockWordCount; ++i) *targets[i] = words[i];
}

// Values land directly in the settings object through the pointers in the fields; the default from
// the table goes along with each lookup.
void LoadModeFields(CAppSettings& s, const char* section, std::span<const ModeField> fields) {
    for (const ModeField& f : fields) {
        if (f.number) {
            *f.number = s.ProfileInt(section, f.key, f.numberDefault);
        } else {
            *f.text = s.ProfileString(section, f.key, f.textDefault);
        }
    }
}

// The key of a preferred translation: its group's name and its row from 01.
CString PreferredTranslationKey(const PreferredTranslationGroup& group, size_t row) {
    // Row 0 of AUX gives "AUX01" and row 14 of PREP gives "PREP15". Since the number is the
    // position, inserting a row in the middle of a group would attach saved choices to the wrong
    // words.
    CString key;
    key.Format("%s%02d", group.name, static_cast<int>(row + 1));
    return key;
}

// Writes without asking whether it may; the callers test ShouldWrite first.
void SaveModeFields(CAppSettings& s, const char* section, std::span<const ModeField> fields) {
    for (const ModeField& f : fields) {
        if (f.number) {
            s.WriteInt(section, f.key, *f.number);
        } else {
            s.WriteString(section, f.key, *f.text);
        }
    }
}

}  // namespace

// The order of groups and rows is part of the stored data: it fixes the profile keys, the index
// into preferredTranslations and the order of groups in an EJ block. The first choice of a row is
// its default, so no row may have an empty choice list. Removing rows also lowers the record count
// that LoadModeEJFromBuffer accepts, and blocks holding more records are then refused. The table
// is built on the first call and shared afterwards.
const std::array<PreferredTranslationGroup, 5>& PreferredTranslationTable() {
    static const std::array<PreferredTranslationGroup, 5> table = {{
        {"AUX",
         {
             {"can",
              "X",
              "",
              {"<< 辞書の訳 >>", "～できる", "～してもよい", "～可能性がある", "～ことがありえる",
               "～はずである"}},
             {"could",
              "X",
              "",
              {"<< 辞書の訳 >>", "～できる", "～してもよい", "～可能性がある", "～ことがありえる",
               "～はずである", "～できた", "～してもよかった", "～可能性があった",
               "～ことがありえた", "～はずであった"}},
             {"will",
              "X",
              "",
              {"<< 辞書の訳 >>", "～だろう", "～つもりである", "～ことになる", "（訳さない）"}},
             {"would",
              "X",
              "",
              {"<< 辞書の訳 >>", "～だろう", "～つもりだった", "～しようとした", "～したものだ",
               "（訳さない）"}},
             {"shall",
              "X",
              "",
              {"<< 辞書の訳 >>", "～だろう", "～つもりである", "～べきである",
               "～しなければならない", "～ものとする", "（訳さない）"}},
             {"should",
              "X",
              "",
              {"<< 辞書の訳 >>", "～しなければならない", "～べきである", "～はずである",
               "（訳さない）"}},
             {"may",
              "X",
              "",
              {"<< 辞書の訳 >>", "～かもしれない", "～してもよい", "～ことがありえる", "～だろう",
               "～できる", "～場合がある"}},
             {"might",
              "X",
              "",
              {"<< 辞書の訳 >>", "～かもしれない", "～してもよい", "～ことがありえる", "～だろう",
               "～かもしれなかった", "～してもよかった"}},
             {"must",
              "X",
              "",
              {"<< 辞書の訳 >>", "～しなければならない", "～にちがいない", "～必要がある"}},
         }},
        {"CONJ",
         {
             {"and",
              "C",
              "文接続",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "、そして、", "、それで、", "。しかも、"}},
             {"and",
              "C",
              "動詞・形容詞接続",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "～て", "、そして、", "し、", "、かつ"}},
             {"and",
              "C",
              "名詞接続",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "と", "および", "及び", "そして", "かつ"}},
             {"or",
              "C",
              "文接続",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "、あるいは、", "、または、", "、もしくは、",
               "。そうでなければ、"}},
             {"or",
              "C",
              "動詞・形容詞接続",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "か、", "、または、", "、あるいは、"}},
             {"or",
              "C",
              "名詞接続",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "か", "や", "または", "あるいは"}},
         }},
        {"PREP",
         {
             {"for",
              "P",
              "文修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "の場合、", "にとって、", "に対して、",
               "については、"}},
             {"for",
              "P",
              "動詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "のために", "に対して"}},
             {"for",
              "P",
              "名詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "のための", "に対する"}},
             {"at", "P", "文修飾", {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "にて、", "で、"}},
             {"at", "P", "動詞修飾", {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "にて", "で"}},
             {"at", "P", "名詞修飾", {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "の"}},
             {"by",
              "P",
              "文修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "にて、", "で、", "よって、"}},
             {"by",
              "P",
              "動詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "にて", "で", "よって"}},
             {"by", "P", "名詞修飾", {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "による"}},
             {"in",
              "P",
              "文修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "において、", "の中で、", "にて、", "で、"}},
             {"in",
              "P",
              "動詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "において", "の中で", "にて", "で"}},
             {"in",
              "P",
              "名詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "における", "の中の", "の"}},
             {"on",
              "P",
              "文修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "において、", "の上で、", "にて、", "で、"}},
             {"on",
              "P",
              "動詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "において", "の上で", "にて", "で"}},
             {"on",
              "P",
              "名詞修飾",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "における", "の上の", "の"}},
         }},
        {"ARTPRO",
         {
             {"the",
              "A",
              "",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "その", "この", "（訳さない）"}},
             {"we",
              "N",
              "",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "我々", "当方", "弊社", "（訳さない）"}},
             {"you",
              "N",
              "",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "あなた", "ユーザ", "ユーザー", "貴方", "貴社",
               "御社", "（訳さない）"}},
             {"they",
              "N",
              "",
              {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "それら", "彼ら", "彼女ら", "彼（女）ら",
               "（訳さない）"}},
             {"one", "N", "", {"<< 辞書の訳 >>", "<< ユーザ定義 >>", "（訳さない）"}},
         }},
        {"ETC",
         {
             {"数字",
              "",
              "",
              {"<< 自動変換 >>", "12345", "１２３４５", "一二三四五", "一万二千三百四十五",
               "1万2345", "１万２３４５"}},
             {"英文字",
              "",
              "",
              {"辞書登録のまま", "半角文字を全角文字に変換する", "全角文字を半角文字に変換する"}},
             {"句点",
              "",
              "",
              {"。 (句点)", "． (全角ピリオド)", ".  (半角ピリオド＋半角スペース)"}},
             {"読点", "", "", {"、 (読点)", "， (全角カンマ)", ",  (半角カンマ＋半角スペース)"}},
         }},
    }};
    return table;
}

// The stored count includes the terminator, and the padding is not counted in it. "<S>" has n = 4
// and needs no padding; an empty text has n = 1, one zero byte and three of padding, eight bytes
// with the count.
void WriteCountedString(platform::ByteWriter& out, const CString& text) {
    const uint32_t n = static_cast<uint32_t>(text.GetLength()) + 1;
    out.U32(n);
    out.String(text.str());
    out.U8(0);
    // Rounds up to a multiple of four: n = 5 gives 8 / 4 * 4 = 8, so three zeros follow.
    const uint32_t padded = (n + 3) / 4 * 4;
    out.Zeros(padded - n);
}

// Assigns `text` after the checks have passed, so a refused record leaves it as it was.
bool ReadCountedString(platform::ByteReader& in, CString& text) {
    const uint32_t n = in.U32();
    // Zero cannot be right because the terminator is counted too. The upper bound is tested before
    // String is asked for that many bytes.
    if (!in.ok() || n == 0 || n > in.remaining()) {
        in.Fail();
        return false;
    }
    // Computed in 64 bits because n + 3 could wrap in 32: 0xFFFFFFFE would become 1 and round down
    // to 0, making padded - n meaningless.
    const uint64_t padded = (static_cast<uint64_t>(n) + 3) / 4 * 4;
    if (padded > in.remaining()) {
        in.Fail();
        return false;
    }
    std::string bytes = in.String(n);
    // The first zero must be the last of the n bytes. With n = 4 it has to sit at index 3; an
    // earlier zero or none at all fails the record.
    if (bytes.find('\0') != n - 1) {
        in.Fail();
        return false;
    }
    // The padding is stepped over without looking at its contents.
    in.Skip(static_cast<size_t>(padded - n));
    text = CString(bytes.substr(0, n - 1));
    return in.ok();
}

// `group` indexes the table and the settings unchecked, so it must be 0 to 4. The old entries are
// cleared first; otherwise a reload would append a second set behind them.
void CAppSettings::LoadModeArray(int group) {
    const auto& g = PreferredTranslationTable()[static_cast<size_t>(group)];
    auto& array = preferredTranslations[static_cast<size_t>(group)];
    array.clear();
    for (size_t i = 0; i < g.rows.size(); ++i) {
        array.push_back(ProfileString(kModeEJ, PreferredTranslationKey(g, i),
                                      SjisText(g.rows[i].choices.front())));
    }
}

void CAppSettings::LoadModeEJ() {
    LoadModeFields(*this, kModeEJ, ModeFieldsEJ(*this));
    EJRetran = ProfileInt(kModeEJ, "EJRetran", 1);
    for (int group = 0; group < 5; ++group) LoadModeArray(group);
}

// Adds a code for each setting that is on, in a fixed order. With the profile defaults the result
// is "WPCDK"; with everything off it is empty. TranAuto and EJRetran do not take part.
CString CAppSettings::BuildModeStringEJ() const {
    CString options;
    if (useLearn[0]) options += "WP";
    if (Up) options += "C";
    if (Long) options += "O";
    if (Meirei) options += "I";
    if (Desumasu) options += "D";
    if (Nakaguro) options += "K";
    return options;
}

// Works in three stages with different conditions: the profile fields depend on ShouldWrite,
// EJRetran is written regardless, and the mode reaches the engine unless the option-file test
// below stops it.
void CAppSettings::SaveModeEJ(int flag) {
    if (ShouldWrite(flag)) {
        SaveModeFields(*this, kModeEJ, ModeFieldsEJ(*this));
        // The chosen preferred translations are kept under the keys they were read
        // from, so a choice made in the setup dialog survives the next start.
        const auto& table = PreferredTranslationTable();
        for (size_t group = 0; group < table.size(); ++group) {
            const auto& chosen = preferredTranslations[group];
            // Bounded by both sizes, because the stored choices may be fewer than the table's
            // rows, for example before anything was loaded.
            for (size_t i = 0; i < chosen.size() && i < table[group].rows.size(); ++i) {
                WriteString(kModeEJ, PreferredTranslationKey(table[group], i), chosen[i]);
            }
        }
    }
    WriteInt(kModeEJ, "EJRetran", EJRetran);
    SettingsEngine* engine = application_ ? application_->EngineClient(0) : nullptr;
    // Placed before the early return, so it also runs when the mode string is not sent.
    if (engine) engine->SetYakuMode("", "", "", "");
    // With optionFileFlag set, a call with flag 0 leaves the engine's mode alone; a nonzero flag
    // sends it anyway.
    if (optionFileFlag && !flag) return;
    if (!engine) return;
    int32_t result = engine->SetMode(BuildModeStringEJ());
    // An error is shown but does not stop the save: ApplySettings still follows.
    if (result != 0) ShowEngineError(result);
    engine->ApplySettings();
}

void CAppSettings::LoadModeJE() {
    LoadModeFields(*this, kModeJE, ModeFieldsJE(*this));
    // Keeps the part above 3 before BuildModeStringJE caps the value: a stored 5 gives remainder
    // 2. Values up to 2 leave the old remainder untouched.
    if (YakuSyugo > 2) yakuSyugoRemainder = YakuSyugo - 3;
    // Replaces whatever LoadModeEJ read for TranAuto, which matters to the order of calls in
    // ReloadModeSettings.
    TranAuto = 1;
    jeSpare = 0;
}

// Joins five parts with colons: the prefix, five option digits, the subject words, the object
// digit and the object words. The profile defaults give
// "X0:10111:<S>,I,you,it,he,she,we,they:1:<O>,it,you,them,us,me,him,her,that".
CString CAppSettings::BuildModeStringJE() {
    // Changes the setting itself, which is why this method is not const. The cap also keeps large
    // values to a single digit, so the digits after it hold their places.
    if (YakuSyugo > 3) YakuSyugo = 3;
    CString options = "X0:";
    options += useLearn[1] ? "1" : "0";
    options += NotShort ? "1" : "0";
    options.AppendFormat("%d%d%d", YakuSyugo, YakuSiteiru, iSyugo);
    options += ":";
    options += sSyugo;
    for (const char* word : kSubjectWords) options = options + "," + word;
    options += ":";
    // With YakuMokuteki off, the digit is 0 and the user's word is left out, but the fixed words
    // still follow: ":0:,it,you" and so on.
    if (YakuMokuteki) {
        options.AppendFormat("%d", iMokuteki);
    } else {
        options += "0";
    }
    options += ":";
    if (YakuMokuteki) options += sMokuteki;
    for (const char* word : kObjectWords) options = options + "," + word;
    return options;
}

void CAppSettings::SaveModeJE(int flag) {
    // Must come before the string is built, so that the profile gets YakuSyugo as it stands before
    // the cap.
    if (ShouldWrite(flag)) SaveModeFields(*this, kModeJE, ModeFieldsJE(*this));
    if (optionFileFlag && !flag) return;
    // Built before the engine is looked up, so YakuSyugo is capped even when there is no engine.
    CString options = BuildModeStringJE();
    SettingsEngine* engine = application_ ? application_->EngineClient(1) : nullptr;
    if (!engine) return;
    int32_t result = engine->SetMode(options);
    if (result != 0) ShowEngineError(result);
}

// Layout: the seven words, a marker, then for each group a count and its records, and a closing
// marker. LoadModeEJFromBuffer reads the same sequence.
std::vector<uint8_t> CAppSettings::SaveModeEJToBuffer() const {
    platform::ByteWriter out;
    for (const int* word : BlockWordsEJ(*this)) out.I32(*word);
    out.U32(kBlockMarker);
    for (const auto& group : preferredTranslations) {
        out.U32(static_cast<uint32_t>(group.size()));
        for (const auto& text : group) WriteCountedString(out, text);
    }
    out.U32(kBlockMarker);
    return out.Take();
}

// Layout: the seven words, a marker, the subject and object records, and a closing marker. With
// "<S>" and "<O>" that is 28 + 4 + 8 + 8 + 4 = 52 bytes.
std::vector<uint8_t> CAppSettings::SaveModeJEToBuffer() const {
    platform::ByteWriter out;
    for (const int* word : BlockWordsJE(*this)) out.I32(*word);
    out.U32(kBlockMarker);
    WriteCountedString(out, sSyugo);
    WriteCountedString(out, sMokuteki);
    out.U32(kBlockMarker);
    return out.Take();
}

// A block from a file is parsed whole before any setting changes: a truncated block, a
// damaged record or trailing bytes leave every value as it was.
int CAppSettings::LoadModeEJFromBuffer(size_t size, const uint8_t* buffer, int /*unused*/) {
    if (!buffer) return 0;
    platform::ByteReader in(buffer, size);
    const auto words = ReadBlockWords(in);
    if (in.U32() != kBlockMarker) return 0;
    const auto& table = PreferredTranslationTable();
    for (size_t group = 0; group < table.size(); ++group) {
        uint32_t count = in.U32();
        // Fewer records than the table has rows are accepted, more are not: AUX takes up to 9.
        if (!in.ok() || count > table[group].rows.size()) return 0;
        CString ignored;
        // The records are read to validate them and to find where the next group starts.
        for (uint32_t i = 0; i < count; ++i) {
            if (!ReadCountedString(in, ignored)) return 0;
        }
    }
    if (in.U32() != kBlockMarker || !in.ok() || in.remaining() != 0) return 0;
    // Only the flags are taken; the preferred translations stay the user's.
    TakeBlockWords(BlockWordsEJ(*this), words);
    return 1;
}

// Unlike the EJ loader, this one takes the texts as well. They wait in locals until the closing
// marker and the end of the data have been checked.
int CAppSettings::LoadModeJEFromBuffer(size_t size, const uint8_t* buffer, int /*unused*/) {
    if (!buffer) return 0;
    platform::ByteReader in(buffer, size);
    const auto words = ReadBlockWords(in);
    if (in.U32() != kBlockMarker) return 0;
    CString subject, object;
    if (!ReadCountedString(in, subject) || !ReadCountedString(in, object)) return 0;
    if (in.U32() != kBlockMarker || !in.ok() || in.remaining() != 0) return 0;
    TakeBlockWords(BlockWordsJE(*this), words);
    // Same rule as in LoadModeJE, repeated because the block has just replaced YakuSyugo.
    if (YakuSyugo > 2) yakuSyugoRemainder = YakuSyugo - 3;
    sSyugo = subject;
    sMokuteki = object;
    return 1;
}

// EJ must be saved before JE is loaded. LoadModeJE sets TranAuto to 1, so loading both first would
// let SaveModeEJ write that 1 over the user's value.
void CAppSettings::ReloadModeSettings() {
    LoadModeEJ();
    SaveModeEJ(0);
    LoadModeJE();
    SaveModeJE(0);
}

}  // namespace tq
