/*
 * Translates a range of sentences as a chain of commands that pass through one queue. StartRun
 * takes the shared mode, reserves the engines and fixes the range; OnTranslateStep prepares one
 * sentence and starts an asynchronous engine call; the completion arrives at OnTranslateStepDone,
 * which stores the result and goes on through Advance or closes through EndRun. Direction 0 is
 * English to Japanese, 1 Japanese to English, and 2 (JEJ) does both for each sentence, the second
 * step translating the English back. busy_ is 0 when idle and otherwise carries the kind of run
 * and the stop and finishing bits that decide what the next command does.
 */
#include "tq/workspace/run/translation_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tq/core/app_settings.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/sentence_index.h"
#include "tq/import/document_importer.h"
#include "tq/import/import_messages.h"
#include "tq/import/template_tags.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"
#include "tq/workspace/run/translation_engine.h"

namespace tq {

namespace {

// Engine codes for which the run retries a sentence split into two phrases.
bool IsLackOfRoom(int32_t code) {
    return code == kErrNoMemory || code == kErrTooSmall || code == kErrTooLong || code == kErrNoParse;
}

// An empty text counts as blank. A full-width blank does not, as neither of its Shift-JIS bytes is
// a space or a tab at the place where the scan meets it first.
bool OnlyBlanksAndTabs(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

// The character number of the character that holds byte `byte` of a Shift-JIS text;
// -1 stays -1.
int16_t CharNumberOfByte(const char* text, int32_t byte) {
    if (byte < 0) return -1;
    int32_t chars = 0;
    for (int32_t i = 0; text[i] != 0;) {
        // A lead byte right before the terminator counts as one byte, so the scan cannot step over
        // the end of the text.
        int width = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
        // For the bytes 41 82 A0 42 (three characters), byte 0 gives 0, bytes 1 and 2 both give 1,
        // and byte 3 gives 2.
        if (byte < i + width) return static_cast<int16_t>(chars);
        i += width;
        ++chars;
    }
    // A position at or past the end gives the number of characters in the text, 3 in the example
    // above.
    return static_cast<int16_t>(chars);
}

// Template arrays come in byte positions of the tag-replaced texts; the marks of a side
// and the engine's arrays count characters, so they are converted before use.
void BytesToCharacters(CorrespondenceArray* array, const char* text) {
    // The text must be the one the byte positions were measured in, that is, the text after its
    // tags were replaced; both ends of each range are converted.
    for (int i = 0; i < array->count; ++i) {
        auto& e = array->entries[i];
        e.second = CharNumberOfByte(text, e.second);
        e.third = CharNumberOfByte(text, e.third);
    }
}

}  // namespace

// ---- the run and its queue ---------------------------------------------------------

TranslationRun::TranslationRun(TranslationTarget& target)
    : target_(target),
      jeAnalysis_(new uint8_t[kJeAnalysisBytes]),
      ejAnalysis_(new uint8_t[kEjAnalysisBytes]) {
    // Each record names its source and target side, its buffers, its phrase and result arrays and
    // its engine. It holds the address of the client pointer, not the client, so engines set later
    // are used without building the records again.
    ejRecord_ = {1, 12, ejSource_.data(), ejResult_.data(), &arrayP_, &arrayR_, &ejClient_, 1};
    // A JE result is written where the following back-translation takes its source.
    jeRecord_ = {0, 1, jeSource_.data(), ejSource_.data(), &arrayQ_, &arrayP_, &jeClient_, 1};
}

TranslationRun::~TranslationRun() = default;

// Engines may be set before or after the queue exists: here they learn the notice window if there
// is a queue already, otherwise Queue attaches them when it makes one.
void TranslationRun::SetEngines(TranslationEngine* je, TranslationEngine* ej) {
    jeClient_ = je;
    ejClient_ = ej;
    if (queue_) AttachEngines();
}

void TranslationRun::OnCreate() {
    ejRecord_.normalFlag = 1;
    jeRecord_.normalFlag = 1;
}

// The queue is made at the first use, when the view's windows exist.
RunCommandQueue& TranslationRun::Queue() {
    if (queue_) return *queue_;
    queue_ = target_.CreateRunQueue([this](int command) { Dispatch(command); });
    AttachEngines();
    return *queue_;
}

// The engine servers post their completions straight to the queue's window.
void TranslationRun::AttachEngines() {
    const int32_t window = queue_->NoticeWindow();
    // Without a window handle there is nowhere to post to, and the engines keep the setting they
    // have.
    if (window == 0) return;
    if (jeClient_) jeClient_->SetNoticeWindow(window);
    if (ejClient_) ejClient_->SetNoticeWindow(window);
}

void TranslationRun::Post(int command) {
    Queue().Post(command);
}

// The run's own commands and the completions posted by the engines arrive here alike; a command
// the run does not know is dropped.
void TranslationRun::Dispatch(int command) {
    switch (command) {
        case kCmdTranslateStep:
            OnTranslateStep();
            break;
        case kCmdTranslateStepDone:
            OnTranslateStepDone();
            break;
        case kCmdTranslateStop:
            OnTranslateStop();
            break;
        default:
            break;
    }
}

// ---- helpers ------------------------------------------------------------------------

SentencePane* TranslationRun::Pane() {
    return target_.Pane();
}

BilingualDocument* TranslationRun::Doc() {
    return Pane() ? Pane()->GetDocument() : nullptr;
}

// Without a pane the mode reads as 1, and FlagsOf gives 0, so callers see a sentence that is
// neither locked nor half locked.
int16_t TranslationRun::Mode() {
    return Pane() ? Pane()->GetAddressMode() : 1;
}

uint16_t TranslationRun::FlagsOf(int32_t sentence) {
    BilingualDocument* doc = Doc();
    return doc ? static_cast<uint16_t>(doc->GetSentenceFlags(sentence, Mode())) : 0;
}

// Gives the engine for a sentence's first step: 0 for English to Japanese, 1 for Japanese to
// English. In JEJ a half-locked sentence starts with 0, so its English text is kept and just
// translated back; other sentences start with 1.
int TranslationRun::StartDirectionFor(int32_t sentence) {
    if (EnglishKindRun()) return 0;
    if (KindRun()) return (target_.TranslationDirection() == 0) ? 0 : 1;
    if (target_.TranslationDirection() == 2) return (FlagsOf(sentence) & kFlagHalfLocked) ? 0 : 1;
    return target_.TranslationDirection() == 1 ? 1 : 0;
}

// In a run over several sentences a warning goes to the status line, so that it does not hold up
// the run with a box at each sentence. Errors get their box in either case.
void TranslationRun::ReportRunError(unsigned id, int16_t severity) {
    if (MultiSentenceRun() && severity != kSeverityError) {
        ShowStatusMessage(id);
    } else {
        ShowMessageBySeverity(id, severity);
    }
}

// An engine error: its own message through ReportRunError, or the fallback box with
// the sentence and the code. Gives the error's severity (an error when the code has
// no message).
int16_t TranslationRun::ReportEngineError(int32_t code, unsigned fallbackId) {
    // Set for a warning too, after which the run may go on; it stays set until StartRun clears it
    // for a later run.
    lastRunFailed_ = true;
    int16_t severity = kSeverityError;
    unsigned id = ErrorCodeToMessage(code, &severity);
    if (id == 0) {
        ShowErrorMessage(fallbackId, current_, code);
        return kSeverityError;
    }
    ReportRunError(id, severity);
    return severity;
}

// Gives the number of pieces added, by which the caller moves the end of the run, or a negative
// value when the break failed. The ways are tried from the fastest to the plainest, and a 0 from
// one means that the next has to do it.
int32_t TranslationRun::BreakLongSentence(BilingualDocument* doc, int16_t charType, int16_t mode,
                                          int normal) {
    // Breaking off one piece at a time copies the rest each time, which makes a sentence
    // of hundreds of kilobytes take time in the square of its length; the whole sentence
    // is broken at once instead, into the same pieces. A sentence that holds marks, or
    // whose tags a markup document marks again on each rest, is broken at once too, each
    // rest marked as its step would mark it; its pieces are not marked again at their
    // steps. In JEJ a back-translation may break a piece between two rests: there the
    // rest still breaks a piece a step.
    const DocumentImporter* importer = doc->importer();
    const bool marksTags = importer && (importer->GetKind() == imports::kImportHtml ||
                                        importer->GetKind() == imports::kImportSgml);
    if (!marksTags) {
        const int32_t added = doc->BreakSentenceIntoPieces(current_, kSentenceCharLimit, charType, mode,
                                                           static_cast<int16_t>(normal));
        if (added != 0) return added;
    }
    if (target_.TranslationDirection() != 2) {
        bool lastMarked = false;
        const int32_t added = doc->BreakMarkedSentenceIntoPieces(
            current_, kSentenceCharLimit, charType, mode, static_cast<int16_t>(normal),
            !(KindRun() && kindWord_ == 0), marksTags, &lastMarked);
        if (added < 0) return -1;
        if (added > 0) {
            // With entries addressed, a line-break entry follows each piece.
            const int32_t span = (mode == 0 && normal == 1) ? 2 : 1;
            // Remembers which rests already carry their marks, so that OnTranslateStep does not
            // mark them again. With sentence 5 broken into itself and three more and a span of 1,
            // the range is 6 to 8, or 6 to 7 when the last rest was left unmarked.
            markedFirst_ = current_ + 1;
            markedLast_ = current_ + span * (lastMarked ? added : added - 1);
            return added;
        }
    }
    // Breaks off a single piece. If the rest is still too long, it is broken in its turn when the
    // run reaches it.
    if (doc->BreakSentence(current_, kSentenceCharLimit, mode, static_cast<int16_t>(normal)) < 0) return -1;
    return 1;
}

// Empties one side of a sentence and then looks for another side to show, because storing the
// empty text has made the emptied side the default.
int16_t TranslationRun::ClearSideText(int32_t sentence, int side) {
    BilingualDocument* doc = Doc();
    if (!doc) return kErrBadArgument;
    int16_t mode = Mode();
    int16_t status = doc->SetTextAsDefaultSide(sentence, static_cast<int16_t>(side), "", mode, kNotUndoable, 1);
    if (status < 0) return status;
    int other;
    // The replacement depends on the direction. In JEJ the sides follow each other in a ring:
    // clearing 0 shows 1, clearing 1 shows 12 and clearing 12 shows 0.
    switch (target_.TranslationDirection()) {
        case 2:
            other = side == 0 ? 1 : (side == 1 ? 12 : 0);
            break;
        case 1:
            other = side == 0 ? 1 : 0;
            break;
        default:
            other = side == 1 ? 12 : 1;
            break;
    }
    // When the other side is empty as well, the default stays on the side just cleared.
    if (doc->GetCharCount(sentence, static_cast<int16_t>(other), VisibleCharsIn(mode), kWithoutLineEnds) > 0)
        doc->SetDefaultSide(sentence, static_cast<int16_t>(other), mode, kNotUndoable);
    return 0;
}

// ---- taking the mode and starting ---------------------------------------------------

bool TranslationRun::AcquireTranslationMode() {
    CAppSettings& settings = TheSettings();
    bool free = settings.GetSharedMode(target_.TranslationDirection()) != 0;
    // The mode is taken and then checked: another program may have taken it between the
    // question and the take.
    if (free && settings.SetSharedMode(target_.TranslationDirection()) == 1) return true;
    // Given back only when this program tried to take it; a mode found in use belongs to another
    // program and is left alone.
    if (free) settings.ReleaseSharedMode();
    ShowMessageId(kMsgModeInUse);
    if (ejClient_) ejClient_->Unlock();
    if (jeClient_) jeClient_->Unlock();
    return false;
}

void TranslationRun::OnTranslateSentence() {
    StartRun(Starter::Sentence, 0, false);
}

void TranslationRun::OnTranslate() {
    StartRun(Starter::All, 0, false);
}

void TranslationRun::StartTranslationRun(uint16_t kindWord, bool jeKind) {
    StartRun(Starter::Kind, kindWord, jeKind);
}

// Unlocks the engines that StartRun reserved for the same direction. EndRun passes reportFailure
// as false when an error has been shown already, and StartRun when there was nothing to translate.
void TranslationRun::ReleaseEngines(int direction, bool reportFailure) {
    int32_t result = 0;
    auto release = [&result](TranslationEngine* client) {
        result = client ? client->Unlock() : kErrNoEngine;
    };
    if (direction == 2) {
        release(jeClient_);
        release(ejClient_);
    } else if (direction == 1) {
        release(jeClient_);
    } else {
        release(ejClient_);
    }
    if (reportFailure && result < 0) {
        target_.Beep();
        ShowInfoMessage(kMsgReleaseFailed);
    }
}

// Everything that can refuse the run comes before busy_ is set: the shared mode, the reservation
// and an empty document. Such a return has to give back what was taken up to that point, since no
// EndRun will follow it.
void TranslationRun::StartRun(Starter starter, uint16_t kindWord, bool jeKind) {
    if (!Pane() || busy_ != 0) return;
    // Counts as failed until the engines are reserved, so a refusal on the way there leaves the
    // flag set.
    lastRunFailed_ = true;
    // The engines post their completions to the queue's window from the first step on.
    Queue();
    if (!AcquireTranslationMode()) return;
    const int direction = target_.TranslationDirection();

    // Reserve the engines of the direction; a client that does not exist refuses.
    auto lock = [](TranslationEngine* client) { return client ? client->Lock() : kErrNoEngine; };
    int32_t result;
    bool jeLocked = false;
    if (direction == 0) {
        result = lock(ejClient_);
    } else if (direction == 1) {
        result = lock(jeClient_);
    } else {
        int32_t je = lock(jeClient_);
        jeLocked = je >= 0;
        result = lock(ejClient_);
    }
    if (result < 0) {
        // A reservation that was taken is given back, or the engine stays reserved.
        if (jeLocked) jeClient_->Unlock();
        Pane()->ClearSelection(kRedraw);
        target_.Beep();
        int16_t severity = kSeverityError;
        unsigned id = ErrorCodeToMessage(result, &severity);
        if (id != 0) {
            ShowMessageBySeverity(id, severity);
        } else {
            ShowErrorMessage(41003);
        }
        // The shared mode was taken before the engines were asked, so a refused reservation has to
        // release it here.
        TheSettings().ReleaseSharedMode();
        target_.RunEnded();
        return;
    }
    lastRunFailed_ = false;

    Pane()->GetCaret(&savedCaret_.sentence, &savedCaret_.position, &savedCaret_.side);
    int32_t selFirst = 0;
    int32_t selLast = 0;
    int16_t selection = Pane()->GetSelectionSentences(&selFirst, &selLast);
    const int32_t count = Pane()->GetSentenceCount();
    // An empty document ends without a message, and lastRunFailed_ is already false, so it does
    // not count as a failure.
    if (starter == Starter::All && count <= 0) {
        ReleaseEngines(direction, false);
        TheSettings().ReleaseSharedMode();
        return;
    }
    // A selection decides the range whatever the starter is; min and max allow for one whose ends
    // come in reverse order.
    if (selection != 0) {
        first_ = std::min(selFirst, selLast);
        last_ = std::max(selFirst, selLast);
    } else {
        // Without a selection the caret decides. With the caret in sentence 4 of 10, Starter::All
        // takes 4 to 10, while the other starters take sentence 4 alone.
        first_ = savedCaret_.sentence;
        last_ = starter == Starter::All ? count : first_;
    }
    if ((selection & 0x10) == 0) Pane()->SelectSentences(first_, last_);

    lockedSkip_ = 0;
    brokenPieces_ = 0;
    markedFirst_ = markedLast_ = 0;
    retrySentence_ = 0;
    current_ = first_;
    // Outside a kind run this is a mere start value: each step then loads the sentence's own hint
    // into it.
    kindWord_ = starter == Starter::Kind ? kindWord : 0;
    jeKindRun_ = starter == Starter::Kind && jeKind && direction != 0;
    busy_ = starter == Starter::Kind ? kBusyKindRun : kBusyRun;
    target_.RefreshCommandState();
    target_.RunStarted();
    // Comes after kindWord_, jeKindRun_ and busy_ are set, because the choice depends on the kind
    // of run.
    runDirection_ = StartDirectionFor(first_);
    if (starter == Starter::All && last_ > first_) ShowProgressDialog();
    OnTranslateStep();
}

// ---- one step -----------------------------------------------------------------------

void TranslationRun::OnTranslateStep() {
    TranslationStepRecord& record = runDirection_ == 1 ? jeRecord_ : ejRecord_;
    currentRecord_ = &record;
    record.resultBuffer[0] = 0;
    // The flag is 0 just for the back-translation step of JEJ; it goes along to the document
    // calls, which take it as their last argument.
    record.normalFlag = (runDirection_ == 0 && target_.TranslationDirection() == 2) ? 0 : 1;
    const int normal = record.normalFlag;
    // A step command that was still queued when the run ended is ignored here.
    if (busy_ == 0 || !Pane()) return;
    BilingualDocument* doc = Doc();
    if (!doc) return;
    const int16_t mode = Mode();
    if (current_ < 1 || current_ > Pane()->GetSentenceCount() || current_ > last_ ||
        (busy_ & kBusyStopRequested)) {
        // A stop asked for while steps were passing sentences over ends the run here:
        // no engine call is under way whose completion could end it.
        busy_ |= kBusyFinishing;
        Post(kCmdTranslateStepDone);
        return;
    }

    ShowProgressText();
    Pane()->ClearCurrentSentence(kNoRedraw);
    Pane()->SetActiveSentence(current_);
    if (Pane()->MoveCaret(current_, 0, static_cast<int16_t>(record.sourceKind)) != 1)
        Pane()->RedrawSentence(current_ == first_ ? current_ : current_ - 1);

    // Three buffers serve both directions, because the result of a Japanese-to-English step is
    // written into ejSource_.
    ejSource_.fill(0);
    ejResult_.fill(0);
    jeSource_.fill(0);

    if (KindRun()) {
        if (target_.TranslationDirection() == 2 && EnglishKindRun()) {
            uint16_t flags = FlagsOf(current_);
            doc->SetSentenceFlags(current_, flags | kFlagHalfLocked, mode, kNotUndoable);
        }
    } else {
        // In a kind run the word given at the start holds for all sentences; otherwise each
        // sentence brings its own hint.
        kindWord_ = static_cast<uint16_t>(doc->GetSentenceHint(current_, mode));
    }
    // A subject or voice kind means nothing to the English-to-Japanese engine: its
    // back-translation steps go as normal translations.
    uint16_t engineKind = (jeKindRun_ && runDirection_ == 0) ? 0 : kindWord_;
    // The Japanese-to-English engine takes the kind four bits higher: kind 11 is sent as 176
    // (0xB0). The other engine gets the number unshifted.
    const int32_t modeWord = runDirection_ == 1 ? ((engineKind & 0xFFF) << 4) : engineKind;

    uint16_t flags = FlagsOf(current_);
    if (flags & (kFlagLocked | kFlagNotTarget)) {
        ShowStatusMessage((flags & kFlagLocked) ? kMsgLocked : kMsgNotTarget);
        if (!MultiSentenceRun()) {
            // Makes CloseRunMessage keep quiet, so that the reason shown above stays in the status
            // line of a single-sentence run.
            lockedSkip_ = 1;
            target_.Beep();
        }
        PassOver();
        return;
    }

    // Pieces marked when their long sentence was broken already have their marks. The range 0 to
    // 0, set at the start of a run, matches no sentence because numbers begin at 1.
    const bool markedByBreak = current_ >= markedFirst_ && current_ <= markedLast_;
    if (!(KindRun() && kindWord_ == 0) && !markedByBreak &&
        doc->ReimportSentenceMarkup(current_, mode, normal) < 0) {
        ReportRunError(kMsgTagPhraseFailed, kSeverityWarning);
        PassOver();
        return;
    }

    const int16_t charType = VisibleCharsIn(mode);
    int32_t chars = doc->GetCharCount(current_, static_cast<int16_t>(record.sourceKind), charType, kWithoutLineEnds);
    if (chars > kSentenceCharLimit) {
        if (normal == 0) {
            doc->SetSentenceFlags(current_, static_cast<uint16_t>((FlagsOf(current_) & 0xFF) | kFlagHalfLocked),
                                  mode, kNotUndoable);
        }
        const int32_t added = BreakLongSentence(doc, charType, mode, normal);
        if (added < 0) {
            target_.Beep();
            PassOver();
            return;
        }
        // The new pieces follow the current sentence and belong to the run. In a run over 3 to 5,
        // two pieces added at sentence 3 move the end to 7; without this the run would stop before
        // its old last sentence.
        last_ += added;
        brokenPieces_ += added;
        for (int32_t k = 0; k < added; ++k) Pane()->ExtendSelectionEnd();
        Pane()->RedrawSentence(current_);
        // The current sentence is now just the first piece, so it is counted again, and its text
        // is read after the break.
        chars = doc->GetCharCount(current_, static_cast<int16_t>(record.sourceKind), charType, kWithoutLineEnds);
    }

    doc->GetPlainText(current_, static_cast<int16_t>(record.sourceKind), record.sourceBuffer,
                      kSourceCopyBytes, mode);
    // There is nothing to send to the engine. An old translation is removed, so that it does not
    // stand beside an empty source.
    if (chars == 0 || OnlyBlanksAndTabs(record.sourceBuffer)) {
        ClearSideText(current_, record.targetKind);
        // In JEJ the back-translation is cleared here too, since PassOver gives the last sentence
        // of a run no second step that could do it.
        if (chars == 0 && target_.TranslationDirection() == 2 && record.targetKind != 12)
            ClearSideText(current_, 12);
        PassOver();
        return;
    }

    const char* preTranslation = nullptr;
    bool prepared = false;
    if (runDirection_ == 1 && !PrepareTemplateStep(record, normal, &prepared, &preTranslation))
        return;
    // Runs for steps without usable template tags; when the tags have prepared the step, it would
    // overwrite their arrays.
    if (!prepared && !PrepareNormalStep(record, normal)) return;

    // PrepareTemplateStep loads the present translation into this buffer, so it is emptied once
    // more before the call.
    record.resultBuffer[0] = 0;
    int32_t length = kResultBytes;
    TranslationEngine* client = *record.client;
    int32_t result =
        client ? client->TranslateSimple(modeWord, record.sourceBuffer, preTranslation, &length,
                                         record.resultBuffer, record.phraseArray,
                                         record.resultArray, kCmdTranslateStepDone)
               : kErrNoEngine;
    if (result >= 0) return;  // the engine server posts the completion

    // The call failed at once, so no completion will come. An error ends the run through a posted
    // done command with the finishing bit; anything milder passes the sentence over.
    ClearSideText(current_, record.targetKind);
    Pane()->RedrawSentence(current_);
    target_.Beep();
    const int16_t severity = ReportEngineError(result, kMsgErrorBeforeTranslation);
    if (severity == kSeverityError) {
        endedByError_ = true;
        busy_ |= kBusyFinishing;
        Post(kCmdTranslateStepDone);
        return;
    }
    PassOver();
}

// Template tags of a Japanese-to-English step. False when the sentence was passed
// over; *prepared when the tags prepared the step (the normal preparation is skipped).
bool TranslationRun::PrepareTemplateStep(TranslationStepRecord& record, int normal, bool* prepared,
                                      const char** preTranslation) {
    BilingualDocument* doc = Doc();
    const int16_t mode = Mode();
    // The result buffer is borrowed here for the present translation, whose tags have to match
    // those of the source.
    doc->GetPlainText(current_, static_cast<int16_t>(record.targetKind), record.resultBuffer,
                      kSourceCopyBytes, mode);
    const bool sourceTags = CountTagBrackets(record.sourceBuffer) == 2;
    const bool targetTags = CountTagBrackets(record.resultBuffer) == 2;
    if (sourceTags != targetTags) {
        ReportRunError(imports::kMsgTemplateTagCount, kSeverityWarning);
        PassOver();
        return false;
    }
    // True with *prepared still false sends the sentence on to the normal preparation.
    if (!sourceTags || !doc->importer() || doc->importer()->GetKind() != 0) return true;

    CString source = record.sourceBuffer;
    CString translation = record.resultBuffer;
    CorrespondenceArray& q = *record.phraseArray;   // tag ranges in the source
    CorrespondenceArray& p = *record.resultArray;   // tag ranges in the translation
    q.count = 0;
    p.count = 0;
    imports::CTemplateTagParser parser;
    std::vector<CString> names;
    int n = parser.MatchTemplateTags(source, translation, &q, &p, &names);
    // A negative value is an error code of the parser, with a general message for codes that have
    // none of their own; 0 means no pairs, and the normal preparation takes over.
    if (n < 0) {
        unsigned id = imports::TemplateTagMessageId(n);
        ReportRunError(id ? id : imports::kMsgTemplateTagBroken, kSeverityWarning);
        PassOver();
        return false;
    }
    if (n == 0) return true;

    // Keep the pairs whose source range is real, in both arrays alike.
    int kept = 0;
    for (int i = 0; i < p.count; ++i) {
        // Skips a pair without a source range or with one that ends before it starts. Of the
        // ranges 2-5, 9-8 and 12-14 the first and third are kept and move to places 0 and 1. kept
        // cannot pass i, so no entry is overwritten before it has been read.
        if (i >= q.count || q.entries[i].third < q.entries[i].second) continue;
        q.entries[kept] = q.entries[i];
        p.entries[kept] = p.entries[i];
        ++kept;
    }
    const bool dropped = kept != p.count || kept != q.count;
    q.count = static_cast<int16_t>(kept);
    p.count = static_cast<int16_t>(kept);
    if (dropped) {
        // A run over several sentences does not stop to ask: it passes the sentence over. For a
        // single sentence the user decides whether to go on without the dropped tags.
        if (MultiSentenceRun() || !AskYesNo(kMsgTemplateTagsRemoved)) {
            PassOver();
            return false;
        }
        // With no pair left there is nothing for the engine to fill in: both texts are stored as
        // the parser left them, the analysis record is emptied and the sentence is locked.
        if (kept == 0) {
            doc->SetText(current_, 0, source, mode, kRebuildAttributes, kNotUndoable, normal);
            doc->SetText(current_, 1, translation, mode, kRebuildAttributes, kNotUndoable, normal);
            doc->StoreAnalysisRecord(current_, mode, 0, nullptr, nullptr, nullptr, kNoColours,
                                     static_cast<int16_t>(normal));
            doc->SetSentenceFlags(current_, kFlagEnglishDefault | kFlagLocked, mode, kNotUndoable);
            PassOver();
            return false;
        }
    }

    // The engine must get the text with its tags replaced, because the ranges in q refer to that
    // text and not to the one read from the document.
    std::snprintf(record.sourceBuffer, kTextBufferBytes, "%s", source.GetString());
    doc->SetText(current_, 0, source, mode, kRebuildAttributes, kNotUndoable, normal);
    BytesToCharacters(&q, source);
    SpanWords words = ToSpanWords(q);
    doc->SetAlignmentFromSpans(current_, mode, words.data(), kNotUndoable, static_cast<int16_t>(normal));
    // A kind run with word 0 translates without the old translation: its ranges are dropped and
    // *preTranslation stays null.
    if (KindRun() && kindWord_ == 0) {
        p.count = 0;
    } else {
        // Locked before the engine is called. In JEJ the back-translation step that follows finds
        // the lock and passes the sentence over.
        doc->SetSentenceFlags(current_, kFlagLocked, mode, kNotUndoable);
        // Kept in a member because the caller uses the pointer after this function has returned; a
        // pointer into the local string would be dangling by then.
        preTranslation_ = translation.str();
        BytesToCharacters(&p, translation);
        *preTranslation = preTranslation_.c_str();
    }
    *prepared = true;
    return true;
}

// Prepares a step without template tags: trims the source, collects the phrase marks and resets
// flags. False means that the sentence has already been passed over and the caller just returns.
bool TranslationRun::PrepareNormalStep(TranslationStepRecord& record, int normal) {
    BilingualDocument* doc = Doc();
    const int16_t mode = Mode();
    // When nothing is left after trimming, the sentence is treated like an empty one.
    if (doc->TrimFillerBlanks(current_, record.sourceBuffer, mode,
                              static_cast<int16_t>(runDirection_)) <= 0) {
        ClearSideText(current_, record.targetKind);
        PassOver();
        return false;
    }
    record.resultArray->count = 0;
    if (Pane()->PreparePhraseMarks(current_, static_cast<int16_t>(record.sourceKind),
                                  record.phraseArray, static_cast<int16_t>(normal)) < 0) {
        ReportRunError(kMsgTooManyPhrasesToTranslate, kSeverityWarning);
        PassOver();
        return false;
    }
    uint16_t flags = FlagsOf(current_);
    // Drops the high byte along with kFlagBackOutOfDate; the completion sets its own bit there
    // again when the result is stored.
    doc->SetSentenceFlags(current_, static_cast<uint16_t>(flags & 0xFF & ~kFlagBackOutOfDate), mode,
                          kNotUndoable);
    return true;
}

// Passing a sentence over: the next step without a result.
void TranslationRun::PassOver() {
    // The last sentence passed over in a JE step of JEJ gets no back-translation step
    // either.
    if ((busy_ & kBusyStopRequested) || current_ + 1 > last_) {
        busy_ |= kBusyFinishing;
        Post(kCmdTranslateStepDone);
        return;
    }
    // A JEJ sentence passed over at its first step still gets its back-translation: sentence 4
    // comes again with direction 0. If it is locked, the run goes straight on to 5.
    if (target_.TranslationDirection() == 2 && runDirection_ == 1 &&
        !(FlagsOf(current_) & kFlagLocked)) {
        runDirection_ = 0;
    } else {
        ++current_;
        if (target_.TranslationDirection() == 2)
            runDirection_ = (EnglishKindRun() || (FlagsOf(current_) & kFlagHalfLocked)) ? 0 : 1;
    }
    Post(kCmdTranslateStep);
}

// ---- completion ---------------------------------------------------------------------

void TranslationRun::OnTranslateStepDone() {
    // A command with the finishing bit stands for no finished sentence, so it does not move the
    // progress display.
    if (busy_ != 0 && !(busy_ & kBusyFinishing)) {
        const int32_t count = Pane() ? Pane()->GetSentenceCount() : 0;
        target_.StepFinished(current_, count);
        if (progress_) progress_->OnProgress(current_, count);
    }
    // No engine call is under way in this case, so the engine is not asked for a result.
    if (busy_ & kBusyFinishing) {
        EndRun();
        return;
    }
    // A completion can come in after its run has ended, for instance after a forced stop; there is
    // nothing to store it for.
    if (busy_ == 0) {
        target_.Beep();
        return;
    }
    // The run cannot go on without a sentence, a pane or a record; false leaves out the closing
    // text.
    if (current_ < 1 || !Pane() || !currentRecord_) {
        target_.Beep();
        EndRun(false);
        return;
    }
    BilingualDocument* doc = Doc();
    const int16_t mode = Mode();
    TranslationStepRecord& record = *currentRecord_;
    const int normal = record.normalFlag;
    // Read before the new text is stored and written back further down, so the flags are those the
    // sentence had when its result came in.
    uint16_t flags = FlagsOf(current_);
    TranslationEngine* client = *record.client;
    int32_t length = kResultBytes;
    int32_t result = client ? client->GetResult(&length, record.resultBuffer) : kErrNoEngine;
    // The length comes from the server and is held within the buffer. At the upper limit the
    // terminator goes to index kResultBytes, so the buffer needs one byte more than that.
    if (result >= 0) record.resultBuffer[std::clamp<int32_t>(length, 0, kResultBytes)] = 0;

    // The result of a stopped run is fetched but not stored, and the sentence keeps the text it
    // has.
    if (busy_ & kBusyStopRequested) {
        Pane()->ClearCurrentSentence(kRedraw);
        EndRun();
        return;
    }

    if (result >= 0) {
        retrySentence_ = 0;
        doc->SetTextAsDefaultSide(current_, static_cast<int16_t>(record.targetKind),
                                  record.resultBuffer, mode, kNotUndoable, static_cast<int16_t>(normal));
        const bool jeStepOfJej = target_.TranslationDirection() == 2 && runDirection_ == 1;
        // After the first step of JEJ the flags are written back unchanged, as the sentence is
        // finished only with its back-translation.
        if (!jeStepOfJej) flags = static_cast<uint16_t>((flags & 0xFF) | 0x101);
        // The result array gets as many entries as there are source phrases before GetInfo is
        // asked to fill it.
        record.resultArray->count = record.phraseArray->count;
        const bool je = runDirection_ == 1;
        uint8_t* analysis = je ? jeAnalysis_.get() : ejAnalysis_.get();
        int32_t recordLength = je ? kJeAnalysisBytes : kEjAnalysisBytes;
        int32_t info = client ? client->GetInfo(&recordLength, analysis, record.resultArray, nullptr)
                              : kErrNoEngine;
        SpanWords phraseWords = ToSpanWords(*record.phraseArray);
        SpanWords resultWords = ToSpanWords(*record.resultArray);
        if (info >= 0) {
            doc->StoreAnalysisRecord(current_, mode, recordLength, analysis, phraseWords.data(),
                                     resultWords.data(), kColourFromRecord, static_cast<int16_t>(normal));
        } else {
            // An empty record: the old one belongs to the old translation.
            doc->StoreAnalysisRecord(current_, mode, 0, analysis, phraseWords.data(),
                                     resultWords.data(), kNoColours, static_cast<int16_t>(normal));
            const int16_t severity = ReportEngineError(info, kMsgInfoFetchFailed);
            Pane()->ClearCurrentSentence(kRedraw);
            // The translation itself is already stored. An error ends the run here, while a milder
            // code lets the sentence be completed without an analysis.
            if (severity == kSeverityError) {
                endedByError_ = true;
                EndRun();
                return;
            }
        }
        doc->SetSentenceFlags(current_, flags, mode, kNotUndoable);
        doc->SetSentenceHint(current_, static_cast<int16_t>(kindWord_), mode, kNotUndoable);
        doc->FlushEditBuffer(static_cast<int16_t>(normal));
        Pane()->SetCurrentSentence(current_);
        // Text, flags and hint were changed as kNotUndoable, so the undo steps from before them
        // are dropped.
        doc->ClearUndo();
        if (mode != 1) {
            int32_t end = doc->GetCharCount(current_, static_cast<int16_t>(record.targetKind), kVisibleCharsOfEntry,
                                             kWithoutLineEnds);
            Pane()->PutCaret(current_, end, static_cast<int16_t>(record.targetKind));
        }
        Pane()->RedrawSentence(current_);
        Advance();
        return;
    }

    if (IsLackOfRoom(result)) {
        // The second failure of the same sentence. Say sentence 7 is too long: the first time it
        // is marked as two halves, retrySentence_ becomes 7 and the step is repeated. If it fails
        // again, the marks are taken off and the error is reported, so there is one retry and no
        // endless loop.
        if (current_ == retrySentence_) {
            doc->ClearAlignment(current_, static_cast<int16_t>(record.sourceKind), mode, kNotUndoable);
        } else if (MarkOneLineHalves()) {
            retrySentence_ = current_;
            Post(kCmdTranslateStep);
            return;
        }
    }
    retrySentence_ = 0;
    target_.Beep();
    Pane()->ClearCurrentSentence(kRedraw);
    // A cancelled call is treated as a stop, so the run closes with the stop text and no error
    // box.
    if (result == kErrCancelled) {
        busy_ |= kBusyStopRequested;
        EndRun();
        return;
    }
    const int16_t severity = ReportEngineError(result, kMsgRunError);
    if (severity == kSeverityError) {
        endedByError_ = true;
        EndRun();
        return;
    }
    // After a mere warning the run goes on without a result for this step.
    Advance();
}

// Moves on after a completed step. In JEJ the direction flips each time and the sentence changes
// after the back-translation: sentences 3 and 4 go 3 JE, 3 EJ, 4 JE, 4 EJ.
void TranslationRun::Advance() {
    if (target_.TranslationDirection() == 2) runDirection_ = runDirection_ == 1 ? 0 : 1;
    if (target_.TranslationDirection() != 2 || runDirection_ == 1) {
        // Tested before counting up, so current_ still equals last_ when EndRun uses it to tell a
        // completed run.
        if (current_ + 1 > last_) {
            EndRun();
            return;
        }
        ++current_;
        if (EnglishKindRun() || (FlagsOf(current_) & kFlagHalfLocked)) runDirection_ = 0;
    }
    Post(kCmdTranslateStep);
}

// The first step's text at once, then no more often than the interval; the run's
// closing text replaces the last one in any case.
void TranslationRun::ShowProgressText() {
    // A steady clock keeps the interval right when the system time is changed during a run.
    const auto now = std::chrono::steady_clock::now();
    if (current_ != first_ && now - progressTextShown_ < progressTextInterval_) return;
    progressTextShown_ = now;
    // The second number is what remains, the current sentence included: at sentence 4 of a run to
    // 10 it is 7.
    ShowStatusMessage(kMsgTranslating, current_, last_ - current_ + 1);
}

// ---- end of a run -------------------------------------------------------------------

void TranslationRun::CloseRunMessage() {
    // A run an error ended stopped at the sentence that failed, as a stopped run does.
    if ((busy_ & kBusyStopRequested) || endedByError_) {
        ShowStatusMessage(kMsgStopped, current_);
        return;
    }
    // A single sentence that was broken into pieces is reported as a range too, because last_ has
    // grown.
    if (last_ - first_ > 0) {
        ShowStatusMessage(kMsgTranslatedRange, first_, last_);
        return;
    }
    if (lockedSkip_) return;
    // The same number means different things by direction: 1 gives the title message when English
    // was the source, otherwise the subject message. The latter covers 1 to 9, the omitted forms
    // 12 to 15, and a word without a case keeps the general text.
    const bool halfLocked = (FlagsOf(current_) & kFlagHalfLocked) != 0;
    unsigned id = kMsgTranslatedOne;
    if (target_.TranslationDirection() == 0 || halfLocked) {
        if (kindWord_ == 1) id = kMsgTranslatedTitle;
        if (kindWord_ == 2) id = kMsgTranslatedItem;
        if (kindWord_ == 3) id = kMsgTranslatedClaim;
    } else if (kindWord_ >= 1 && kindWord_ <= 9) {
        id = kMsgTranslatedSubject;
    } else if (kindWord_ == 11) {
        id = kMsgTranslatedPassive;
    } else if (kindWord_ >= 12 && kindWord_ <= 15) {
        id = kMsgTranslatedOmitted;
    }
    ShowStatusMessage(id, last_);
}

// Closes a run in a fixed order. The closing text and the caret need the range and the stop bits,
// so they come before ResetRunFields; direction and outcome are copied first because the reset
// wipes what they are read from.
void TranslationRun::EndRun(bool closingMessage) {
    const int direction = target_.TranslationDirection();
    const bool stopped = (busy_ & kBusyStopRequested) != 0 || endedByError_;
    const bool errorShown = endedByError_;
    if (Pane()) {
        if (closingMessage) CloseRunMessage();
        Pane()->ClearSelection(kRedraw);
        const bool halfLocked = (FlagsOf(current_) & kFlagHalfLocked) != 0;
        int16_t side = (direction == 0 || (direction == 2 && halfLocked)) ? 1 : 0;
        // A run that reached its end puts the caret back at its start, a stopped one at the
        // sentence it stopped in: for 3 to 8 that is 3 after completion and 5 after a stop at 5.
        int32_t at = current_ == last_ ? first_ : (stopped ? current_ : last_);
        if (at >= 1) Pane()->PutCaret(at, 0, side);
        auto& state = TheWorkspace();
        if (state.automaticTranslation) {
            target_.MarkUnmodified();
            state.automaticTranslation = 0;
        }
        Pane()->RedrawAll();
    }
    // Deletes the progress object, whose destructor closes the window if it is still there.
    progress_.reset();
    ResetRunFields();
    target_.RunEnded();
    // After the error that ended the run, a release that fails too (the server is gone)
    // is not a second message.
    ReleaseEngines(direction, !errorShown);
    // Comes after the release of the engines, the reverse of the order in which StartRun took
    // them.
    TheSettings().ReleaseSharedMode();
    target_.RefreshCommandState();
}

// Makes the run idle again. lastRunFailed_ is left as it is, so the outcome can still be read
// afterwards; the kind and direction fields are set anew by StartRun.
void TranslationRun::ResetRunFields() {
    busy_ = 0;
    endedByError_ = false;
    first_ = current_ = last_ = 0;
    brokenPieces_ = 0;
    markedFirst_ = markedLast_ = 0;
    retrySentence_ = 0;
    currentRecord_ = nullptr;
}

// ---- stop ---------------------------------------------------------------------------

void TranslationRun::OnTranslateStop() {
    if (busy_ == 0) return;
    auto& state = TheWorkspace();
    // Only the sentences done before the one under way are a result of a stopped
    // request (-1: nothing to copy), never sentences still untranslated.
    int32_t done = current_ - 1;
    // A stop during sentence 5 leaves 4 finished sentences; during sentence 1 it gives -1.
    state.partialResultCount = done > 0 ? done : -1;
    g_StopRequested = 1;
    if (!(busy_ & kBusyStopRequested)) {
        // Set before the engines are interrupted, so that the completion this brings about already
        // finds the request. The run itself ends when that completion arrives.
        busy_ |= kBusyStopRequested;
        if (jeClient_) jeClient_->Interrupt();
        if (ejClient_) ejClient_->Interrupt();
        target_.Beep();
    } else if (target_.IsCtrlDown()) {
        if (AskYesNo(kMsgForceStop)) {
            // Takes the place of a completion that does not come: with the stop bit set it ends
            // the run. The engine's own completion, should it still arrive, meets busy_ at 0.
            OnTranslateStepDone();
            ShowInfoMessage(kMsgForceStopped);
        }
    }
    progress_.reset();
    if (state.automaticTranslation) {
        target_.MarkUnmodified();
        state.automaticTranslation = 0;
    }
}

void TranslationRun::ShowProgressDialog() {
    auto window = target_.CreateProgressWindow();
    // Without a window the run goes on and shows its progress in the status line alone.
    if (!window) return;
    // The stop is posted, not called: OnTranslateStop deletes progress_, which would destroy the
    // dialog object inside its own OnCancel.
    progress_ = std::make_unique<CTranslatingDlg>(
        std::move(window), [this] { Post(kCmdTranslateStop); });
}

// ---- one-line split -------------------------------------------------------------------

bool TranslationRun::MarkOneLineHalves() {
    if (!currentRecord_ || !Pane()) return false;
    TranslationStepRecord& record = *currentRecord_;
    // A sentence that already has phrases is not split, as the halves could cut across them.
    if (record.phraseArray->count != 0) return false;
    const bool english = runDirection_ == 0;
    SplitResult split;
    if (!SplitOneLineSentence(record.sourceBuffer, english, &split)) return false;
    BilingualDocument* doc = Doc();
    if (!doc) return false;

    // Each part's end is extended by the width of its last character, and the marks
    // are placed in characters of the side, as the document counts them.
    const char* text = record.sourceBuffer;
    // Counts the characters that start before the byte. In the bytes 41 82 A0 42, byte 3 gives 2.
    auto charsBefore = [text](int32_t byte) {
        int32_t chars = 0;
        for (int32_t i = 0; i < byte && text[i];) {
            i += (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1]) ? 2 : 1;
            ++chars;
        }
        return chars;
    };
    auto afterLastChar = [text](int32_t inclusiveEnd) {
        // The start of the character that holds the end byte, plus its width.
        int32_t i = 0;
        for (;;) {
            int w = (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1]) ? 2 : 1;
            // In the same text an inclusive end at byte 1 gives 3, the byte after the two-byte
            // character. For an end past the text the result lies beyond the terminator, where
            // charsBefore stops anyway.
            if (inclusiveEnd < i + w || text[i] == 0) return i + w;
            i += w;
        }
    };
    const int16_t mode = Mode();
    const int16_t side = static_cast<int16_t>(record.sourceKind);
    const int16_t type = english ? 5 : 0;
    struct Part {
        int32_t first;
        int32_t end;  // exclusive, in characters
    } parts[2] = {{charsBefore(split.firstStart), charsBefore(afterLastChar(split.firstEnd))},
                  {charsBefore(split.secondStart), charsBefore(afterLastChar(split.secondEnd))}};
    for (const Part& part : parts) {
        // The document takes the end of an English phrase exclusive, else inclusive.
        int32_t end = doc->IsEnglishSourceContext() ? part.end : part.end - 1;
        if (doc->AddPhraseMark(current_, part.first, end, side, mode, type, kExactRange, kNotUndoable,
                               kKeepSelection) < 0) {
            // If the second half is refused, the mark of the first is removed with it, so no
            // sentence is left half marked.
            doc->ClearAlignment(current_, side, mode, kNotUndoable);
            return false;
        }
    }
    return true;
}

