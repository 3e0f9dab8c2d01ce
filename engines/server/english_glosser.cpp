/*
 * Picks readings for the English words of one sentence by a left-to-right guess at their parts of
 * speech. Function words and numbers get a fixed Japanese gloss from built-in tables; other words
 * get ranked dictionary matches, sought by the part that the word before them suggests. Choose
 * works in four passes over one token per piece: classify, settle table words by what follows,
 * look up content words, then write the table words' glosses. The order matters, since each later
 * pass reads roles that earlier ones set. The tables are built on first use and never changed
 * afterwards.
 */
#include "engines/server/english_glosser.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/codepage.h"

namespace engines {

namespace {

// What a word does in its sentence, as far as the next word's reading depends on it.
enum class Role {
    None,         // nothing before: the sentence's first word
    Determiner,   // the, his, every …: a noun (or its adjective) follows
    Preposition,  // of, in, to …
    Subject,      // he, it, nobody …: a verb follows
    Object,       // him, them …
    Modal,        // will, can …: the base verb follows
    Be,           // is, was …: an adjective, or a participle
    Have,         // has before a participle
    Do,           // does before "not"
    Conjunction,  // and, or, but, a comma: the next word may repeat an earlier one's part
    Clause,       // when, because, if …: a clause starts
    Adverb,       // never, also …: passed over when the next word is read
    Noun,
    PluralNoun,
    Verb,
    Adjective,
    Number,
};

// The shape of a word: what its ending says it may be.
enum class Form { Bare, S, Ed, Ing, Ly, Plural, Possessive };

// The role is a first guess: Choose copies it into the token and may change the copy there, never
// the table. A null beforeWord means that the word reads the same whatever follows it.
struct TableWord {
    Role role;
    const char* gloss;              // UTF-8
    const char* beforeWord = nullptr;  // when a word (not a function word) follows
};

// The stand-in's own words: pronouns, auxiliaries and function words, which a glossary
// of content words reads badly ("can" is not a tin can, "will" not a testament).
const std::map<std::string, TableWord>& Table() {
    // Keys are lower case, because lookups use the lowered word. Tokens keep pointers to these
    // entries, which stay valid because the map is static and constant.
    static const std::map<std::string, TableWord> table = {
        // Pronouns.
        {"i", {Role::Subject, "私"}},
        {"you", {Role::Subject, "あなた"}},
        {"he", {Role::Subject, "彼"}},
        {"she", {Role::Subject, "彼女"}},
        {"it", {Role::Subject, "それ"}},
        {"we", {Role::Subject, "私たち"}},
        {"they", {Role::Subject, "彼ら"}},
        {"nobody", {Role::Subject, "誰も"}},
        {"everybody", {Role::Subject, "皆"}},
        {"everyone", {Role::Subject, "皆"}},
        {"somebody", {Role::Subject, "誰か"}},
        {"someone", {Role::Subject, "誰か"}},
        {"nothing", {Role::Subject, "何も"}},
        {"something", {Role::Subject, "何か"}},
        {"everything", {Role::Subject, "すべて"}},
        {"who", {Role::Subject, "誰"}},
        {"what", {Role::Subject, "何"}},
        {"me", {Role::Object, "私"}},
        {"him", {Role::Object, "彼"}},
        {"us", {Role::Object, "私たち"}},
        {"them", {Role::Object, "彼ら"}},
        {"her", {Role::Object, "彼女", "彼女の"}},
        {"my", {Role::Determiner, "私の"}},
        {"your", {Role::Determiner, "あなたの"}},
        {"his", {Role::Determiner, "彼の"}},
        {"its", {Role::Determiner, "その"}},
        {"our", {Role::Determiner, "私たちの"}},
        {"their", {Role::Determiner, "彼らの"}},
        // Articles, demonstratives and quantities.
        {"the", {Role::Determiner, ""}},
        {"a", {Role::Determiner, ""}},
        {"an", {Role::Determiner, ""}},
        {"this", {Role::Subject, "これ", "この"}},
        {"that", {Role::Subject, "それ", "その"}},
        {"these", {Role::Subject, "これら", "これらの"}},
        {"those", {Role::Subject, "それら", "それらの"}},
        {"each", {Role::Subject, "それぞれ", "それぞれの"}},
        {"every", {Role::Determiner, "毎"}},
        {"some", {Role::Determiner, "いくつかの"}},
        {"many", {Role::Determiner, "多くの"}},
        {"much", {Role::Determiner, "多くの"}},
        {"few", {Role::Determiner, "少しの"}},
        {"several", {Role::Determiner, "いくつかの"}},
        {"all", {Role::Determiner, "すべての"}},
        {"both", {Role::Determiner, "両方の"}},
        {"another", {Role::Determiner, "もう一つの"}},
        // Prepositions.
        {"of", {Role::Preposition, "の"}},
        {"in", {Role::Preposition, "で"}},
        {"on", {Role::Preposition, "に"}},
        {"at", {Role::Preposition, "で"}},
        {"to", {Role::Preposition, "へ"}},
        {"from", {Role::Preposition, "から"}},
        {"for", {Role::Preposition, "のために"}},
        {"with", {Role::Preposition, "と"}},
        {"by", {Role::Preposition, "によって"}},
        {"along", {Role::Preposition, "に沿って"}},
        {"into", {Role::Preposition, "の中へ"}},
        {"about", {Role::Preposition, "について"}},
        {"under", {Role::Preposition, "の下に"}},
        {"over", {Role::Preposition, "の上に"}},
        {"after", {Role::Preposition, "の後で"}},
        {"before", {Role::Preposition, "の前に"}},
        {"between", {Role::Preposition, "の間に"}},
        {"through", {Role::Preposition, "を通って"}},
        {"during", {Role::Preposition, "の間"}},
        {"without", {Role::Preposition, "なしで"}},
        {"near", {Role::Preposition, "の近くに"}},
        {"until", {Role::Preposition, "まで"}},
        {"since", {Role::Preposition, "以来"}},
        {"than", {Role::Preposition, "より"}},
        {"as", {Role::Preposition, "として"}},
        {"like", {Role::Preposition, "のように"}},
        // Conjunctions.
        {"and", {Role::Conjunction, "そして"}},
        {"or", {Role::Conjunction, "または"}},
        {"but", {Role::Conjunction, "しかし"}},
        {"when", {Role::Clause, "時"}},
        {"while", {Role::Clause, "間"}},
        {"because", {Role::Clause, "なぜなら"}},
        {"if", {Role::Clause, "もし"}},
        {"although", {Role::Clause, "けれども"}},
        {"though", {Role::Clause, "けれども"}},
        {"where", {Role::Clause, "どこ"}},
        {"how", {Role::Clause, "どのように"}},
        {"why", {Role::Clause, "なぜ"}},
        // Auxiliaries.
        {"will", {Role::Modal, "だろう"}},
        {"would", {Role::Modal, "だろう"}},
        {"shall", {Role::Modal, "でしょう"}},
        {"can", {Role::Modal, "できる"}},
        {"could", {Role::Modal, "できた"}},
        {"cannot", {Role::Modal, "できない"}},
        {"may", {Role::Modal, "かもしれない"}},
        {"might", {Role::Modal, "かもしれない"}},
        {"must", {Role::Modal, "ねばならない"}},
        {"should", {Role::Modal, "べきだ"}},
        {"is", {Role::Be, "です"}},
        {"are", {Role::Be, "です"}},
        {"am", {Role::Be, "です"}},
        {"was", {Role::Be, "でした"}},
        {"were", {Role::Be, "でした"}},
        {"be", {Role::Be, "いる"}},
        {"been", {Role::Be, "いた"}},
        {"has", {Role::Verb, "持っている"}},
        {"have", {Role::Verb, "持っている"}},
        {"had", {Role::Verb, "持っていた"}},
        {"do", {Role::Verb, "する"}},
        {"does", {Role::Verb, "する"}},
        {"did", {Role::Verb, "した"}},
        // Adverbs.
        {"not", {Role::Adverb, "ない"}},
        {"never", {Role::Adverb, "決して"}},
        {"very", {Role::Adverb, "とても"}},
        {"also", {Role::Adverb, "も"}},
        {"too", {Role::Adverb, "も"}},
        {"always", {Role::Adverb, "いつも"}},
        {"often", {Role::Adverb, "よく"}},
        {"sometimes", {Role::Adverb, "時々"}},
        {"already", {Role::Adverb, "すでに"}},
        {"just", {Role::Adverb, "ちょうど"}},
        {"again", {Role::Adverb, "再び"}},
        {"there", {Role::Adverb, "そこに"}},
        {"here", {Role::Adverb, "ここに"}},
        {"now", {Role::Adverb, "今"}},
        {"then", {Role::Adverb, "それから"}},
        {"soon", {Role::Adverb, "すぐに"}},
        {"only", {Role::Adverb, "だけ"}},
        {"even", {Role::Adverb, "さえ"}},
        {"so", {Role::Adverb, "そう"}},
        {"ever", {Role::Adverb, "かつて"}},
        {"once", {Role::Adverb, "一度"}},
        {"twice", {Role::Adverb, "二度"}},
        {"down", {Role::Adverb, "下へ"}},
        {"up", {Role::Adverb, "上へ"}},
        {"away", {Role::Adverb, "離れて"}},
        {"o'clock", {Role::Noun, "時"}},
    };
    return table;
}

// Number words: Japanese numerals, which join as Japanese writes them ("forty" 四十).
const std::map<std::string, const char*>& NumberWords() {
    // Each number word is glossed alone and the numerals line up without a separator: "forty" and
    // "five" give 四十 and 五, which read together as 四十五.
    static const std::map<std::string, const char*> numbers = {
        {"zero", "零"},     {"one", "一"},       {"two", "二"},        {"three", "三"},    {"four", "四"},
        {"five", "五"},     {"six", "六"},       {"seven", "七"},      {"eight", "八"},    {"nine", "九"},
        {"ten", "十"},      {"eleven", "十一"},  {"twelve", "十二"},   {"thirteen", "十三"}, {"fourteen", "十四"},
        {"fifteen", "十五"}, {"sixteen", "十六"}, {"seventeen", "十七"}, {"eighteen", "十八"}, {"nineteen", "十九"},
        {"twenty", "二十"}, {"thirty", "三十"},  {"forty", "四十"},    {"fifty", "五十"},  {"sixty", "六十"},
        {"seventy", "七十"}, {"eighty", "八十"}, {"ninety", "九十"},   {"hundred", "百"},  {"thousand", "千"},
        {"million", "百万"}, {"billion", "十億"},
    };
    return numbers;
}

// Past forms and participles that no ending rule gives back, and plurals of the same kind.
const std::map<std::string, std::string>& IrregularPasts() {
    // A past form and its participle both come out as Form::Ed, so "has gone" is read like "has
    // looked". A verb whose past looks like its base, such as "put", is not listed and stays Bare.
    static const std::map<std::string, std::string> pasts = {
        {"ate", "eat"},       {"eaten", "eat"},    {"became", "become"}, {"began", "begin"},
        {"begun", "begin"},   {"brought", "bring"}, {"bought", "buy"},    {"came", "come"},
        {"done", "do"},       {"felt", "feel"},    {"found", "find"},    {"gave", "give"},
        {"given", "give"},    {"gone", "go"},      {"got", "get"},       {"heard", "hear"},
        {"held", "hold"},     {"kept", "keep"},    {"knew", "know"},     {"known", "know"},
        {"lay", "lie"},       {"left", "leave"},   {"made", "make"},     {"met", "meet"},
        {"ran", "run"},       {"said", "say"},     {"sat", "sit"},       {"saw", "see"},
        {"seen", "see"},      {"sent", "send"},    {"spoke", "speak"},   {"spoken", "speak"},
        {"stood", "stand"},   {"taken", "take"},   {"taught", "teach"},  {"thought", "think"},
        {"told", "tell"},     {"took", "take"},    {"went", "go"},       {"won", "win"},
        {"wrote", "write"},   {"written", "write"},
    };
    return pasts;
}
const std::map<std::string, std::string>& IrregularPlurals() {
    // These give Form::Plural rather than Form::S: an S word may also be a verb ("watches"), while
    // these can only be nouns.
    static const std::map<std::string, std::string> plurals = {
        {"children", "child"}, {"people", "person"}, {"men", "man"},     {"women", "woman"},
        {"feet", "foot"},      {"teeth", "tooth"},   {"mice", "mouse"},  {"geese", "goose"},
    };
    return plurals;
}

// Verbs after which an adjective describes the subject ("becomes quiet").
bool IsLinkingVerb(const std::string& lower) {
    // The inflected forms are spelled out because the caller passes the word as it stands in the
    // sentence, lowered, and not its base.
    static const std::set<std::string> linking = {"become", "becomes", "became", "seem",  "seems",  "seemed",
                                                  "feel",   "feels",   "felt",   "grow",  "grows",  "grew",
                                                  "get",    "gets",    "got",    "stay",  "stays",  "stayed",
                                                  "remain", "remains", "remained", "turn", "turns", "turned"};
    return linking.count(lower) != 0;
}

// The text must be longer than the tail, so a word that is nothing but the ending does not count
// and no empty stem results.
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The form of a lower-case word and the base forms it may come from.
Form FormOf(const std::string& lower, std::vector<std::string>& bases) {
    // The bases are candidates, not known words: some are misspelt on purpose, and the dictionary
    // lookup sorts out which exist. They stay empty for a Bare word.
    bases.clear();
    // The irregular tables come before the ending rules, and a hit there gives exactly one base.
    if (auto p = IrregularPlurals().find(lower); p != IrregularPlurals().end()) {
        bases.push_back(p->second);
        return Form::Plural;
    }
    if (auto p = IrregularPasts().find(lower); p != IrregularPasts().end()) {
        bases.push_back(p->second);
        return Form::Ed;
    }
    // The length limits below keep short words whole: "king", "red" and "fly" stay Bare instead of
    // losing what merely looks like an ending.
    const size_t n = lower.size();
    if (n > 2 && EndsWith(lower, "'s")) {
        bases = {lower.substr(0, n - 2)};  // "the farmer's": the farmer
        return Form::Possessive;
    }
    if (n > 4 && EndsWith(lower, "ing")) {
        const std::string stem = lower.substr(0, n - 3);
        // English drops a final e before -ing, so both spellings are offered: "making" gives "mak"
        // and "make".
        bases = {stem, stem + "e"};
        // Undoes a doubled consonant: "running" has the stem "runn", so "run" joins "runn" and
        // "runne". The full stem stays in the list for words such as "falling".
        if (stem.size() > 2 && stem[stem.size() - 1] == stem[stem.size() - 2]) bases.push_back(stem.substr(0, stem.size() - 1));
        return Form::Ing;
    }
    if (n > 3 && EndsWith(lower, "ed")) {
        const std::string stem = lower.substr(0, n - 2);
        bases = {stem, lower.substr(0, n - 1)};  // "watched", "tied"
        // "tried" gives "tri" and "trie" from the line above, and "try" here.
        if (EndsWith(lower, "ied")) bases.push_back(lower.substr(0, n - 3) + "y");
        // The vowel test keeps a stem such as "woo" (from "wooed") from being cut to "wo".
        if (stem.size() > 2 && stem[stem.size() - 1] == stem[stem.size() - 2] && !IsVowel(stem.back()))
            bases.push_back(stem.substr(0, stem.size() - 1));  // "stopped"
        return Form::Ed;
    }
    if (n > 4 && EndsWith(lower, "ly")) {
        bases = {lower.substr(0, n - 2)};
        // "happily" gives "happi" first, then "happy".
        if (EndsWith(lower, "ily")) bases.push_back(lower.substr(0, n - 3) + "y");
        return Form::Ly;
    }
    // Endings in ss, us and is belong to the word itself: "glass", "bus" and "basis" stay Bare.
    // What passes may be a plural noun or a verb; Choose decides between them by the word before.
    if (n > 2 && lower.back() == 's' && !EndsWith(lower, "ss") && !EndsWith(lower, "us") && !EndsWith(lower, "is")) {
        bases = {lower.substr(0, n - 1)};
        if (EndsWith(lower, "es")) bases.push_back(lower.substr(0, n - 2));  // "goes", "watches"
        // "carries" gives "carrie", "carri" and "carry"; only the last is a word.
        if (EndsWith(lower, "ies")) bases.push_back(lower.substr(0, n - 3) + "y");
        return Form::S;
    }
    return Form::Bare;
}

// One per piece, at the same index as the piece and its gloss. The first pass fills it; later
// passes change the role, and the lookup pass may also make it transparent.
struct Token {
    bool word = false;
    bool content = false;  // a word to look up (not of the table, not a number)
    bool sentenceStart = false;
    std::string written, lower;
    Form form = Form::Bare;
    std::vector<std::string> bases;
    const TableWord* table = nullptr;
    // Stays None for a content word until the lookup pass reaches it, so the passes before that
    // test `content` and `form` instead of this.
    Role role = Role::None;
    bool transparent = false;  // passed over when the next word looks back
    bool endsSentence = false;
};

// Takes an unsigned char because std::isalnum is undefined for negative values, which the bytes of
// Japanese text can be where char is signed.
bool IsWordByte(unsigned char c) {
    return std::isalnum(c) || c == '\'';
}

// Digits mixed with letters, as in "1990s", do not qualify and go on to the dictionary like other
// words.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tables are UTF-8 while glosses leave in Shift-JIS, so every table text passes through here
// before it is stored.
std::string Sjis(const char* utf8) {
    return platform::Utf8ToSjis(utf8);
}

}  // namespace

// Each piece is an offset and a length in bytes within `sentence`. The result has one entry per
// piece in the same order, except after an interrupt, when it is empty; a caller must check for
// that before it indexes by piece.
std::vector<EnglishGloss> EnglishGlosser::Choose(std::string_view sentence,
                                                 const std::vector<std::pair<int, int>>& pieces,
                                                 const std::atomic<bool>* interrupt) const {
    // Sized once and never resized, because the lookup pass keeps a pointer to an earlier token.
    std::vector<Token> tokens(pieces.size());
    std::vector<EnglishGloss> glosses(pieces.size());
    bool atStart = true;
    for (size_t k = 0; k < pieces.size(); ++k) {
        Token& t = tokens[k];
        // An offset past the end of the sentence makes substr throw std::out_of_range; a length
        // that runs too far is cut at the end.
        t.written = std::string(sentence.substr(static_cast<size_t>(pieces[k].first), static_cast<size_t>(pieces[k].second)));
        // An empty piece yields 0, which is no word byte, so it is handled with the punctuation.
        const auto first = static_cast<unsigned char>(t.written.empty() ? 0 : t.written[0]);
        if (!IsWordByte(first)) {
            // Punctuation: a comma joins like "and"; a full stop starts a new sentence;
            // anything else (quotes, brackets, Japanese) is passed over.
            t.endsSentence = t.written == "." || t.written == "!" || t.written == "?" || t.written == ":";
            if (t.written == "," || t.written == ";") {
                t.role = Role::Conjunction;
            } else if (t.endsSentence) {
                t.role = Role::None;
            } else {
                t.transparent = true;
            }
            // Stays set through quotes and brackets, so in `. "May` the word still counts as the
            // start of a sentence.
            atStart = atStart || t.endsSentence;
            continue;
        }
        t.word = true;
        glosses[k].word = true;
        t.sentenceStart = atStart;
        atStart = false;
        t.lower = t.written;
        // Lowers ASCII letters only, whatever the locale.
        for (char& c : t.lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool capitalized = first >= 'A' && first <= 'Z';
        if (AllDigits(t.written)) {
            glosses[k].fixed = true;
            glosses[k].text = t.written;  // numbers stay as written
            t.role = Role::Number;
            continue;
        }
        // A capital inside a sentence may name something ("May"): the dictionary's word
        // written so comes before the table's. Titles capitalize every word ("Along").
        const bool tableMayApply =
            !capitalized || t.sentenceStart || t.written == "I" || !dictionary_.HasGlossWritten(t.written);
        // Number words are tried before the function words and take Role::Number, so the word
        // after "two" is read like the one after "2".
        if (auto n = NumberWords().find(t.lower); tableMayApply && n != NumberWords().end()) {
            glosses[k].fixed = true;
            glosses[k].text = Sjis(n->second);
            t.role = Role::Number;
            continue;
        }
        // The gloss is not written yet, since it may depend on neighbours whose roles are still
        // unknown. The last pass writes it.
        if (auto w = Table().find(t.lower); tableMayApply && w != Table().end()) {
            t.table = &w->second;
            t.role = w->second.role;
            // Passing over adverbs lets "he never looks" read "looks" as if it followed "he"
            // directly.
            t.transparent = t.role == Role::Adverb;
            continue;
        }
        // Everything left over is looked up: words outside the tables, and capitalized ones that
        // the dictionary knows in that spelling.
        t.content = true;
        // A word in capitals is an acronym, not an inflected form ("ITS").
        const bool acronym = std::count_if(t.written.begin(), t.written.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) >= 2 &&
                             std::none_of(t.written.begin(), t.written.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        // An acronym keeps Form::Bare and no bases, so it is looked up only as written.
        if (!acronym) t.form = FormOf(t.lower, t.bases);
    }

    auto nextToken = [&](size_t k) -> const Token* { return k + 1 < tokens.size() ? &tokens[k + 1] : nullptr; };
    // True only when the very next piece is a content word or a number; punctuation, an adverb
    // from the table or any other function word in between makes it false.
    auto beforeWord = [&](size_t k) {
        const Token* n = nextToken(k);
        return n && n->word && (n->content || n->role == Role::Number);
    };
    // The next word after adverbs: "has never looked".
    auto nextPastAdverbs = [&](size_t k) -> const Token* {
        for (size_t j = k + 1; j < tokens.size(); ++j) {
            if (tokens[j].transparent) continue;
            return &tokens[j];
        }
        return nullptr;
    };

    // Table words whose part depends on what follows.
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (!t.table) continue;
        // "her book" turns "her" into a determiner, so a noun is sought next; in "saw her" it
        // stays an object.
        if (t.table->beforeWord && beforeWord(k)) t.role = Role::Determiner;
        const Token* n = nextPastAdverbs(k);
        if (t.lower == "has" || t.lower == "have" || t.lower == "had") {
            // In "has never looked" the next word past the adverb is a past form, so "has" is an
            // auxiliary. In "has a dog" it stays a verb and keeps its own gloss.
            if (n && n->content && n->form == Form::Ed) t.role = Role::Have;
        } else if (t.lower == "do" || t.lower == "does" || t.lower == "did") {
            // A subject right after marks a question, as in "does he know". The loop runs forward,
            // so a following "this" still has Role::Subject here even if its own turn makes it a
            // determiner.
            if (n && n->word && (n->lower == "not" || n->role == Role::Subject)) t.role = Role::Do;
        }
    }

    // Content words, left to right: what precedes decides the part of speech sought.
    std::set<Form> verbForms;  // forms of the verbs chosen so far in the sentence
    // The last token that is not passed over, or null at the start of a sentence.
    const Token* previous = nullptr;
    for (size_t k = 0; k < tokens.size(); ++k) {
        // Checked once per token, as this is the pass that does the matching. Nothing partial is
        // handed back.
        if (interrupt && interrupt->load()) return {};
        Token& t = tokens[k];
        // Nothing carries over a sentence end: neither the last word's role nor the verb forms
        // that a conjunction could repeat.
        if (t.endsSentence) {
            previous = nullptr;
            verbForms.clear();
            continue;
        }
        if (t.content) {
            const Role before = previous ? previous->role : Role::None;
            // With another content word or a number right after it, a word in noun position is
            // more likely an adjective: "old" in "the old house".
            const bool modifier = beforeWord(k);
            // 0 asks for no particular part of speech.
            uint8_t wanted = 0;
            switch (before) {
                case Role::Modal:
                    wanted = kPartVerb;
                    break;
                case Role::Have:
                    wanted = t.form == Form::Ed ? kPartVerb : 0;
                    break;
                case Role::Be:
                    // "is watched" and "is watching" hold a verb, while "is quiet" holds an
                    // adjective.
                    wanted = t.form == Form::Ed || t.form == Form::Ing ? kPartVerb : kPartAdjective;
                    break;
                case Role::Subject:
                    wanted = kPartVerb;
                    break;
                case Role::Noun:
                    // After a singular noun an -s or past form is its verb ("the farmer watches");
                    // other forms continue a compound noun ("farm house").
                    wanted = t.form == Form::S || t.form == Form::Ed ? kPartVerb : kPartNoun;
                    break;
                case Role::PluralNoun:
                    // The reverse of the singular case: a plural noun takes the bare verb ("dogs
                    // run"), so an -s form here is read as another noun.
                    wanted = t.form == Form::Bare || t.form == Form::Ed ? kPartVerb : kPartNoun;
                    break;
                case Role::Verb:
                    // Tests the verb as written. After any other verb an object is expected, so
                    // the word is read as it would be after a determiner.
                    if (IsLinkingVerb(previous->lower)) {
                        wanted = kPartAdjective;
                        break;
                    }
                    [[fallthrough]];
                case Role::Determiner:
                case Role::Preposition:
                case Role::Adjective:
                case Role::Number:
                    wanted = modifier ? kPartAdjective : kPartNoun;
                    break;
                case Role::Conjunction:
                    // "… opens the shutters and looks": a second verb of the same form.
                    if (verbForms.count(t.form) && t.form != Form::Plural) {
                        wanted = kPartVerb;
                    } else {
                        wanted = modifier ? kPartAdjective : kPartNoun;
                    }
                    break;
                default:
                    // Reached at the start of a sentence and after an object, a clause word or an
                    // auxiliary "do". A leading "Dogs" is sought as a noun; a bare word is left
                    // open.
                    wanted = t.form == Form::S || t.form == Form::Plural ? kPartNoun : 0;
                    break;
            }
            // The ending outweighs the position, so this replaces whatever the switch chose.
            if (t.form == Form::Ly) wanted = kPartAdverb;
            // A dictionary user looks an inflected word up by its base form; an adverb in -ly
            // is a word of its own.
            const bool inflected = t.form != Form::Bare && t.form != Form::Ly;
            // The written form goes first, and only it carries the sentence-start flag, since a
            // capital there says nothing about the word. The last flag is true for the written
            // form of "watches" but false for that of "quickly".
            std::vector<EnglishForm> forms = {EnglishForm{t.written, t.sentenceStart, inflected}};
            // The bases get the opposite last flag: false for "watch" from "watches", true for
            // "quick" from "quickly".
            for (const std::string& base : t.bases) forms.push_back(EnglishForm{base, false, !inflected});
            glosses[k].matches = dictionary_.MatchEnglish(forms, wanted, 10);
            // The first match decides the word's role, and with it how the next word is read; the
            // other matches have no say in that.
            const uint8_t parts = glosses[k].matches.empty() ? 0 : glosses[k].matches.front().parts;
            const bool plural = t.form == Form::S || t.form == Form::Plural;
            // A possessive acts like "his" whatever the dictionary found: after "the farmer's" a
            // noun or its adjective follows.
            if (t.form == Form::Possessive) {
                t.role = Role::Determiner;
            } else if (glosses[k].matches.empty()) {
                // A word the glossary lacks is taken for what its place asks.
                t.role = wanted == kPartVerb ? Role::Verb : plural ? Role::PluralNoun : Role::Noun;
                if (t.role == Role::Verb) verbForms.insert(t.form);
            } else if ((parts & kPartVerb) && (wanted == kPartVerb || !(parts & kPartNoun))) {
                // A word that can be noun or verb becomes a verb only where one was sought:
                // "watch" after "he", but not after "the".
                t.role = Role::Verb;
                verbForms.insert(t.form);
            } else if (parts & kPartNoun || parts == 0) {  // untagged senses read as nouns
                t.role = plural ? Role::PluralNoun : Role::Noun;
            } else if (parts & kPartAdjective) {
                t.role = Role::Adjective;
            } else if (parts & kPartAdverb) {
                t.role = Role::Adverb;
                // Set only now, when the match is known, so "he quickly looks" still reads "looks"
                // as following "he".
                t.transparent = true;
            } else {
                t.role = Role::Noun;
            }
        }
        // Function words, numbers and commas count here too; only transparent tokens leave the
        // earlier word in place.
        if (!t.transparent) previous = &t;
    }

    // The table's words, with their neighbours known.
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (!t.table) continue;
        EnglishGloss& g = glosses[k];
        // Marks the gloss as settled here, as the numbers already are; content words carry matches
        // instead.
        g.fixed = true;
        const char* text = t.table->gloss;
        const Token* before = nullptr;
        // Looks back past adverbs and quotes, including adverbs that the lookup pass found, but
        // stops at a full stop, whose role is None.
        for (size_t j = k; j-- > 0;) {
            if (!tokens[j].transparent) {
                before = &tokens[j];
                break;
            }
        }
        const Token* after = nextToken(k);
        const Role beforeRole = before ? before->role : Role::None;
        // The role was settled in the second pass, so "this" before a content word gives この, and
        // これ otherwise.
        if (t.role == Role::Determiner && t.table->beforeWord) {
            text = t.table->beforeWord;
        }
        if (t.role == Role::Have || t.role == Role::Do) {
            text = "";  // the tense shows in the verb that follows
        } else if (t.lower == "and") {
            // Between two nouns "and" joins them.
            const bool nounBefore = beforeRole == Role::Noun || beforeRole == Role::PluralNoun;
            // An adjective or a number counts as the start of a noun phrase: "dogs and old cats",
            // "dogs and two cats". Only the piece right after "and" is looked at.
            const bool nounAfter = after && (after->role == Role::Noun || after->role == Role::PluralNoun ||
                                             after->role == Role::Adjective || after->role == Role::Number);
            if (nounBefore && nounAfter) text = "と";
        } else if (t.lower == "that" && beforeRole == Role::Verb) {
            // Replaces the determiner's gloss as well, so in "says that dogs …" the word joins the
            // clause instead of reading その.
            text = "と";  // "says that …"
        } else if (t.lower == "few" && before && before->lower == "a") {
            // "a few" is some, while "few" alone keeps the table's 少しの.
            text = "いくつかの";
        }
        g.text = Sjis(text);
    }
    return glosses;
}

}  // namespace engines
