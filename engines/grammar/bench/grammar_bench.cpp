// 1,000 English sentences through the grammar-correction library, beside Hunspell's
// own spelling check of the same words; and the spelling of real prose in fresh sessions.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <hunspell/hunspell.hxx>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/gcs_binding.h"
#include "testing/prose_files.h"

namespace {

// Repeats the sixteen base sentences in turn until there are 1,000. 1,000 is 62 rounds of sixteen
// and eight more, so the first eight sentences occur 63 times and the other eight 62 times. The
// mix of correct and faulty sentences is thus the same on each run.
std::vector<std::string> Sentences() {
    static const char* const kBase[] = {
        "The translator checks the English text before it is sent.",
        "We translate documents from English into Japanese every week.",
        "Please send me the report by Friday afternoon.",
        "The results were better than we expected.",
        "She has a apple in her bag.",
        "He go to the office by train.",
        "The the meeting starts at ten.",
        "Because the server was down.",
        "Our customers recieve the manuals in two languages.",
        "I finished the draft I sent it to the editor.",
        "It rains a lot in June and July.",
        "The new version of the dictionary contains many technical terms.",
        "Could you check whether the figures in the table are correct?",
        "An user reported that the program stopped responding.",
        "The engine translates each sentence separately.",
        "They have finished the translation of the contract.",
    };
    std::vector<std::string> sentences;
    for (int i = 0; sentences.size() < 1000; ++i)
        sentences.push_back(kBase[i % (sizeof kBase / sizeof kBase[0])]);
    return sentences;
}

// The library is opened once, by the first call of Get, and stays loaded until the process ends,
// so no benchmark pays for dlopen twice. RTLD_LOCAL keeps its symbols out of the global scope;
// they are reached through the pointers in f.
struct Library {
    Library() {
        handle = dlopen(TQ_INSTALL_ROOT "/bin/GCDLLWNT.so", RTLD_NOW | RTLD_LOCAL);
        // A failed dlopen leaves a null handle, which the binding refuses, so ok covers both a
        // library that did not load and one that lacks an entry point.
        ok = gcs::BindGcsFunctions(handle, &f);
    }
    void* handle = nullptr;
    bool ok = false;
    gcs::GcsFunctions f;

    static Library& Get() {
        static Library library;
        return library;
    }
};

// A session of the library, its answers kept for it alone.
struct Session {
    // The member initializers run before this body, so profile and database already hold their
    // paths when data() is taken, although they are declared after the block. The block keeps bare
    // pointers into these strings, so they must stay unchanged while Ginit reads them.
    Session() : f(Library::Get().f) {
        // Ginit answers GINIT_ALREADY when user.session is not null, so the record has to be
        // zeroed before the first call.
        std::memset(&user, 0, sizeof user);
        user.signature = kGcsUserSignature;
        block.profilePath = profile.data();
        block.mainDatabasePaths[0] = database.data();
        // A rule is silent when the strictness is greater than its reportedFrom, so 1, the lowest
        // of the three levels, silences the fewest rules.
        block.strictness = 1;
        ok = Library::Get().ok && f.Ginit(GINIT_START, &block, &user) == GINIT_OK;
    }
    ~Session() {
        int32_t scratch[12] = {};
        // A session that did not start has nothing to end.
        if (ok) f.Gterm(1, 0, scratch, &user);
    }
    void Check(const std::vector<std::string>& sentences, int mode) {
        for (const std::string& s : sentences) {
            int32_t consumed = 0;
            // The length passed includes the terminating zero byte, as GCS expects. DoNotOptimize
            // keeps the compiler from treating the unused status as dead.
            benchmark::DoNotOptimize(
                f.GCS(s.c_str(), static_cast<int32_t>(s.size() + 1), mode, 0, &consumed, &user));
        }
    }
    gcs::GcsFunctions& f;
    bool ok = false;
    GcsUser user;
    GinitBlock block{};
    std::string profile = TQ_INSTALL_ROOT "/sys/genpfjpa.dat";
    std::string database = TQ_INSTALL_ROOT "/sys/gen3mjpa.dat";
};

// Both modes share the one static session, because this is an ordinary function with a single copy
// of the static. Its start falls outside the timed loop, and whatever the session keeps from
// earlier rounds is still there in later ones.
void CheckAll(benchmark::State& state, int mode) {
    static Session session;
    if (!session.ok) {
        state.SkipWithError("the library did not start");
        return;
    }
    auto sentences = Sentences();
    for (auto _ : state) session.Check(sentences, mode);
    // The total is divided by the measured time: 5 iterations count as 5,000 sentences.
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * sentences.size()), benchmark::Counter::kIsRate);
}

