// The client library's descriptive data as objects: engine details and their list
// (filled by the factory's engine-list request), properties of a client (readable, and
// writable where allowed), and dictionaries (always empty).
#pragma once

#include "parlink2/client_ref.h"
#include "parlink2/collection.h"
#include "parlink2/request_thread.h"
#include "parlink2/type_library.h"

namespace parlink2 {

class EngineDetail final : public platform::com::DispatchObject<IEngineDetail, kIEngineDetailInfo> {
  public:
    EngineDetail() : record_{} {}
    // The whole record is copied in.
    void CopyIn(const PLK_EngineDetail& record) { record_ = record; }
    const PLK_EngineDetail& Record() const { return record_; }

    HRESULT get_Eid(BSTR* value) override;
    HRESULT get_FromLang(BSTR* value) override;
    HRESULT get_ToLang(BSTR* value) override;
    HRESULT get_Flags(int32_t* value) override;
    HRESULT get_DisplayName(BSTR* value) override;
    HRESULT get_ProductName(BSTR* value) override;
    HRESULT get_ProductNameShort(BSTR* value) override;

  private:
    PLK_EngineDetail record_;
};

class EngineDetails final : public ObjectCollection<IEngineDetails, kIEngineDetailsInfo, IEngineDetail>,
                            public IRequestJob {
  public:
    uint32_t AddRef() override { return ObjectCollection::AddRef(); }
    uint32_t Release() override { return ObjectCollection::Release(); }

    // The client the request uses and the record it asks for.
    HRESULT Bind(CClientRef* client, const PLK_EngineDetail& request);
    // PLK_GetEngineList on the factory's worker; the list is filled from its answer.
    HRESULT Run(CRequestThread* worker) override;

    HRESULT get_Item(int32_t Index, IEngineDetail** detail) override { return items_.Get(Index, detail); }
    HRESULT get_Request(IEngineDetail** request) override;

  private:
    ComPtr<CClientRef> client_;
    ComPtr<EngineDetail> request_;
};

class OrvantaProperty final : public platform::com::DispatchObject<IOrvantaProperty, kIOrvantaPropertyInfo> {
  public:
    OrvantaProperty();
    ~OrvantaProperty() override;
    void Init(CClientRef* client, const PLK_Property& record);

    HRESULT get_Value(VARIANT* value) override;
    HRESULT put_Value(VARIANT value) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_ReadOnly(VARIANT_BOOL* readOnly) override;
    const char* Name() const { return name_; }

  private:
    ComPtr<CClientRef> client_;
    char name_[64] = {};
    VARIANT value_;
    VARIANT_BOOL readOnly_ = VARIANT_FALSE;
};

class OrvantaProperties final
    : public ObjectCollection<IOrvantaProperties, kIOrvantaPropertiesInfo, IOrvantaProperty> {
  public:
    // Fills the list from the client's properties (no client: stays empty).
    HRESULT Fill(CClientRef* client);
    // The Properties member of the factory and the engine: made and filled from client at
    // the first call (a failure keeps nothing), the same collection afterwards.
    static HRESULT Cached(ComPtr<OrvantaProperties>& cache, CClientRef* client, IOrvantaProperties** properties);
    HRESULT get_Item(VARIANT Index, IOrvantaProperty** property) override;

  private:
    ComPtr<CClientRef> client_;
};

class Dictionary final : public platform::com::DispatchObject<IDictionary, kIDictionaryInfo> {};

class Dictionaries final : public ObjectCollection<IDictionaries, kIDictionariesInfo, IDictionary> {
  public:
    HRESULT get_Item(int32_t Index, IDictionary** dictionary) override { return items_.Get(Index, dictionary); }
};

}  // namespace parlink2
