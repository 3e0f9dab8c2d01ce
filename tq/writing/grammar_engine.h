// The one running instance of the grammar-correction library: its configuration, the
// USER record, the Ginit block, the rule descriptions and the personal-dictionary
// buffers. Used from the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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

    bool started = false;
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

// programFolder ends with "/"; level 0 casual, 1 standard, 2 formal.
int GrammarCheckStart(GrammarUi* owner, const std::string& programFolder, int level, int dialogId);
int GrammarCheckSetLevel(int level);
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
