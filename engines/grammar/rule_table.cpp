/*
 * Holds the fixed texts of the rules and the list of categories, and fills the quoted word into a
 * message. A rule is found by its type and number together; the two sentence-boundary rules share
 * a type and differ in number. The tables are built on first use and do not change afterwards, so
 * references and pointers to them stay valid while the program runs.
 */
#include "engines/grammar/rule_table.h"

namespace gcs {

// Entries are filled by position, so their order follows the fields of RuleInfo. Adjacent literals
// join without a blank, so a text broken over several source lines has to bring its own space or
// \r.
const std::vector<RuleInfo>& Rules() {
    static const std::vector<RuleInfo> rules = {
        {kRuleSpelling, kRuleFirst, "Unknown word",
         "Possible spelling error: {%1}.",
         "The word is in neither the main dictionary nor the user dictionary.",
         "A word the dictionaries do not know is reported as a possible\r"
         "spelling error. Choose a candidate, or add the word to your\r"
         "personal dictionary when it is spelt as you mean it.",
         3},
        {kRuleStructure, kRuleFirst, "Word does not fit",
         "{%1} does not fit into the structure of the sentence.",
         "No reading of the sentence links these words to the rest of it: a word may be "
         "missing, extra or in the wrong form.",
         "The sentence is parsed as a whole. Words that no reading of the\r"
         "sentence can connect to the others are reported:\r"
         "Missing word\tThe man went the store.\r"
         "Extra word\tShe has a apple.\r"
         "Wrong form\tThey goes home.",
         3},
        {kRuleArticle, kRuleFirst, "A or an",
         "Use {%1} before this word.",
         "The article follows the sound of the next word: \"an\" before a vowel sound, "
         "\"a\" before a consonant sound.",
         "Articles:\r"
         "a\tbefore a consonant sound: a book, a user, a one-way street\r"
         "an\tbefore a vowel sound: an apple, an hour, an MP3 file",
         3},
        {kRuleRepetition, kRuleFirst, "Repeated word",
         "The word {%1} is repeated.",
         "The same word appears twice in a row; delete one of them.",
         "Two identical words in a row are usually a typing slip:\r"
         "the the, is is, to to.",
         3},
        {kRuleAgreement, kRuleFirst, "Subject-verb agreement",
         "After {%1} the verb takes the third-person singular form.",
         "With \"he\", \"she\" or \"it\" as the subject, a verb in the present tense ends "
         "in -s.",
         "Subject and verb agree in number:\r"
         "he\tgoes, has, does, is\r"
         "she\twrites, has, does, is\r"
         "it\tworks, has, does, is",
         3},
        {kRuleSentence, kRuleFragment, "Sentence fragment",
         "This may be an incomplete sentence: {%1} introduces a clause that has no main "
         "clause.",
         "A clause that begins with a word such as \"because\" or \"although\" needs a main "
         "clause.",
         "A dependent clause cannot stand alone:\r"
         "Because it rained.\r"
         "Join it to a main clause: Because it rained, we stayed home.",
         2},
        {kRuleSentence, kRuleRunOn, "Run-on sentence",
         "Two sentences seem to run together before {%1}.",
         "Two independent clauses are joined without punctuation or a conjunction.",
         "Independent clauses are separated by a full stop, a semicolon or\r"
         "a comma with a conjunction:\r"
         "I went home. I was tired.\r"
         "I went home; I was tired.",
         2},
    };
    return rules;
}

// The first entry with both numbers wins, so a second entry with the same pair would not be found.
// Null when the pair is not in the table.
const RuleInfo* FindRule(uint8_t type, uint8_t number) {
    for (const RuleInfo& rule : Rules()) {
        if (rule.type == type && rule.number == number) return &rule;
    }
    return nullptr;
}

// One entry for a type, however many rules it has. The null name marks the end and must stay last,
// since the pointer carries no length.
const GcsCategory* CategoryTable() {
    static const GcsCategory table[] = {
        {kRuleSpelling, "Spelling"},   {kRuleStructure, "Sentence structure"},
        {kRuleArticle, "Articles"},    {kRuleRepetition, "Repetition"},
        {kRuleAgreement, "Agreement"}, {kRuleSentence, "Sentence boundaries"},
        {0, nullptr},
    };
    return table;
}

// "The word {%1} is repeated." with "the" becomes "The word {the} is repeated."; the braces stay.
// The found text is appended whole and not scanned, so a %1 inside it is kept as it is. text must
// be a zero-terminated string.
std::string ExpandMessage(const char* text, const std::string& found) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // At the last character p[1] is the closing zero, so a lone % at the end is copied and
        // nothing past the text is read.
        if (p[0] == '%' && p[1] == '1') {
            out += found;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace gcs
