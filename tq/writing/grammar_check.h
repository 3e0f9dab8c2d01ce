// The grammar check of one document sentence's English text, sentence by sentence,
// with the error dialog for every finding; accepted corrections go back into the
// document through the view's Replace and Select commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The grammar library's records stay in the .cpp files that bind it.
struct GcsError;
struct GcsUser;

namespace tq {

class GrammarUi;

inline constexpr int kGrammarReplaceCommand = 32830;
inline constexpr int kGrammarSelectCommand = 32829;
inline constexpr int kGrammarStopped = -106;
inline constexpr int kGrammarCheckNoMemory = -100;
inline constexpr int kCorrectedSentenceBytes = 3520;
inline constexpr int kPartOfSpeechBytes = 10560;
// The errors the library reports for one sentence at most.
inline constexpr int kGrammarMaxErrors = 25;

// Error-dialog end codes.
inline constexpr int kDialogEndContinue = 0;
inline constexpr int kDialogEndAction = 1;
inline constexpr int kDialogEndShowAgain = 3;

// What the check shares with the view's Replace and Select commands.
struct GrammarCheckShared {
    int replaceCommand = 0;
    int selectCommand = 0;
    std::string replacement;
    int spanStart = 0;
    int spanEnd = 0;
    bool stop = false;
};

GrammarCheckShared& TheGrammarShared();

// The sentence under check and its current error, as the error dialog sees them.
class GrammarErrorContext {
  public:
    GcsUser* user = nullptr;
    int currentSlot = 0;
    GcsError* error = nullptr;
    std::string sentence;           // as extracted
    std::string corrected;          // the text written back, when changed
    bool replaced = false;
    bool textChanged = false;
    bool skipSentence = false;
    bool groupMode = false;
    int groupStart = 0;
    bool spellingOnly = false;
    int32_t lastResult = 0;
    std::string partOfSpeech;
    std::array<bool, kGrammarMaxErrors> done{};

    // The sentence as the dialog shows it: the corrected one once changed.
    const std::string& ShownSentence() const { return replaced ? corrected : sentence; }
    // Writes the dialog's sentence into the document; 0, or 1 when it is too long.
    int ApplySentenceEdit(const std::string& dialogText);

    GrammarUi* ui = nullptr;
    int sentenceStart = 0;
};

// start and end are byte offsets of the range to check; spell non-zero checks
// spelling and grammar. 0 checked, -106 stopped, or a GCS failure code.
int GrammarCheckText(int32_t instance, GrammarUi* view, const char* text, int length, int start,
                     int end, int spell);
// Mode 1 (spelling and grammar) or 4 (spelling only).
int CheckTextRange(GrammarUi* view, const char* text, int length, int start, int end, int mode);

}  // namespace tq
