/*
 * Keeps an engine's options as named string entries and turns them into the text an engine start
 * needs. The default loaders fill the map, Merge and Add extend it, and Set changes entries
 * already there. One table of preferred translations, converted to Shift-JIS on first use,
 * supplies both the option names LoadEJDefaults creates and the rows BuildYakuModeRows reads back,
 * so the two agree on names and order. The mode builders use fallbacks equal to the loaded
 * defaults, so a missing entry acts like an untouched one.
 */
#include "parlink2wemble/option_list.h"

#include <cstdio>

#include "parlink2wemble/text_functions.h"
#include "platform/codepage.h"

namespace plk {

namespace {

// One row of the preferred-translation groups (texts in UTF-8 here, Shift-JIS in use).
struct YakuRow {
    const char* word;
    const char* partOfSpeech;
    const char* notes;
    const char* defaultValue;
};

struct YakuGroup {
    const char* prefix;
    std::vector<YakuRow> rows;
};

constexpr const char* kDictionary = "<< 辞書の訳 >>";
constexpr const char* kSentence = "文接続";
constexpr const char* kVerbAdj = "動詞・形容詞接続";
constexpr const char* kNoun = "名詞接続";
constexpr const char* kAdvPrep = "副詞・前置詞接続";
constexpr const char* kSentMod = "文修飾";
constexpr const char* kVerbMod = "動詞修飾";
constexpr const char* kNounMod = "名詞修飾";

// Row order is part of the option names, since Groups numbers rows by position: CONJ01 to CONJ04
// are "and", CONJ05 to CONJ08 "or", PREP04 to PREP06 "at". Inserting a row renames those after it
// in its group, and rows of one word must stay adjacent for BuildYakuModeRows to join them.
std::vector<YakuGroup> Utf8Groups() {
    std::vector<YakuGroup> groups;
    YakuGroup aux{"AUX", {}};
    for (const char* w : {"can", "could", "will", "would", "shall", "should", "may", "might", "must"})
        aux.rows.push_back({w, "X", "", kDictionary});
    YakuGroup conj{"CONJ", {}};
    for (const char* w : {"and", "or"})
        for (const char* n : {kSentence, kVerbAdj, kNoun, kAdvPrep})
            conj.rows.push_back({w, "C", n, kDictionary});
    YakuGroup prep{"PREP", {}};
    for (const char* w : {"for", "at", "by", "in", "on"})
        for (const char* n : {kSentMod, kVerbMod, kNounMod}) prep.rows.push_back({w, "P", n, kDictionary});
    YakuGroup artpro{"ARTPRO",
                     {{"the", "A", "", kDictionary},
                      {"we", "N", "", kDictionary},
                      {"you", "N", "", kDictionary},
                      {"they", "N", "", kDictionary},
                      {"one", "N", "", kDictionary}}};
    YakuGroup etc{"ETC",
                  {{"数字", "", "", "<< 自動変換 >>"},
                   {"英文字", "", "", "辞書登録のまま"},
                   {"句点", "", "", "。 (句点)"},
                   {"読点", "", "", "、 (読点)"}}};
    groups.push_back(std::move(aux));
    groups.push_back(std::move(conj));
    groups.push_back(std::move(prep));
    groups.push_back(std::move(artpro));
    groups.push_back(std::move(etc));
    return groups;
}

struct SjisRow {
    std::string name, word, partOfSpeech, notes, defaultValue;
};

// The groups in Shift-JIS, with each row's option name ("%s%02d"), in group order.
const std::vector<std::vector<SjisRow>>& Groups() {
    // The lambda runs once, at the first call; later calls share the finished table.
    static const std::vector<std::vector<SjisRow>> groups = [] {
        std::vector<std::vector<SjisRow>> out;
        for (const YakuGroup& g : Utf8Groups()) {
            std::vector<SjisRow> rows;
            int number = 0;
            for (const YakuRow& r : g.rows) {
                char name[32];
                // Numbers start at 1 in each group, so the first AUX row is AUX01.
                std::snprintf(name, sizeof name, "%s%02d", g.prefix, ++number);
                rows.push_back({name, platform::Utf8ToSjis(r.word), platform::Utf8ToSjis(r.partOfSpeech),
                                platform::Utf8ToSjis(r.notes), platform::Utf8ToSjis(r.defaultValue)});
            }
            out.push_back(std::move(rows));
        }
        return out;
    }();
    return groups;
}

}  // namespace

void OptionList::Merge(const OptionList& other) {
    for (const auto& [name, entry] : other.entries_) entries_[name] = entry;
}

void OptionList::Add(const std::string& name, const std::string& value,
                     const std::string& defaultValue, const std::string& type) {
    // OptionEntry's fields run type, name, default, value, unlike the parameters; as all four are
    // strings, a mix-up would still compile.
    entries_[name] = OptionEntry{type, name, defaultValue, value};
}

std::string OptionList::GetString(const std::string& name, const std::string& fallback) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? fallback : it->second.value;
}

int32_t OptionList::GetNumber(const std::string& name, int32_t fallback) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return fallback;
    // Leading decimal digits, as atoi reads them (a sign included), without overflow.
    const std::string& v = it->second.value;
    // One sign is accepted after the blanks: " -12ab" gives -12, "abc" gives 0.
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    int64_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        // Clamping after each digit keeps the next multiplication within 64 bits. Too large a
        // number ends at INT32_MAX, or at -INT32_MAX with a minus sign.
        if (n > INT32_MAX) n = INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -n : n);
}

