// Results of translation and look-up: created empty by the engine, bound to its client,
// then filled by one request on the engine's worker while the caller may already read
// them (what a request fills is guarded).
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "parlink2/client_ref.h"
#include "parlink2/collection.h"
#include "parlink2/request_thread.h"
#include "parlink2/type_library.h"

namespace parlink2 {

class EquivRange final : public platform::com::DispatchObject<IEquivRange, kIEquivRangeInfo> {
  public:
    void Set(int32_t start, int32_t length) {
        start_ = start;
        length_ = length;
    }
    HRESULT get_Start(int32_t* value) override;
    HRESULT get_Length(int32_t* value) override;

  private:
    int32_t start_ = 0;
    int32_t length_ = 0;
};

// (start, length) pairs; Item and the enumerator hand out a new EquivRange per call.
class EquivRanges final : public platform::com::DispatchObject<IEquivRanges, kIEquivRangesInfo>,
                          public platform::com::VariantSource {
  public:
    void Add(int32_t start, int32_t length) { ranges_.emplace_back(start, length); }
    // True when a range holds index.
    bool Contains(int32_t index) const;

    HRESULT get__NewEnum(IUnknown** enumerator) override;
    HRESULT get_Item(int32_t Index, IEquivRange** range) override;
    HRESULT get_Count(int32_t* count) override;

    IUnknown* SourceUnknown() override { return static_cast<IEquivRanges*>(this); }
    uint32_t SourceCount() override { return static_cast<uint32_t>(ranges_.size()); }
    HRESULT CopyItem(uint32_t index, VARIANT* item) override;

  private:
    std::vector<std::pair<int32_t, int32_t>> ranges_;
};

class Equiv final : public platform::com::DispatchObject<IEquiv, kIEquivInfo> {
  public:
    // Creates the two range collections.
    HRESULT FinalConstruct() override;
    EquivRanges* Side(bool translation) { return translation ? translation_.Get() : original_.Get(); }

    HRESULT get_Original(IEquivRanges** ranges) override;
    HRESULT get_Translation(IEquivRanges** ranges) override;

  private:
    ComPtr<EquivRanges> original_;
    ComPtr<EquivRanges> translation_;
};

class Equivs final : public ObjectCollection<IEquivs, kIEquivsInfo, IEquiv> {
  public:
    // One Equiv per run of adjacent records of one group.
    HRESULT Fill(uint32_t count, const PLK_Equiv* records);
    HRESULT get_Item(int32_t Index, IEquiv** equiv) override { return items_.Get(Index, equiv); }
    HRESULT Find(IndexFindType FindType, int32_t Index, IEquiv** equiv) override;
};

class Sentence final : public platform::com::DispatchObject<ISentence, kISentenceInfo> {
  public:
    HRESULT Init(int32_t originalStart, int32_t originalLength, int32_t translationStart, int32_t translationLength,
                 uint32_t equivCount, const PLK_Equiv* equivs);
    // Whether the sentence holds index on the side asked for.
    bool Contains(IndexFindType type, int32_t index) const;

    HRESULT get_OriginalStart(int32_t* value) override;
    HRESULT get_OriginalLength(int32_t* value) override;
    HRESULT get_TranslationStart(int32_t* value) override;
    HRESULT get_TranslationLength(int32_t* value) override;
    HRESULT get_TranslationType(int32_t* value) override;
    HRESULT get_Equivs(IEquivs** equivs) override;

  private:
    int32_t originalStart_ = 0;
    int32_t originalLength_ = 0;
    int32_t translationStart_ = 0;
    int32_t translationLength_ = 0;
    ComPtr<Equivs> equivs_;
};

class Sentences final : public ObjectCollection<ISentences, kISentencesInfo, ISentence> {
  public:
    HRESULT get_Item(int32_t Index, ISentence** sentence) override { return items_.Get(Index, sentence); }
    HRESULT Find(IndexFindType FindType, int32_t Index, ISentence** sentence) override;
};

class TranslateResult final : public platform::com::DispatchObject<ITranslateResult, kITranslateResultInfo>,
                              public IRequestJob {
  public:
    ~TranslateResult() override;
    uint32_t AddRef() override { return DispatchObject::AddRef(); }
    uint32_t Release() override { return DispatchObject::Release(); }

    HRESULT Bind(CClientRef* client, BSTR original, int32_t options);
    // PLK_Translate in batches until the library has no more (or the worker asks to stop).
    HRESULT Run(CRequestThread* worker) override;

    HRESULT get_Translation(BSTR* translation) override;
    HRESULT get_Sentences(ISentences** sentences) override;

  private:
    HRESULT AddSentence(const PLK_Sentence& record);

    ComPtr<CClientRef> client_;
    int32_t options_ = 0;
    BSTR original_ = nullptr;
    ComPtr<Sentences> sentences_;
    std::mutex mutex_;  // guards the translation while the worker adds to it
    std::u16string translation_;
    bool hasTranslation_ = false;
};

class LookupResult final : public platform::com::DispatchObject<ILookupResult, kILookupResultInfo>,
                           public IRequestJob {
  public:
    ~LookupResult() override;
    uint32_t AddRef() override { return DispatchObject::AddRef(); }
    uint32_t Release() override { return DispatchObject::Release(); }

    HRESULT Bind(CClientRef* client, BSTR word);
    HRESULT Run(CRequestThread* worker) override;

    HRESULT get_FormattedEntry(BSTR* entry) override;

  private:
    ComPtr<CClientRef> client_;
    BSTR word_ = nullptr;
    std::mutex mutex_;  // guards the entry
    BSTR entry_ = nullptr;
};

}  // namespace parlink2
