// The one running instance of the grammar-correction library: its configuration, the
// USER record, the Ginit block, the rule descriptions and the personal-dictionary
// buffers. Used from the GUI thread only, but for the first load of the library, which
// a thread of its own does while the window goes on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engines/grammar/gcs_binding.h"

namespace tq {

class GrammarUi;

inline constexpr int kGrammarDialogId = 105;
inline constexpr int kGrammarDatabaseCode = 714;
inline constexpr int kGrammarDatabaseIndex = 2;
inline constexpr char kGrammarCaption[] = "PC-Oltrex";

// Results of GrammarCheckStart.
inline constexpr int kGrammarStarted = 0;
inline constexpr int kGrammarStartNoMemory = -1;
inline constexpr int kGrammarNotStarted = -2;

struct GrammarDatabase {
    std::string id;
    std::string mainPath;
    std::string profilePath;
    std::string name;
};

struct GrammarEngine {
    GrammarUi* ui = nullptr;
    int dialogId = kGrammarDialogId;
    std::string caption = kGrammarCaption;
    std::array<GrammarDatabase, 3> databases;
    int databaseIndex = kGrammarDatabaseIndex;
    int databaseCode = kGrammarDatabaseCode;

    void* library = nullptr;          // the dlopen handle, when loaded from a file
    gcs::GcsFunctions f;
    bool functionsGiven = false;      // a test's scripted library
    std::unique_ptr<GinitBlock> ginit;
    std::string profileCopy;
    std::string mainCopy;
    std::unique_ptr<GcsUser> user;
    const GcsCategory* descriptions = nullptr;

    // Started: set up, the check available. Loaded: the library and its dictionaries
    // read, which waits for the first check, so that start-up does not pay for them.
    bool started = false;
    bool loaded = false;
    bool loading = false;
    int level = 0;
    std::string programFolder;
    std::thread loader;
    int32_t loadResult = 0;
    bool libraryMissing = false;
    unsigned generation = 0;
    bool descriptionsLoaded = false;
    bool personalOpened = false;
    bool wordAdded = false;
    bool lastingStatesChanged = false;

    std::array<char, 256> personalPath{};
    std::array<char, 46> personalWord{};
    PersonalDictRequest personalRequest{};
};

// The process's engine state.
GrammarEngine& TheGrammarEngine();
// Gives the engine a library of the test's own in place of bin/GCDLLWNT.so.
void SetGrammarLibraryForTesting(const gcs::GcsFunctions& functions);
// Back to nothing started, nothing loaded.
void ResetGrammarEngine();

// programFolder ends with "/"; level 0 casual, 1 standard, 2 formal. Sets the check up;
// the library is loaded by the first check (WhenGrammarEngineLoaded).
int GrammarCheckStart(GrammarUi* owner, const std::string& programFolder, int level, int dialogId);
// Runs `then` on the GUI thread with whether the engine is ready, loading the library
// and its dictionaries first when no check has needed them yet: on a thread of its own
// under the wait cursor when the owner takes work back to the GUI thread, else at once.
// A request while a load is under way is dropped: the check is not offered meanwhile.
void WhenGrammarEngineLoaded(std::function<void(bool ready)> then);
// The same at once, for a check that cannot wait for the GUI thread to come back.
bool LoadGrammarEngineNow();
int GrammarCheckSetLevel(int level);
// Waits for a load under way, then ends the engine.
int GrammarCheckEnd();
// 1 success, 0 failure (after its box).
int StartGrammarEngine(uint8_t command);
// Strictness byte of a level.
uint8_t StrictnessOfLevel(int level);
// Shows a box with the engine's caption and the error icon.
void GrammarErrorBox(const std::string& utf8Text);
// Japanese databases lay their texts out differently.
bool IsJapaneseDatabase(int databaseCode);

}  // namespace tq