// A word starts at a letter and runs on through letters and apostrophes, so "don't" is one word,
// while digits and punctuation are passed over. The cost of cutting out the substring is part of
// the time measured.
void HunspellCheck(Hunspell& hunspell, const std::vector<std::string>& sentences) {
    for (const std::string& s : sentences) {
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && !std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
            size_t j = i;
            while (j < s.size() && (std::isalpha(static_cast<unsigned char>(s[j])) || s[j] == '\'')) ++j;
            // After the last word i and j both stand at the end of the text, and there is nothing
            // to look up.
            if (j > i) benchmark::DoNotOptimize(hunspell.spell(s.substr(i, j - i)));
            i = j;
        }
    }
}

// Real text: the first 2,000 sentences of the prose named in $TQ_BENCH_PROSE_EN (files
// separated by ':'; bench/run.sh names manuals of Debian packages). A sentence ends at
// ". ", "? " or "! " or at a blank line; its lines are joined, and it holds at most
// 1,000 bytes.
std::vector<std::string> ProseSentences() {
    const std::string text = tq_testing::ReadProseFiles("TQ_BENCH_PROSE_EN");
    std::vector<std::string> sentences;
    std::string sentence;
    // Closes the sentence gathered so far. One that is empty or holds only spaces is dropped, so
    // repeated blank lines add nothing to the list.
    auto end = [&] {
        if (sentence.find_first_not_of(' ') != std::string::npos) sentences.push_back(sentence);
        sentence.clear();
    };
    for (size_t i = 0; i < text.size() && sentences.size() < 2000; ++i) {
        const char c = text[i];
        // The first newline of the pair ends the sentence and is not added. The second comes round
        // as an ordinary character and becomes a leading space of the next sentence.
        if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
            end();
            continue;
        }
        sentence += (c == '\n' || c == '\t') ? ' ' : c;
        // The mark must be followed by white space or the end of the text, so "3.5" does not end a
        // sentence, but the second point of "e.g. this" does.
        const bool stop = (c == '.' || c == '?' || c == '!') &&
                          (i + 1 == text.size() || std::isspace(static_cast<unsigned char>(text[i + 1])));
        // GCS skips sentences of more than 1,000 bytes; cutting at exactly 1,000 keeps each piece
        // within what it checks, even if the cut falls inside a word.
        if (stop || sentence.size() >= 1000) end();
    }
    return sentences;
}

void BM_GcsGrammarAndSpelling(benchmark::State& state) { CheckAll(state, GCS_MODE_GRAMMAR); }
void BM_GcsSpellingOnly(benchmark::State& state) { CheckAll(state, GCS_MODE_SPELLING); }

void BM_HunspellSpellingOnly(benchmark::State& state) {
    Hunspell hunspell("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    auto sentences = Sentences();
    for (auto _ : state) HunspellCheck(hunspell, sentences);
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * sentences.size()), benchmark::Counter::kIsRate);
}

// Spelling of real text as a session meets it first: each round a fresh session (its
// start not timed), beside a fresh Hunspell (its dictionary's load not timed).
void BM_GcsSpellingProse(benchmark::State& state) {
    const std::vector<std::string> sentences = ProseSentences();
    if (sentences.empty()) return state.SkipWithError("no prose: set TQ_BENCH_PROSE_EN");
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>();
        if (!session->ok) return state.SkipWithError("the library did not start");
        state.ResumeTiming();
        session->Check(sentences, GCS_MODE_SPELLING);
        state.PauseTiming();
        // Ending the session is also kept out of the timing, so it must happen before the clock
        // resumes.
        session.reset();
        state.ResumeTiming();
    }
    // A plain count, not a rate: the time of one iteration divided by it gives the time per
    // sentence.
    state.counters["sentences"] = static_cast<double>(sentences.size());
}

void BM_HunspellSpellingProse(benchmark::State& state) {
    const std::vector<std::string> sentences = ProseSentences();
    if (sentences.empty()) return state.SkipWithError("no prose: set TQ_BENCH_PROSE_EN");
    for (auto _ : state) {
        state.PauseTiming();
        auto hunspell = std::make_unique<Hunspell>("/usr/share/hunspell/en_US.aff",
                                                   "/usr/share/hunspell/en_US.dic");
        state.ResumeTiming();
        HunspellCheck(*hunspell, sentences);
        state.PauseTiming();
        hunspell.reset();
        state.ResumeTiming();
    }
    state.counters["sentences"] = static_cast<double>(sentences.size());
}

BENCHMARK(BM_GcsGrammarAndSpelling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GcsSpellingOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HunspellSpellingOnly)->Unit(benchmark::kMillisecond);
// The number of rounds is fixed because each one also pays for an untimed start, which a count
// chosen from the timed part alone would not take into account.
BENCHMARK(BM_GcsSpellingProse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HunspellSpellingProse)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
