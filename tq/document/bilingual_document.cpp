/*
 * Stores a bilingual document in sentence tables and gives access to its texts, attributes and
 * flags through one shared edit buffer. A position and a mode are resolved to an entry by the
 * index; reads then go to the edit buffer if it holds that entry, and to the tables otherwise.
 * Edits call LoadForEdit first, which flushes the entry held so far and loads the new one, and
 * then change the buffer. The tables see a change at the next flush, so code that works on the
 * index directly flushes beforehand. Open has to succeed before there is anything to read or edit.
 */
#include "tq/document/bilingual_document.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tq/core/sjis_chars.h"
#include "tq/document/engine_analysis_decoder.h"
#include "tq/document/result_codes.h"

namespace tq {

BilingualDocument::BilingualDocument() : decoder_(&DefaultAnalysisDecoder()) {
    ResetSavedCaret();
}

// Close may have run already; it tests the importer and the work files for null, so a second call
// has nothing left to close there.
BilingualDocument::~BilingualDocument() {
    Close();
}

void BilingualDocument::ResetSavedCaret() {
    savedPosition_ = 1;
    savedOffset_ = 0;
    savedSide_ = direction_ == kDirectionEJ ? 1 : 0;
    savedMode_ = 0;
}

void BilingualDocument::SetTranslationDirection(int16_t direction) {
    // Pending edits are flushed while the old direction still holds, because the output kind
    // stands for another pool once it changes (see SideKind).
    if (editBuffers_ && editBuffers_->position() >= 1) FlushEditBuffer(1);
    direction_ = direction;
}

// Takes ownership of the importer and closes the one before it. The new one is opened without a
// work folder; Open later opens it again with the folder and document number, and creates a plain
// DocumentImporter if none was set.
void BilingualDocument::SetImporter(std::unique_ptr<DocumentImporter> importer) {
    if (importer_) importer_->Close();
    importer_ = std::move(importer);
    if (importer_) importer_->Open(this, programFolder_.c_str(), nullptr, 0);
}

// Opens the importer, the two work files and the tables in that order and stops at the first
// failure. What was opened until then stays in the members, and Close or the destructor releases
// it. layoutWord_ has to be set before CreateTables, which reads it.
int16_t BilingualDocument::Open(DocumentEditor* editor, int16_t layoutWord,
                                const char* programFolder, const char* workFolder,
                                int32_t documentNumber) {
    editor_ = editor;
    layoutWord_ = layoutWord;
    if (programFolder == nullptr) return kErrBadArgument;
    programFolder_ = programFolder;
    try {
        if (!importer_) importer_ = std::make_unique<DocumentImporter>();
        int16_t status = importer_->Open(this, programFolder, workFolder, documentNumber);
        if (status < 0) return status;
        jeWorkFile_ = std::make_unique<RecordWorkFile>();
        int32_t result = jeWorkFile_->Open(this, workFolder, documentNumber, 1);
        if (result < 0) return static_cast<int16_t>(result);
        ejWorkFile_ = std::make_unique<RecordWorkFile>();
        result = ejWorkFile_->Open(this, workFolder, documentNumber, 0);
        if (result < 0) return static_cast<int16_t>(result);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    return CreateTables();
}

int16_t BilingualDocument::CreateTables() {
    // The low four bits of the layout word decide: 0x12 & 0x0F is 2 and gives 0, while a layout
    // word of 1 gives 1. The document and both undo tables are created with the same value.
    int16_t large = (layoutWord_ & 0x0F) == 2 ? 0 : 1;
    try {
        tables_ = std::make_unique<SentenceTables>();
        int16_t status = tables_->Create(large);
        if (status < 0) return status;
        editBuffers_ = std::make_unique<EditBuffers>();
        // The edit buffers keep working on tables_ by pointer, so the tables must exist before
        // them and DestroyTables releases the buffers first.
        status = editBuffers_->Open(this, tables_.get());
        if (status < 0) return status;
        deleteUndo_ = std::make_unique<SentenceTables>();
        status = deleteUndo_->Create(large);
        if (status < 0) return status;
        insertUndo_ = std::make_unique<SentenceTables>();
        status = insertUndo_->Create(large);
        if (status < 0) return status;
        scratch_ = std::make_unique<TextPool>();
        return scratch_->Create(2, 100, 32000);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
}

void BilingualDocument::DestroyTables() {
    ClearUndo();
    editBuffers_.reset();
    tables_.reset();
    deleteUndo_.reset();
    insertUndo_.reset();
    scratch_.reset();
}

// Empties the document for reuse: the importer and the work-file objects stay, the work files are
// removed and reopened, and the tables are built anew. A failure of CreateTables is returned at
// the end, after the editor has been reset, so the screen does not keep showing the old text.
int16_t BilingualDocument::Reset(int16_t redraw, int16_t reloadColours) {
    if (importer_) importer_->ReleaseTagLists();
    for (RecordWorkFile* file : {jeWorkFile_.get(), ejWorkFile_.get()}) {
        if (file == nullptr) continue;
        file->Remove();
        file->Reopen(nullptr);
    }
    DestroyTables();
    int16_t status = CreateTables();
    ClearModified();
    if (editor_) {
        if (reloadColours == 1) editor_->ReloadColours();
        editor_->ResetCaret();
        if (redraw == 1) editor_->RedrawAll();
    }
    return status;
}

void BilingualDocument::Close() {
    DestroyTables();
    if (importer_) importer_->Close();
    importer_.reset();
    if (jeWorkFile_) jeWorkFile_->Close();
    if (ejWorkFile_) ejWorkFile_->Close();
    jeWorkFile_.reset();
    ejWorkFile_.reset();
    editor_ = nullptr;
}

// ---- Counts and numbering -------------------------------------------------------------

int32_t BilingualDocument::GetEntryCount() const {
    return tables_ ? tables_->index().count() : 0;
}

int32_t BilingualDocument::GetSentenceCount() const {
    if (!tables_) return 0;
    // The index knows the flushed state only. The edit buffer adds the difference its own entry
    // makes, so with 10 numbered sentences and a change of -1 the answer is 9 before any flush.
    return tables_->index().numbered() + (editBuffers_ ? editBuffers_->TargetCountChange() : 0);
}

bool BilingualDocument::IsEmpty() {
    if (!tables_) return true;
    // Flushing first lets the tests on the index see pending flags; the query therefore can write
    // to the tables.
    FlushEditBuffer(1);
    const SentenceIndex& index = tables_->index();
    if (index.count() == 0) return true;
    // A document counts as empty with no entry, or with one translatable entry whose sides are
    // empty. An entry marked kFlagNotTarget makes it non-empty even without text.
    if (index.count() != 1 || (index.Entry(1)->flags & kFlagNotTarget)) return false;
    // Type 0 counts hidden characters too, so a side holding nothing but a hidden tag is not
    // empty.
    auto empty = [&](int16_t kind) { return GetCharCount(1, kind, 0, 0) == 0; };
    switch (direction_) {
        case kDirectionEJ:
            return empty(kKindEnglish) && empty(kKindOutput);
        case kDirectionJE:
            return empty(kKindJapanese) && empty(kKindEnglish);
        default:
            return empty(kKindJapanese) && empty(kKindEnglish) && empty(kKindOutput);
    }
}

// Steps over entries marked kFlagNotTarget, forward or, with 0x8000, backward; argument and result
// are entries, not sentence numbers. With entry 2 marked, 1 leads forward to 3 and 3 leads back to
// 1.
int32_t BilingualDocument::GetAdjacentSentence(int32_t entry, uint16_t flags) {
    if (!tables_) return 0;
    const SentenceIndex& index = tables_->index();
    auto isSentence = [&](int32_t i) { return !(index.Entry(i)->flags & kFlagNotTarget); };
    if (flags & 0x8000) {
        if (entry <= 1) return 1;
        for (int32_t i = std::min(entry - 1, index.count()); i >= 1; --i) {
            if (isSentence(i)) return i;
        }
        // Nothing translatable lies before the entry, so the first sentence from the start of the
        // document is taken, which may be the entry itself or lie behind it. If there is none, the
        // answer is 1.
        for (int32_t i = 1; i <= index.count(); ++i) {
            if (isSentence(i)) return i;
        }
        return 1;
    }
    // At or past the end the last entry is the answer, which is 0 for an empty index. If no
    // sentence follows, the loop below falls through and the entry itself comes back.
    if (entry >= index.count()) return index.count();
    for (int32_t i = std::max(entry + 1, 1); i <= index.count(); ++i) {
        if (isSentence(i)) return i;
    }
    return entry;
}

int32_t BilingualDocument::EntryOfSentence(int32_t sentence) {
    return tables_ ? tables_->index().FindEntry(sentence, 1) : 0;
}

int32_t BilingualDocument::SentenceOfEntry(int32_t entry, int16_t* isSentence) {
    if (isSentence) *isSentence = 0;
    if (!tables_) return 0;
    const SentenceIndexEntry* e = tables_->index().Entry(entry);
    if (e == nullptr) return 0;
    // An entry that has no number answers with that of a sentence before it, and *isSentence stays
    // 0 so the caller can tell the two cases apart.
    if (e->number > 0) {
        if (isSentence) *isSentence = 1;
        return e->number;
    }
    return tables_->index().PreviousNumber(entry, nullptr);
}

void BilingualDocument::SetImportKind(uint16_t word) {
    if (importer_) importer_->SetKind(word);
}

void BilingualDocument::SetImportName(const char* name) {
    if (importer_) importer_->SetName(name);
}

// ---- Edit-buffer protocol -------------------------------------------------------------

int32_t BilingualDocument::EntryOf(int32_t position, int16_t mode) {
    return tables_ ? tables_->index().FindEntry(position, mode) : 0;
}

// The same entry can be named in two ways, by entry and by sentence number. If sentence 3 is entry
// 5, then position 3 in mode 1 and position 5 in mode 0 both match, which is why unequal pairs are
// compared again by their resolved entries.
bool BilingualDocument::IsInEditBuffer(int32_t position, int16_t mode) {
    if (!editBuffers_ || editBuffers_->position() < 1) return false;
    if (editBuffers_->position() == position && editBuffers_->mode() == mode) return true;
    return EntryOf(editBuffers_->position(), editBuffers_->mode()) == EntryOf(position, mode);
}

// The gate in front of the edits: afterwards the buffer holds the wanted entry, or the result is
// negative and the caller must not touch the buffer. The document is marked modified before the
// checks, so a refused call marks it too. If the entry is already loaded, neither a flush nor a
// clearing of undo takes place, and successive edits collect in the buffer.
int16_t BilingualDocument::LoadForEdit(int32_t position, int32_t offset, int16_t side, int16_t mode,
                                       int16_t undoable, int16_t commitArg) {
    if (!editBuffers_) return kErrBadArgument;
    MarkModified();
    if (position < 1) position = 1;
    undoState_ |= kUndoEditBuffer;
    if (IsInEditBuffer(position, mode)) return 0;
    // The position is checked before the flush, so a bad one leaves the entry now in the buffer
    // untouched.
    int32_t entry = EntryOf(position, mode);
    if (entry < 1 || entry > GetEntryCount()) return kErrBadArgument;
    int16_t status = FlushEditBuffer(commitArg);
    if (status < 0) return status;
    status = editBuffers_->Load(position, offset, side, mode);
    if (status < 0) return status;
    // Undo data of earlier operations belongs to a state that this edit replaces, so it is dropped
    // and the edit buffer becomes the one source of undo.
    if (undoable == 1) {
        ClearUndo();
        undoState_ = kUndoEditBuffer;
    }
    return 0;
}

int16_t BilingualDocument::FlushEditBuffer(int16_t which) {
    if (!editBuffers_) return kErrBadArgument;
    return editBuffers_->Flush(which);
}

void BilingualDocument::DiscardEditBuffer() {
    if (editBuffers_) editBuffers_->Clear();
}

void BilingualDocument::MarkModified() {
    modified_ = 1;
    if (editor_) {
        editor_->SetDocModified();
        editor_->ClearCurrentSentence(1);
    }
}

void BilingualDocument::ClearModified() {
    modified_ = 0;
    // With layout 2 the editor's own modified flag is left as it is; modified_ is cleared in
    // either case.
    if (editor_ && (layoutWord_ & 0x0F) != 2) editor_->SetModifiedFlag(false);
}

// ---- Per-entry state ------------------------------------------------------------------

int16_t BilingualDocument::GetSentenceHint(int32_t position, int16_t mode) {
    // Until the next flush the entry in the tables may be older than the buffer, so the buffer is
    // asked first; the other getters follow the same order.
    if (IsInEditBuffer(position, mode)) return editBuffers_->hint();
    const SentenceIndexEntry* e =
        tables_ ? tables_->index().Entry(EntryOf(position, mode)) : nullptr;
    return e ? e->hint : 0;
}

int16_t BilingualDocument::SetSentenceHint(int32_t position, int16_t hint, int16_t mode,
                                           int16_t undoable) {
    int16_t status = LoadForEdit(position, 0, 0, mode, undoable, 1);
    if (status < 0) return status;
    editBuffers_->SetHint(hint, undoable);
    return 0;
}

int32_t BilingualDocument::GetSentenceFlags(int32_t position, int16_t mode) {
    if (IsInEditBuffer(position, mode)) return editBuffers_->flags();
    const SentenceIndexEntry* e =
        tables_ ? tables_->index().Entry(EntryOf(position, mode)) : nullptr;
    return e ? e->flags : 0;
}

int16_t BilingualDocument::SetSentenceFlags(int32_t position, uint16_t flags, int16_t mode,
                                            int16_t undoable) {
    int16_t status = LoadForEdit(position, 0, 0, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->SetFlags(flags, undoable, 1);
}

int16_t BilingualDocument::GetDefaultSide(int32_t position, int16_t mode) {
    return (GetSentenceFlags(position, mode) & kFlagEnglishDefault) ? 1 : 0;
}

int16_t BilingualDocument::SetDefaultSide(int32_t position, int16_t kind, int16_t mode,
                                          int16_t undoable) {
    uint16_t flags = static_cast<uint16_t>(GetSentenceFlags(position, mode));
    // The flag's sense turns with the direction: kind 1 clears it in EJ, kind 0 clears it
    // elsewhere, and other kinds set it.
    bool clear =
        (kind == 1 && direction_ == kDirectionEJ) || (kind == 0 && direction_ != kDirectionEJ);
    flags = clear ? (flags & ~kFlagEnglishDefault) : (flags | kFlagEnglishDefault);
    int16_t status = SetSentenceFlags(position, flags, mode, undoable);
    if (status >= 0 && mode == 0 && editor_) editor_->RedrawSentence(position, 0, kind, 0, 1);
    return status;
}

int16_t BilingualDocument::GetLockState(int32_t position, int16_t mode) {
    int32_t flags = GetSentenceFlags(position, mode);
    // The full lock wins: an entry with both bits set answers 1.
    if (flags & kFlagLocked) return 1;
    if (flags & kFlagHalfLocked) return 2;
    return 0;
}

int16_t BilingualDocument::SetLockState(int32_t position, int16_t state, int16_t mode,
                                        int16_t undoable) {
    uint16_t flags = static_cast<uint16_t>(GetSentenceFlags(position, mode));
    switch (state) {
        case 0:
            flags &= ~(kFlagLocked | kFlagHalfLocked);
            break;
        case 1:
            // A half lock stays set beneath the full one. The reverse case below must clear the
            // full lock, because GetLockState tests that bit first and would go on answering 1.
            flags |= kFlagLocked;
            break;
        case 2:
            flags = (flags & ~kFlagLocked) | kFlagHalfLocked;
            break;
        default:
            break;
    }
    int16_t status = SetSentenceFlags(position, flags, mode, undoable);
    if (editor_) editor_->NotifyDialog(1);
    return status;
}

// Writes straight into the index instead of going through the edit buffer. Hence the flush at the
// start, so that the buffer's flags are in the table, and the dropped undo at the end, since the
// buffer holds no earlier state of these entries. Positions that do not resolve and entries marked
// kFlagNotTarget are passed over.
int16_t BilingualDocument::SetLockRange(int32_t first, int32_t last, int16_t state, int16_t mode) {
    if (!tables_) return kErrBadArgument;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    SentenceIndex& index = tables_->index();
    for (int32_t position = first; position <= last; ++position) {
        SentenceIndexEntry* e = index.Entry(EntryOf(position, mode));
        if (e == nullptr || (e->flags & kFlagNotTarget)) continue;
        uint16_t flags = e->flags;
        // 0x8000 toggles entry by entry: a locked one loses both lock bits, while an unlocked or
        // half-locked one becomes locked. A mixed range is thus inverted, not made uniform.
        if (state & 0x8000) {
            flags = (flags & kFlagLocked) ? (flags & ~(kFlagLocked | kFlagHalfLocked))
                                          : (flags | kFlagLocked);
        } else if (state == 2) {
            flags = (flags & ~kFlagLocked) | kFlagHalfLocked;
        } else if (state == 0) {
            flags &= ~(kFlagLocked | kFlagHalfLocked);
        } else {
            flags |= kFlagLocked;
        }
        e->flags = flags;
    }
    FlushEditBuffer(1);
    ClearUndo();
    if (editor_ && mode == 1) editor_->RedrawAll();
    return 0;
}

int16_t BilingualDocument::SetEntryFlagBits(int32_t first, int32_t last, uint16_t bits, int16_t set,
                                            int16_t mode) {
    // The loop takes its positions as entries without resolving them, so a call in another mode is
    // answered with 0 and changes nothing.
    if (mode != 0 || !tables_) return 0;
    int16_t status = FlushEditBuffer(1);
    if (status < 0) return status;
    SentenceIndex& index = tables_->index();
    for (int32_t entry = first; entry <= last; ++entry) {
        const SentenceIndexEntry* e = index.Entry(entry);
        if (e == nullptr) continue;
        // Through SetFlags, so that the numbering follows a changed flag 0x8.
        index.SetFlags(entry, set ? (e->flags | bits) : (e->flags & ~bits));
    }
    FlushEditBuffer(1);
    ClearUndo();
    if (editor_) editor_->RedrawAll();
    return 0;
}

const char* BilingualDocument::GetOriginalText(int32_t position, int16_t mode) {
    if (IsInEditBuffer(position, mode)) return editBuffers_->original();
    return tables_ ? tables_->Original(EntryOf(position, mode)) : nullptr;
}

int16_t BilingualDocument::SetOriginalText(int32_t position, const char* text, int16_t mode,
                                           int16_t undoable) {
    int16_t status = LoadForEdit(position, 0, 0, mode, undoable, 1);
    if (status < 0) return status;
    status = editBuffers_->SetOriginal(text);
    // The redraw is tied to undoable == 1; a caller that passes another value has to refresh the
    // display itself.
    if (status >= 0 && undoable == 1 && editor_) editor_->RedrawSentence(position, 0, 0, 0, 1);
    return status;
}

int32_t BilingualDocument::GetWorkRecordOffset(int32_t position, int16_t mode, int16_t which) {
    if (IsInEditBuffer(position, mode)) return editBuffers_->GetWorkOffset(which);
    return tables_ ? tables_->index().GetWorkOffset(EntryOf(position, mode), which) : -1;
}

int16_t BilingualDocument::SetWorkRecordOffset(int32_t position, int32_t offset, int16_t mode,
                                               int16_t undoable, int16_t which) {
    // `which` serves twice: it names the offset to set and is also the argument of the flush that
    // may have to store the entry held before.
    int16_t status = LoadForEdit(position, 0, 0, mode, undoable, which);
    if (status < 0) return status;
    editBuffers_->SetWorkOffset(offset, which);
    return 0;
}

// ---- Text access ----------------------------------------------------------------------

int16_t BilingualDocument::SideKind(int16_t kind) const {
    // In JE the translation is English and shares the English pool, so the output kind leads
    // there; the other directions have a pool for it. Below, 0 means Japanese and what is left
    // means English.
    if (kind == kKindOutput) return direction_ == kDirectionJE ? kKindEnglish : kKindOutput;
    return kind == 0 ? kKindJapanese : kKindEnglish;
}

int16_t BilingualDocument::ResolveKind(int32_t position, int16_t kind, int16_t mode) {
    // A negative kind asks for the side that the entry's own flags name as default. The cast tests
    // the same sign bit, as 0x8000 is the top bit of the word.
    if (kind < 0 || (static_cast<uint16_t>(kind) & 0x8000)) return GetDefaultSide(position, mode);
    return kind;
}

// The common way to read a side, whether buffered or stored. The view holds pointers, not copies:
// GetText returns view.text after the view itself is gone. Take a new view after an edit or flush
// instead of keeping an old one.
SideView BilingualDocument::View(int32_t position, int16_t kind, int16_t mode) {
    kind = ResolveKind(position, kind, mode);
    // The buffer is asked with the kind itself; the mapping by SideKind is needed for the pools of
    // the tables only.
    if (IsInEditBuffer(position, mode)) return editBuffers_->SideOf(kind).View();
    if (!tables_) return {};
    int32_t entry = EntryOf(position, mode);
    int16_t pool = SideKind(kind);
    SideView view;
    view.text = tables_->Text(entry, pool);
    view.words = tables_->Attributes(entry, pool);
    view.length = tables_->TextLength(entry, pool);
    view.alignment = tables_->Alignment(entry, pool);
    return view;
}

const char* BilingualDocument::GetText(int32_t position, int16_t kind, int16_t mode) {
    return View(position, kind, mode).text;
}

const uint16_t* BilingualDocument::GetAttributes(int32_t position, int16_t kind, int16_t mode) {
    return View(position, kind, mode).words;
}

const int16_t* BilingualDocument::GetAlignment(int32_t position, int16_t kind, int16_t mode) {
    return View(position, kind, mode).alignment;
}

int16_t BilingualDocument::SetText(int32_t position, int16_t kind, const char* text, int16_t mode,
                                   int16_t rebuild, int16_t undoable, int16_t commitArg) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, 0, kind, mode, undoable, commitArg);
    if (status < 0) return status;
    status = editBuffers_->SetText(kind, text, rebuild);
    if (status >= 0 && undoable == 1 && editor_) editor_->RedrawSentence(position, 0, kind, 0, 1);
    return status;
}

int16_t BilingualDocument::SetTextAsDefaultSide(int32_t position, int16_t kind, const char* text,
                                                int16_t mode, int16_t undoable, int16_t commitArg) {
    // Refused before the load, so a null text does not mark the document modified or push another
    // entry out of the buffer.
    if (text == nullptr) return kErrBadArgument;
    // The text of a translation side is stored with rebuild 0, other text with 1. In JE that makes
    // English 0 and Japanese 1; in EJ both English and output get 0.
    bool translationSide = ((direction_ == kDirectionEJ || direction_ == kDirectionJEJ) &&
                            (kind == kKindEnglish || kind == kKindOutput)) ||
                           (direction_ == kDirectionJE && kind == kKindEnglish);
    int16_t status =
        SetText(position, kind, text, mode, translationSide ? 0 : 1, undoable, commitArg);
    if (status < 0) return status;
    bool english = kind == kKindEnglish || (kind == kKindOutput && direction_ == kDirectionJEJ);
    // After the successful SetText the buffer holds this entry, so its flags can be read directly.
    // In JEJ the output side counts as English here, in EJ it clears the flag.
    uint16_t flags = editBuffers_->flags();
    return editBuffers_->SetFlags(
        english ? (flags | kFlagEnglishDefault) : (flags & ~kFlagEnglishDefault), undoable, 1);
}

int16_t BilingualDocument::SetAttributes(int32_t position, int16_t kind, const uint16_t* words,
                                         int16_t mode, int16_t undoable) {
    if (words == nullptr) return kErrBadArgument;
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, 0, kind, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->CopyAttributes(kind, words);
}

// Copies the visible text as far as it fits and returns the bytes written without the closing
// zero. A result that was cut short is not reported as an error. With size 4, one single-byte and
// one double-byte character fill the three usable bytes.
int32_t BilingualDocument::GetPlainText(int32_t position, int16_t kind, char* buffer, int32_t size,
                                        int16_t mode) {
    if (buffer == nullptr) return kErrBadArgument;
    if (size < 1) return 0;
    buffer[0] = 0;
    SideView side = View(position, kind, mode);
    if (!side.valid()) return 0;
    int32_t out = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (!side.Visible(i)) continue;
        uint16_t cls = side.words[i] & kAttrClassMask;
        // Lead and trail byte are taken in one step, and i is moved past the trail. With size 3
        // and one byte written, the pair would need 1 + 2 = 3 bytes where 2 are usable, so the
        // copy stops at length 1.
        if (cls == kAttrLead && i + 1 < side.length) {
            if (out + 2 > size - 1) break;  // never split a double-byte character
            buffer[out++] = side.text[i];
            buffer[out++] = side.text[i + 1];
            ++i;
            continue;
        }
        if (out + 1 > size - 1) break;
        if (cls == kAttrPrintable) {
            buffer[out++] = side.text[i];
        } else if (cls == kAttrBlank) {
            // Whatever byte has the blank class, a line break for instance, comes out as one
            // space.
            buffer[out++] = ' ';
        }
    }
    buffer[out] = 0;
    return out;
}

int32_t BilingualDocument::GetTextExpandingMarks(int32_t position, int16_t kind, char* buffer,
                                                 int32_t capacity, int16_t mode) {
    if (buffer == nullptr) return kErrBadArgument;
    SideView side = View(position, kind, mode);
    if (capacity > 0) buffer[0] = 0;
    if (!side.valid()) return 0;
    // A break is a byte from 0x0A to 0x0D that also has the blank class; the class test keeps
    // equal byte values in other roles from being expanded.
    auto isBreak = [&](int32_t i) {
        unsigned char b = side.Byte(i);
        return (side.words[i] & kAttrClassMask) == kAttrBlank && b >= 0x0A && b <= 0x0D &&
               b != 0x09;
    };
    int32_t needed = 0;
    for (int32_t i = 0; i < side.length; ++i) needed += isBreak(i) ? 2 : 1;
    // Unlike GetPlainText, this copies everything or nothing: "ab", a line feed and "c" need 5
    // bytes and the zero, so a capacity of 5 is refused and leaves an empty string. Hidden
    // characters are counted and copied as well.
    if (needed + 1 > capacity) return kErrBadArgument;
    int32_t out = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (isBreak(i)) {
            buffer[out++] = '\r';
            buffer[out++] = '\n';
        } else {
            buffer[out++] = side.text[i];
        }
    }
    buffer[out] = 0;
    return out;
}

