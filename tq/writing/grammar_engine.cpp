/*
 * Configures, loads, restarts and ends the process's one grammar library instance, held in a
 * static GrammarEngine that these functions share. Starting checks that the needed files exist and
 * fills the Ginit and user records; binding the library and running Ginit waits for the first
 * check. That load is split so that its slow half can run on a thread, while message boxes,
 * descriptions and the strictness level follow on the GUI thread. A generation number, raised
 * whenever the engine ends, lets a late load see that its result is no longer wanted.
 */
#include "tq/writing/grammar_engine.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "platform/codepage.h"
#include "tq/writing/grammar_ui.h"

namespace tq {

namespace {

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Must come after the last call into the library, since the bound functions live in it. A function
// table given by a test survives, because it did not come from the handle.
void CloseLibrary(GrammarEngine& engine) {
    if (engine.library) dlclose(engine.library);
    engine.library = nullptr;
    if (!engine.functionsGiven) engine.f = gcs::GcsFunctions{};
}

bool LoadLibrary(GrammarEngine& engine, const std::string& programFolder) {
    if (engine.functionsGiven) return true;
    // A handle that is still open implies a bound table, because a failed bind closes the handle
    // and clears it again.
    if (engine.library) return true;
    engine.library = dlopen((programFolder + "bin/GCDLLWNT.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!gcs::BindGcsFunctions(engine.library, &engine.f)) {
        CloseLibrary(engine);
        return false;
    }
    return true;
}

// Gives the path Ginit stopped at, or an empty string when it named none, when the index is out of
// range or when that path slot is null. Callers can therefore append the result to a message
// unchecked.
std::string FailingFile(const GrammarEngine& engine) {
    int index = engine.ginit ? engine.ginit->failingFile : GINIT_NO_FAILING_FILE;
    if (index == GINIT_NO_FAILING_FILE || index < 0 || index >= kGcsMaxErrors || !engine.ginit ||
        !engine.ginit->mainDatabasePaths[index])
        return std::string();
    return engine.ginit->mainDatabasePaths[index];
}

bool LoadDescriptions(GrammarEngine& engine) {
    void* table = nullptr;
    int32_t scratch = 0;
    int32_t result = engine.f.Gdesc(GDESC_FETCH, 0, 1, 0, &table, &scratch, 0, engine.user.get());
    if (result != 0 && result != GDESC_SUCCESS) {
        GrammarErrorBox("Gdesc() 呼出しに失敗しました");
        return false;
    }
    engine.descriptions = static_cast<const GcsCategory*>(table);
    // This flag makes GrammarCheckEnd hand the table back, and keeps later restarts from fetching
    // it a second time.
    engine.descriptionsLoaded = true;
    return true;
}

int32_t RunGinit(GrammarEngine& engine, uint8_t command) {
    // A missing function or record is reported as a Ginit result, so AnswerGinit shows its box
    // like any other failure.
    if (!engine.f.Ginit || !engine.ginit || !engine.user) return GINIT_BAD_PARAMETERS;
    return engine.f.Ginit(command, engine.ginit.get(), engine.user.get());
}

// Turns a Ginit result into a box and a yes or no. Unreadable user rules get a box but still count
// as success, so that case goes on to the table size and the descriptions like the two good
// results.
bool AnswerGinit(GrammarEngine& engine, int32_t result) {
    std::string file = FailingFile(engine);
    const std::string notLoaded = ".  All user rule files may \nnot have been loaded.";
    switch (result) {
        case GINIT_OK:
        case GINIT_READY:
            break;
        case GINIT_BAD_USER_RULES:
            GrammarErrorBox("無効なユーザー規則ファイル : " + file + notLoaded);
            break;
        case GINIT_ALREADY:
            GrammarErrorBox("GCS は、すでに初期化されています");
            return false;
        case GINIT_BAD_DATABASE:
            GrammarErrorBox(engine.mainCopy +
                            " は無効なデータベースファイルなので初期化できません。ロード済みのユーザー規則はすべて取り消されました。");
            return false;
        case GINIT_NO_MEMORY:
            GrammarErrorBox("Unable to allocate RAM for GCS system's tables\n" +
                            (file.empty() ? std::string() : "for " + file + notLoaded));
            return false;
        case GINIT_CANNOT_OPEN:
            GrammarErrorBox("Unable to open file \n" + file);
            return false;
        case GINIT_READ:
            GrammarErrorBox("Read error on file \n" + file);
            return false;
        case GINIT_SEEK:
            GrammarErrorBox("Seek error on file \n" + file);
            return false;
        case GINIT_BAD_PARAMETERS:
            GrammarErrorBox("Bad parameters in Ginit()\n");
            return false;
        case GINIT_IN_USE:
            GrammarErrorBox("GCS DLL is in use\n");
            return false;
        default:
            GrammarErrorBox("未知の GCS 初期化エラー = " + std::to_string(result));
            return false;
    }
    int code = engine.databaseCode;
    // The configured code 714 is not in this list, so it gets a table size of 128; 715 would get
    // 64.
    bool narrow = code == 703 || code == 706 || code == 709 || code == 712 || code == 715 || code == 718;
    engine.user->tableSize = narrow ? 64 : 128;
    return engine.descriptionsLoaded || LoadDescriptions(engine);
}

}  // namespace

GrammarEngine& TheGrammarEngine() {
    static GrammarEngine engine;
    return engine;
}

void SetGrammarLibraryForTesting(const gcs::GcsFunctions& functions) {
    GrammarEngine& engine = TheGrammarEngine();
    engine.f = functions;
    engine.functionsGiven = true;
}

void ResetGrammarEngine() {
    // Ending first joins the loader thread, which must not be joinable when the assignment below
    // replaces it, and makes the closing library calls while the library is still open.
    GrammarCheckEnd();
    GrammarEngine& engine = TheGrammarEngine();
    CloseLibrary(engine);
    // A load's late answer must still see that its engine has gone.
    const unsigned generation = engine.generation;
    // The fresh engine would restart at generation 0 and could match an old load. If ending leaves
    // the number at 5, the new engine gets 6.
    engine = GrammarEngine{};
    engine.generation = generation + 1;
}

bool IsJapaneseDatabase(int databaseCode) {
    return databaseCode >= 713 && databaseCode <= 715;
}

void GrammarErrorBox(const std::string& utf8Text) {
    GrammarEngine& engine = TheGrammarEngine();
    if (engine.ui) engine.ui->ShowErrorBox(platform::Utf8ToSjis(utf8Text), engine.caption);
}

uint8_t StrictnessOfLevel(int level) {
    if (level == 0) return 3;
    if (level == 1) return 2;
    return 1;
}

// Prepares everything the load needs without calling the library, after ending any earlier run. It
// sets started last, so a missing file leaves the engine unstarted and later checks are answered
// as not ready.
int GrammarCheckStart(GrammarUi* owner, const std::string& programFolder, int level, int dialogId) {
    GrammarEngine& engine = TheGrammarEngine();
    if (engine.started) GrammarCheckEnd();
    engine.dialogId = dialogId;
    engine.ui = owner;
    engine.caption = kGrammarCaption;
    engine.personalPath.fill(0);
    engine.personalWord.fill(0);
    // The request keeps pointers into the engine's own buffers, so a word reaches the library by
    // being written to personalWord. This relies on the engine staying at one address.
    engine.personalRequest = PersonalDictRequest{engine.personalPath.data(), 0, 4, 173, '-',
                                                 engine.personalWord.data()};

    GrammarDatabase& database = engine.databases[kGrammarDatabaseIndex];
    database.id = "31";
    database.mainPath = programFolder + "sys/gen3mjpa.dat";
    database.profilePath = programFolder + "sys/genpfjpa.dat";
    if (!Exists(database.mainPath) || !Exists(database.profilePath)) return kGrammarNotStarted;
    database.name = "Japanese - US English";

    engine.databaseIndex = kGrammarDatabaseIndex;
    engine.databaseCode = kGrammarDatabaseCode;
    // The library is read by the first check; its absence is told at start, as before.
    if (!engine.functionsGiven && !engine.library && !Exists(programFolder + "bin/GCDLLWNT.so"))
        return kGrammarNotStarted;

    // The Ginit block points into these two strings, so they must not be changed or reassigned
    // while the block is in use.
    engine.profileCopy = database.profilePath;
    engine.mainCopy = database.mainPath;
    engine.ginit = std::make_unique<GinitBlock>();
    // Zeroing leaves the unused database path slots null, which FailingFile tests for.
    std::memset(engine.ginit.get(), 0, sizeof(GinitBlock));
    engine.ginit->profilePath = engine.profileCopy.data();
    engine.ginit->mainDatabasePaths[0] = engine.mainCopy.data();
    // The first Ginit runs with this value; FinishLoad then restarts the library with the
    // strictness of the chosen level.
    engine.ginit->strictness = 2;
    engine.ginit->failingFile = GINIT_NO_FAILING_FILE;
    engine.ginit->options = 17;

    engine.user = std::make_unique<GcsUser>();
    std::memset(engine.user.get(), 0, sizeof(GcsUser));
    GcsUser& user = *engine.user;
    user.signature = kGcsUserSignature;
    const int32_t options[12] = {2, 4, 4, 35, 3, 4, 2, 0, 0, 0, 1, 0};
    std::memcpy(user.options, options, sizeof options);
    user.tableSize = 128;

    engine.programFolder = programFolder;
    engine.level = level;
    engine.loaded = false;
    engine.started = true;
    return kGrammarStarted;
}

namespace {

// The part of the first load that touches no window: safe off the GUI thread while the
// GUI thread leaves the engine alone (it offers no check while `loading`).
void LoadOffUiThread(GrammarEngine& engine) {
    engine.libraryMissing = !LoadLibrary(engine, engine.programFolder);
    engine.loadResult = engine.libraryMissing ? GINIT_CANNOT_OPEN : RunGinit(engine, GINIT_START);
}

// The rest, on the GUI thread: the boxes of a failure, the descriptions and the level.
bool FinishLoad(GrammarEngine& engine) {
    engine.loading = false;
    if (engine.libraryMissing || !AnswerGinit(engine, engine.loadResult)) {
        // Ending clears started, so later requests answer false at once instead of trying the load
        // again, until GrammarCheckStart succeeds.
        GrammarCheckEnd();
        return false;
    }
    // Must be set before the level is applied, because GrammarCheckSetLevel merely stores the
    // level while the engine is not loaded.
    engine.loaded = true;
    GrammarCheckSetLevel(engine.level);
    return true;
}

}  // namespace

bool LoadGrammarEngineNow() {
    GrammarEngine& engine = TheGrammarEngine();
    if (engine.loaded || !engine.started) return engine.loaded;
    // A load already running on the thread is not waited for; the caller is told the engine is not
    // ready.
    if (engine.loading) return false;
    engine.loading = true;
    if (engine.ui) engine.ui->BeginWait();
    LoadOffUiThread(engine);
    if (engine.ui) engine.ui->EndWait();
    return FinishLoad(engine);
}

void WhenGrammarEngineLoaded(std::function<void(bool ready)> then) {
    GrammarEngine& engine = TheGrammarEngine();
    if (engine.loaded || !engine.started) {
        then(engine.loaded);
        return;
    }
    if (engine.loading) return;
    GrammarUi* ui = engine.ui;
    if (!ui || !ui->TakesWorkBack()) {
        then(LoadGrammarEngineNow());
        return;
    }
    engine.loading = true;
    ui->BeginWait();
    const unsigned generation = engine.generation;
    engine.loader = std::thread([&engine, ui, generation, then = std::move(then)]() mutable {
        LoadOffUiThread(engine);
        // Posting is the loader's last act, so the join in the posted work has next to nothing to
        // wait for. EndWait comes before the generation test, so that BeginWait is matched even
        // when the result is dropped and the callback is not run.
        ui->Post([&engine, ui, generation, then = std::move(then)] {
            if (engine.loader.joinable()) engine.loader.join();
            ui->EndWait();
            // An engine ended meanwhile waited for this load and threw it away.
            if (generation != engine.generation) return;
            then(FinishLoad(engine));
        });
    });
}

int GrammarCheckSetLevel(int level) {
    GrammarEngine& engine = TheGrammarEngine();
    if (!engine.ginit || !engine.user) return 0;
    engine.level = level;
    // The library takes the level when the first check loads it.
    if (!engine.loaded) return 1;
    engine.ginit->strictness = StrictnessOfLevel(level);
    engine.lastingStatesChanged = false;
    return StartGrammarEngine(GINIT_RESTART);
}

int StartGrammarEngine(uint8_t command) {
    GrammarEngine& engine = TheGrammarEngine();
    if (!engine.f.Ginit || !engine.ginit || !engine.user) return 0;
    if (engine.ui) engine.ui->BeginWait();
    int32_t result = RunGinit(engine, command);
    if (engine.ui) engine.ui->EndWait();
    return AnswerGinit(engine, result) ? 1 : 0;
}

int GrammarCheckEnd() {
    GrammarEngine& engine = TheGrammarEngine();
    // The loader uses the Ginit and user records, so it must finish before they are freed. Raising
    // the generation afterwards makes its posted answer give up.
    if (engine.loader.joinable()) engine.loader.join();
    ++engine.generation;
    engine.loading = false;
    if (engine.user) {
        // The descriptions go back before Gterm, and both calls need the user record, so it is
        // freed after them. The library handle stays open for the next start.
        if (engine.descriptionsLoaded && engine.f.Gdesc) {
            void* table = const_cast<GcsCategory*>(engine.descriptions);
            engine.f.Gdesc(GDESC_RELEASE, 0, 0, 0, &table, nullptr, 0, engine.user.get());
        }
        engine.descriptions = nullptr;
        engine.descriptionsLoaded = false;
        int32_t scratch[12] = {};
        if (engine.f.Gterm && engine.loaded) engine.f.Gterm(1, 0, scratch, engine.user.get());
        engine.user.reset();
    }
    engine.ginit.reset();
    engine.started = false;
    engine.loaded = false;
    engine.personalOpened = false;
    engine.personalPath.fill(0);
    engine.personalWord.fill(0);
    return 1;
}

}  // namespace tq