// ---- kinds --------------------------------------------------------------------------

void TranslationRun::OnTranslateSupplySubject() {
    // The settings 0 to 7 become the kinds 1 to 8; a value outside that range starts nothing.
    int subject = TheSettings().iSyugo;
    if (subject < 0 || subject > 7) return;
    StartTranslationRun(static_cast<uint16_t>(1 + subject), true);
}

void TranslationRun::OnTranslateOmitSubject() {
    // The settings 0 to 3 become the kinds 12 to 15, the range for which CloseRunMessage has its
    // omitted-subject text.
    int form = TheSettings().yakuSyugoRemainder;
    if (form < 0 || form > 3) return;
    StartTranslationRun(static_cast<uint16_t>(12 + form), true);
}

// Tells whether the English kinds can be used now: not in a purely Japanese-to-English setting,
// not during a run, and not with the caret on side 0. An interpretation also needs a selection
// that stays within one sentence.
bool TranslationRun::OnUpdateEnglishKind(bool interpretation) {
    if (target_.TranslationDirection() == 1 || !Pane() || busy_ != 0) return false;
    if (Pane()->GetCaretSide() == 0) return false;
    if (interpretation) {
        int32_t first = 0;
        int32_t last = 0;
        if (Pane()->GetSelectionSentences(&first, &last) != 0 && first != last) return false;
    }
    return true;
}

