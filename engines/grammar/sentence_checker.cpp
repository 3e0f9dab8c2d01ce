/*
 * Runs the checks over one sentence and leaves a single list of findings ordered by position.
 * Spelling is checked on the tokens in either case; with a parser the sentence is also parsed, and
 * the rule checks read the tokens and the parse. The caller's filter is applied after a copy of
 * all these findings is kept, because runs of unlinked words are then judged against that copy and
 * dropped where another finding covers them. The order of rules, copy, filter, unlinked words and
 * sort therefore matters.
 */
#include "engines/grammar/sentence_checker.h"

#include <algorithm>
#include <cctype>

#include "engines/grammar/own_rules.h"
#include "engines/grammar/rule_table.h"
#include "engines/grammar/spelling.h"

namespace gcs {

namespace {

// A finding of length 0 counts as one byte. Without that, one placed at 3 would miss a word at 3
// to 6, as 3 < 3 fails; with it the end becomes 4 and the two overlap.
bool Overlaps(const Finding& a, const Finding& b) {
    size_t aEnd = a.start + std::max<size_t>(a.length, 1);
    size_t bEnd = b.start + std::max<size_t>(b.length, 1);
    return a.start < bEnd && b.start < aEnd;
}

// ASCII words without digits; one pass, as it runs for every word.
bool IsSpellable(const Token& token) {
    if (!token.isWord) return false;
    return std::none_of(token.text.begin(), token.text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= '0' && c <= '9');
    });
}

std::vector<Finding> CheckSpelling(const std::vector<Token>& tokens, const Spelling& spelling) {
    std::vector<Finding> findings;
    for (const Token& token : tokens) {
        // A token with a digit or a byte past ASCII, such as 10am, is passed over without asking
        // the dictionary, so it yields no finding here.
        if (!IsSpellable(token) || spelling.IsCorrect(token.text)) continue;
        Finding finding;
        finding.ruleType = kRuleSpelling;
        finding.ruleNumber = kRuleFirst;
        finding.start = token.start;
        finding.length = token.length;
        finding.quoted = token.text;
        finding.spellingAlternatives = true;
        finding.personalDictionary = true;
        findings.push_back(std::move(finding));
    }
    return findings;
}

// Runs of words the parse could not link, punctuation left out.
std::vector<Finding> CheckStructure(const std::string& sentence, const ParseResult& parse) {
    std::vector<Finding> findings;
    Finding* open = nullptr;
    for (const ParsedWord& word : parse.words) {
        bool isWord = !word.word.empty() &&
                      (std::isalnum(static_cast<unsigned char>(word.word[0])) ||
                       static_cast<unsigned char>(word.word[0]) >= 0x80);
        // Unlinked punctuation is skipped but leaves the run open, while a linked entry of either
        // kind closes it. With unlinked words at 4 to 7 and 9 to 12 and an unlinked comma between
        // them, one finding results, at 4 with length 8.
        if (!word.unlinked || !isWord || word.end <= word.start || word.end > sentence.size()) {
            if (!word.unlinked) open = nullptr;
            continue;
        }
        if (open) {
            open->length = word.end - open->start;
        } else {
            Finding finding;
            finding.ruleType = kRuleStructure;
            finding.ruleNumber = kRuleFirst;
            finding.start = word.start;
            finding.length = word.end - word.start;
            findings.push_back(std::move(finding));
            // The pointer stays valid because the vector grows only while no run is open, and it
            // is set anew after each push_back.
            open = &findings.back();
        }
    }
    // The quoted text is cut last, once a run can no longer grow.
    for (Finding& finding : findings) finding.quoted = sentence.substr(finding.start, finding.length);
    return findings;
}

// Overlapping, or apart by blanks only: the parse's unlinked word beside a verb the
// agreement rule names is the same error.
bool Touches(const std::string& sentence, const Finding& a, const Finding& b) {
    if (Overlaps(a, b)) return true;
    const Finding& first = a.start < b.start ? a : b;
    const Finding& second = a.start < b.start ? b : a;
    size_t gapStart = first.start + first.length;
    if (second.start < gapStart) return true;
    // With findings at 0 to 2 and 3 to 5, the search from 2 skips the blank and stops at 3, so
    // they touch. A comma at 2 would stop it there and keep them apart.
    return sentence.find_first_not_of(" \t", gapStart) >= second.start;
}

}  // namespace

void CheckSentence(const std::string& sentence, const Spelling& spelling, LinkParser* parser,
                   const RuleFilter& reports, SentenceCheck* out) {
    SentenceCheck& check = *out;
    Tokenize(sentence, &check.tokens);
    // Cleared first, so a spelling-only check does not leave the previous sentence's parse behind.
    check.parse = ParseResult();
    std::vector<Finding> found = CheckSpelling(check.tokens, spelling);
    if (parser) {
        check.parse = parser->Parse(sentence);
        for (auto&& list : {CheckArticles(check.tokens), CheckRepeatedWords(sentence, check.tokens),
                            CheckAgreement(check.tokens, spelling),
                            CheckFragment(check.tokens, check.parse),
                            CheckRunOn(check.tokens, check.parse)}) {
            found.insert(found.end(), list.begin(), list.end());
        }
    }
    // The parse stumbles over what the other checks name more precisely, whether or not
    // their rules report now: a rule switched off does not come back as a stumble.
    const std::vector<Finding> named = found;
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const Finding& f) { return !reports(f.ruleType, f.ruleNumber); }),
                found.end());
    if (parser && reports(kRuleStructure, kRuleFirst)) {
        for (Finding& structural : CheckStructure(sentence, check.parse)) {
            bool covered = std::any_of(named.begin(), named.end(), [&](const Finding& other) {
                // A finding about the whole sentence does not count as cover, or it could hide
                // unlinked words it says nothing about.
                if (other.wholeSentence) return false;
                return other.ruleType == kRuleSpelling ? Overlaps(structural, other)
                                                       : Touches(sentence, structural, other);
            });
            if (!covered) found.push_back(std::move(structural));
        }
    }
    // Findings that start at the same byte keep the order they were added in: spelling, rule
    // checks, unlinked words.
    std::stable_sort(found.begin(), found.end(),
                     [](const Finding& a, const Finding& b) { return a.start < b.start; });
    check.findings = std::move(found);
}

}  // namespace gcs