int32_t BilingualDocument::GetCharCount(int32_t position, int16_t kind, int16_t type,
                                        int16_t crlf) {
    // The type joins two choices: 1 and 2 read the position in mode 1, 0 and 3 in mode 0, while 1
    // and 3 count visible characters and 0 and 2 count hidden ones too.
    int16_t mode = (type == 1 || type == 2) ? 1 : 0;
    bool visibleOnly = type == 1 || type == 3;
    return CountChars(View(position, kind, mode), visibleOnly, crlf == 1);
}

// Looks up character n, counted from 0 with a double-byte character as two. When n is past the end
// the count comes back instead. For n equal to the count that is n as well, but out and attribute
// stay unwritten, so callers should give them starting values. Here every type other than 0 skips
// hidden characters.
int32_t BilingualDocument::GetCharAt(int32_t position, int32_t n, int16_t kind, char* out,
                                     uint16_t* attribute, int16_t type) {
    int16_t mode = type == 1 ? 1 : 0;
    SideView side = View(position, kind, mode);
    if (!side.valid()) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < side.length; ++i) {
        if (type != 0 && !side.Visible(i)) continue;
        if (count == n) {
            bool blank = (side.words[i] & kAttrClassMask) == kAttrBlank;
            if (out) *out = blank ? ' ' : side.text[i];
            if (attribute) *attribute = side.words[i];
            return n;
        }
        ++count;
    }
    return count;
}

