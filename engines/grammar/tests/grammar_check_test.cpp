/*
 * Drives the built library through its C calls and compares what it leaves in the caller's blocks
 * with known answers. Two tables hold single sentences: one with an error that must be found, one
 * that must pass without findings. The other tests cover the remaining calls, settings that
 * outlive a session, and buffers reused from sentence to sentence. Where a later run matters, the
 * first session is closed before another starts over the same configuration folder.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "engines/grammar/tests/gcs_fixture.h"

namespace gcs_test {
namespace {

// A sentence and one finding it must yield. Further findings are allowed, as the test searches the
// whole list, but type, number and span must match exactly, blanks included.
struct ErrorCase {
    const char* sentence;
    int type;
    int number;
    const char* span;
    const char* candidate;  // "" when the rule proposes none
};

class KnownErrors : public GcsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(KnownErrors, AreReportedAtTheirWords) {
    const ErrorCase& c = GetParam();
    GcsLibrary library;
    ASSERT_TRUE(library.Bound());
    ASSERT_EQ(library.Start(), GINIT_OK);
    int32_t result = -1;
    auto found = library.Check(c.sentence, &result);
    // Both answers mean the sentence was processed. One with an error in it may come back without
    // parts of speech, so either is accepted.
    EXPECT_TRUE(result == GCS_PROCESSED || result == GCS_PROCESSED_NO_POS) << result;
    auto hit = std::find_if(found.begin(), found.end(), [&](const Reported& r) {
        return r.type == c.type && r.number == c.number && r.span == c.span;
    });
    // Has to stop the test on failure, because hit is dereferenced below.
    ASSERT_NE(hit, found.end()) << c.sentence;
    if (*c.candidate) {
        EXPECT_NE(std::find(hit->alternatives.begin(), hit->alternatives.end(), c.candidate),
                  hit->alternatives.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnownErrors,
    ::testing::Values(
        ErrorCase{"Ths is a short test.", 1, 1, "Ths", ""},
        ErrorCase{"We recieved the documents on Monday.", 1, 1, "recieved", ""},
        ErrorCase{"She has a apple.", 3, 1, "a", "an"},
        ErrorCase{"He waited for an bus in the rain.", 3, 1, "an", "a"},
        ErrorCase{"An user opened the file.", 3, 1, "An", "A"},
        ErrorCase{"The the cat sat on the mat.", 4, 1, "the", ""},
        ErrorCase{"He go to school every day.", 5, 1, "go", "goes"},
        ErrorCase{"She like green tea very much.", 5, 1, "like", "likes"},
        ErrorCase{"It have four wheels.", 5, 1, "have", "has"},
        ErrorCase{"I think she study every night.", 5, 1, "study", "studies"},
        ErrorCase{"Because the dog barked.", 6, 1, "Because", ""},
        ErrorCase{"I went home I was tired.", 6, 2, " I", ". I"},
        ErrorCase{"The report was sent to the the customer.", 4, 1, "the", ""},
        ErrorCase{"The man went store yesterday the.", 2, 1, "the", "" }));

class CorrectSentences : public GcsTest, public ::testing::WithParamInterface<const char*> {};

// Stricter than KnownErrors about the answer: GCS_PROCESSED_NO_POS fails here, since a correct
// sentence should also get its parts of speech.
TEST_P(CorrectSentences, PassWithoutFindings) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    int32_t result = -1;
    auto found = library.Check(GetParam(), &result);
    EXPECT_EQ(result, GCS_PROCESSED);
    // Every finding becomes a failure of its own, so one run shows each false report with its rule
    // and place.
    for (const Reported& r : found) ADD_FAILURE() << r.type << "." << r.number << " at '" << r.span << "'";
}

// Some sentences sit close to a rule on purpose: "an hour" needs the article chosen by sound, "had
// had" is a repetition that is correct, and "Because it rained, we stayed home." opens like a
// fragment but has a main clause.
INSTANTIATE_TEST_SUITE_P(
    Table, CorrectSentences,
    ::testing::Values("The translator checks the English text.",
                      "We translate documents from English into Japanese.",
                      "Please send me the report by Friday.",
                      "The results were better than we expected.",
                      "It rains a lot in June.",
                      "He waited for an hour.",
                      "She put the book on the table.",
                      "The user opened an old file.",
                      "Because it rained, we stayed home.",
                      "He had had enough of the noise.",
                      "She goes to work by train.",
                      "They have finished the translation."));

TEST_F(GcsTest, MisspellingsGetCandidatesFromTheDictionary) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    auto found = library.Check("We recieved the letter.");
    // Guards the errors[0] reads below, which need at least one finding.
    ASSERT_FALSE(found.empty());
    // Masked before comparing, so other flags may be set beside this one.
    EXPECT_EQ(library.user->errors[0]->flags & GCS_FLAG_SPELL_ALTERNATIVES, GCS_FLAG_SPELL_ALTERNATIVES);
    EXPECT_EQ(library.user->errors[0]->flags & GCS_FLAG_PERSONAL_DICT, GCS_FLAG_PERSONAL_DICT);
    auto candidates = library.Candidates("recieved");
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), "received"), candidates.end());
    // This word was in no checked sentence, so its candidates must come from the word passed in
    // and not from the last check.
    candidates = library.Candidates("documnet");
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), "document"), candidates.end());
}

// The first session reports the word, adds it and stops reporting it; the second must know it from
// the start. The inner block matters, as its end closes the first session before the next one
// loads the list.
TEST_F(GcsTest, PersonalDictionarySilencesAWordAcrossRuns) {
    const std::string sentence = "Orvanta makes translators.";
    {
        GcsLibrary library;
        ASSERT_EQ(library.Start(), GINIT_OK);
        auto found = library.Check(sentence);
        // Exactly one finding, so that an empty result after the word is added can be put down to
        // the personal list.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].span, "Orvanta");
        char path[256] = "";
        char word[46] = "Orvanta";
        // The request points at the local path and word buffers, so both must outlive the two
        // calls. The list is opened before the word is added.
        PersonalDictRequest request{path, 0, 4, 173, '-', word};
        ASSERT_EQ(library.f.Gpdict(GPDICT_OPEN, &request, library.user.get()), 0);
        ASSERT_EQ(library.f.Gpdict(GPDICT_ADD, &request, library.user.get()), 0);
        char text[kGspellTextSize];
        int16_t offsets[kGspellMaxOffsets];
        int16_t count = kGspellMaxOffsets;
        // The same session has to find the word in the personal list at once, and the next check
        // has to accept it, before anything is loaded again.
        EXPECT_EQ(library.f.Gspell("Orvanta", text, offsets, &count, GSPELL_PERSONAL, 0,
                                   library.user.get()),
                  GSPELL_MORE);
        EXPECT_TRUE(library.Check(sentence).empty());
    }
    // The fixture points XDG_CONFIG_HOME at home, so the list's file lands below it.
    EXPECT_TRUE(std::filesystem::exists(home / "orvanta/gcs-personal.txt"));
    GcsLibrary again;
    ASSERT_EQ(again.Start(), GINIT_OK);
    EXPECT_TRUE(again.Check(sentence).empty());
}

// The sentence has two faults, "a" before a vowel and the misspelt "aple". One finding, of type 1,
// shows that the article rule stayed out of it.
TEST_F(GcsTest, SpellingOnlyModeSkipsGrammarAndPartsOfSpeech) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    int32_t result = -1;
    auto found = library.Check("She has a aple.", &result, GCS_MODE_SPELLING | GCS_MODE_FIRST);
    EXPECT_EQ(result, GCS_PROCESSED_NO_POS);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, 1);
    EXPECT_EQ(found[0].span, "aple");
}

TEST_F(GcsTest, WordTableCarriesTextAndPartsOfSpeech) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    library.Check("The translator checks the text.");
    EXPECT_STREQ(library.user->words[0].text, "The");
    EXPECT_EQ(library.user->words[0].partOfSpeech[0], 2);  // art
    EXPECT_STREQ(library.user->words[1].text, "translator");
    EXPECT_EQ(library.user->words[1].partOfSpeech[0], 8);  // n,sg
    EXPECT_EQ(library.user->words[2].partOfSpeech[0], 47); // v,3sg-pres
    // Punctuation takes an entry like a word. The six tokens fill entries 0 to 5, and the empty
    // text in entry 6 marks the end.
    EXPECT_STREQ(library.user->words[5].text, ".");
    EXPECT_EQ(library.user->words[6].text[0], '\0');
}

// The first sentence takes 15 bytes and the two blanks after it make 17; a stop at "Dr." would
// have given 4. The second takes 9 bytes and the line end 2, so 11. The length passed is what
// remains from the offset, closing zero byte included.
TEST_F(GcsTest, SentencesAreConsumedWithTheBlanksThatFollow) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    const char text[] = "Dr. Smith came.  It works.\r\n";
    int32_t consumed = 0;
    ASSERT_EQ(library.f.GCS(text, sizeof text, GCS_MODE_GRAMMAR, 0, &consumed, library.user.get()),
              GCS_PROCESSED);
    EXPECT_EQ(consumed, 17);
    ASSERT_EQ(library.f.GCS(text, sizeof text - 17, GCS_MODE_GRAMMAR, 17, &consumed, library.user.get()),
              GCS_PROCESSED);
    EXPECT_EQ(consumed, 11);
    // From 26 just the line end is left, which holds no sentence.
    EXPECT_EQ(library.f.GCS(text, sizeof text - 26, GCS_MODE_GRAMMAR, 26, &consumed, library.user.get()),
              GCS_NOTHING);
    // Blanks handed back after a sentence lead the next one.
    ASSERT_EQ(library.f.GCS(text, sizeof text - 15, GCS_MODE_GRAMMAR, 15, &consumed, library.user.get()),
              GCS_PROCESSED);
    // Two leading blanks, 9 bytes of sentence and 2 of line end make 13.
    EXPECT_EQ(consumed, 13);
}

TEST_F(GcsTest, MessagesQuoteTheWordInBraces) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    library.Check("She has a apple.");
    ASSERT_NE(library.user->errors[0], nullptr);
    GcsMessage message{GMSG_ERROR_BOX, nullptr, nullptr, nullptr};
    ASSERT_EQ(library.f.Gmessage(GMESSAGE_FETCH, library.user->errors[0], &message, library.user.get()), 0);
    // The braces stay in the text handed out, so a caller can tell the quoted word from the rest
    // of the message.
    EXPECT_STREQ(message.shortMessage, "Use {an} before this word.");
    ASSERT_NE(message.longMessage, nullptr);
    ASSERT_NE(message.explanation, nullptr);
    // Explanations use tabs to lay out tables, so at least one has to survive the way to the
    // caller.
    EXPECT_NE(std::string(message.explanation).find('\t'), std::string::npos);
    EXPECT_EQ(library.f.Gmessage(GMESSAGE_RELEASE, nullptr, &message, library.user.get()), 0);
    // A release must also clear the pointer, so the caller is not left holding text it has handed
    // back.
    EXPECT_EQ(message.shortMessage, nullptr);
}

// State 0 lets the rule report and 1 silences it. A current setting acts on the running session,
// while a lasting one must also hold in a session started later.
TEST_F(GcsTest, RuleStatesSwitchReportsNowAndInLaterRuns) {
    {
        GcsLibrary library;
        ASSERT_EQ(library.Start(), GINIT_OK);
        int32_t state = -1;
        ASSERT_EQ(library.f.Gprofile(3, 1, GPROFILE_READ, &state, 0, library.user.get()), 0);
        // Just the low byte is compared, so the test makes no claim about the higher bits.
        EXPECT_EQ(state & 0xFF, 0);
        state = 1;
        ASSERT_EQ(library.f.Gprofile(3, 1, GPROFILE_SET_CURRENT, &state, 0, library.user.get()), 0);
        for (const Reported& r : library.Check("She has a apple.")) EXPECT_NE(r.type, 3);
        state = 1;
        ASSERT_EQ(library.f.Gprofile(3, 1, GPROFILE_SET_LASTING, &state, 0, library.user.get()), 0);
        state = 0;
        // Switching the rule on for this session must not undo the lasting setting: the state read
        // back still says it is off for later runs.
        ASSERT_EQ(library.f.Gprofile(3, 1, GPROFILE_SET_CURRENT, &state, 0, library.user.get()), 0);
        ASSERT_EQ(library.f.Gprofile(3, 1, GPROFILE_READ, &state, 0, library.user.get()), 0);
        EXPECT_EQ(state & 0xFF, GPROFILE_LASTING_OFF);
    }
    GcsLibrary again;
    ASSERT_EQ(again.Start(), GINIT_OK);
    // Nothing is set in this session, so the silence can come only from what the first one saved.
    for (const Reported& r : again.Check("She has a apple.")) EXPECT_NE(r.type, 3);
}

TEST_F(GcsTest, DescriptionsNameCategoriesAndRules) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    void* table = nullptr;
    int32_t word = 0;
    ASSERT_EQ(library.f.Gdesc(GDESC_FETCH, 0, 1, 0, &table, &word, 0, library.user.get()), GDESC_SUCCESS);
    auto* categories = static_cast<const GcsCategory*>(table);
    // Index 2 holds the third category, which matches article type 3 counted from 1.
    EXPECT_STREQ(categories[2].name, "Articles");
    void* rule = nullptr;
    ASSERT_EQ(library.f.Gdesc(GDESC_FETCH, 5, 1, 1, &rule, &word, 0, library.user.get()), GDESC_SUCCESS);
    EXPECT_STREQ(static_cast<GcsRuleDescription*>(rule)->name, "Subject-verb agreement");
    // The name is compared before this release, since the description should not be read
    // afterwards.
    EXPECT_EQ(library.f.Gdesc(GDESC_RELEASE, 5, 1, 1, &rule, &word, 0, library.user.get()), 0);
}

TEST_F(GcsTest, StartFailuresNameTheFile) {
    GcsLibrary library;
    // Kept in a named string because the block stores a raw pointer, which has to be valid when
    // Start reads it.
    std::string missing = (home / "none.dat").string();
    library.block.mainDatabasePaths[0] = missing.data();
    EXPECT_EQ(library.Start(), GINIT_CANNOT_OPEN);
    EXPECT_EQ(library.block.failingFile, 0);
    std::string bad = (home / "bad.dat").string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before Start opens it.
    std::ofstream(bad) << "no such key\n";
    library.block.mainDatabasePaths[0] = bad.data();
    // The same user block is used again after the failed start, so that failure must not leave it
    // looking like an open session.
    EXPECT_EQ(library.Start(), GINIT_BAD_DATABASE);
    GcsLibrary twice;
    ASSERT_EQ(twice.Start(), GINIT_OK);
    // A plain start on an open session is refused, while a restart with the same blocks is
    // accepted.
    EXPECT_EQ(twice.Start(), GINIT_ALREADY);
    EXPECT_EQ(twice.f.Ginit(GINIT_RESTART, &twice.block, twice.user.get()), GINIT_OK);
}

// KnownErrors expects a type 6 finding for this very sentence at the fixture's default level 1. At
// level 3 the sentence rules must keep quiet.
TEST_F(GcsTest, CasualLevelLeavesSentenceBoundariesAlone) {
    GcsLibrary library(3);
    ASSERT_EQ(library.Start(), GINIT_OK);
    for (const Reported& r : library.Check("Because the dog barked.")) EXPECT_NE(r.type, 6);
}


// What one check leaves the caller: its answer, the bytes consumed, the findings and
// the whole word table.
struct CheckOutcome {
    int32_t result = 0;
    int32_t consumed = 0;
    std::vector<std::tuple<int, int, std::string>> findings;
    std::vector<std::string> words;
};

// Calls GCS directly instead of using Check, which does not hand back the bytes consumed.
CheckOutcome CheckOnce(GcsLibrary& library, const std::string& text, int mode) {
    CheckOutcome outcome;
    outcome.result = library.f.GCS(text.c_str(), static_cast<int32_t>(text.size() + 1), mode, 0,
                                   &outcome.consumed, library.user.get());
    for (int i = 0; i < kGcsMaxErrors && library.user->errors[i]; ++i) {
        const GcsError& e = *library.user->errors[i];
        outcome.findings.emplace_back(e.ruleType, e.ruleNumber, text.substr(e.spanStart, e.spanLength));
    }
    // Takes in the entries past the sentence's end too, so anything left over from a longer
    // sentence shows up as a difference.
    for (const GcsWord& w : library.user->words) {
        // An entry reads like "0+2:Mr/" followed by three part-of-speech numbers. strnlen keeps
        // the read inside the array even if a text fills it without a closing zero.
        outcome.words.push_back(std::to_string(w.start) + "+" + std::to_string(w.length) + ":" +
                                std::string(w.text, strnlen(w.text, kGcsWordText)) + "/" +
                                std::to_string(w.partOfSpeech[0]) + "," +
                                std::to_string(w.partOfSpeech[1]) + "," +
                                std::to_string(w.partOfSpeech[2]));
    }
    return outcome;
}

// A session keeps its tokens and clears only the word entries the last sentence wrote;
// sentences checked one after another, longest first, must come out as each alone.
TEST_F(GcsTest, SentencesCheckedInTurnMatchEachCheckedAlone) {
    // The mix covers inner hyphens and apostrophes, digits, bytes past ASCII, abbreviations in
    // capitals, two sentences in one text, a one-letter sentence and blanks alone. The short texts
    // at the end are the ones most likely to show remains of the long ones.
    const std::vector<std::string> sentences = {
        "The translators in Tokyo, Osaka and Kyoto recieve forty-two manuals, three "
        "hundred e-mails and a lot of faxes from our customers every single week of the year.",
        "Mr. O'Neil's well-known e-mail to Prof. M\xC3\xBCller arrived at 10am on Frday.",
        "DR. SMITH ISN'T HERE; ETC. aren't we?",
        "Is it 3-D or 2nd-rate?  Yes!",
        "Caf\xC3\xA9 owners' x-ray rooms don't ope.",
        "I.",
        "   \t  ",
    };
    GcsLibrary inTurn;
    ASSERT_EQ(inTurn.Start(), GINIT_OK);
    for (const std::string& sentence : sentences) {
        // Made anew for each sentence, while inTurn lives through them all. Both run the two modes
        // in the same order, so earlier sentences are the one difference between them.
        GcsLibrary alone;
        ASSERT_EQ(alone.Start(), GINIT_OK);
        for (int mode : {GCS_MODE_SPELLING, GCS_MODE_GRAMMAR}) {
            CheckOutcome expected = CheckOnce(alone, sentence, mode);
            CheckOutcome actual = CheckOnce(inTurn, sentence, mode);
            EXPECT_EQ(actual.result, expected.result) << sentence;
            EXPECT_EQ(actual.consumed, expected.consumed) << sentence;
            EXPECT_EQ(actual.findings, expected.findings) << sentence;
            EXPECT_EQ(actual.words, expected.words) << sentence;
        }
    }
    // The misspellings are still found after the table and the tokens were reused.
    CheckOutcome last = CheckOnce(inTurn, sentences[1], GCS_MODE_SPELLING);
    // "Frday" is the one finding expected: the name with a byte past ASCII and "10am" are not put
    // to the dictionary.
    ASSERT_EQ(last.findings.size(), 1u);
    EXPECT_EQ(std::get<2>(last.findings[0]), "Frday");
    // Start 0 and length 2, as the full stop after "Mr" is a token of its own. Six characters
    // leave the parts of speech out of the comparison.
    EXPECT_EQ(last.words[0].substr(0, 6), "0+2:Mr");
}

// A session remembers what the dictionary said of each word: the same word asked again,
// in another case or after other words, gets the dictionary's own answer every time.
TEST_F(GcsTest, WordsAskedAgainGetTheSameAnswers) {
    GcsLibrary library;
    ASSERT_EQ(library.Start(), GINIT_OK);
    // An empty second string means no finding is expected. "tokyo" and "Tokyo" need different
    // answers, so a remembered answer that ignored case would fail one of them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"We met in tokyo today.", "tokyo"},  {"We met in Tokyo today.", ""},
        {"We met in tokyo today.", "tokyo"},  {"Our manuals recieve praise.", "recieve"},
        {"Our manuals receive praise.", ""},   {"Our manuals recieve praise.", "recieve"},
        {"We met in Tokyo today.", ""},
    };
    // The second round asks again for words that the first has already put to the dictionary.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [sentence, misspelt] : cases) {
            CheckOutcome outcome = CheckOnce(library, sentence, GCS_MODE_SPELLING);
            std::vector<std::string> spans;
            for (const auto& finding : outcome.findings) spans.push_back(std::get<2>(finding));
            // The whole list is compared, so an additional finding fails the case just as a
            // lacking one does.
            EXPECT_EQ(spans, misspelt.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{misspelt})
                << sentence;
        }
    }
}

}  // namespace
}  // namespace gcs_test
