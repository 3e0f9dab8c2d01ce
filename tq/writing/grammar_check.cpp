/*
 * Checks a range of text sentence by sentence with the grammar library and lets the user correct
 * it through GrammarUi. CheckTextRange copies the range and calls CheckSentence until the text
 * runs out, an error code comes back or a stop is requested. CheckSentence runs the library on the
 * next sentence, and HandleSentenceErrors opens a dialog for the reported errors; an edit made
 * there through ApplySentenceEdit sends the corrected sentence through the library again. The
 * selection span, the replacement text and the stop flag travel through TheGrammarShared, so they
 * must be set before the argument-less Send calls on the view.
 */
#include "tq/writing/grammar_check.h"

#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/grammar_ui.h"
#include "tq/writing/part_of_speech_text.h"

namespace tq {

static_assert(kGrammarMaxErrors == kGcsMaxErrors, "one done flag per error the library reports");

namespace {

// Per text.
struct TextCheck {
    GrammarUi* ui = nullptr;
    std::vector<char> copy;
    // Offset of the next sentence in copy, which never changes during the check.
    int position = 0;
    // Bytes left from position, including the closing NUL, so 1 means nothing is left.
    int remaining = 0;
    // Offset of the sentence in the view's text. It drifts away from position once a correction
    // changes a sentence's length.
    int sentenceStart = 0;
    int32_t lastResult = 0;
    bool spellingOnly = false;
    int mode = 0;
};

void PlainBox(GrammarUi* ui, const char* utf8) {
    if (ui) ui->ShowErrorBox(platform::Utf8ToSjis(utf8), std::string());
}

// The box of a sentence the library passes over (none for "nothing to check").
const char* SkipBoxText(int32_t result) {
    switch (result) {
        case GCS_TOO_MANY_ERRORS: return "この文は多量のエラーを含んでいるので、処理できません。";
        case GSKIPSENT: return "この文はスキップします。";
        case GNEEDMEM: return "メモリが不足したため、この文の処理をスキップします。";
        case GSPELLONLY:
            return "この文に対して文法チェックをすることができませんでした。スペルチェックのみを行ないます。";
        default: return nullptr;
    }
}

bool Pump(GrammarUi* ui) {
    // Handling a message between steps gives a stop request the chance to arrive; the flag is read
    // afterwards, so one set by that very message already counts.
    if (ui) ui->PumpOneMessage();
    return !TheGrammarShared().stop;
}

int32_t ProfileState(const GcsError& error, int32_t* state) {
    GrammarEngine& engine = TheGrammarEngine();
    return engine.f.Gprofile(error.ruleType, error.ruleNumber, GPROFILE_READ, state, error.ruleFile,
                             engine.user.get());
}

// Walks the null-terminated error list of the last library call. It ends early once the sentence
// was edited or skipped, because the remaining entries describe text that no longer applies; the
// caller then decides about another round.
void HandleSentenceErrors(TextCheck& text, GrammarErrorContext& context) {
    GrammarEngine& engine = TheGrammarEngine();
    GcsUser* user = engine.user.get();
    context.skipSentence = false;
    context.done.fill(false);
    bool profileFailed = false;
    for (int i = 0; i < kGcsMaxErrors && user->errors[i] && !TheGrammarShared().stop && !profileFailed;
         ++i) {
        if (context.done[i]) continue;
        context.currentSlot = i;
        context.error = user->errors[i];
        context.textChanged = false;
        context.partOfSpeech.clear();
        if (text.lastResult != GCS_PROCESSED_NO_POS && !text.spellingOnly)
            context.partOfSpeech = BuildPartOfSpeechText(*user);
        context.groupMode = context.error->andLink != -1 || context.error->orLink != -1;
        context.groupStart = i;
        int32_t state = 0;
        int32_t result = ProfileState(*context.error, &state);
        if (result != 0) {
            GrammarErrorBox("Gprofile() エラー : " + std::to_string(result));
            // Only a rule whose low state byte is 0 or GPROFILE_LASTING_OFF gets a dialog; errors
            // of rules in another state are passed over silently.
            profileFailed = true;
        } else if ((state & 0xFF) == 0 || (state & 0xFF) == GPROFILE_LASTING_OFF) {
            // The dialog reports its outcome in the context, so its end code matters only for
            // showing it again. Without a UI the loop does not run.
            int end = kDialogEndShowAgain;
            while (end == kDialogEndShowAgain && text.ui)
                end = text.ui->RunErrorDialog(context);
        }
        if (context.textChanged || context.skipSentence) break;
        // Errors linked to others by andLink or orLink are not marked here, only single ones.
        if (!context.groupMode) context.done[i] = true;
        if (!Pump(text.ui)) break;
    }
}

// Trailing LF, CR and blanks leave the sentence; they start the next one.
int TrimmedLength(const char* sentence, int length) {
    // "Go.", a blank and LF make 5 bytes and come out as 3; a sentence of nothing but these
    // characters gives 0.
    while (length > 0) {
        char last = sentence[length - 1];
        if (last != '\n' && last != '\r' && last != ' ') break;
        --length;
    }
    return length;
}

// Returns 0 to go on with the next sentence, GCS_END_OF_TEXT when none is left, and any other
// library code to end the check.
int CheckSentence(TextCheck& text) {
    GrammarEngine& engine = TheGrammarEngine();
    GrammarCheckShared& shared = TheGrammarShared();
    if (text.remaining <= 1 || text.copy[text.position] == '\0') return GCS_END_OF_TEXT;
    int32_t consumed = 0;
    int32_t result = engine.f.GCS(text.copy.data(), text.remaining, text.mode, text.position,
                                  &consumed, engine.user.get());
    text.lastResult = result;
    // A count outside the remaining bytes is not used: as 0 it leads to an empty sentence, which
    // ends the text below.
    if (consumed < 0 || consumed > text.remaining) consumed = 0;

    GrammarErrorContext context;
    context.user = engine.user.get();
    context.ui = text.ui;
    context.spellingOnly = text.spellingOnly;
    context.lastResult = result;
    context.sentenceStart = text.sentenceStart;
    int length = TrimmedLength(text.copy.data() + text.position, consumed);
    context.sentence.assign(text.copy.data() + text.position, length);
    consumed = length;  // trailing blanks start the next sentence

    shared.spanStart = text.sentenceStart;
    shared.spanEnd = text.sentenceStart + length;
    if (text.ui) {
        text.ui->SendSelect();
        text.ui->ScrollCaret();
    }
    // With nothing but blanks, position could not advance and the same bytes would come round
    // again, so the text counts as finished.
    if (length == 0) {
        text.remaining = 0;
        return 0;
    }
    switch (result) {
        case GCS_PROCESSED:
        case GCS_PROCESSED_NO_POS: {
            result = 0;
            if (engine.user->errors[0]) HandleSentenceErrors(text, context);
            bool recheckMode = false;
            while (context.textChanged && !shared.stop) {
                if (!recheckMode) {
                    // Mode flags are added and subtracted, not OR-ed. recheckMode makes sure the
                    // flag goes in once however many rounds follow, and is taken out once after
                    // the loop.
                    text.mode += GCS_MODE_RECHECK;
                    recheckMode = true;
                }
                // Cleared before the call so that only a new edit in this round brings another
                // one; a round without errors ends the loop.
                context.textChanged = false;
                int32_t count = 0;
                // A copy of its own, because a dialog in this round may assign context.corrected
                // again while this text is still in use.
                std::string corrected = context.corrected;
                int32_t answer = engine.f.GCS(corrected.c_str(),
                                              static_cast<int32_t>(corrected.size() + 1), text.mode,
                                              0, &count, engine.user.get());
                context.lastResult = text.lastResult = answer;
                if ((answer == GCS_PROCESSED || answer == GCS_PROCESSED_NO_POS) && engine.user->errors[0])
                    HandleSentenceErrors(text, context);
            }
            if (recheckMode) text.mode -= GCS_MODE_RECHECK;
            break;
        }
        case GCS_TOO_MANY_ERRORS:
        case GSKIPSENT:
        case GNEEDMEM:
        case GSPELLONLY:
        case GCS_NOTHING:
            if (const char* box = SkipBoxText(result)) PlainBox(text.ui, box);
            result = 0;
            context.replaced = false;
            break;
        default:
            if (text.ui) {
                text.ui->ShowErrorBox("Return code " + std::to_string(result) + " received from GCS()",
                                      std::string());
            }
            return result;
    }
    // The two offsets move differently: a 10-byte sentence corrected to 13 bytes advances
    // sentenceStart by 13 in the view but position by 10 in the copy.
    text.sentenceStart += context.replaced ? static_cast<int>(context.corrected.size()) : length;
    text.remaining -= consumed;
    if (text.remaining > 0) text.position += consumed;
    if (consumed == 0) text.remaining = 0;  // a library that takes nothing would loop
    return result;
}

}  // namespace

// One instance for the whole program, created on the first call.
GrammarCheckShared& TheGrammarShared() {
    static GrammarCheckShared shared;
    return shared;
}

// Takes over the sentence as edited in the dialog. Returns 1 and changes nothing when it is too
// long, else 0 with textChanged set, which makes HandleSentenceErrors leave its list and
// CheckSentence run the library again.
int GrammarErrorContext::ApplySentenceEdit(const std::string& dialogText) {
    GrammarCheckShared& shared = TheGrammarShared();
    // An edit longer than the corrected-sentence block is refused, never cut.
    if (dialogText.size() > static_cast<size_t>(kCorrectedSentenceBytes - 1)) {
        if (ui) {
            ui->ShowErrorBox(platform::Utf8ToSjis("文が長すぎるため、変更を反映できません。"),
                             TheGrammarEngine().caption);
        }
        return 1;
    }
    corrected = dialogText;
    replaced = true;
    // The replacement text must be in the shared state before SendReplace. The span is moved to
    // the new length only after that: start 20 with 13 corrected bytes selects 20 to 33.
    shared.replacement = corrected;
    if (ui) ui->SendReplace();
    shared.spanStart = sentenceStart;
    shared.spanEnd = sentenceStart + static_cast<int>(corrected.size());
    if (ui) ui->SendSelect();
    textChanged = true;
    return 0;
}

// Refuses while a load is under way. With an engine that was never started it goes on, and
// CheckTextRange turns the call down for the missing user block or GCS function. A non-zero spell
// selects the grammar mode, zero spelling only.
int GrammarCheckText(int32_t instance, GrammarUi* view, const char* text, int length, int start,
                     int end, int spell) {
    GrammarEngine& engine = TheGrammarEngine();
    // A check with no load before it (a script's) loads the library here, at once.
    if (engine.loading || (engine.started && !engine.loaded && !LoadGrammarEngineNow()))
        return kGrammarCheckNoMemory;
    if (engine.user) engine.user->instance = instance;
    return CheckTextRange(view, text, length, start, end, spell ? GCS_MODE_GRAMMAR : GCS_MODE_SPELLING);
}

int CheckTextRange(GrammarUi* view, const char* text, int length, int start, int end, int mode) {
    GrammarEngine& engine = TheGrammarEngine();
    GrammarCheckShared& shared = TheGrammarShared();
    TextCheck check;
    check.ui = view;
    check.spellingOnly = mode == GCS_MODE_SPELLING;
    // A stop left over from an earlier check would otherwise end this one at its first sentence.
    shared.stop = false;
    check.sentenceStart = start;
    if (!engine.user || !engine.f.GCS || !text || start < 0 || end < start || end > length)
        return kGrammarCheckNoMemory;
    // The library reads this copy, so replacements made in the view during the check do not shift
    // the bytes still to be read.
    check.copy.assign(text + start, text + end);
    check.copy.push_back('\0');
    // Range 5 to 15 gives 11, the NUL included; an empty range gives 1 and the loop is never
    // entered.
    check.remaining = end - start + 1;
    check.mode = mode + GCS_MODE_FIRST;
    int32_t result = engine.f.Gstats(GSTATS_RESET, engine.user.get());
    if (result != 0 && result != GSTATS_SUCCESS) return result;
    engine.user->previousSentenceClean = 0;
    result = 0;
    bool first = true;
    while (result == 0 && check.remaining > 1) {
        if (!Pump(view)) {
            result = kGrammarStopped;
            break;
        }
        result = CheckSentence(check);
        // GCS_MODE_FIRST applies to the first sentence alone and comes off whatever its result
        // was.
        if (first) {
            check.mode -= GCS_MODE_FIRST;
            first = false;
        }
        // Set to 1 only after a full GCS_PROCESSED with sentenceFlag 0; a skipped sentence or one
        // without parts of speech gives 0. After corrections it is the last recheck that counts.
        engine.user->previousSentenceClean =
            (check.lastResult == GCS_PROCESSED && engine.user->sentenceFlag == 0) ? 1 : 0;
        // A stop during the sentence overrides its result, so the cleanup below takes the stopped
        // branch.
        if (shared.stop) result = kGrammarStopped;
    }
    if (result != kGrammarStopped) {
        if (view) view->CollapseSelection(end);
    } else {
        shared.spanStart = shared.spanEnd = 0;
        if (view) view->SendSelect();
    }
    // Running out of text is the normal end and is reported as 0; a stop or a library code goes
    // back to the caller as it is.
    if (result == GCS_END_OF_TEXT) result = 0;
    return result;
}

}  // namespace tq