int32_t BilingualDocument::TrimFillerBlanks(int32_t position, char* buffer, int16_t mode,
                                            int16_t jePass) {
    int16_t status = LoadForEdit(position, 0, 0, mode, 0, jePass);
    if (status < 0) return status;
    // Two separate choices: the entry's half lock, or the caret's side in JEJ, can turn on the
    // English rule while the last argument still follows direction and pass alone. The entry is
    // loaded for this, so the call marks the document modified.
    bool englishSource = direction_ == kDirectionEJ || jePass == 0;
    bool englishRule =
        IsEnglishSourceContext() || (editBuffers_->flags() & kFlagHalfLocked) || jePass == 0;
    return editBuffers_->GetTrimmedText(buffer, englishRule ? 1 : 0, englishSource ? 0 : 1);
}

// ---- Offsets and word boundaries ------------------------------------------------------

int32_t BilingualDocument::CharToByteOffset(int32_t position, int16_t kind, int32_t n, int16_t mode,
                                            int16_t type) {
    return CharToByte(View(position, kind, mode), n, type);
}

int32_t BilingualDocument::ByteToCharOffset(int32_t position, int16_t kind, int32_t byteOffset,
                                            int16_t mode) {
    return ByteToChar(View(position, kind, mode), byteOffset);
}

