// The library's entry points. Exceptions never leave them: a failure is a status.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engines/grammar/gcs_api.h"
#include "engines/grammar/gcs_session.h"
#include "engines/grammar/part_of_speech.h"
#include "engines/grammar/rule_table.h"
#include "engines/grammar/sentence_checker.h"
#include "engines/grammar/sentence_text.h"

// The names must stay unmangled and visible, because the programs that load the library look them
// up with dlsym.
#define GCS_EXPORT extern "C" __attribute__((visibility("default")))

using gcs::Finding;

// Decides whether a rule may report now. The strictness comes first and no switch overrides it: at
// strictness 3 a rule with reportedFrom 2 stays silent. After that a current switch wins over the
// lasting one, and a rule with neither is on.
bool GcsSession::Reports(uint8_t type, uint8_t number) const {
    const gcs::RuleInfo* rule = gcs::FindRule(type, number);
    if (!rule || strictness > rule->reportedFrom) return false;
    auto current = currentReports.find({type, number});
    if (current != currentReports.end()) return current->second;
    auto lasting = lastingReports.find({type, number});
    return lasting == lastingReports.end() || lasting->second;
}

// Compares addresses without reading through the pointer, and gives -1 for one that the session
// does not hold. The index found is valid for quotes and alternativeTexts too, since the three
// lists grow together.
int GcsSession::ErrorIndex(const GcsError* error) const {
    for (size_t i = 0; i < errors.size(); ++i) {
        if (errors[i].get() == error) return static_cast<int>(i);
    }
    return -1;
}

