/*
 * Turns the records of the client library into COM objects that own copies of their data, so the
 * library's arrays can be freed as soon as a list is filled. The engine list is a job: Bind stores
 * the client and the request, and Run later fills the list on the worker. Properties are read by
 * Fill in the caller's own call and kept in a cache by Cached; a written property goes to the
 * library first and changes its stored value only when that succeeds.
 */
#include "parlink2/details.h"

#include <cstring>

#include "parlink2/text.h"

namespace parlink2 {
namespace {

// The length stops at the field's end, because a full field has no terminator: "abcd" in 4 bytes
// gives 4 characters and reads no fifth.
HRESULT NarrowOut(const char* field, size_t size, BSTR* out) {
    if (!out) return E_POINTER;
    *out = Utf8ToBstr(std::string(field, strnlen(field, size)).c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Same bound as NarrowOut, counted in characters and not bytes: a 128-character field without a
// zero gives all 128.
HRESULT WideOut(const PLK_WCHAR* field, size_t size, BSTR* out) {
    if (!out) return E_POINTER;
    size_t n = 0;
    while (n < size && field[n]) ++n;
    *out = SysAllocStringLen(field, static_cast<uint32_t>(n));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT EngineDetail::get_Eid(BSTR* v) { return NarrowOut(record_.Eid, sizeof record_.Eid, v); }
HRESULT EngineDetail::get_FromLang(BSTR* v) { return NarrowOut(record_.FromLang, sizeof record_.FromLang, v); }
HRESULT EngineDetail::get_ToLang(BSTR* v) { return NarrowOut(record_.ToLang, sizeof record_.ToLang, v); }
HRESULT EngineDetail::get_Flags(int32_t* v) {
    if (!v) return E_POINTER;
    *v = static_cast<int32_t>(record_.Flags);
    return S_OK;
}
HRESULT EngineDetail::get_DisplayName(BSTR* v) { return WideOut(record_.DisplayName, 128, v); }
HRESULT EngineDetail::get_ProductName(BSTR* v) { return WideOut(record_.ProductName, 128, v); }
HRESULT EngineDetail::get_ProductNameShort(BSTR* v) { return WideOut(record_.ProductNameShort, 32, v); }

// Must come before Run, which answers E_POINTER without a client and a request. The request is
// kept as an object so that get_Request can hand it out.
HRESULT EngineDetails::Bind(CClientRef* client, const PLK_EngineDetail& request) {
    client_ = ComPtr<CClientRef>(client);
    HRESULT hr = platform::com::CreateObject(request_.Put());
    if (FAILED(hr)) return hr;
    request_->CopyIn(request);
    return S_OK;
}

HRESULT EngineDetails::Run(CRequestThread*) {
    if (!client_ || !request_) return E_POINTER;
    const parlink::ParlinkFunctions& f = client_->Functions();
    PLK_EngineDetail request = request_->Record();
    uint32_t count = 0;
    PLK_EngineDetail* engines = nullptr;
    HRESULT hr = f.PLK_GetEngineList(client_->Handle(), &request, &count, &engines);
    if (FAILED(hr)) {
        // The array is released on failure too; the pointer is still null if the call never set
        // it.
        f.PLK_FreeMemory(engines);
        return hr;
    }
    hr = S_OK;
    for (uint32_t i = 0; engines && i < count; ++i) {
        ComPtr<EngineDetail> detail;
        hr = platform::com::CreateObject(detail.Put());
        if (FAILED(hr)) break;
        detail->CopyIn(engines[i]);
        // Each item is visible to a reader at once, so Count may grow while the request runs. If a
        // later item fails, those already added stay in the list.
        Append(detail.Get());
    }
    f.PLK_FreeMemory(engines);
    return hr;
}

HRESULT EngineDetails::get_Request(IEngineDetail** request) {
    if (!request) return E_POINTER;
    *request = nullptr;
    if (!request_) return E_FAIL;
    *request = request_.Copy();
    return S_OK;
}

// VariantCopy and VariantClear both free what their target held, so the value must be a valid
// empty variant from the start.
OrvantaProperty::OrvantaProperty() { VariantInit(&value_); }

OrvantaProperty::~OrvantaProperty() { VariantClear(&value_); }

void OrvantaProperty::Init(CClientRef* client, const PLK_Property& record) {
    client_ = ComPtr<CClientRef>(client);
    std::memcpy(name_, record.Name, sizeof name_);
    // Name() and get_Name read up to a zero, so one is forced even when the record's name fills
    // all 64 bytes; 63 characters remain.
    name_[sizeof name_ - 1] = '\0';
    HRESULT hr = VariantCopy(&value_, &record.Value);
    if (FAILED(hr)) {
        // Init returns nothing, so a failed copy is kept as an error value that carries its
        // HRESULT.
        value_.vt = VT_ERROR;
        value_.scode = hr;
    }
    readOnly_ = record.ReadOnly ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT OrvantaProperty::get_Value(VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    return VariantCopy(value, &value_);
}

HRESULT OrvantaProperty::put_Value(VARIANT value) {
    // The type must stay the same, by reference or not: for a VT_I4 property (3), VT_BYREF|VT_I4
    // (0x4003) passes and VT_BSTR (8) doesn't. This comes before the read-only test, so a wrong
    // type gives E_INVALIDARG there too.
    if ((value_.vt & ~VT_BYREF) != (value.vt & ~VT_BYREF)) return E_INVALIDARG;
    if (readOnly_) return E_NOTIMPL;
    // A property a client made itself belongs to no client library.
    if (!client_) return E_UNEXPECTED;
    VARIANT given;
    VariantInit(&given);
    // Follows a by-reference argument to its value, so nothing stored points into the caller's
    // memory.
    HRESULT hr = VariantCopyInd(&given, &value);
    if (FAILED(hr)) return hr;
    // VarCmp answers VARCMP_NULL for two nulls, not VARCMP_EQ, so this case is settled first.
    if (value_.vt == VT_NULL && given.vt == VT_NULL) return S_OK;
    // An unchanged value succeeds without a call to the library.
    if (VarCmp(&value_, &given, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ) {
        VariantClear(&given);
        return S_OK;
    }
    PLK_Property record{};
    std::memcpy(record.Name, name_, sizeof record.Name);
    // A plain struct copy: the record borrows the contents of given, which are freed once, through
    // given.
    record.Value = given;
    record.ReadOnly = 0;
    hr = client_->Functions().PLK_SetProperties(client_->Handle(), 1, &record);
    if (FAILED(hr)) {
        VariantClear(&given);
        return hr;
    }
    VariantClear(&value_);
    // The contents now belong to value_, so given must not be cleared any more.
    value_ = given;
    return S_OK;
}

HRESULT OrvantaProperty::get_Name(BSTR* name) {
    if (!name) return E_POINTER;
    *name = Utf8ToBstr(name_);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT OrvantaProperty::get_ReadOnly(VARIANT_BOOL* readOnly) {
    if (!readOnly) return E_POINTER;
    *readOnly = readOnly_;
    return S_OK;
}

HRESULT OrvantaProperties::Fill(CClientRef* client) {
    if (!client) return S_OK;
    client_ = ComPtr<CClientRef>(client);
    const parlink::ParlinkFunctions& f = client->Functions();
    int32_t count = 0;
    PLK_Property* records = nullptr;
    HRESULT hr = f.PLK_GetProperties(client->Handle(), &count, &records);
    if (FAILED(hr)) return hr;
    hr = S_OK;
    for (int32_t i = 0; records && i < count; ++i) {
        ComPtr<OrvantaProperty> property;
        hr = platform::com::CreateObject(property.Put());
        if (FAILED(hr)) break;
        property->Init(client, records[i]);
        Append(property.Get());
    }
    // Init has copied what it needs from the records. A negative count ran no loop and is passed
    // on as 0.
    if (records) f.PLK_FreeProperties(static_cast<uint32_t>(count < 0 ? 0 : count), records);
    return hr;
}

HRESULT OrvantaProperties::Cached(ComPtr<OrvantaProperties>& cache, CClientRef* client,
                                  IOrvantaProperties** properties) {
    if (!properties) return E_POINTER;
    *properties = nullptr;
    if (!cache) {
        ComPtr<OrvantaProperties> created;
        HRESULT hr = platform::com::CreateObject(created.Put());
        if (FAILED(hr)) return hr;
        hr = created->Fill(client);
        if (FAILED(hr)) return hr;
        // Stored only after a complete fill, so a failed first call is tried again by the next
        // one.
        cache = created;
    }
    *properties = cache.Copy();
    return S_OK;
}

HRESULT OrvantaProperties::get_Item(VARIANT Index, IOrvantaProperty** property) {
    // A string is looked up as a name, even "2". Other types are converted to a position: a VT_I2
    // of 2 gives the second item.
    if (Index.vt == VT_BSTR) {
        if (!Index.bstrVal) return E_FAIL;
        if (!property) return E_POINTER;
        *property = nullptr;
        // The search runs on a copy of the list, so the list's lock isn't held while names are
        // compared. With equal names the first wins.
        for (const auto& item : items_.Snapshot()) {
            // The cast relies on each item being an OrvantaProperty, as those added by Fill are.
            auto* own = static_cast<OrvantaProperty*>(item.Get());
            BSTR name = Utf8ToBstr(own->Name());
            const bool same = name && EqualNoCase(View(name), View(Index.bstrVal));
            SysFreeString(name);
            if (same) {
                *property = item.Copy();
                return S_OK;
            }
        }
        return E_FAIL;
    }
    VARIANT position;
    VariantInit(&position);
    HRESULT hr = VariantChangeType(&position, &Index, 0, VT_I4);
    if (FAILED(hr)) return hr;
    return items_.Get(position.lVal, property);
}

}  // namespace parlink2