namespace {

bool IsBoundaryAt(const SideView& side, int32_t i, int punctuationMode) {
    uint16_t cls = side.words[i] & kAttrClassMask;
    // Double-byte characters and blanks are boundaries by themselves, so Japanese text is walked
    // one character at a time; single-byte text breaks at blanks and punctuation.
    if (cls == kAttrLead || cls == kAttrBlank) return true;
    return cls == kAttrPrintable && PunctuationClass(side.Byte(i), punctuationMode) != 0;
}

// Forward, the answer is the offset of the boundary character itself, or the length if there is
// none. Backward, it is the offset just behind the nearest boundary, or 0. In "one two" the search
// from 0 gives 3, and backward from 7 it gives 4, the start of "two".
int32_t FindBoundary(const SideView& side, int32_t start, bool backward, bool visibleOnly,
                     int punctuationMode) {
    if (backward) {
        for (int32_t i = std::min(start, side.length) - 1; i >= 0; --i) {
            if (visibleOnly && !side.Visible(i)) continue;
            uint16_t cls = side.words[i] & kAttrClassMask;
            // Going backward a double-byte character is met at its trail byte, but IsBoundaryAt
            // knows the lead byte, so the test moves one back.
            int32_t at = (cls == kAttrTrail && i > 0) ? i - 1 : i;
            if (!IsBoundaryAt(side, at, punctuationMode)) continue;
            // The offset must land behind the whole character: two past a lead byte met directly,
            // which happens when the start lay inside the pair, and one past a single byte. If the
            // trail was met first, the next line puts it behind that trail.
            int32_t after = cls == kAttrLead && at + 1 < side.length ? at + 2 : at + 1;
            if (at != i) after = i + 1;
            while (after < side.length && !side.Visible(after)) ++after;
            return after;
        }
        return 0;
    }
    for (int32_t i = std::max(start, 0); i < side.length; ++i) {
        if (visibleOnly && !side.Visible(i)) continue;
        if (IsBoundaryAt(side, i, punctuationMode)) return i;
    }
    return side.length;
}

}  // namespace

