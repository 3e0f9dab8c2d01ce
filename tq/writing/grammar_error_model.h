// What the grammar error dialog (105) shows and does for the current error, apart
// from its widgets: the sentence and span, the message or readings, the candidates,
// which buttons are enabled, and the actions with their end codes.
#pragma once

#include <array>
#include <string>
#include <vector>

// The grammar library's records stay in the .cpp files that bind it.
struct GcsError;

namespace tq {

class GrammarErrorContext;

struct ErrorGroup {
    int lastError = -1;      // the error whose span starts last
    int spanStart = 0;
    int spanEnd = 0;
    bool deletable = false;
    std::string candidateText;
    std::vector<std::string> candidateList;  // two or more entries, else empty
};

class GrammarErrorModel {
  public:
    explicit GrammarErrorModel(GrammarErrorContext& context);

    // Fills the model for the current error; false when the dialog must end with 0.
    bool Open();

    // Sentence box (4000) and its selection.
    std::string sentence;
    int selectionStart = 0;
    int selectionEnd = 0;
    // Message (4001) of one reading, or the readings' messages (4018, 4020, 4030).
    std::string message;
    std::vector<std::string> readingMessages;
    int chosenReading = 0;
    std::vector<ErrorGroup> readings;
    // Candidate list (4015).
    std::vector<std::string> candidates;
    bool listEnabled = false;
    bool replaceEnabled = false;
    bool deleteEnabled = false;
    bool ignoreEnabled = false;
    bool explainEnabled = false;
    bool partOfSpeechEnabled = false;
    bool editMode = false;
    bool changedByProgram = false;

    // The sentence box changed (typed by the user, unless a replace or delete runs).
    void OnSentenceChanged(const std::string& text);
    // 4003 (and a double click in the list): end code, or 0 after a failure.
    int OnReplace(const std::string& boxText, int selectedCandidate);
    int OnDelete(const std::string& boxText, int selStart, int selEnd);
    int OnIgnore();
    int OnSkip();
    int OnSkipSentence();
    int OnStop();
    void OnChooseReading(int reading);

    // The Replace button's label, Shift-JIS.
    std::string ReplaceLabel() const;
    const std::string& BoxText() const { return sentence; }

  private:
    bool ShowErrorMessage();
    bool BuildReadings();
    void FillAlternatives(const GcsError& error);
    void ShowReadingCandidates(int reading);
    std::string Alternative(const GcsError& error, int index) const;
    void ReplaceSpan(int start, int length, const std::string& with);
    void ReplaceGroup(int action, int selectedCandidate);

    GrammarErrorContext& context_;
    bool replacing_ = false;
    std::string lastCandidate_;
};

// The short message with the library's brackets turned into apostrophes and the
// long message after two line breaks (CR and byte 1 in it become CR LF).
std::string ComposeErrorMessage(const char* shortMessage, const char* longMessage);

}  // namespace tq
