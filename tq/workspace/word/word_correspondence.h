// The word correspondence display: for the word at the caret the engine that
// translated the sentence names the corresponding words of the other side, which the
// pane highlights, and the word's part of speech, which the message bar shows. Three
// modes: English to Japanese (stage 0, the EJ engine), Japanese to English (stage 1,
// the JE engine), and the JEJ chain through both. The state it leaves per stage is
// what the change of translation works from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/correspondence.h"

namespace tq {

class BilingualDocument;
class NEdit2;
class WordCommandHost;
struct AlignmentSpans;

// The engine's 44-byte word-correspondence record: the spans of the stage's source
// side, then those of its translation side, ten in all.
struct EquivRecord {
    static constexpr int kSpans = 10;
    static constexpr int32_t kBytes = 44;
    int16_t sourceCount = 0;
    int16_t targetCount = 0;
    std::array<std::array<int16_t, 2>, kSpans> spans{};  // {start, length} in characters

    // Reads the engine's bytes. The counts come from outside: they are clamped so that
    // both sides together never name more than the record's ten spans.
    static EquivRecord Parse(const uint8_t* bytes, int32_t length);
    bool HasBothSides() const { return sourceCount > 0 && targetCount > 0; }
    // The first span of a side (0 source, 1 translation); false when there is none.
    bool First(int side, int16_t* start, int16_t* length) const;
    AlignmentSpans ToAlignmentSpans() const;
};

struct CorrespondenceState {
    int16_t wordIndex = 0;
    int16_t posCount = -1;
    int16_t posClass = -1;
    int16_t listMode = 0;
};

// The caret of the editor (its end with a selection); false when it is on no text side
// (kinds 0, 1, 12).
bool ReadTextCaret(NEdit2& editor, int32_t* sentence, int32_t* position, int16_t* side);

// The class of a part of speech (Shift-JIS text) in a stage's table; -1 none.
int16_t PartOfSpeechClass(int stage, const char* text);

// The most word pairs the JEJ merge puts into one record.
inline constexpr int kMaxMergedPairs = EquivRecord::kSpans / 2;

// Stage buffers shared with the translation run's sizes.
inline constexpr int32_t kEjAnalysisMax = 64000;
inline constexpr int32_t kJeAnalysisMax = 10240;
inline constexpr int32_t kPlainTextBytes = 2049;
inline constexpr int32_t kPosListBytes = 1024;

class WordCorrespondence {
  public:
    explicit WordCorrespondence(WordCommandHost& host);

    // The mode of the last display: 0 English-Japanese, 1 Japanese-English, 2 the JEJ
    // chain. Set by the command and lowered by its fallbacks; the change of translation
    // and its alternatives work in it.
    int g_CorrespondenceMode = 0;

    // Commands 33013-33015.
    void OnShowCorrespondence();
    bool OnUpdateShowCorrespondence();
    // One stage's query (-1: the current mode) and its display.
    void ShowWordCorrespondence(EquivRecord& carried, uint16_t status, CString& firstPos,
                                int stage, int second);
    void ShowCorrespondenceInfo(int stage, int second, CString& firstPos);
    void SelectWordAtCaret();
    // GetEquiv of a stage at a position of a side (of the sentence, in the addressing
    // mode), the record read within its bounds.
    int32_t QueryEquiv(int stage, int32_t sentence, int16_t mode, int32_t side, int32_t position,
                       EquivRecord* out);

    CorrespondenceState& state(int stage) { return states_[stage == 0 ? 0 : 1]; }
    // The analysis buffer and phrase arrays of a stage, which the change of
    // translation fills anew.
    std::vector<uint8_t>& analysis(int stage) { return stage == 0 ? ejAnalysis_ : jeAnalysis_; }
    CorrespondenceArray& arrayQ() { return arrayQ_; }  // kind 0
    CorrespondenceArray& arrayP() { return arrayP_; }  // kind 1
    CorrespondenceArray& arrayR() { return arrayR_; }  // kind 12
    // The part of speech of the last query (the kind-1 buffer after its 2-byte code).
    const char* posText() const { return posBuffer_.size() > 2 ? posBuffer_.data() + 2 : ""; }
    bool restorePending() const { return restorePending_; }
    // The caret-word span on the back-translation side (JEJ).
    const std::array<int16_t, 2>& caretWordSpan() const { return caretWordSpan_; }

  private:
    bool Restore(int stage, int32_t sentence, int16_t mode, int16_t jePass);
    void ShowEngineError(int32_t code);
    void MergeWords(int32_t sentence, int16_t mode, EquivRecord& a, const EquivRecord& b);
    void ShowResult(int32_t sentence, int16_t caretSide, const EquivRecord& result);
    void LookUpPartOfSpeech(int stage, int second, uint16_t flags, CString& firstPos);

    WordCommandHost& host_;
    std::array<CorrespondenceState, 2> states_{};
    std::vector<uint8_t> ejAnalysis_;
    std::vector<uint8_t> jeAnalysis_;
    CorrespondenceArray arrayQ_{};
    CorrespondenceArray arrayP_{};
    CorrespondenceArray arrayR_{};
    std::vector<char> posBuffer_;
    // The cache of the command under way.
    int32_t restoreKey_ = 0;
    bool restorePending_ = false;
    std::array<int16_t, 2> caretWordSpan_{0, 0};
    bool haveLead_ = false;
    EquivRecord lead_{};
};

}  // namespace tq
