/*
 * Runs the two change commands as one sequence: find the word at the caret, ask the engine of its
 * stage for candidates, show the dialog, let the engine apply the choice, then store the new text
 * and analysis and redraw. Stage 0 is English to Japanese and stage 1 Japanese to English. The
 * word index, list mode and part-of-speech data live in the correspondence object and outlast a
 * command, so one run can prepare the next. The learning switch has to reach the engine before the
 * change, and results are fetched only after the engine has accepted it.
 */
#include "tq/workspace/word/translation_change.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "tq/core/app_settings.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_types.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/sentence_index.h"
#include "tq/workspace/word/alternatives_model.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/word/word_command_host.h"
#include "tq/workspace/word/word_command_texts.h"
#include "tq/workspace/word/word_correspondence.h"
#include "tq/workspace/word/word_engine.h"
#include "tq/workspace/base/workspace_messages.h"

namespace tq {

namespace {

// Set when the English of a JEJ sentence was changed and the back-translation was not redone. The
// correspondence display then shows Japanese to English only.
constexpr uint16_t kFlagBackOutOfDate = 0x20;
constexpr int kCmdRegisterWord = 32800;
constexpr int kCmdChangeTranslationId = 32776;
constexpr int32_t kSelectedTextBytes = 4096;
// PositionToPoint results at or below this mean that the position has no place in the pane.
constexpr int16_t kNoPoint = -10;

// An engine failure: its message by severity, or the operation's own message with the
// code.
void ShowEngineFailure(int32_t code, unsigned fallback) {
    int16_t severity = 0;
    if (const uint16_t id = ErrorCodeToMessage(code, &severity)) {
        ShowMessageBySeverity(id, severity);
    } else {
        ShowMessageId(fallback, static_cast<long>(code));
    }
}

// Gives the text selected on one side, up to the first zero byte, or an empty string when the
// editor reports a failure. The commands use it for the dialog title while the word's highlight is
// the selection.
std::string SelectedText(NEdit2& editor, int16_t side) {
    std::vector<char> buffer(kSelectedTextBytes, 0);
    if (editor.GetSelectedText(buffer.data(), side) < 0) return {};
    buffer.back() = 0;
    return buffer.data();
}

// The candidate list as the engine gave it, within the bytes it reported.
std::string CandidateBytes(const std::vector<char>& buffer, int32_t length) {
    // The engine's length is held to the buffer: a negative one gives an empty list, and 20000 for
    // a buffer of 10240 gives 10240. Building the string from a length keeps zero bytes inside the
    // list.
    return std::string(buffer.data(), static_cast<size_t>(std::clamp<int32_t>(length, 0, static_cast<int32_t>(buffer.size()))));
}

}  // namespace

// What WordAtCaret finds out for a command: the stage to ask, the caret as sentence, offset and
// side, and the second highlight, which matters for a JEJ chain.
struct TranslationChange::CaretWord {
    int stage = 0;
    int32_t sentence = 0;
    int32_t position = 0;
    int16_t side = 0;
    AlignmentSpans second{};
    int32_t x = 0;  // the dialog's place: below the word, in the pane
    int32_t y = 0;
};

// Reuses the word index of the last correspondence while its highlight still stands on the caret's
// sentence, and otherwise runs the correspondence again. On success the state of the chosen stage
// holds an index of 0 or more, which the callers pass straight to the engine.
bool TranslationChange::WordAtCaret(int forcedStage, unsigned noWordMessage, CaretWord* word) {
    NEdit2& editor = *host_.Editor();
    if (!ReadTextCaret(editor, &word->sentence, &word->position, &word->side)) return false;
    int32_t shown = 0;
    AlignmentSpans first{};
    editor.GetAlignmentHighlight(&shown, &first, &word->second);
    const int mode = correspondence_.g_CorrespondenceMode;
    // Mode 0 shows EJ alone and takes stage 0. In mode 2 the caret's side decides: the
    // back-translation was made by stage 0, the other sides lead to stage 1. Mode 1 takes stage 1.
    word->stage = forcedStage >= 0                                          ? forcedStage
                  : (mode == 0 || (mode == 2 && word->side == kKindOutput)) ? 0
                                                                            : 1;
    CorrespondenceState& st = correspondence_.state(word->stage);
    if (!(editor.GetSelectionType() & kSelAlignment) || shown != word->sentence || st.wordIndex < 0) {
        // Cleared first, so that a query that finds nothing leaves -1 behind and not the index of
        // an earlier word.
        st.wordIndex = -1;
        correspondence_.OnShowCorrespondence();
        ReadTextCaret(editor, &word->sentence, &word->position, &word->side);
        // The spans read above belong to the highlight before the query, so they are fetched
        // again.
        editor.GetAlignmentHighlight(&shown, &first, &word->second);
    }
    if (st.wordIndex < 0) {
        ShowStatusMessage(noWordMessage);
        return false;
    }
    // A word without a place in the pane puts the dialog at the pane's origin, one line down like
    // the others.
    if (editor.PositionToPoint(word->sentence, word->position, word->side, &word->x, &word->y) <= kNoPoint)
        word->x = word->y = 0;
    word->y += host_.LineHeight();
    return true;
}

// Offered when there is an editor, no translation run is active and the selection is not one of
// whole sentences.
bool TranslationChange::OnUpdateChangeTranslation() {
    NEdit2* editor = host_.Editor();
    if (!editor || host_.RunActive()) return false;
    return (editor->GetSelectionType() & kSelSentences) == 0;
}

// Adds to the rules of the translation change that stage 0 must be involved, since only its engine
// is asked for parts of speech. Direction 1 has no such stage, and in direction 2 the caret must
// be in the back-translation or the last correspondence must be EJ alone.
bool TranslationChange::OnUpdateChangePartOfSpeech() {
    if (!OnUpdateChangeTranslation()) return false;
    NEdit2* editor = host_.Editor();
    const uint16_t type = editor->GetSelectionType();
    // The count is trusted only while a highlight is shown. Without one the command stays enabled,
    // and the word is looked up when it runs.
    if ((type & kSelAlignment) && correspondence_.state(0).posCount <= 1) return false;
    if (host_.TranslationDirection() == 1) return false;
    if (host_.TranslationDirection() == 2)
        return editor->GetCaretSide() == kKindOutput || correspondence_.g_CorrespondenceMode == 0;
    return true;
}

// Only stage 0 is given the word; stage 1 gets a null title. A stage without an engine counts as
// result -1 and ends in the failure message.
void TranslationChange::ResetLearning(int stage, const std::string& title) {
    WordEngine* engine = host_.Engine(stage);
    const int32_t rc = engine ? engine->ResetLearning(stage == 0 ? title.c_str() : nullptr) : -1;
    if (rc < 0) {
        ShowEngineFailure(rc, kMsgLearningResetError);
        return;
    }
    ShowStatusMessage(kMsgLearningReset);
}

// Fetches the new text first and the new analysis second. When the text cannot be fetched, the
// sentence stays untouched. When only the analysis fails, the new text is already in place and the
// record is emptied, so no record of the old wording stays beside it.
bool TranslationChange::StoreChange(int stage, int32_t sentence, int16_t jePass, int16_t targetKind) {
    NEdit2& editor = *host_.Editor();
    BilingualDocument& doc = *editor.document();
    WordEngine* engine = host_.Engine(stage);
    const int16_t mode = editor.GetAddressMode();
    // One byte more than the engine is told about, so the terminator fits even after a full
    // answer: a length of 2048 puts the zero at index 2048, the last of 2049.
    std::vector<char> text(kTranslationInfoBytes + 1, 0);
    int32_t length = kTranslationInfoBytes;
    int32_t rc = engine->GetTranInfo(&length, text.data());
    if (rc < 0) {
        ShowMessageId(kMsgInfoFetchFailed, static_cast<long>(sentence), static_cast<long>(rc));
        return false;
    }
    text[static_cast<size_t>(std::clamp<int32_t>(length, 0, kTranslationInfoBytes))] = 0;
    doc.SetTextAsDefaultSide(sentence, targetKind, text.data(), mode, kNotUndoable, jePass);

    std::vector<uint8_t>& analysis = correspondence_.analysis(stage);
    // arrayP is the source of stage 0 and the target of stage 1, the English text that the two
    // stages of a chain have in common.
    CorrespondenceArray& sourceArray = stage == 0 ? correspondence_.arrayP() : correspondence_.arrayQ();
    CorrespondenceArray& targetArray = stage == 0 ? correspondence_.arrayR() : correspondence_.arrayP();
    int32_t recordLength = stage == 0 ? kEjAnalysisMax : kJeAnalysisMax;
    targetArray.count = sourceArray.count;
    rc = engine->GetInfo(&recordLength, analysis.data(), &targetArray, nullptr);
    if (rc < 0) {
        // The old record belongs to the old translation.
        doc.StoreAnalysisRecord(sentence, mode, 0, nullptr, nullptr, nullptr, kNoColours, jePass);
        ShowMessageId(kMsgInfoFetchFailed, static_cast<long>(sentence), static_cast<long>(rc));
        return false;
    }
    // Both conversions are kept in named objects because the store takes bare pointers into them.
    const SpanWords sourceWords = ToSpanWords(sourceArray);
    const SpanWords targetWords = ToSpanWords(targetArray);
    doc.StoreAnalysisRecord(sentence, mode, recordLength, analysis.data(), sourceWords.data(),
                            targetWords.data(), kColourFromRecord, jePass);
    return true;
}

void TranslationChange::OnChangeTranslation() {
    EnsureWordCommandTexts();
    NEdit2* editor = host_.Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    CaretWord word;
    if (!WordAtCaret(-1, kMsgNoTranslationChange, &word)) return;
    const int stage = word.stage;
    const int32_t sentence = word.sentence;
    const int32_t position = word.position;
    const int16_t side = word.side;
    const AlignmentSpans& second = word.second;
    // A reference to the shared state, not a copy: a word index replaced below is the one used for
    // the candidates and for the change itself.
    CorrespondenceState& st = correspondence_.state(stage);
    if (st.listMode < 0) {
        host_.Beep();
        ShowStatusMessage(kMsgWordNotChangeable);
        return;
    }
    const int16_t mode = editor->GetAddressMode();
    WordEngine* engine = host_.Engine(stage);
    if (!engine) return;
    int32_t n = 0;
    // A merged chain can pair several English words with back-translated words, so the stored
    // index need not be that of the word under the caret. The engine is asked again at the caret's
    // own offset.
    if (correspondence_.g_CorrespondenceMode == 2 && side == kKindOutput &&
        second.FirstCount() > 1) {
        EquivRecord record{};
        const int32_t r = correspondence_.QueryEquiv(stage, sentence, mode, 1, position, &record);
        // A failed query puts its code into n. That skips the fetch of candidates and lets the
        // error branch below report both kinds of failure.
        if (r < 0) n = r;
        else st.wordIndex = static_cast<int16_t>(r);
    }
    std::vector<char> candidates(kWordAlternativesBytes, 0);
    int32_t listLength = kWordAlternativesBytes;
    if (n == 0) n = engine->GetWordAlternatives(st.wordIndex, &listLength, candidates.data(), st.listMode);
    if (n < 0) {
        ShowEngineFailure(n, kMsgAlternativesError);
        return;
    }
    // Zero is not an error: the engine knows the word but has nothing else to offer for it.
    if (n == 0) {
        host_.Beep();
        ShowStatusMessage(kMsgNoTranslationChange);
        return;
    }

    CAppSettings& settings = TheSettings();
    int recommended = 0;
    // A negative state counts as no learning. Left as it is, -1 would pass the bit test below,
    // since all its bits are set.
    int32_t learn = std::max<int32_t>(engine->GetLearnState(), 0);
    if (stage == 0) {
        if (st.listMode == 1) {
            recommended = 1;
            // In stage 0, bit 2 of the learn state means the recommended list and bit 1 means
            // learning. State 3 gives recommended with learn 1, state 2 recommended with learn 0.
            // The user's setting can only switch learning off, never on.
            learn = 0;
        } else if (learn & 2) {
            recommended = 1;
            learn &= 1;
        }
        if (settings.useLearn[0] == 0) learn = 0;
    } else {
        if (settings.useLearn[1] == 0) learn = 0;
        if (learn != 0) learn = 1;
    }

    // Read before the change. The lock state kept in the input is needed again at the end, when
    // this command may have locked the sentence itself.
    const uint16_t flags = static_cast<uint16_t>(editor->GetSentenceFlags(sentence));
    ChoiceDialogInput input;
    input.x = word.x;
    input.y = word.y;
    input.learn = learn != 0 ? 1 : 0;
    input.candidates = CandidateBytes(candidates, listLength);
    input.count = n;
    input.sentenceNotLocked = (flags & kFlagLocked) ? 0 : 1;
    input.stage = stage;
    input.retranslateDefault = settings.EJRetran;
    input.jejDirection = host_.TranslationDirection() == 2;
    input.correspondenceMode = correspondence_.g_CorrespondenceMode;
    std::string title;
    if (stage == 1) {
        title = SelectedText(*editor, kKindJapanese);
    } else if (correspondence_.g_CorrespondenceMode == 2 && side == kKindOutput) {
        // The English word paired with the caret's word in the merged record.
        std::string english(kPlainTextBytes, '\0');
        const int32_t bytes = doc.GetPlainText(sentence, kKindEnglish, english.data(), kPlainTextBytes, mode);
        english.resize(static_cast<size_t>(std::max<int32_t>(bytes, 0)));
        const int16_t sources = second.FirstCount();
        // Target span k belongs to source span k, so the loop stops at the smaller count. With
        // back-translated words of 2 bytes at 0, 2, 4, a caret at 5 falls into k = 2, and the
        // title is taken from English span 2.
        for (int16_t k = 0; k < second.SecondCount() && k < sources; ++k) {
            int16_t start = 0;
            int16_t length = 0;
            if (!second.Span(1, k, &start, &length) || position < start || position >= start + length) continue;
            // The start is checked because substr throws when it lies past the end. A length that
            // runs over is simply cut there.
            if (second.Span(0, k, &start, &length) && start >= 0 &&
                static_cast<size_t>(start) < english.size())
                title = english.substr(static_cast<size_t>(start), static_cast<size_t>(std::max<int16_t>(length, 0)));
            break;
        }
    } else {
        title = SelectedText(*editor, kKindEnglish);
    }
    input.title = CString(title);
    if (st.posCount > 1) input.flags |= kChoiceOfferPos;
    // A class of -1 means that the part of speech matched no class, and registering the word is
    // then not offered.
    if (st.posClass >= 0) input.flags |= kChoiceOfferRegister;
    if (recommended) input.flags |= kChoiceRecommended;
    if (st.listMode != 0) input.flags |= kChoiceListMode;
    if (learn != 0) input.flags |= kChoiceLearnUsable;

    ChoiceDialogResult result;
    if (!host_.RunChoiceDialog(input, &result) || result.code == kChoiceCancelled) {
        // A cancelled dialog also drops the recommended list, so the next change begins with the
        // normal one.
        st.listMode = 0;
        return;
    }
    // "((推奨リスト))": the other list at once. The view starts every change with the
    // normal list, so this row shows only once the recommended list is on.
    if (result.code == kChoiceRecommendedList) {
        // The flipped mode has to survive until the posted command runs this method again and
        // fetches the other list, so this branch returns before the reset below.
        st.listMode = st.listMode == 0 ? 1 : 0;
        host_.PostViewCommand(kCmdChangeTranslationId);
        return;
    }
    st.listMode = 0;
    switch (result.code) {
        case kChoiceCandidate:
            break;
        case kChoiceChangePos:
            host_.PostViewCommand(kCmdChangePartOfSpeech);
            return;
        case kChoiceResetLearning:
            ResetLearning(stage, title);
            return;
        case kChoiceRegister:
            host_.PostViewCommand(kCmdRegisterWord);
            return;
        default:
            host_.Beep();
            return;
    }

    // Set before the change, because the engine applies the choice and learns it, if asked, in the
    // same call.
    engine->SetLearn(result.learn ? 1 : 0);
    const int32_t rc = engine->ChangeWordTranslation(st.wordIndex, result.candidate);
    if (rc < 0) {
        ShowEngineFailure(rc, kMsgChangeTranslationError);
        return;
    }
    // The record to replace is that of the back-translation when the caret's word lies there in a
    // chain, or when a JEJ document shows EJ alone. It is stored under pass 0. A plain EJ document
    // and every stage 1 change use pass 1.
    const bool backRecord =
        (correspondence_.g_CorrespondenceMode == 2 && side == kKindOutput) ||
        (host_.TranslationDirection() == 2 && correspondence_.g_CorrespondenceMode == 0);
    const int16_t jePass = backRecord ? 0 : 1;
    if (!StoreChange(stage, sentence, jePass, stage == 1 ? kKindEnglish : kKindOutput)) return;
    // Fetched anew and not taken from the flags read earlier, so whatever the store did to them is
    // kept.
    uint16_t after = static_cast<uint16_t>(editor->GetSentenceFlags(sentence));
    if (!result.learn) {
        // Without learning the sentence keeps the chosen word only while it is locked.
        after |= kFlagLocked;
        doc.SetSentenceFlags(sentence, after, mode, kNotUndoable);
    }
    doc.FlushEditBuffer(jePass);
    editor->SetCurrentSentence(sentence);
    // The highlight marks spans of the old translation and has to go before the caret is put back
    // where the user had it.
    editor->ClearSelection(1);
    editor->SetCaret(sentence, position, 0, side, mode, 0);
    editor->RedrawSentenceRange(sentence, 1);
    editor->SetCaret(sentence, position, 0, side, mode, 0);
    editor->RedrawAll();

    // Tests the lock as it was before this command. A choice made without learning has just locked
    // the sentence, and that must not stop the retranslation the user asked for.
    if (result.retranslate && input.sentenceNotLocked && host_.TranslationDirection() == 2) {
        host_.RetranslateBack(sentence);
    } else if (correspondence_.g_CorrespondenceMode == 2 && stage == 1) {
        // The English has changed under an existing back-translation. The mark keeps the display
        // from pairing the two until the sentence is retranslated.
        doc.SetSentenceFlags(sentence, static_cast<uint16_t>(editor->GetSentenceFlags(sentence) | kFlagBackOutOfDate),
                             mode, kNotUndoable);
    }
}

// Follows the same path as the change of translation, but with stage 0 forced, no recommended list
// and no marking of the back-translation.
void TranslationChange::OnChangePartOfSpeech() {
    EnsureWordCommandTexts();
    NEdit2* editor = host_.Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    CaretWord word;
    if (!WordAtCaret(0, kMsgNoPosChange, &word)) return;
    const int32_t sentence = word.sentence;
    const int32_t position = word.position;
    const int16_t side = word.side;
    CorrespondenceState& st = correspondence_.state(0);
    const int16_t mode = editor->GetAddressMode();
    WordEngine* engine = host_.Engine(0);
    if (!engine) return;
    std::vector<char> list(kPosListBytes, 0);
    int32_t listLength = kPosListBytes;
    const int32_t n = engine->GetPosAlternatives(st.wordIndex, &listLength, list.data());
    if (n < 0) {
        ShowEngineFailure(n, kMsgPosAlternativesError);
        return;
    }
    int32_t learn = std::max<int32_t>(engine->GetLearnState(), 0);
    const std::string title = SelectedText(*editor, kKindEnglish);
    std::string lower(title);
    // Lower case lets "Has" at the start of a sentence match as well. The cast is needed because
    // tolower is undefined for negative values, which a byte above 0x7F can be as a plain char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Forms of "have" are not learned as another part of speech.
    for (const char* word : {"have", "has", "had"})
        if (lower.rfind(word, 0) == 0) learn = 0;

    ChoiceDialogInput input;
    input.x = word.x;
    input.y = word.y;
    // Learning starts switched off here. The engine's state only decides, through the flags below,
    // whether it can be switched on.
    input.learn = 0;
    input.candidates = CandidateBytes(list, listLength);
    input.count = n;
    input.title = CString(title);
    input.stage = 0;
    input.sentenceNotLocked = (editor->GetSentenceFlags(sentence) & kFlagLocked) ? 0 : 1;
    input.jejDirection = host_.TranslationDirection() == 2;
    input.correspondenceMode = correspondence_.g_CorrespondenceMode;
    input.flags = kChoicePartsOfSpeech | (learn != 0 ? kChoiceLearnUsable : 0);
    ChoiceDialogResult result;
    if (!host_.RunChoiceDialog(input, &result) || result.code == kChoiceCancelled) return;
    switch (result.code) {
        case kChoiceCandidate:
            break;
        case kChoiceChangeTranslation:
            // Each of the two dialogs can lead to the other. The command is posted, so this one
            // has ended before the next begins.
            host_.PostViewCommand(kCmdChangeTranslationId);
            return;
        case kChoiceResetLearning:
            ResetLearning(0, title);
            return;
        default:
            host_.Beep();
            return;
    }
    engine->SetLearn(result.learn ? 1 : 0);
    const int32_t rc = engine->ChangeWordPos(st.wordIndex, result.candidate);
    if (rc < 0) {
        ShowEngineFailure(rc, kMsgChangeTranslationError);
        return;
    }
    const int16_t jePass =
        (correspondence_.g_CorrespondenceMode == 2 && side == kKindOutput) ? 0 : 1;
    if (!StoreChange(0, sentence, jePass, kKindOutput)) return;
    // As with a change of translation, a choice that is not learned is kept by locking the
    // sentence.
    if (!result.learn) {
        doc.SetSentenceFlags(sentence, static_cast<uint16_t>(editor->GetSentenceFlags(sentence) | kFlagLocked),
                             mode, kNotUndoable);
    }
    doc.FlushEditBuffer(jePass);
    editor->SetCurrentSentence(sentence);
    editor->ClearSelection(1);
    editor->SetCaret(sentence, position, 0, side, mode, 0);
    editor->RedrawSentenceRange(sentence, 1);
}

}  // namespace tq
