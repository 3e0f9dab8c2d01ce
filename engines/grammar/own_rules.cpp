/*
 * Looks for five common English errors in the tokens of one sentence and returns each hit as a
 * Finding with the span to mark, the text to quote and, where there is one, a correction. The
 * article, repetition and agreement checks work from neighbouring tokens, the last with the
 * spelling dictionary's help; the fragment and run-on checks also read the classes of a parse.
 * Tokens and parsed words are matched by start offset, so both must come from the same sentence
 * text. The checks keep no state between calls and can run in any order.
 */
#include "engines/grammar/own_rules.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "engines/grammar/rule_table.h"
#include "engines/grammar/spelling.h"

namespace gcs {

namespace {

bool OneOf(const std::string& word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool StartsWith(const std::string& word, std::string_view prefix) {
    return word.compare(0, prefix.size(), prefix) == 0;
}

// Digits count as capitals so that "MP3" passes; a single letter does not, which leaves "A" or "I"
// to the rules for ordinary words.
bool IsAllCapitals(std::string_view word) {
    return word.size() > 1 && std::all_of(word.begin(), word.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Subject pronouns whose verb takes -s.
bool IsThirdSingular(const std::string& lower) {
    return lower == "he" || lower == "she" || lower == "it";
}

// Words after which a pronoun starts a clause of its own.
bool OpensClause(const Token& token) {
    if (!token.isWord) return token.text == "," || token.text == ";" || token.text == ":";
    return OneOf(Lower(token.text), {"and", "but", "or", "so", "because", "when", "if", "that",
                                     "although", "though", "while", "since", "after", "before",
                                     "until", "unless", "whether", "where", "think", "know", "believe",
                                     "hope", "said", "says", "feel", "guess"});
}

Finding Make(uint8_t type, uint8_t number, const Token& token, std::string quoted) {
    Finding finding;
    finding.ruleType = type;
    finding.ruleNumber = number;
    finding.start = token.start;
    finding.length = token.length;
    finding.quoted = std::move(quoted);
    return finding;
}

// Null when no parsed word starts at that byte, which is so for each token after a failed parse,
// as its word list is empty.
const ParsedWord* ParsedAt(const ParseResult& parse, size_t start) {
    for (const ParsedWord& word : parse.words) {
        if (word.start == start) return &word;
    }
    return nullptr;
}

bool IsFiniteVerb(const ParsedWord& word) {
    return word.subscript == "v" || word.subscript == "v-d" || word.subscript == "w" ||
           word.subscript == "q" || word.subscript == "q-d";
}

bool IsNounOrAdjective(const ParsedWord& word) {
    return word.subscript == "n" || word.subscript == "n-u" || word.subscript == "s" ||
           word.subscript == "p" || word.subscript == "a";
}

}  // namespace

// Decides by spelling: silent-h beginnings first, then the first letter, then beginnings written
// with a vowel but spoken with a consonant. "hour" is true by the first list, "book" false by its
// letter, "user" false by "use", and "apple" gets through to true. An empty word is false.
bool StartsWithVowelSound(std::string_view word) {
    if (word.empty()) return false;
    if (IsAllCapitals(word)) {
        // Read letter by letter: an MP3, an FBI agent, a UN body.
        return std::string_view("AEFHILMNORSX").find(word[0]) != std::string_view::npos;
    }
    std::string lower = Lower(word);
    for (std::string_view silent : {"hour", "honest", "honor", "honour", "heir"}) {
        if (StartsWith(lower, silent)) return true;
    }
    if (std::string_view("aeiou").find(lower[0]) == std::string_view::npos) return false;
    for (std::string_view consonant : {"uni", "use", "usu", "uti", "ure", "uro", "eu", "ewe",
                                       "one", "once", "ubiq", "uk"}) {
        if (StartsWith(lower, consonant)) return false;
    }
    return true;
}

std::vector<Finding> CheckArticles(const std::vector<Token>& tokens) {
    std::vector<Finding> findings;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& article = tokens[i];
        const Token& next = tokens[i + 1];
        if (!article.isWord || !next.isWord) continue;
        // Passes over a next word that starts with a digit or a non-ASCII byte, whose sound the
        // letter rules cannot tell.
        if (!(next.text[0] >= 'A' && next.text[0] <= 'z')) continue;
        std::string lower = Lower(article.text);
        bool vowel = StartsWithVowelSound(next.text);
        std::string wanted;
        if (lower == "a" && vowel) wanted = "an";
        if (lower == "an" && !vowel) wanted = "a";
        if (wanted.empty()) continue;
        // Keeps the capital of a sentence start: for "A apple", wanted goes from "an" to "An".
        if (article.text[0] == 'A') wanted[0] = static_cast<char>(wanted[0] - 'a' + 'A');
        Finding finding = Make(kRuleArticle, kRuleFirst, article, wanted);
        finding.alternatives.push_back(wanted);
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::vector<Finding> CheckRepeatedWords(std::string_view sentence,
                                        const std::vector<Token>& tokens) {
    std::vector<Finding> findings;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& first = tokens[i];
        const Token& second = tokens[i + 1];
        if (!first.isWord || !second.isWord) continue;
        std::string lower = Lower(first.text);
        if (lower != Lower(second.text)) continue;
        // Doubled on purpose: "had had", "that that".
        if (lower == "had" || lower == "that") continue;
        // For "the the cat" gap is 3 and the second word starts at 4, so the deletion runs from 3
        // for 4 + 3 - 3 = 4 bytes and leaves "the cat". Taking the blank along with the second
        // word keeps a double space from staying behind.
        size_t gap = first.start + first.length;
        if (sentence.substr(gap, second.start - gap).find_first_not_of(" \t") != std::string_view::npos)
            continue;
        Finding finding = Make(kRuleRepetition, kRuleFirst, second, second.text);
        finding.deletion = true;
        finding.deleteStart = gap;
        finding.deleteLength = second.start + second.length - gap;
        findings.push_back(std::move(finding));
    }
    return findings;
}

// Looks at the word right after he, she or it. A few verbs have fixed answers; for others the -s
// form is built, and the word is taken for a verb only if the dictionary knows it, that form and a
// regular past. The finding marks the verb but quotes the pronoun, which is what the message
// names.
std::vector<Finding> CheckAgreement(const std::vector<Token>& tokens, const Spelling& spelling) {
    // The past of these can look like the base form, so "he put" may be correct and is not
    // reported.
    static const std::initializer_list<std::string_view> kUnchangedPast = {
        "put", "cut", "hit", "cost", "read", "set", "let", "shut", "hurt", "quit", "spread",
        "bet", "burst", "cast", "split", "upset", "beat", "fit", "broadcast", "forecast"};
    static const std::initializer_list<std::string_view> kModal = {
        "can", "could", "will", "would", "shall", "should", "may", "might", "must", "ought",
        "need", "dare", "used"};
    std::vector<Finding> findings;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& subject = tokens[i];
        const Token& verb = tokens[i + 1];
        if (!subject.isWord || !verb.isWord) continue;
        std::string pronoun = Lower(subject.text);
        if (!IsThirdSingular(pronoun)) continue;
        // In "did he go" or "make it work" the bare verb is right, so a pronoun counts only at the
        // start or after a word or mark that opens a clause.
        if (i > 0 && !OpensClause(tokens[i - 1])) continue;
        std::string lower = Lower(verb.text);
        if (verb.text != lower) continue;
        std::string wanted;
        if (lower == "are" || lower == "am") {
            wanted = "is";
        } else if (lower == "have") {
            wanted = "has";
        } else if (lower == "do") {
            wanted = "does";
        } else if (lower == "don't") {
            wanted = "doesn't";
        } else if (lower == "go") {
            wanted = "goes";
        } else {
            if (OneOf(lower, kModal) || OneOf(lower, kUnchangedPast)) continue;
            if (lower.size() < 2 || lower.back() == 's' || lower.find('\'') != std::string::npos)
                continue;
            if (lower.ends_with("ed") || lower.ends_with("ing") || lower.ends_with("ly")) continue;
            std::string third;
            if (lower.ends_with("ch") || lower.ends_with("sh") || lower.ends_with("x") ||
                lower.ends_with("z") || lower.ends_with("o")) {
                third = lower + "es";
            } else if (lower.size() > 2 && lower.back() == 'y' &&
                       std::string_view("aeiou").find(lower[lower.size() - 2]) == std::string_view::npos) {
                third = lower.substr(0, lower.size() - 1) + "ies";
            } else {
                third = lower + "s";
            }
            // Only a word that is a verb: its -s and -ed forms are both words.
            std::string past = lower.back() == 'e' ? lower + "d" : lower + "ed";
            if (third.ends_with("ies")) past = lower.substr(0, lower.size() - 1) + "ied";
            // For "stop", "stoped" is no word but "stopped" is, so either past is enough. For
            // "often", "oftens" already fails and nothing is reported.
            std::string doubled = lower + lower.back() + "ed";
            if (!spelling.IsCorrect(lower) || !spelling.IsCorrect(third) ||
                !(spelling.IsCorrect(past) || spelling.IsCorrect(doubled)))
                continue;
            wanted = third;
        }
        Finding finding = Make(kRuleAgreement, kRuleFirst, verb, subject.text);
        finding.alternatives.push_back(wanted);
        findings.push_back(std::move(finding));
    }
    return findings;
}

// Reports a sentence that opens with a subordinating word, has no comma or semicolon and shows at
// most one finite verb. "Because it rained" counts one and is reported; "If it rains we stay"
// counts two, enough for a main clause, and is not.
std::vector<Finding> CheckFragment(const std::vector<Token>& tokens, const ParseResult& parse) {
    std::vector<Finding> findings;
    if (tokens.empty() || !tokens[0].isWord) return findings;
    std::string first = Lower(tokens[0].text);
    if (!OneOf(first, {"because", "although", "though", "since", "unless", "whereas", "while",
                       "if", "when", "whenever"}))
        return findings;
    int verbs = 0;
    for (const Token& token : tokens) {
        if (token.text == "," || token.text == ";") return findings;
        if (const ParsedWord* word = ParsedAt(parse, token.start); word && IsFiniteVerb(*word))
            ++verbs;
    }
    if (verbs > 1) return findings;
    Finding finding = Make(kRuleSentence, kRuleFragment, tokens[0], tokens[0].text);
    finding.wholeSentence = true;
    findings.push_back(std::move(finding));
    return findings;
}

std::vector<Finding> CheckRunOn(const std::vector<Token>& tokens, const ParseResult& parse) {
    std::vector<Finding> findings;
    bool verbSeen = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const ParsedWord* word = ParsedAt(parse, token.start);
        if (i > 1 && token.isWord && OneOf(token.text, {"I", "he", "she", "we", "they"}) &&
            verbSeen) {
            const ParsedWord* before = ParsedAt(parse, tokens[i - 1].start);
            const ParsedWord* after = i + 1 < tokens.size() ? ParsedAt(parse, tokens[i + 1].start)
                                                            : nullptr;
            if (tokens[i - 1].isWord && before && IsNounOrAdjective(*before) && after &&
                IsFiniteVerb(*after)) {
                Finding finding = Make(kRuleSentence, kRuleRunOn, token, token.text);
                std::string capital = token.text;
                capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
                finding.alternatives.push_back(". " + capital);
                finding.alternatives.push_back("; " + token.text);
                // The span takes the blank before the pronoun, so a candidate replaces it.
                finding.start = tokens[i - 1].start + tokens[i - 1].length;
                // With "home" ending at 11 and "I" at 12, the span starts at 11 and takes 12 + 1 -
                // 11 = 2 bytes, which ". I" or "; I" can replace.
                finding.length = token.start + token.length - finding.start;
                findings.push_back(std::move(finding));
            }
        }
        // Set after the test, so that a token's own class does not count as the earlier verb.
        if (word && IsFiniteVerb(*word)) verbSeen = true;
    }
    return findings;
}

}  // namespace gcs