bool OptionList::GetBool(const std::string& name, bool fallback) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return fallback;
    const std::string& v = it->second.value;
    // The text is compared, not its numeric value, so "00" counts as true.
    return !(v.empty() || v == "0" || EqualsNoCase(v, "false"));
}

bool OptionList::Set(const std::string& name, const std::string& value) {
    auto it = entries_.find(name);
    // The importers in installed_settings.cpp rely on no entry being created here: registry values
    // that are not options of the engine drop out.
    if (it == entries_.end()) return false;
    it->second.value = value;
    return true;
}

void OptionList::Clear() { entries_.clear(); }

void OptionList::ResetToDefaults() {
    // Entries added after the loaded defaults stay in the list and return to the default they were
    // added with.
    for (auto& [name, entry] : entries_) entry.value = entry.defaultValue;
}

void OptionList::LoadEJDefaults() {
    Clear();
    // The first pair fixes the element type for the braces that follow it. The one text serves as
    // both value and default.
    for (const auto& [name, value] : {std::pair{"Up", "0"},
                                      {"Long", "0"},
                                      {"Meirei", "0"},
                                      {"Desumasu", "0"},
                                      {"Nakaguro", "1"},
                                      {"ProperNoun", "0"},
                                      {"Compound", "1"}})
        Add(name, value, value, "number");
    for (const auto& rows : Groups())
        for (const SjisRow& r : rows) Add(r.name, r.defaultValue, r.defaultValue, "string");
}

void OptionList::LoadJEDefaults() {
    Clear();
    Add("Syugo", "1", "1", "number");
    Add("ShugoRyaku", "0", "0", "number");
    Add("SyugoStr", "[S]", "[S]", "string");
    Add("SyugoIndex", "1", "1", "number");
    Add("Siteiru", "1", "1", "number");
    Add("Mokuteki", "1", "1", "number");
    Add("MokutekiStr", "[O]", "[O]", "string");
    Add("MokutekiIndex", "1", "1", "number");
    Add("NotShort", "0", "0", "number");
    Add("UnknownRoman", "0", "0", "number");
}

// Letters follow this fixed order for the options that are on. The loaded defaults with learning
// on and no pattern manager give "WPKX".
std::string BuildEJModeString(const OptionList& options, bool learning, bool patternManager) {
    std::string mode;
    if (learning) mode += "WP";
    if (options.GetBool("Up", false)) mode += "C";
    if (options.GetBool("Long", false)) mode += "O";
    if (options.GetBool("Meirei", false)) mode += "I";
    if (options.GetBool("Desumasu", false)) mode += "D";
    if (options.GetBool("Nakaguro", true)) mode += "K";
    if (options.GetBool("ProperNoun", false)) mode += "E";
    if (options.GetBool("Compound", true)) mode += "X";
    if (patternManager) mode += "S";
    return mode;
}

std::string BuildJEModeString(const OptionList& options, bool learning) {
    int32_t w = options.GetNumber("Syugo", 1);
    // A Syugo above 2 hands over to ShugoRyaku: 3 with ShugoRyaku 2 gives 5, the number
    // ReadJapaneseSource had split in two.
    if (w > 2) w = options.GetNumber("ShugoRyaku", 0) + 3;
    // With Mokuteki off the index is "0" and the text empty, so the last field begins with the
    // comma of the fixed word list.
    std::string f = "0", g;
    if (options.GetBool("Mokuteki", true)) {
        f = options.GetString("MokutekiIndex", "1");
        g = options.GetString("MokutekiStr", "[O]");
    }
    // With the loaded defaults and learning off the string begins "X0:00111:[S],I,you", and after
    // the first word list come ":1:" and "[O],it,you".
    std::string mode = "X";
    mode += options.GetString("UnknownRoman", "0");
    mode += ":";
    mode += learning ? "1" : "0";
    mode += options.GetString("NotShort", "0");
    mode += std::to_string(w);
    mode += options.GetString("Siteiru", "1");
    mode += options.GetString("SyugoIndex", "1");
    mode += ":";
    mode += options.GetString("SyugoStr", "[S]");
    mode += ",I,you,it,he,she,we,they";
    mode += ":";
    mode += f;
    mode += ":";
    mode += g;
    mode += ",it,you,them,us,me,him,her,that";
    return mode;
}

// Appends to rows without clearing them, while the count covers this call alone. The present table
// gives 25: 9 AUX, 2 CONJ, 5 PREP, 5 ARTPRO and 4 ETC.
int BuildYakuModeRows(const OptionList& options, YakuModeRows& rows) {
    int count = 0;
    for (const auto& group : Groups()) {
        std::vector<std::string> values;
        // An option missing from the list takes its table default, so its row is still produced.
        for (const SjisRow& r : group) values.push_back(options.GetString(r.name, r.defaultValue));
        for (size_t i = 0; i < group.size() && i < 99;) {
            size_t j = i;
            std::string notes = group[i].notes, translations = values[i];
            // Extends the run while the word stays the same. The four "and" rows become one, with
            // notes and translations joined in the same order, so the nth note belongs to the nth
            // translation. The part of speech comes from the first row of the run.
            while (j + 1 < group.size() && j + 1 < 99 && group[j + 1].word == group[i].word) {
                ++j;
                notes += "\t" + group[j].notes;
                translations += "\t" + values[j];
            }
            rows.words.push_back(group[i].word);
            rows.partsOfSpeech.push_back(group[i].partOfSpeech);
            rows.notes.push_back(notes);
            rows.translations.push_back(translations);
            ++count;
            i = j + 1;
        }
    }
    return count;
}

}  // namespace plk