int32_t BilingualDocument::FindWordBoundary(int32_t position, int16_t kind, int32_t offset,
                                            uint16_t flags, int16_t type) {
    int16_t mode = (type == 1 || type == 2) ? 1 : 0;
    bool visible = type == 1 || type == 3;
    SideView side = View(position, kind, mode);
    if (!side.valid()) return 0;
    // For types 1 and 3 the caller's offset counts visible characters, while the search works in
    // bytes, so it is converted here and the result is converted back. Types 0 and 2 pass byte
    // offsets through.
    int32_t start = visible ? CharToByte(side, offset, kAdjustTagHead) : offset;
    int32_t result = FindBoundary(side, start, (flags & 0x8000) != 0, type != 0 && type != 2, 0);
    return visible ? ByteToChar(side, result) : result;
}

int32_t BilingualDocument::FindNextWordBoundary(int32_t position, int16_t kind, int32_t offset,
                                                uint16_t, int16_t type) {
    int16_t mode = (type == 1 || type == 2) ? 1 : 0;
    bool visible = type == 1 || type == 3;
    SideView side = View(position, kind, mode);
    if (!side.valid()) return 0;
    int32_t start = visible ? CharToByte(side, offset, kAdjustTagHead) : offset;
    // Starting one further on keeps a caret that stands on a boundary from finding the same place
    // again: in "one two", offset 3 searches from 4 and gives 7, the end. The flag word has no
    // name and no effect, as this search runs forward.
    int32_t result = FindBoundary(side, start + 1, false, type != 0 && type != 2, 1);
    return visible ? ByteToChar(side, result) : result;
}

