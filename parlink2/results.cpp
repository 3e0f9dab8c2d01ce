/*
 * Builds the object model of a translation or a look-up out of what the client library returns.
 * Bind gives a result its client and its own copy of the text, and must come before Run, which
 * calls the library on the worker and stores the outcome. For a translation, each record becomes a
 * Sentence, whose correspondences are grouped into Equivs of original and translation ranges. The
 * getters may be called while Run is still going, so the translated text and the formatted entry
 * are read and written under each result's mutex.
 */
#include "parlink2/results.h"

#include "parlink2/text.h"

namespace parlink2 {
namespace {

HRESULT Out(int32_t value, int32_t* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// A null out pointer counts as an invalid argument here, so Find answers E_INVALIDARG for it where
// the getters answer E_POINTER. Index is a character position counted from 0, unlike the Index of
// get_Item.
bool ValidFind(IndexFindType type, int32_t index, const void* out) {
    return out && index >= 0 && (type == ccOriginal || type == ccTranslation);
}

// The range is half-open: start 15 with length 25 holds 15 to 39 but not 40, and a length of 0
// holds nothing. The sum is made in 64 bits because start + length could overflow an int32_t.
bool Holds(int32_t start, int32_t length, int32_t index) {
    return start <= index && static_cast<int64_t>(index) < static_cast<int64_t>(start) + length;
}

}  // namespace

HRESULT EquivRange::get_Start(int32_t* value) { return Out(start_, value); }
HRESULT EquivRange::get_Length(int32_t* value) { return Out(length_, value); }

bool EquivRanges::Contains(int32_t index) const {
    for (const auto& [start, length] : ranges_) {
        if (Holds(start, length, index)) return true;
    }
    return false;
}

HRESULT EquivRanges::get__NewEnum(IUnknown** enumerator) {
    return platform::com::NewEnum(this, enumerator);
}

// Index counts from 1: zero or less is E_INVALIDARG, past the end is E_FAIL. The range handed out
// carries a copy of the pair.
HRESULT EquivRanges::get_Item(int32_t Index, IEquivRange** range) {
    if (!range) return E_POINTER;
    *range = nullptr;
    if (Index <= 0) return E_INVALIDARG;
    if (static_cast<size_t>(Index) > ranges_.size()) return E_FAIL;
    EquivRange* created = nullptr;
    HRESULT hr = platform::com::CreateObject(&created);
    if (FAILED(hr)) return hr;
    created->Set(ranges_[Index - 1].first, ranges_[Index - 1].second);
    *range = created;
    return S_OK;
}

HRESULT EquivRanges::get_Count(int32_t* count) { return Out(static_cast<int32_t>(ranges_.size()), count); }

// The enumerator's index counts from 0 and get_Item's from 1, hence the + 1. The reference from
// get_Item passes to the VARIANT, so clearing that releases the range.
HRESULT EquivRanges::CopyItem(uint32_t index, VARIANT* item) {
    IEquivRange* range = nullptr;
    HRESULT hr = get_Item(static_cast<int32_t>(index + 1), &range);
    if (FAILED(hr)) return hr;
    item->vt = VT_DISPATCH;
    item->pdispVal = range;
    return S_OK;
}

// Both sides are made up front because Fill and Find dereference what Side returns without a null
// check.
HRESULT Equiv::FinalConstruct() {
    HRESULT hr = platform::com::CreateObject(original_.Put());
    if (SUCCEEDED(hr)) hr = platform::com::CreateObject(translation_.Put());
    return hr;
}

HRESULT Equiv::get_Original(IEquivRanges** ranges) {
    if (!ranges) return E_POINTER;
    *ranges = original_.Copy();
    return S_OK;
}

HRESULT Equiv::get_Translation(IEquivRanges** ranges) {
    if (!ranges) return E_POINTER;
    *ranges = translation_.Copy();
    return S_OK;
}

// Only neighbours are grouped: records of groups 1, 1, 2, 1 give three Equivs, the last group 1
// getting its own. The inner loop alone advances i; it takes at least one record each time, since
// a record matches its own group, so the outer loop ends.
HRESULT Equivs::Fill(uint32_t count, const PLK_Equiv* records) {
    if (!records) return E_POINTER;
    for (uint32_t i = 0; i < count;) {
        ComPtr<Equiv> equiv;
        HRESULT hr = platform::com::CreateObject(equiv.Put());
        if (FAILED(hr)) return hr;
        const uint32_t group = records[i].dwGroup;
        for (; i < count && records[i].dwGroup == group; ++i) {
            equiv->Side(records[i].IsTran != 0)
                ->Add(static_cast<int32_t>(records[i].dwStart), static_cast<int32_t>(records[i].dwLength));
        }
        Append(equiv.Get());
    }
    return S_OK;
}

// The first match in collection order wins. No match is S_FALSE with a null pointer, which
// SUCCEEDED lets through, so callers must tell it from S_OK.
HRESULT Equivs::Find(IndexFindType FindType, int32_t Index, IEquiv** equiv) {
    if (!ValidFind(FindType, Index, equiv)) return E_INVALIDARG;
    *equiv = nullptr;
    for (const auto& item : items_.Snapshot()) {
        if (static_cast<Equiv*>(item.Get())->Side(FindType == ccTranslation)->Contains(Index)) {
            *equiv = item.Copy();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT Sentence::Init(int32_t originalStart, int32_t originalLength, int32_t translationStart,
                       int32_t translationLength, uint32_t equivCount, const PLK_Equiv* equivs) {
    originalStart_ = originalStart;
    originalLength_ = originalLength;
    translationStart_ = translationStart;
    translationLength_ = translationLength;
    HRESULT hr = platform::com::CreateObject(equivs_.Put());
    if (FAILED(hr)) return hr;
    // Without records the collection stays empty and Init still succeeds; Fill itself would answer
    // E_POINTER for a null array.
    if (equivCount != 0 && equivs) return equivs_->Fill(equivCount, equivs);
    return S_OK;
}

// Any type but ccOriginal is taken as the translation side; Sentences::Find has ruled out other
// values by then.
bool Sentence::Contains(IndexFindType type, int32_t index) const {
    return type == ccOriginal ? Holds(originalStart_, originalLength_, index)
                              : Holds(translationStart_, translationLength_, index);
}

HRESULT Sentence::get_OriginalStart(int32_t* value) { return Out(originalStart_, value); }
HRESULT Sentence::get_OriginalLength(int32_t* value) { return Out(originalLength_, value); }
HRESULT Sentence::get_TranslationStart(int32_t* value) { return Out(translationStart_, value); }
HRESULT Sentence::get_TranslationLength(int32_t* value) { return Out(translationLength_, value); }
HRESULT Sentence::get_TranslationType(int32_t* value) { return Out(0, value); }

// A sentence a client made itself has no correspondences: an empty collection.
HRESULT Sentence::get_Equivs(IEquivs** equivs) {
    if (!equivs) return E_POINTER;
    *equivs = nullptr;
    if (!equivs_) {
        HRESULT hr = platform::com::CreateObject(equivs_.Put());
        if (FAILED(hr)) return hr;
    }
    *equivs = equivs_.Copy();
    return S_OK;
}

HRESULT Sentences::Find(IndexFindType FindType, int32_t Index, ISentence** sentence) {
    if (!ValidFind(FindType, Index, sentence)) return E_INVALIDARG;
    *sentence = nullptr;
    for (const auto& item : items_.Snapshot()) {
        if (static_cast<Sentence*>(item.Get())->Contains(FindType, Index)) {
            *sentence = item.Copy();
            return S_OK;
        }
    }
    return S_FALSE;
}

// Frees the text when Run never happened or failed; after a successful Run the pointer is null,
// which SysFreeString accepts.
TranslateResult::~TranslateResult() { SysFreeString(original_); }

HRESULT TranslateResult::Bind(CClientRef* client, BSTR original, int32_t options) {
    if (!client || !original) return E_POINTER;
    client_ = ComPtr<CClientRef>(client);
    original_ = CopyBstr(original);
    if (!original_) return E_OUTOFMEMORY;
    options_ = options;
    return platform::com::CreateObject(sentences_.Put());
}

HRESULT TranslateResult::AddSentence(const PLK_Sentence& record) {
    ComPtr<Sentence> sentence;
    HRESULT hr = platform::com::CreateObject(sentence.Put());
    if (FAILED(hr)) return hr;
    std::lock_guard lock(mutex_);
    // The record's start is counted from the end of the text gathered so far, so this must be
    // computed before the append below. With 12 characters already there, a record starting at 0
    // is stored as starting at 12.
    const auto start = static_cast<int32_t>(translation_.size() + record.TranslationStart);
    hr = sentence->Init(static_cast<int32_t>(record.OriginalStart), static_cast<int32_t>(record.OriginalLength),
                        start, static_cast<int32_t>(record.TranslationLength), record.EquivCount, record.Equivs);
    if (FAILED(hr)) return hr;
    sentences_->Append(sentence.Get());
    try {
        translation_.append(View(record.Translation));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    hasTranslation_ = true;
    return S_OK;
}

// The mode is 0 on the first PLK_Translate call, 1 on each that fetches a further batch, and 2 on
// the one that gives up the rest. A failure returns at once, and sentences added before it stay
// readable.
HRESULT TranslateResult::Run(CRequestThread* worker) {
    if (!client_ || !sentences_) return E_POINTER;
    const parlink::ParlinkFunctions& f = client_->Functions();
    bool hadSentences = false;
    int32_t mode = 0;
    // A library that translates the whole text in one call hears a Cancel between its
    // sentences; one that hands the text out in batches, between them.
    if (f.PLK_SetStopFlag) f.PLK_SetStopFlag(client_->Handle(), worker ? worker->StopFlag() : nullptr);
    // Takes the worker's flag back on every way out of Run, so the library does not keep a pointer
    // into the worker after the request.
    struct Unset {
        const parlink::ParlinkFunctions& f;
        PLK_CLIENT client;
        ~Unset() {
            if (f.PLK_SetStopFlag) f.PLK_SetStopFlag(client, nullptr);
        }
    } unset{f, client_->Handle()};
    for (;;) {
        int32_t count = 0;
        PLK_Sentence* records = nullptr;
        HRESULT hr = f.PLK_Translate(client_->Handle(), mode, original_, static_cast<uint32_t>(options_), &count,
                                     &records);
        if (FAILED(hr)) {
            // What a failing call handed out is freed all the same.
            if (records) f.PLK_FreeSentences(static_cast<uint32_t>(count < 0 ? 0 : count), records);
            return hr;
        }
        HRESULT added = S_OK;
        // Stops at the first record that fails, yet the whole batch is freed below with its full
        // count before the error is returned.
        for (int32_t i = 0; records && i < count && SUCCEEDED(added); ++i) added = AddSentence(records[i]);
        if (records && count > 0) hadSentences = true;
        if (records) f.PLK_FreeSentences(static_cast<uint32_t>(count < 0 ? 0 : count), records);
        if (FAILED(added)) return added;
        if (hr != PLK_S_MORE_SENTENCES) break;
        // A stop is not an error: the loop ends as it does after the last batch, and the sentences
        // gathered so far are kept.
        if (worker && worker->StopRequested()) {
            f.PLK_Translate(client_->Handle(), 2, original_, static_cast<uint32_t>(options_), nullptr, nullptr);
            break;
        }
        mode = 1;
    }
    std::lock_guard lock(mutex_);
    // When no batch held a record, the original text itself becomes the translation, while the
    // sentence collection stays empty.
    if (!hadSentences) {
        translation_.assign(View(original_));
        hasTranslation_ = true;
    }
    SysFreeString(original_);
    original_ = nullptr;
    return S_OK;
}

HRESULT TranslateResult::get_Translation(BSTR* translation) {
    if (!translation) return E_POINTER;
    std::lock_guard lock(mutex_);
    *translation = nullptr;
    // Success with a null string means there is no text yet. During a run the caller gets the text
    // added so far.
    if (!hasTranslation_) return S_OK;
    *translation = SysAllocStringLen(translation_.data(), static_cast<uint32_t>(translation_.size()));
    return *translation ? S_OK : E_OUTOFMEMORY;
}

// A result a client made itself has no sentences: an empty collection.
HRESULT TranslateResult::get_Sentences(ISentences** sentences) {
    if (!sentences) return E_POINTER;
    *sentences = nullptr;
    // A bound result already has its collection, the same one AddSentence appends to, so a caller
    // who fetched it early sees it grow.
    if (!sentences_) {
        HRESULT hr = platform::com::CreateObject(sentences_.Put());
        if (FAILED(hr)) return hr;
    }
    *sentences = sentences_.Copy();
    return S_OK;
}

LookupResult::~LookupResult() {
    SysFreeString(word_);
    SysFreeString(entry_);
}

HRESULT LookupResult::Bind(CClientRef* client, BSTR word) {
    if (!client || !word) return E_POINTER;
    client_ = ComPtr<CClientRef>(client);
    word_ = CopyBstr(word);
    return word_ ? S_OK : E_OUTOFMEMORY;
}

// The library is called without the lock, so get_FormattedEntry does not block during a look-up.
// Word and client are given up whatever the outcome, which makes this a single-use request:
// another Run would answer E_POINTER.
HRESULT LookupResult::Run(CRequestThread*) {
    if (!client_) return E_POINTER;
    BSTR entry = nullptr;
    HRESULT hr = client_->Functions().PLK_LookupFormatted(client_->Handle(), word_, &entry);
    SysFreeString(word_);
    word_ = nullptr;
    client_.Reset();
    // An unknown word counts as a completed request that leaves entry_ null.
    if (hr == PLK_E_WORD_NOT_FOUND) {
        SysFreeString(entry);
        return S_OK;
    }
    if (FAILED(hr)) {
        SysFreeString(entry);
        return hr;
    }
    std::lock_guard lock(mutex_);
    // The string is taken over, not copied; the destructor frees it.
    entry_ = entry;
    return S_OK;
}

HRESULT LookupResult::get_FormattedEntry(BSTR* entry) {
    if (!entry) return E_POINTER;
    std::lock_guard lock(mutex_);
    *entry = CopyBstr(entry_);
    // Tells a failed copy from having nothing to copy: a null entry_, whether the look-up is
    // unfinished, failed or found no word, gives S_OK.
    return (entry_ && !*entry) ? E_OUTOFMEMORY : S_OK;
}

}  // namespace parlink2
