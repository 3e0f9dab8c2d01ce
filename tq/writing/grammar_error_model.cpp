/*
 * Holds the state behind the error dialog: the sentence, the selected span, the candidates and
 * which buttons are enabled. Open fills it from the context's current error, either as one error
 * or, in group mode, as up to three alternative readings built from linked errors. The handlers
 * then change the sentence, mark the library's error records with the action taken and return a
 * dialog end code. Changed text leaves through the context's ApplySentenceEdit, while messages and
 * spelling suggestions come from the shared grammar engine, which must be loaded.
 */
#include "tq/writing/grammar_error_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/codepage.h"
#include "tq/writing/grammar_check.h"
#include "tq/writing/grammar_engine.h"

namespace tq {

namespace {

void Apostrophes(std::string& text) {
    for (char& c : text) {
        if (c == '{' || c == '}' || c == '[' || c == ']') c = '\'';
    }
}

// Links between errors are slot numbers that may be negative, so lookups go through here; a number
// out of range gives null, and so may an empty slot.
GcsError* Slot(GcsUser* user, int index) {
    if (!user || index < 0 || index >= kGcsMaxErrors) return nullptr;
    return user->errors[index];
}

// Gives the library its message back at the end of the scope, but only after a successful fetch.
// Copy the texts into strings before then, and do not copy this object, or the same record would
// be released twice.
struct FetchedMessage {
    GcsMessage record{};
    bool ok = false;
    ~FetchedMessage() {
        GrammarEngine& engine = TheGrammarEngine();
        if (ok) engine.f.Gmessage(GMESSAGE_RELEASE, nullptr, &record, engine.user.get());
    }
};

bool Fetch(GcsError* error, uint8_t kind, FetchedMessage* message) {
    GrammarEngine& engine = TheGrammarEngine();
    message->record.kind = kind;
    message->ok = engine.f.Gmessage(GMESSAGE_FETCH, error, &message->record, engine.user.get()) == 0;
    return message->ok;
}

}  // namespace

// Builds the dialog text from copies, so the library's message can be released afterwards. A null
// short text counts as empty, and a null or empty long text adds no blank line.
std::string ComposeErrorMessage(const char* shortMessage, const char* longMessage) {
    std::string text = shortMessage ? shortMessage : "";
    const std::string mainAndUser = platform::Utf8ToSjis("メイン辞書にもユーザー辞書にも");
    size_t at = text.find(mainAndUser);
    if (at != std::string::npos) text.replace(at, mainAndUser.size(), platform::Utf8ToSjis("英文チェック用辞書に"));
    Apostrophes(text);
    if (longMessage && *longMessage) {
        text += "\r\n\r\n";
        for (const char* p = longMessage; *p; ++p) {
            // Both bytes mark a line end in the long text, so "a", byte 1, "b" becomes two lines.
            if (*p == '\r' || *p == '\x01') {
                text += "\r\n";
            } else {
                text += *p;
            }
        }
    }
    return text;
}

GrammarErrorModel::GrammarErrorModel(GrammarErrorContext& context) : context_(context) {}

// The alternatives lie in one block of text, and each offset gives the start of one string. A bad
// index or a missing block gives an empty string.
std::string GrammarErrorModel::Alternative(const GcsError& error, int index) const {
    if (!error.alternatives || index < 0 || index >= error.alternativeCount) return std::string();
    return error.alternatives + error.alternativeOffsets[index];
}

// Loads the current error into the model and returns false when its message or readings cannot be
// built. The span is settled before the spelling query and FillAlternatives, since both cut their
// word out of it. Edit mode is cleared first, because OnChooseReading would otherwise leave the
// selection and candidates alone.
bool GrammarErrorModel::Open() {
    GcsError& error = *context_.error;
    editMode = false;
    replacing_ = false;
    replaceEnabled = false;
    sentence = context_.ShownSentence();
    int start = error.spanStart;
    int length = error.spanLength;
    // A whole-sentence error outranks a proposed deletion, which in turn outranks the plain error
    // span.
    if (error.wholeSentence) {
        start = 0;
        length = static_cast<int>(sentence.size());
    } else if (error.deletionProposed) {
        start = error.deleteStart;
        length = error.deleteLength;
    }
    start = std::clamp(start, 0, static_cast<int>(sentence.size()));
    selectionStart = start;
    // Keeps the selection inside the sentence: with 20 bytes, start 18 and length 5 select 18 to
    // 20, and a negative length selects nothing.
    selectionEnd = std::clamp(start + length, start, static_cast<int>(sentence.size()));
    if (!context_.groupMode) {
        if (!ShowErrorMessage()) return false;
    } else if (!BuildReadings()) {
        return false;
    }
    explainEnabled = error.hasExplanation != 0;
    ignoreEnabled = false;
    if (error.flags & GCS_FLAG_PERSONAL_DICT) {
        GrammarEngine& engine = TheGrammarEngine();
        std::string word = sentence.substr(selectionStart, selectionEnd - selectionStart).substr(0, 32);
        char text[kGspellTextSize] = "";
        int16_t offsets[kGspellMaxOffsets] = {};
        int16_t count = kGspellMaxOffsets;
        // In group mode the selection is by now that of the first reading, so the word asked about
        // is taken from there.
        ignoreEnabled = engine.f.Gspell(word.c_str(), text, offsets, &count, GSPELL_PERSONAL, 0,
                                        engine.user.get()) != GSPELL_MORE;
    }
    if (!context_.groupMode) {
        FillAlternatives(error);
        deleteEnabled = error.deletionProposed != 0;
    }
    partOfSpeechEnabled = context_.lastResult != GCS_PROCESSED_NO_POS && !context_.partOfSpeech.empty();
    return true;
}

bool GrammarErrorModel::ShowErrorMessage() {
    FetchedMessage fetched;
    if (!Fetch(context_.error, GMSG_ERROR_BOX, &fetched)) {
        GrammarErrorBox("Unable to allocate memory for error message");
        return false;
    }
    message = ComposeErrorMessage(fetched.record.shortMessage, fetched.record.longMessage);
    return true;
}

// Turns linked errors into readings. Errors joined by andLink belong together and form one
// reading; the orLink of the last one reached leads to the next reading. Each visited error is
// marked done in the context.
bool GrammarErrorModel::BuildReadings() {
    GcsUser* user = context_.user;
    readings.clear();
    readingMessages.clear();
    bool japanese = IsJapaneseDatabase(TheGrammarEngine().databaseCode);
    int slot = context_.currentSlot;
    while (slot >= 0 && readings.size() < 3) {
        ErrorGroup group;
        std::string text;
        // Larger than any real offset, so the first error's start replaces it.
        group.spanStart = 1 << 30;
        int start = slot;
        int index = slot;
        int lastReached = slot;
        int bestStart = -1;
        do {
            GcsError* error = Slot(user, index);
            if (!error) break;
            FetchedMessage fetched;
            if (!Fetch(error, GMSG_READING, &fetched)) {
                GrammarErrorBox("Unable to allocate memory for error message");
                return false;
            }
            std::string part = fetched.record.shortMessage ? fetched.record.shortMessage : "";
            if (!text.empty() && !part.empty()) {
                // Joins the messages into one sentence: "Add a comma" and "Remove the word" become
                // "Add a comma and remove the word".
                part[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
                text += japanese ? platform::Utf8ToSjis("また、") : std::string(" and ");
            }
            text += part;
            Apostrophes(text);
            context_.done[index] = true;
            if (error->alternativeCount >= 2) {
                // Of several errors with two or more alternatives, the last one visited supplies
                // the list. Single alternatives are instead strung together with " / ".
                group.candidateList.clear();
                for (int a = 0; a < error->alternativeCount; ++a)
                    group.candidateList.push_back(Alternative(*error, a));
            } else if (error->alternativeCount == 1) {
                if (!group.candidateText.empty()) group.candidateText += " / ";
                group.candidateText += Alternative(*error, 0);
            }
            group.spanStart = std::min(group.spanStart, error->spanStart);
            // Remembers the error that starts furthest right, from which ReplaceGroup begins. For
            // spans at 10 with length 3 and at 2 with length 4, the reading runs from 2 to 13 and
            // lastError is the one at 10.
            if (error->spanStart >= bestStart) {
                bestStart = error->spanStart;
                group.lastError = index;
                group.spanEnd = error->spanStart + error->spanLength;
            }
            if (error->deletionProposed) group.deletable = true;
            lastReached = index;
            index = error->andLink;
        } while (index >= 0 && index != start);
        GcsError* last = Slot(user, lastReached);
        FetchedMessage longMessage;
        if (last && Fetch(last, GMSG_LONG, &longMessage) && longMessage.record.longMessage &&
            *longMessage.record.longMessage) {
            text += "  ";
            text += longMessage.record.longMessage;
        }
        readingMessages.push_back(text);
        readings.push_back(group);
        int next = last ? last->orLink : -1;
        // Skipping errors already done keeps links that lead back from producing the same reading
        // again.
        slot = (next >= 0 && next < kGcsMaxErrors && !context_.done[next]) ? next : -1;
    }
    if (readings.empty()) return false;
    OnChooseReading(0);
    return true;
}

// Uses the error's own alternatives when it has some, and asks the speller only if there are none
// and the flag allows it.
void GrammarErrorModel::FillAlternatives(const GcsError& error) {
    candidates.clear();
    replaceEnabled = error.alternativeCount > 0 || (error.flags & GCS_FLAG_SPELL_ALTERNATIVES);
    if (error.alternativeCount > 0) {
        for (int a = 0; a < error.alternativeCount; ++a) candidates.push_back(Alternative(error, a));
    } else if (error.flags & GCS_FLAG_SPELL_ALTERNATIVES) {
        GrammarEngine& engine = TheGrammarEngine();
        std::string word = sentence.substr(selectionStart, selectionEnd - selectionStart);
        char text[kGspellTextSize];
        int16_t offsets[kGspellMaxOffsets];
        auto collect = [&](uint8_t command) {
            int16_t count = kGspellMaxOffsets;
            int32_t answer = engine.f.Gspell(word.c_str(), text, offsets, &count, command, 0, engine.user.get());
            // The count goes in as the room available and comes back as the number to read; an end
            // offset may stop the list earlier. Offsets outside the buffer and empty words are
            // passed over.
            for (int i = 0; i < count && i < kGspellMaxOffsets && offsets[i] != GSPELL_END_OFFSET; ++i) {
                if (offsets[i] >= 0 && offsets[i] < kGspellTextSize && text[offsets[i]])
                    candidates.push_back(text + offsets[i]);
            }
            return answer;
        };
        int32_t answer = GSPELL_MORE;
        // GSPELL_MORE means another call brings further words. The limit of 16 rounds ends the
        // loop even if that answer never changes.
        for (int round = 0; round < 16 && answer == GSPELL_MORE; ++round) answer = collect(GSPELL_MAIN);
        if (engine.personalOpened) collect(GSPELL_PERSONAL);
        int16_t count = kGspellMaxOffsets;
        engine.f.Gspell(word.c_str(), text, offsets, &count, GSPELL_FINISH, 0, engine.user.get());
        if (candidates.empty()) replaceEnabled = false;
    }
    // Decided before the blank entry goes in. That entry gives the list a row to show, but must
    // not make it count as having candidates.
    listEnabled = !candidates.empty();
    if (candidates.empty()) candidates.push_back(std::string());
}

void GrammarErrorModel::ShowReadingCandidates(int reading) {
    const ErrorGroup& group = readings[reading];
    candidates.clear();
    if (!group.candidateList.empty()) {
        candidates = group.candidateList;
    } else if (!group.candidateText.empty()) {
        // The joined text is for display. ReplaceGroup takes each error's own alternative instead
        // of this string.
        candidates.push_back(group.candidateText);
    }
    listEnabled = replaceEnabled = !candidates.empty();
    if (candidates.empty()) candidates.push_back(std::string());
    deleteEnabled = group.deletable;
}

void GrammarErrorModel::OnChooseReading(int reading) {
    if (reading < 0 || reading >= static_cast<int>(readings.size())) return;
    chosenReading = reading;
    // Once the user has edited the sentence, the stored spans may no longer fit it, so only the
    // choice is remembered.
    if (editMode) return;
    const ErrorGroup& group = readings[reading];
    selectionStart = std::clamp(group.spanStart, 0, static_cast<int>(sentence.size()));
    selectionEnd = std::clamp(group.spanEnd, selectionStart, static_cast<int>(sentence.size()));
    ShowReadingCandidates(reading);
}

void GrammarErrorModel::OnSentenceChanged(const std::string& text) {
    // Changes made by ReplaceSpan are not the user's typing. Text equal to the model's own is
    // ignored too, so only a real edit enters edit mode.
    if (replacing_) return;
    if (text == sentence) return;
    sentence = text;
    if (!editMode) {
        editMode = true;
        // The suggestions belonged to the unedited text, so they are dropped, and Replace stays
        // enabled to accept the edit.
        candidates.assign(1, std::string());
        listEnabled = false;
        deleteEnabled = ignoreEnabled = partOfSpeechEnabled = false;
        replaceEnabled = true;
    }
}

std::string GrammarErrorModel::ReplaceLabel() const {
    return platform::Utf8ToSjis(editMode ? "編集(&A)" : "置換(&A)");
}

// Replaces a clamped span and selects the new text: in "He go home", start 3, length 2 and "goes"
// give "He goes home" with 3 to 7 selected. The changed flag compares with the sentence as
// extracted, so putting the old text back clears it.
void GrammarErrorModel::ReplaceSpan(int start, int length, const std::string& with) {
    start = std::clamp(start, 0, static_cast<int>(sentence.size()));
    length = std::clamp(length, 0, static_cast<int>(sentence.size()) - start);
    replacing_ = true;
    sentence.replace(start, length, with);
    replacing_ = false;
    changedByProgram = sentence != context_.sentence;
    selectionStart = start;
    selectionEnd = start + static_cast<int>(with.size());
}

// Applies one action to every error reached in the chosen reading, so the readings must not be
// empty. Skipping marks the errors without touching the text.
void GrammarErrorModel::ReplaceGroup(int action, int selectedCandidate) {
    GcsUser* user = context_.user;
    const ErrorGroup& group = readings[chosenReading];
    int start = group.lastError;
    int index = start;
    int last = start;
    // Later spans first, so earlier offsets stay right.
    do {
        GcsError* error = Slot(user, index);
        if (!error) break;
        if (action == GCS_ACTION_REPLACED) {
            std::string with = error->alternativeCount >= 2
                                   ? Alternative(*error, std::max(selectedCandidate, 0))
                                   : Alternative(*error, 0);
            ReplaceSpan(error->spanStart, error->spanLength, with);
            lastCandidate_ = with;
        }
        error->action = static_cast<uint8_t>(action);
        last = index;
        index = error->andLink;
    } while (index >= 0 && index != start);
    GcsError* lastError = Slot(user, last);
    int other = lastError ? lastError->orLink : -1;
    // The competing reading's error is marked skipped, since this reading has settled the matter.
    if (other >= 0 && other != start) {
        if (GcsError* error = Slot(user, other)) error->action = GCS_ACTION_SKIPPED;
    }
}

int GrammarErrorModel::OnReplace(const std::string& boxText, int selectedCandidate) {
    if (editMode) {
        sentence = boxText;
        context_.error->action = GCS_ACTION_EDITED;
    } else if (!changedByProgram) {
        // Reached only while the program has not changed the sentence. If an earlier replacement
        // was refused as too long, the next press goes straight to writing and does not replace
        // twice.
        if (!readings.empty()) {
            ReplaceGroup(GCS_ACTION_REPLACED, selectedCandidate);
        } else if (listEnabled && !candidates.empty()) {
            int index = std::clamp(selectedCandidate, 0, static_cast<int>(candidates.size()) - 1);
            lastCandidate_ = candidates[index];
            ReplaceSpan(selectionStart, selectionEnd - selectionStart, lastCandidate_);
            context_.error->action = GCS_ACTION_REPLACED;
        }
    }
    // With nothing edited or replaced, the document is left alone and the dialog still ends with
    // an action.
    if (changedByProgram || !lastCandidate_.empty() || editMode) {
        if (context_.ApplySentenceEdit(sentence) != 0) return kDialogEndContinue;
    }
    return kDialogEndAction;
}

int GrammarErrorModel::OnDelete(const std::string& boxText, int selStart, int selEnd) {
    // The selection offsets refer to the box's text, so that text is taken over before the cut.
    sentence = boxText;
    ReplaceSpan(selStart, selEnd - selStart, std::string());
    if (context_.ApplySentenceEdit(sentence) != 0) return kDialogEndContinue;
    return kDialogEndAction;
}

// Adds the word to the personal dictionary, opening it on first use; it then stays open until
// GrammarCheckEnd. Every outcome returns kDialogEndContinue, and a failed open is tried again at
// the next press.
int GrammarErrorModel::OnIgnore() {
    GrammarEngine& engine = TheGrammarEngine();
    if (!engine.personalOpened) {
        engine.personalRequest.cleared = 0;
        int32_t result = engine.f.Gpdict(GPDICT_OPEN, &engine.personalRequest, engine.user.get());
        if (result != 0) {
            if (result == GPDICT_NO_MEMORY) {
                GrammarErrorBox("Insufficient memory to initialize Personal Dictionary");
            } else if (result == GPDICT_NOT_IMPLEMENTED) {
                GrammarErrorBox("Personal Dictionary Not Implemented.");
            } else {
                GrammarErrorBox("Unable to initialize Personal Dictionary");
            }
            return kDialogEndContinue;
        }
        engine.personalOpened = true;
    }
    std::string word = context_.sentence.substr(
        std::min<size_t>(context_.error->spanStart, context_.sentence.size()),
        std::max(context_.error->spanLength, 0));
    // After a replacement the error's offsets may no longer fit, so the word comes from the
    // current selection.
    if (context_.replaced) word = sentence.substr(selectionStart, selectionEnd - selectionStart);
    engine.personalWord.fill(0);
    // At most 45 bytes are copied into the zeroed buffer of 46, so the word stays terminated. The
    // request already points at this buffer.
    std::memcpy(engine.personalWord.data(), word.data(), std::min<size_t>(word.size(), 45));
    if (engine.f.Gpdict(GPDICT_ADD, &engine.personalRequest, engine.user.get()) != 0) {
        GrammarErrorBox("個人用辞書への単語の追加中にエラーが発生しました");
    } else {
        engine.wordAdded = true;
    }
    return kDialogEndContinue;
}

int GrammarErrorModel::OnSkip() {
    // Typed changes are neither written nor marked as skipped; the code asks for the dialog to be
    // shown again.
    if (editMode) return kDialogEndShowAgain;
    if (!readings.empty()) {
        ReplaceGroup(GCS_ACTION_SKIPPED, 0);
    } else {
        context_.error->action = GCS_ACTION_SKIPPED;
    }
    return kDialogEndAction;
}

int GrammarErrorModel::OnSkipSentence() {
    context_.skipSentence = true;
    return kDialogEndAction;
}

int GrammarErrorModel::OnStop() {
    // The stop flag lives in the shared state rather than in this sentence's context, so it
    // reaches beyond the current sentence.
    TheGrammarShared().stop = true;
    return kDialogEndAction;
}

}  // namespace tq