bool BilingualDocument::IsEnglishSourceContext() const {
    if (direction_ == kDirectionEJ) return true;
    // JEJ has both kinds of source, so the caret's side decides; without an editor the answer is
    // false.
    if (direction_ == kDirectionJEJ) return editor_ && editor_->GetCaretSide() == 1;
    return false;
}

// ---- Editing primitives ---------------------------------------------------------------

int32_t BilingualDocument::InsertCharAt(int32_t position, int32_t offset, int16_t kind,
                                        unsigned char byte, uint16_t word, int16_t mode) {
    // The kind is resolved before the load, so that the load and the edit are given the same
    // concrete side even if the caller asked for the default.
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset, kind, mode, 0, 1);
    if (status < 0) return status;
    return editBuffers_->InsertChar(offset, kind, byte, word);
}

int32_t BilingualDocument::PutDoubleByteChar(int32_t position, int32_t offset, int16_t kind,
                                             int16_t mode, uint16_t pair, int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset, kind, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->PutDoubleByteChar(offset, kind, pair);
}

int32_t BilingualDocument::DeleteCharAt(int32_t position, int32_t offset, int16_t kind,
                                        int16_t code, int16_t type) {
    int16_t mode = type == 1 ? 1 : 0;
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset + 1, kind, mode, 0, 1);
    if (status < 0) return status;
    return editBuffers_->DeleteChar(offset, kind, code, type);
}

