/*
 * Inverts an exception list, which runs from inflected word to bases, into one record of forms per
 * base. IrregRecordsFromExceptions cuts the text into lines and words, gathers the inflected words
 * under each base in a sorted map, then builds each record according to the part of speech.
 * VerbForms and ComparisonForms start from the regular forms and overwrite the slots the list
 * fills. They judge by spelling alone, so list order decides between candidates for the same slot.
 */
#include "tq/dictionary/wordnet_exceptions.h"

#include <map>
#include <string>

#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/pos_tags.h"

namespace tq {
namespace {

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// InflectEnglish rewrites its first argument, hence the copy; on a negative answer the word itself
// is returned, so a slot is filled either way.
std::string Regular(const std::string& word, int type, int form) {
    std::string inflected = word;
    const char* codes = "*";
    const char* irregular = "";
    if (InflectEnglish(inflected, type, form, codes, irregular) < 0) return word;
    return inflected;
}

// "ran" of "run", "came" of "come": a past whose participle is the base itself.
bool IsVowelPast(const std::string& past, const std::string& base) {
    // Equal lengths keep base[i] in range below. Exactly one letter may differ, an "a" for the
    // base's "u" or "o": "came" passes for "come", while "sat" for "sit" fails and serves as its
    // own participle.
    if (past.size() != base.size()) return false;
    int changed = 0;
    for (size_t i = 0; i < past.size(); ++i) {
        if (past[i] == base[i]) continue;
        if (past[i] != 'a' || (base[i] != 'u' && base[i] != 'o')) return false;
        ++changed;
    }
    return changed == 1;
}

// For "be" with am, are, been, is, was, were: "is" takes the third person, and been, was, were are
// collected as pasts. "been" then becomes the participle and "was", the first of the others, the
// past.
std::vector<std::string> VerbForms(const std::string& base, const std::vector<std::string>& inflected) {
    std::vector<std::string> forms = {Regular(base, kTypeVerb, 1), Regular(base, kTypeVerb, 2),
                                      Regular(base, kTypeVerb, 3), Regular(base, kTypeVerb, 4)};
    std::vector<std::string> pasts;
    bool thirdSet = false, ingSet = false;
    for (const std::string& f : inflected) {
        if (EndsWith(f, "ing")) {
            if (!ingSet) forms[3] = f;
            ingSet = true;
        } else if (f == "am" || f == "are") {
            // Present forms of "be" other than the third person have no slot.
        } else if (EndsWith(f, "s") && !EndsWith(f, "ss") && f != "was") {
            if (!thirdSet) forms[2] = f;
            thirdSet = true;
        } else {
            pasts.push_back(f);
        }
    }
    // With no past collected, as when only an "-ing" form is listed, slots 0 and 1 keep their
    // regular forms.
    if (pasts.size() == 1) {
        forms[0] = pasts[0];
        forms[1] = IsVowelPast(pasts[0], base) ? base : pasts[0];
    } else if (pasts.size() > 1) {
        // The participle: "-n" or "-ne" (written, been, gone), else the "u" form beside an "a" one
        // (sang, sung).
        size_t participle = pasts.size();
        for (size_t i = 0; i < pasts.size() && participle == pasts.size(); ++i)
            if (EndsWith(pasts[i], "n") || EndsWith(pasts[i], "ne")) participle = i;
        // Runs only when no "-n" or "-ne" form was found, since an index still equal to the size
        // means undecided. A base that has a "u" itself is excluded, as the letter would then tell
        // nothing.
        for (size_t i = 0; i < pasts.size() && participle == pasts.size(); ++i)
            if (pasts[i].find('u') != std::string::npos && base.find('u') == std::string::npos) participle = i;
        if (participle == pasts.size()) participle = 1;
        forms[1] = pasts[participle];
        forms[0] = pasts[participle == 0 ? 1 : 0];
    }
    return forms;
}

std::vector<std::string> ComparisonForms(const std::string& base, int type, const std::vector<std::string>& inflected) {
    std::vector<std::string> forms = {Regular(base, type, 1), Regular(base, type, 2)};
    bool set[2] = {false, false};
    for (const std::string& f : inflected) {
        // Of "better" and "best", the ending sends "best" to slot 1; a word without "-st" counts
        // as the comparative. The first word for a slot stays.
        const int slot = EndsWith(f, "st") ? 1 : 0;
        if (!set[slot]) forms[static_cast<size_t>(slot)] = f;
        set[slot] = true;
    }
    return forms;
}

bool IsWord(std::string_view w) {
    if (w.empty()) return false;
    for (const char c : w)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '\'' || c == '.')) return false;
    return true;
}

}  // namespace

std::vector<IrregRecord> IrregRecordsFromExceptions(std::string_view listText, char pos) {
    // Base -> its inflected words, in list order.
    std::map<std::string, std::vector<std::string>> byBase;
    size_t start = 0;
    while (start < listText.size()) {
        size_t end = listText.find('\n', start);
        if (end == std::string_view::npos) end = listText.size();
        std::string_view line = listText.substr(start, end - start);
        start = end + 1;
        std::vector<std::string_view> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\r' || line[i] == '\t')) ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\r' && line[j] != '\t') ++j;
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j;
        }
        // An underscore fails IsWord: in the inflected word it drops the whole line, in a base
        // only that base.
        if (words.size() < 2 || !IsWord(words[0])) continue;
        for (size_t k = 1; k < words.size(); ++k)
            if (IsWord(words[k]) && words[k] != words[0]) byBase[std::string(words[k])].emplace_back(words[0]);
    }
    std::vector<IrregRecord> records;
    for (const auto& [base, inflected] : byBase) {
        IrregRecord r;
        r.pos = pos;
        r.word = base;
        switch (pos) {
            case 'V': r.forms = VerbForms(base, inflected); break;
            case 'A': r.forms = ComparisonForms(base, kTypeAdjective, inflected); break;
            case 'D': r.forms = ComparisonForms(base, kTypeAdverb, inflected); break;
            // A base enters the map only together with a word, so front() has one to give; further
            // plurals are dropped.
            default: r.forms = {inflected.front()}; break;
        }
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace tq