namespace {

constexpr size_t kMaxSentenceBytes = 1000;

// Builds the whole session before the user record sees it. Until the release at the end the
// unique_ptr owns it, so an early return or an exception frees it and leaves user->session null,
// and Ginit can be called again.
int32_t Start(GinitBlock* block, GcsUser* user) {
    auto session = std::make_unique<GcsSession>();
    // Stays at this value when the profile is at fault. Only the first database path is read, so a
    // failure there is reported as index 0.
    block->failingFile = GINIT_NO_FAILING_FILE;
    switch (gcs::ReadMainDatabase(block->mainDatabasePaths[0], &session->database)) {
        case gcs::ReadStatus::kOk: break;
        case gcs::ReadStatus::kCannotOpen: block->failingFile = 0; return GINIT_CANNOT_OPEN;
        case gcs::ReadStatus::kBad: block->failingFile = 0; return GINIT_BAD_DATABASE;
    }
    if (gcs::ReadProfile(block->profilePath, &session->lastingReports) != gcs::ReadStatus::kOk)
        return GINIT_CANNOT_OPEN;
    session->lastingPath = gcs::UserDataPath("gcs-rules.txt");
    // The user's own states are laid over those of the profile in the same map, so they win.
    // Without a user path the profile stands alone, and later lasting changes live only as long as
    // the session.
    if (!session->lastingPath.empty()) {
        for (const auto& [key, on] : gcs::ReadLastingStates(session->lastingPath))
            session->lastingReports[key] = on;
    }
    session->spelling = std::make_unique<gcs::Spelling>(session->database.affixPath,
                                                        session->database.dictionaryPath);
    // The user's words are silent from the start, whether or not the list is opened.
    session->spelling->LoadPersonal(gcs::UserDataPath("gcs-personal.txt"));
    session->parser = std::make_unique<gcs::LinkParser>(session->database.grammarLanguage);
    // The grammar's name came from the main database, so a grammar that does not open is reported
    // as a fault of that file.
    if (!session->parser->IsOpen()) {
        block->failingFile = 0;
        return GINIT_BAD_DATABASE;
    }
    session->strictness = block->strictness;
    user->session = session.release();
    user->tableSize = 128;
    return GINIT_OK;
}

// Empties the results of the previous sentence, in the session and in the user record. The
// GcsError pointers and alternative texts handed out for it are invalid from here on.
void ClearSentence(GcsUser* user) {
    GcsSession* session = user->session;
    session->errors.clear();
    session->quotes.clear();
    session->alternativeTexts.clear();
    // Only the entries the last sentence wrote: the whole table is kilobytes to clear for
    // every sentence.
    std::memset(user->words, 0, sizeof(GcsWord) * std::min<size_t>(session->wordsFilled, kGcsMaxWords));
    session->wordsFilled = 0;
    // Clearing the full array also supplies the null pointer that ends the list, however many
    // errors the next sentence has.
    std::memset(user->errors, 0, sizeof(user->errors));
}

// Copies the tokens into the caller's fixed table, with part-of-speech codes only when asked for.
void FillWords(GcsUser* user, const gcs::SentenceCheck& check, bool partOfSpeech) {
    size_t slot = 0;
    for (const gcs::Token& token : check.tokens) {
        if (slot >= kGcsMaxWords) break;
        GcsWord& word = user->words[slot++];
        // Updated with each word rather than after the loop, so that ClearSentence still knows
        // what to clear if an allocation fails halfway.
        user->session->wordsFilled = slot;
        word.start = static_cast<int32_t>(token.start);
        // This is the token's full length, while the text below holds at most 40 bytes of it. For
        // longer words the sentence itself has to be read.
        word.length = static_cast<int32_t>(token.length);
        // The table is zeroed before each sentence, so a copy of the bytes is ended already.
        std::memcpy(word.text, token.text.data(), std::min<size_t>(token.text.size(), kGcsWordText - 1));
        if (!partOfSpeech) continue;
        std::string subscript;
        // Tokens and parsed words are matched by their start byte, not by position in the list. A
        // token the parse does not list keeps an empty subscript.
        for (const gcs::ParsedWord& parsed : check.parse.words) {
            if (parsed.start == token.start) subscript = parsed.subscript;
        }
        auto codes = gcs::PartOfSpeechCodes(token.text, subscript);
        std::memcpy(word.partOfSpeech, codes.data(), codes.size());
    }
}

// Finds the first token that ends after the given byte. In "She has", with tokens at 0 and 4, byte
// 1 gives 0, and byte 3, the space, gives 1. A byte beyond the last token gives 0.
int WordIndexAt(const gcs::SentenceCheck& check, size_t start) {
    for (size_t i = 0; i < check.tokens.size(); ++i) {
        if (check.tokens[i].start + check.tokens[i].length > start) return static_cast<int>(i);
    }
    return 0;
}

// Turns a finding into the record the caller sees. Its alternatives pointer stays null here; GCS
// sets it once all the errors are in place.
void AddError(GcsUser* user, const gcs::SentenceCheck& check, const Finding& finding) {
    GcsSession* session = user->session;
    auto error = std::make_unique<GcsError>();
    std::memset(error.get(), 0, sizeof(GcsError));
    error->wordIndex = WordIndexAt(check, finding.start);
    error->ruleType = finding.ruleType;
    error->ruleNumber = finding.ruleNumber;
    error->flags = (finding.spellingAlternatives ? GCS_FLAG_SPELL_ALTERNATIVES : 0) |
                   (finding.personalDictionary ? GCS_FLAG_PERSONAL_DICT : 0);
    error->hasExplanation = 1;
    error->andLink = -1;
    error->orLink = -1;
    error->wholeSentence = finding.wholeSentence;
    error->spanStart = static_cast<int32_t>(finding.start);
    error->spanLength = static_cast<int32_t>(finding.length);
    error->deletionProposed = finding.deletion;
    error->deleteStart = static_cast<int32_t>(finding.deleteStart);
    error->deleteLength = static_cast<int32_t>(finding.deleteLength);
    // The alternatives are packed into one string, each with its zero byte: "has" and "had" take
    // eight bytes and get offsets 0 and 4. Those beyond the 36th are left out.
    std::string texts;
    for (const std::string& alternative : finding.alternatives) {
        if (error->alternativeCount == kGcsMaxAlternatives) break;
        error->alternativeOffsets[error->alternativeCount++] = static_cast<int32_t>(texts.size());
        texts += alternative;
        texts += '\0';
    }
    // One entry goes into each of the three lists for every error, because Gmessage and GCS use
    // the same index for all of them.
    session->alternativeTexts.push_back(std::move(texts));
    session->quotes.push_back(finding.quoted);
    session->errors.push_back(std::move(error));
}

// The copy comes from malloc because Gmessage releases it with free. It is null when memory runs
// out.
char* Copy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

// A restart of a running session reloads no files: it takes the new strictness and forgets the
// current switches, so the rules fall back to their lasting states. A restart without a session
// acts as a start. The record must carry the signature, and its session pointer must be null
// before the first start.
GCS_EXPORT int32_t Ginit(uint8_t command, GinitBlock* block, GcsUser* user) try {
    if (!block || !user || !block->profilePath || !block->mainDatabasePaths[0] ||
        user->signature != kGcsUserSignature)
        return GINIT_BAD_PARAMETERS;
    if (command == GINIT_RESTART && user->session) {
        user->session->strictness = block->strictness;
        user->session->currentReports.clear();
        return GINIT_OK;
    }
    if (command != GINIT_START && command != GINIT_RESTART) return GINIT_BAD_PARAMETERS;
    if (user->session) return GINIT_ALREADY;
    return Start(block, user);
} catch (const std::bad_alloc&) {
    return GINIT_NO_MEMORY;
} catch (...) {
    return GINIT_BAD_DATABASE;
}

GCS_EXPORT int32_t GCS(const char* text, int32_t length, int32_t mode, int32_t position,
                       int32_t* consumed, GcsUser* user) try {
    if (!user || !user->session) return GCS_NOT_STARTED;
    // length counts the bytes from the position on, terminator included.
    if (!text || !consumed || position < 0 || length < 1) return -54;
    // Comes after the parameter checks, so a refused call leaves the last results alone, while
    // each return below starts from empty tables.
    ClearSentence(user);
    // Stops at a zero byte or after length - 1 bytes, whichever comes first: "A b." with length 5
    // gives four bytes.
    std::string_view rest(text + position, strnlen(text + position, static_cast<size_t>(length - 1)));
    // The consumed count is stored before any of the returns below, so a caller can step past a
    // sentence that was blank or skipped.
    gcs::SentenceExtent extent = gcs::NextSentence(rest);
    *consumed = static_cast<int32_t>(extent.consumed);
    GcsSession* session = user->session;
    std::string& sentence = session->sentence;
    sentence.assign(rest.data(), extent.sentenceLength);
    if (sentence.find_first_not_of(" \t\r\n") == std::string::npos) return GCS_NOTHING;
    if (sentence.size() > kMaxSentenceBytes) return GSKIPSENT;
    // The low four bits hold the kind of check and the higher ones are flags: 68 is 64 + 4 and
    // means spelling only, while 129 is 128 + 1 and includes grammar.
    bool grammar = (mode & 0x0F) != GCS_MODE_SPELLING;
    gcs::SentenceCheck& check = session->check;
    // A null parser leaves the grammar out. The callback lets the checker ask about each rule with
    // the strictness and switches in force now.
    gcs::CheckSentence(
        sentence, *session->spelling, grammar ? session->parser.get() : nullptr,
        [session](uint8_t type, uint8_t number) { return session->Reports(type, number); },
        &check);
    // Both limits are tested before anything is written, so a sentence over either one leaves the
    // words and errors empty. 25 errors still fit, since the array has a 26th entry for the
    // closing null pointer.
    if (check.tokens.size() > kGcsMaxWords) return GSKIPSENT;
    if (check.findings.size() > kGcsMaxErrors) return GCS_TOO_MANY_ERRORS;
    bool partOfSpeech = grammar && check.parse.parsed;
    FillWords(user, check, partOfSpeech);
    for (const Finding& finding : check.findings) AddError(user, check, finding);
    // The pointers are taken in a second pass because alternativeTexts may move its strings as it
    // grows, and a short string keeps its bytes inside the object, so an address taken earlier
    // could go stale.
    for (size_t i = 0; i < session->errors.size(); ++i) {
        GcsError* error = session->errors[i].get();
        error->alternatives = session->alternativeTexts[i].data();
        user->errors[i] = error;
    }
    user->sentenceFlag = check.findings.empty() ? 0 : 1;
    return partOfSpeech ? GCS_PROCESSED : GCS_PROCESSED_NO_POS;
} catch (const std::bad_alloc&) {
    return GNEEDMEM;
}

// Fetch writes only the texts that the message's kind asks for, and release frees all three
// pointers. The caller must therefore set them to null before a fetch and release them before the
// next one, or the earlier copies are lost.
GCS_EXPORT int32_t Gmessage(uint8_t command, GcsError* error, GcsMessage* message,
                            GcsUser* user) try {
    if (!message || !user || !user->session) return -1;
    if (command == GMESSAGE_RELEASE) {
        std::free(const_cast<char*>(message->shortMessage));
        std::free(const_cast<char*>(message->longMessage));
        std::free(const_cast<char*>(message->explanation));
        message->shortMessage = message->longMessage = message->explanation = nullptr;
        return 0;
    }
    if (command != GMESSAGE_FETCH || !error) return -1;
    int index = user->session->ErrorIndex(error);
    const gcs::RuleInfo* rule = gcs::FindRule(error->ruleType, error->ruleNumber);
    // The error must be one of the current sentence's, since its quoted text is found through its
    // index.
    if (index < 0 || !rule) return -1;
    const std::string& quoted = user->session->quotes[index];
    // The error box takes all three texts; the other kinds take one each.
    bool all = message->kind == GMSG_ERROR_BOX;
    if (all || message->kind == GMSG_READING)
        message->shortMessage = Copy(gcs::ExpandMessage(rule->shortMessage, quoted));
    if (all || message->kind == GMSG_LONG)
        message->longMessage = Copy(gcs::ExpandMessage(rule->longMessage, quoted));
    if (all || message->kind == GMSG_EXPLANATION)
        message->explanation = Copy(rule->explanation);
    return 0;
} catch (...) {
    return -1;
}

// Deletes the session and with it the error records that user->errors points to. The cleared
// pointer lets Ginit start afresh and makes a second Gterm return -1.
GCS_EXPORT int32_t Gterm(int32_t, int32_t, int32_t*, GcsUser* user) {
    if (!user || !user->session) return -1;
    delete user->session;
    user->session = nullptr;
    return 0;
}

GCS_EXPORT int32_t Gprofile(uint8_t ruleType, uint8_t ruleNumber, uint8_t command, int32_t* state,
                            uint8_t, GcsUser* user) try {
    if (!state || !user || !user->session) return -1;
    GcsSession* session = user->session;
    if (!gcs::FindRule(ruleType, ruleNumber)) return -2;
    gcs::RuleKey key{ruleType, ruleNumber};
    switch (command) {
        // Both states are reported at once. A rule that is off lastingly and has no current switch
        // reads 17, that is 1 + 16; switched on for now, it reads 16.
        case GPROFILE_READ: {
            auto lasting = session->lastingReports.find(key);
            bool lastingOn = lasting == session->lastingReports.end() || lasting->second;
            auto current = session->currentReports.find(key);
            bool currentOn = current == session->currentReports.end() ? lastingOn : current->second;
            *state = (currentOn ? 0 : GPROFILE_CURRENT_OFF) | (lastingOn ? 0 : GPROFILE_LASTING_OFF);
            return 0;
        }
        case GPROFILE_SET_CURRENT:
            // Zero switches the rule on and any other value switches it off.
            session->currentReports[key] = *state == 0;
            return 0;
        case GPROFILE_SET_LASTING:
            // A rule without a current switch follows the new lasting state at once, because
            // Reports falls back to this map.
            session->lastingReports[key] = *state == 0;
            // Writes the whole map, including the states that came from the profile. If writing
            // fails, the change still holds for this session.
            if (!session->lastingPath.empty() &&
                !gcs::WriteLastingStates(session->lastingPath, session->lastingReports))
                return -3;
            return 0;
        default:
            return -54;
    }
} catch (...) {
    return -1;
}

// With scope 0 the caller gets a table that belongs to the library; otherwise it gets a new record
// for one rule, which it has to give back. The release is told the scope so that the shared table
// is not deleted.
GCS_EXPORT int32_t Gdesc(uint8_t command, uint8_t ruleType, uint8_t ruleNumber, uint8_t scope,
                         void** description, int32_t* word, uint8_t, GcsUser* user) try {
    if (!user || !user->session) return -1;
    if (command == GDESC_RELEASE) {
        if (description && *description && scope == 1) delete static_cast<GcsRuleDescription*>(*description);
        return 0;
    }
    if (command != GDESC_FETCH || !description) return -54;
    if (scope == 0) {
        *description = const_cast<GcsCategory*>(gcs::CategoryTable());
        if (word) *word = 0;
        return GDESC_SUCCESS;
    }
    const gcs::RuleInfo* rule = gcs::FindRule(ruleType, ruleNumber);
    if (!rule) return -2;
    // Only the record is allocated; its name still points into the rule's entry.
    auto* record = new GcsRuleDescription{{rule->type, rule->number}, rule->name};
    *description = record;
    if (word) *word = 0;
    return GDESC_SUCCESS;
} catch (...) {
    return -1;
}

// Accepts the three commands for a started session but gathers no figures.
GCS_EXPORT int32_t Gstats(uint8_t command, GcsUser* user) {
    if (!user || !user->session) return -1;
    return command >= GSTATS_RESET && command <= GSTATS_FINISH ? GSTATS_SUCCESS : -54;
}

// Hands out spelling candidates in batches. The session remembers the list and the place reached,
// so a caller repeats the main command while it gets GSPELL_MORE and sends the finish command to
// drop the rest.
GCS_EXPORT int32_t Gspell(const char* word, char* text, int16_t* offsets, int16_t* count,
                          uint8_t command, int32_t, GcsUser* user) try {
    if (!user || !user->session || !text || !offsets || !count || *count < 1) return -1;
    GcsSession* session = user->session;
    // With a count of 32 there is room for 31 candidates, as the last offset is kept for the end
    // mark.
    int capacity = std::min<int>(*count, kGspellMaxOffsets) - 1;  // room for the end mark
    *count = 0;
    text[0] = '\0';
    offsets[0] = GSPELL_END_OFFSET;
    if (command == GSPELL_FINISH) {
        session->pendingCandidates.clear();
        session->nextCandidate = 0;
        return GSPELL_NO_MORE;
    }
    std::vector<std::string> batch;
    if (command == GSPELL_PERSONAL) {
        // The personal list gives no suggestions: the answer is the word itself if the list has
        // it, or nothing.
        if (word && session->spelling->InPersonal(word)) batch.push_back(word);
    } else if (command == GSPELL_MAIN) {
        if (!word) return -1;
        // Suggestions are looked up only when no list is partly read. Otherwise the call continues
        // the old list without looking at the word, so a caller that changes words midway must
        // finish first.
        if (session->pendingCandidates.empty() || session->nextCandidate == 0 ||
            session->nextCandidate >= session->pendingCandidates.size()) {
            session->pendingCandidates = session->spelling->Suggest(word);
            session->nextCandidate = 0;
        }
        while (session->nextCandidate < session->pendingCandidates.size() &&
               static_cast<int>(batch.size()) < capacity)
            batch.push_back(session->pendingCandidates[session->nextCandidate++]);
    } else {
        return -54;
    }
    size_t used = 0;
    int n = 0;
    // The texts are packed one after another with their zero bytes: "their" and "there" get
    // offsets 0 and 6, and the end mark follows in the third slot.
    for (const std::string& candidate : batch) {
        if (n >= capacity || used + candidate.size() + 1 > kGspellTextSize) break;
        std::memcpy(text + used, candidate.c_str(), candidate.size() + 1);
        offsets[n++] = static_cast<int16_t>(used);
        used += candidate.size() + 1;
    }
    offsets[n] = GSPELL_END_OFFSET;
    *count = static_cast<int16_t>(n);
    // Returns before the code below, so asking about the personal list does not disturb a main
    // list that is partly read.
    if (command == GSPELL_PERSONAL) return n > 0 ? GSPELL_MORE : GSPELL_NO_MORE;
    bool more = session->nextCandidate < session->pendingCandidates.size();
    // An exhausted list is dropped so that the next main call looks up its own word.
    if (!more) {
        session->pendingCandidates.clear();
        session->nextCandidate = 0;
    }
    return more ? GSPELL_MORE : GSPELL_NO_MORE;
} catch (...) {
    return -1;
}

// Opening with a path loads that list; without one it relies on the user's list that Start loaded,
// and fails if that has no path. Words can be added only after a successful open.
GCS_EXPORT int32_t Gpdict(uint8_t command, PersonalDictRequest* request, GcsUser* user) try {
    if (!user || !user->session || !request) return GPDICT_FAILED;
    GcsSession* session = user->session;
    if (command == GPDICT_OPEN) {
        if (request->path && request->path[0]) {
            session->spelling->LoadPersonal(request->path);
        } else if (session->spelling->PersonalPath().empty()) {
            return GPDICT_FAILED;
        }
        session->personalOpen = true;
        return 0;
    }
    if (command == GPDICT_ADD) {
        if (!session->personalOpen || !request->word) return GPDICT_FAILED;
        // The buffer has 46 bytes, so at most 45 are read, even when no zero byte ends the word.
        std::string word(request->word, strnlen(request->word, 45));
        return session->spelling->AddPersonal(word) ? 0 : GPDICT_FAILED;
    }
    return GPDICT_FAILED;
} catch (const std::bad_alloc&) {
    return GPDICT_NO_MEMORY;
} catch (...) {
    return GPDICT_FAILED;
}
