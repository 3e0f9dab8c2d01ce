/*
 * Stands in for the grammar library with nine plain functions, which ScriptedGcs::Functions
 * gathers into the table that the code under test calls through. They share the single ScriptedGcs
 * instance: a test queues answers there, runs its code, then reads back what the calls recorded.
 * GCS takes one answer per accepted call and builds the error records inside that instance, so the
 * pointers it puts into the user block hold until the next scripted answer or a Reset. State
 * carries over from test to test unless Reset is called.
 */
#include "tq/writing/tests/scripted_gcs.h"

#include <algorithm>
#include <cstdlib>

namespace tq_test {

namespace {

// Refused calls leave no trace, and an accepted one adds to both lists, so ginitCommands[i] and
// ginitStrictness[i] belong to the same call.
int32_t Ginit(uint8_t command, GinitBlock* block, GcsUser* user) {
    if (!block || !user || !block->profilePath || !block->mainDatabasePaths[0]) return GINIT_BAD_PARAMETERS;
    if (command != GINIT_START && command != GINIT_RESTART) return GINIT_BAD_PARAMETERS;
    ScriptedGcs::Get().ginitCommands.push_back(command);
    ScriptedGcs::Get().ginitStrictness.push_back(block->strictness);
    return GINIT_OK;
}

int32_t GCS(const char* text, int32_t length, int32_t mode, int32_t position, int32_t* consumed,
            GcsUser* user) {
    ScriptedGcs& s = ScriptedGcs::Get();
    // A refused call neither records a sentence nor uses up an answer. The test for length also
    // keeps length - 1 below from turning into a huge size.
    if (!text || !consumed || position < 0 || length < 1) return -54;
    // At most length - 1 bytes from position on are read, fewer when a null byte comes first:
    // length 11 gives up to 10 characters.
    std::string rest(text + position, strnlen(text + position, length - 1));
    s.sentences.push_back(rest);
    s.modes.push_back(mode);
    // Errors and words of the previous call must not show through, since a null pointer in
    // user->errors means there is no record in that slot.
    std::memset(user->errors, 0, sizeof user->errors);
    std::memset(user->words, 0, sizeof user->words);
    // Once the script has run out, the whole rest is consumed without errors, so a loop over the
    // text reaches its end. Text of blanks and line ends alone counts as nothing.
    if (s.answers.empty()) {
        *consumed = static_cast<int32_t>(rest.size());
        return rest.find_first_not_of(" \r\n") == std::string::npos ? GCS_NOTHING : GCS_PROCESSED;
    }
    // The answer is copied because pop_front destroys the element that front refers to.
    ScriptedAnswer answer = s.answers.front();
    s.answers.pop_front();
    if (answer.consumed >= 0) {
        *consumed = std::min<int32_t>(answer.consumed, static_cast<int32_t>(rest.size()));
    } else {
        // With "Ab cd. Ef" the stop is at 5 and 7 bytes are consumed, so the next call begins at
        // "Ef".
        size_t stop = rest.find(". ");
        *consumed = static_cast<int32_t>(stop == std::string::npos ? rest.size() : stop + 2);
    }
    s.records.assign(answer.errors.size(), GcsError{});
    s.texts.assign(answer.errors.size(), std::string());
    for (size_t i = 0; i < answer.errors.size(); ++i) {
        const ScriptedError& e = answer.errors[i];
        GcsError& r = s.records[i];
        std::memset(&r, 0, sizeof r);
        r.wordIndex = 0;
        r.ruleType = 1;
        r.ruleNumber = 1;
        r.flags = e.flags;
        r.hasExplanation = 1;
        r.andLink = e.andLink;
        r.orLink = e.orLink;
        r.spanStart = e.start;
        r.spanLength = e.length;
        // Alternatives lie one after another, each closed by a null byte: "This" and "Thus" get
        // the offsets 0 and 5. The count starts from the zero set by memset.
        for (const std::string& a : e.alternatives) {
            r.alternativeOffsets[r.alternativeCount++] = static_cast<int32_t>(s.texts[i].size());
            s.texts[i] += a;
            s.texts[i] += '\0';
        }
    }
    // The pointers are taken in a second pass, when the texts have stopped growing, because an
    // append can move a string's storage. A script must not hold more errors than user->errors has
    // slots.
    for (size_t i = 0; i < s.records.size(); ++i) {
        s.records[i].alternatives = s.texts[i].data();
        user->errors[i] = &s.records[i];
    }
    // The word is "Ths" whatever the sentence says, and the records refer to it through wordIndex
    // 0.
    std::strcpy(user->words[0].text, "Ths");
    user->words[0].partOfSpeech[0] = 8;
    return answer.result;
}

// Fetching allocates three strings that the caller gives back through GMESSAGE_RELEASE. Release
// comes before the test for a null error, as it needs the message alone, and it nulls the pointers
// so that a second release frees nothing.
int32_t Gmessage(uint8_t command, GcsError* error, GcsMessage* message, GcsUser*) {
    if (command == GMESSAGE_RELEASE) {
        std::free(const_cast<char*>(message->shortMessage));
        std::free(const_cast<char*>(message->longMessage));
        std::free(const_cast<char*>(message->explanation));
        message->shortMessage = message->longMessage = message->explanation = nullptr;
        return 0;
    }
    if (!error) return -1;
    message->shortMessage = strdup("Possible spelling error: {Ths}.");
    message->longMessage = strdup("Not in the dictionary.");
    message->explanation = strdup("Explanation\rKey\tValue");
    return 0;
}

int32_t Gterm(int32_t, int32_t, int32_t*, GcsUser*) { return 0; }

// Reading reports state 0; other commands succeed without storing anything.
int32_t Gprofile(uint8_t, uint8_t, uint8_t command, int32_t* state, uint8_t, GcsUser*) {
    if (command == GPROFILE_READ) *state = 0;
    return 0;
}

// Scope 0 gives the category table, closed by an entry with a null name; other scopes give the one
// rule, whose numbers match the records made by GCS. Both are static, so release has nothing to
// free.
int32_t Gdesc(uint8_t command, uint8_t, uint8_t, uint8_t scope, void** description, int32_t*,
              uint8_t, GcsUser*) {
    static const GcsCategory table[] = {{1, "Spelling"}, {0, nullptr}};
    static GcsRuleDescription rule{{1, 1}, "Unknown word"};
    if (command == GDESC_RELEASE) return 0;
    *description = scope == 0 ? static_cast<void*>(const_cast<GcsCategory*>(table)) : &rule;
    return GDESC_SUCCESS;
}

int32_t Gstats(uint8_t, GcsUser*) { return GSTATS_SUCCESS; }

// For the main dictionary the candidates are packed into text as in GCS, and the end mark follows
// the last offset: the default two give 0, 5, end mark and count 2. The caller's buffers must have
// room for them. For the personal dictionary, GSPELL_MORE means that the word was found.
int32_t Gspell(const char* word, char* text, int16_t* offsets, int16_t* count, uint8_t command,
               int32_t, GcsUser*) {
    ScriptedGcs& s = ScriptedGcs::Get();
    int n = 0;
    size_t used = 0;
    if (command == GSPELL_MAIN) {
        for (const std::string& c : s.spellCandidates) {
            std::memcpy(text + used, c.c_str(), c.size() + 1);
            offsets[n++] = static_cast<int16_t>(used);
            used += c.size() + 1;
        }
    }
    bool inPersonal = command == GSPELL_PERSONAL &&
                      std::find(s.personal.begin(), s.personal.end(), word) != s.personal.end();
    offsets[n] = GSPELL_END_OFFSET;
    *count = static_cast<int16_t>(n);
    return inPersonal ? GSPELL_MORE : GSPELL_NO_MORE;
}

// Commands other than open add the word to the list that Gspell searches for GSPELL_PERSONAL.
int32_t Gpdict(uint8_t command, PersonalDictRequest* request, GcsUser*) {
    ScriptedGcs& s = ScriptedGcs::Get();
    if (command == GPDICT_OPEN) return s.pdictOpenResult;
    s.personal.push_back(request->word);
    return 0;
}

}  // namespace

gcs::GcsFunctions ScriptedGcs::Functions() {
    gcs::GcsFunctions f;
    f.Ginit = &Ginit;
    f.GCS = &GCS;
    f.Gmessage = &Gmessage;
    f.Gterm = &Gterm;
    f.Gprofile = &Gprofile;
    f.Gdesc = &Gdesc;
    f.Gstats = &Gstats;
    f.Gspell = &Gspell;
    f.Gpdict = &Gpdict;
    return f;
}

}  // namespace tq_test