// Lets the user choose among the engine's readings of the English sentence at the caret and stores
// the chosen translation on side 12. The engine calls here answer directly, without the queue, so
// the whole exchange takes place in this one function.
void TranslationRun::OnAlternativeInterpretation() {
    if (target_.TranslationDirection() == 1 || !Pane() || busy_ != 0) return;
    if (Pane()->GetCaretSide() == 0) return;
    int32_t selFirst = 0;
    int32_t selLast = 0;
    if (Pane()->GetSelectionSentences(&selFirst, &selLast) & 0x10) return;
    BilingualDocument* doc = Doc();
    if (!doc) return;
    const int16_t mode = Mode();
    int32_t n = 0;
    int32_t position = 0;
    int16_t side = 0;
    Pane()->GetCaret(&n, &position, &side);
    const int16_t charType = VisibleCharsIn(mode);

    int32_t chars = doc->GetCharCount(n, 1, charType, kWithoutLineEnds);
    char* source = ejSource_.data();
    doc->GetPlainText(n, 1, source, kSourceCopyBytes, mode);
    // Unlike in a run, the user is asked before a sentence that is too long is broken.
    if (chars > kSentenceCharLimit) {
        if (!AskYesNo(kMsgSentenceTooLong)) return;
        if (doc->BreakSentence(n, kSentenceCharLimit, mode, 1) < 0) {
            ShowMessageId(kMsgBreakFailed);
            return;
        }
        Pane()->RedrawSentence(n);
        chars = doc->GetCharCount(n, 1, charType, kWithoutLineEnds);
        // The engine is asked about the sentence as it is after the break.
        doc->GetPlainText(n, 1, source, kSourceCopyBytes, mode);
    }
    if (chars == 0) return;
    bool blanks = true;
    for (const char* p = source; *p; ++p)
        if (*p != ' ' && *p != '\t') blanks = false;
    if (blanks) return;

    const int16_t hint = doc->GetSentenceHint(n, mode);
    target_.ShowWaitCursor(true);
    Pane()->SetCurrentSentence(n);
    arrayP_.count = 0;
    // Cleared so that a list the engine left empty shows as a zero first byte in the test further
    // down.
    std::memset(ejAnalysis_.get(), 0, kEjAnalysisBytes);
    // Keeps a run from starting while the choice is open. From here on there must be no early
    // return, because ResetRunFields and the wait cursor are handled at the end.
    busy_ = kBusyRun;
    first_ = current_ = last_ = n;
    target_.RefreshCommandState();

    Pane()->PreparePhraseMarks(n, 1, &arrayP_, 1);
    int32_t count = 0;
    int32_t length = kEjAnalysisBytes;
    int32_t result = ejClient_ ? ejClient_->GetInterpretations(
                                     10, hint, source, &count, &length,
                                     reinterpret_cast<char*>(ejAnalysis_.get()), &arrayP_)
                               : kErrNoEngine;
    auto engineError = [](int32_t code) {
        int16_t severity = kSeverityError;
        unsigned id = ErrorCodeToMessage(code, &severity);
        if (id != 0) {
            ShowMessageBySeverity(id, severity);
        } else {
            ShowErrorMessage(kMsgInterpretationFailed, code);
        }
    };
    const char* list = reinterpret_cast<const char*>(ejAnalysis_.get());
    if (result < 0) {
        // With no engine client, count stays 0, so the branch below, which uses ejClient_
        // unchecked, is not reached.
        engineError(result);
    } else if (count < 1 || count > 10 || list[0] == 0) {
        ShowMessageId(kMsgNoInterpretation);
    } else {
        std::vector<CString> texts;
        size_t at = 0;
        // The list holds strings one after another, each with its terminator. For ab and cde the
        // second starts at 3 and the next would start at 7. The buffer size bounds the walk even
        // if count promises more or the last terminator is missing.
        for (int32_t i = 0; i < count && at < static_cast<size_t>(kEjAnalysisBytes); ++i) {
            size_t len = strnlen(list + at, kEjAnalysisBytes - at);
            texts.emplace_back(std::string(list + at, len));
            at += len + 1;
        }
        int chosen = target_.ChooseInterpretation(texts);
        // A negative choice means that none was taken, and the translation stays as it was.
        if (chosen < 0) {
            Pane()->ClearCurrentSentence(kRedraw);
        } else if ((result = ejClient_->SelectInterpretation(chosen)) < 0) {
            engineError(result);
        } else {
            char* translation = ejResult_.data();
            int32_t size = kResultBytes;
            translation[0] = 0;
            result = ejClient_->GetTranInfo(&size, translation);
            if (result < 0) {
                engineError(result);
            } else {
                translation[std::clamp<int32_t>(size, 0, kResultBytes)] = 0;
                // The flag is 0 only in JEJ with the caret on side 12, matching the
                // back-translation step of a run.
                const int16_t normal = (target_.TranslationDirection() == 2 && side == 12) ? 0 : 1;
                doc->SetTextAsDefaultSide(n, 12, translation, mode, kNotUndoable, normal);
                int32_t recordLength = kEjAnalysisBytes;
                arrayR_.count = arrayP_.count;
                result = ejClient_->GetInfo(&recordLength, ejAnalysis_.get(), &arrayR_, nullptr);
                if (result >= 0) {
                    SpanWords p = ToSpanWords(arrayP_);
                    SpanWords r = ToSpanWords(arrayR_);
                    doc->StoreAnalysisRecord(n, mode, recordLength, ejAnalysis_.get(), p.data(), r.data(),
                                             kColourFromRecord,
                                             normal);
                } else {
                    engineError(result);
                }
                uint16_t flags = static_cast<uint16_t>(doc->GetSentenceFlags(n, mode));
                // Locked, so that a later run passes the sentence over and does not replace the
                // chosen translation.
                flags = static_cast<uint16_t>(((flags & 0xFF) | kFlagLocked) | 0x100);
                doc->SetSentenceFlags(n, flags, mode, kNotUndoable);
                doc->FlushEditBuffer(normal);
                Pane()->SetCurrentSentence(n);
                int16_t caretSide = mode == 1 ? 1 : 12;
                Pane()->PutCaret(n, doc->GetCharCount(n, caretSide, charType, kWithoutLineEnds), caretSide);
            }
        }
    }
    // All outcomes after busy_ was set meet here, errors included, and leave the run idle again.
    ResetRunFields();
    target_.RefreshCommandState();
    Pane()->ClearSelection(kRedraw);
    Pane()->RedrawAll();
    target_.ShowWaitCursor(false);
}

}  // namespace tq