int32_t BilingualDocument::ReplaceRange(int32_t position, int32_t offset, int16_t kind,
                                        int32_t length, const char* text, int32_t textLength,
                                        int16_t mode, int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset, kind, mode, undoable, 1);
    if (status < 0) return status;
    // Deletes and then inserts at the same offset: in "abcd", offset 1, length 2 and the text "X"
    // give "aXd". A failed delete returns before the insert. The caller's undoable value reaches
    // LoadForEdit alone; both steps here are passed 1.
    int32_t result = editBuffers_->DeleteRange(offset, kind, length, 1);
    if (result < 0) return result;
    return editBuffers_->InsertText(offset, kind, text, textLength, 1);
}

int16_t BilingualDocument::InsertTextAt(int32_t position, int32_t offset, int16_t kind,
                                        const char* text, int32_t length, int16_t mode,
                                        int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset, kind, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->InsertText(offset, kind, text, length, undoable);
}

int16_t BilingualDocument::InsertTextWithAttributes(int32_t position, int32_t offset, int16_t kind,
                                                    const char* text, const uint16_t* words,
                                                    int32_t length, int16_t mode,
                                                    int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset, kind, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->InsertTextWithAttributes(offset, kind, text, words, length, mode,
                                                  undoable);
}

int32_t BilingualDocument::DeleteRange(int32_t position, int32_t offset, int16_t kind,
                                       int32_t length, int16_t mode, int16_t undoable) {
    kind = ResolveKind(position, kind, mode);
    int16_t status = LoadForEdit(position, offset, kind, mode, undoable, 1);
    if (status < 0) return status;
    return editBuffers_->DeleteRange(offset, kind, length, undoable);
}

uint16_t BilingualDocument::GetDoubleByteCharBefore(int32_t position, int32_t n, int16_t kind,
                                                    int16_t type) {
    // Offset 0 has no character before it, so it cannot be the second half of a pair.
    if (n <= 0) return 0;
    char at = 0;
    char before = 0;
    uint16_t attribute = 0;
    uint16_t beforeAttribute = 0;
    // GetCharAt reports a miss by another number, hence the comparison with n. At the very end of
    // the text it answers n without writing, and the attribute then keeps its 0 and is judged by
    // the trail test below.
    if (GetCharAt(position, n, kind, &at, &attribute, type) != n) return 0;
    if (GetCharAt(position, n - 1, kind, &before, &beforeAttribute, type) != n - 1) return 0;
    if ((attribute & kAttrClassMask) != kAttrTrail) return 0;
    // The casts are needed where char is signed: 0xFA would widen to a negative number and
    // overwrite the high byte. With them, 0x93 and 0xFA give 0x93FA.
    return static_cast<uint16_t>((static_cast<unsigned char>(before) << 8) |
                                 static_cast<unsigned char>(at));
}

}  // namespace tq
