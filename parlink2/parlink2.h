// Parlink2: the object model over the client library for programs and scripts. A caller
// creates "Parlink2.EngineFactory" (CoCreateInstance with the CLSID, or the ProgID
// through CLSIDFromProgID), chooses an installed implementation of the client library,
// lists engines, gets an IEngine and translates or looks up words; requests marked
// asynchronous return at once with the object they fill, and IClientThread waits for
// them or cancels them. Every interface is dual: late-bound callers use IDispatch with
// the DISPIDs given here. Collections count Item positions from 1.
//
// Results are HRESULTs only: E_PENDING means that a request of the object still runs,
// E_ABORT that the factory has no implementation; the client library's own last error is
// read through IClientThread.
#pragma once

#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"

// The numbers are part of the contract, since late-bound callers see plain integers and not these
// names; the fixed int32_t base gives the value the same size as a 32-bit automation integer.
enum ThreadStatus : int32_t { ccPending = 0, ccCompleted = 1, ccCancelled = 2, ccError = 3 };
// Tells Find which of the two texts its Index refers to.
enum IndexFindType : int32_t { ccOriginal = 0, ccTranslation = 1 };

// Declared ahead because the interfaces below name one another in their parameters before they are
// defined.
struct IImplementations;
struct IEngineDetails;
struct IEngineDetail;
struct IOrvantaProperties;
struct IOrvantaProperty;
struct IEngine;
struct ITranslateResult;
struct ISentences;
struct ISentence;
struct IEquivs;
struct IEquiv;
struct IEquivRanges;
struct IEquivRange;
struct ILookupResult;
struct IDictionaries;
struct IDictionary;

// Goes last in each interface, as whatever followed it would be protected. The destructor is not
// virtual, so it adds no slot to the vtable that callers rely on, and being protected it keeps
// callers from deleting through an interface pointer: Release is the only way to let go.
#define PARLINK2_INTERFACE_END(name) \
  protected:                         \
    ~name() = default;

// "Thread manager"
struct IClientThread : IDispatch {
    // Timeout in milliseconds: -1 (any negative) waits without limit, 0 does not wait.
    virtual HRESULT WaitForCompletion(int32_t Timeout, ThreadStatus* status) = 0;
    // Counts from the moment a request is handed over, even if the worker has not yet taken it,
    // because CRequestThread::Post clears the stop flag at the hand-over and not at the start of
    // the run.
    virtual HRESULT Cancel() = 0;
    virtual HRESULT get_LastErrorCode(int32_t* code) = 0;
    // As with the other BSTR results here, the caller owns the string and frees it with
    // SysFreeString.
    virtual HRESULT get_LastErrorMsg(BSTR* message) = 0;
    virtual HRESULT ClearLastError() = 0;
    PARLINK2_INTERFACE_END(IClientThread)
};

// The thread methods come first in the vtable, after those of IDispatch, and the factory's own
// follow. Waiting here concerns the factory's requests, which are engine lists and engines asked
// for by id; translations are waited for on the engine.
struct IEngineFactory : IClientThread {
    // Hands out the one list made when the factory was created, so an implementation installed
    // later shows up only in a new factory.
    virtual HRESULT get_Implementations(IImplementations** implementations) = 0;
    // Gives an empty string, not an error, while no implementation is chosen.
    virtual HRESULT get_Implementation(BSTR* name) = 0;
    // A name outside the list gives E_INVALIDARG, and a failed change leaves the current
    // implementation in use. A successful one is also written to the user's setting, where the
    // next factory finds it.
    virtual HRESULT put_Implementation(BSTR name) = 0;
    virtual HRESULT get_DisplayLanguage(BSTR* language) = 0;
    // May be called before an implementation is chosen. The value starts as "en".
    virtual HRESULT put_DisplayLanguage(BSTR language) = 0;
    virtual HRESULT get_Properties(IOrvantaProperties** properties) = 0;
    // S_OK says that the request was started, not that engines were found. A text that cannot be
    // converted or does not fit its field gives E_FAIL, and a request still running gives
    // E_PENDING before anything is changed.
    virtual HRESULT GetEngineList(BSTR Eid, BSTR From, BSTR To, int32_t Flags, IEngineDetails** details) = 0;
    // Engine: an IEngineDetail (VT_DISPATCH or VT_UNKNOWN) or an engine id (VT_BSTR).
    virtual HRESULT GetEngine(VARIANT Engine, IEngine** engine) = 0;
    PARLINK2_INTERFACE_END(IEngineFactory)
};

// Each engine has its own client handle and worker, so its requests do not occupy the factory's
// worker.
struct IEngine : IClientThread {
    // For an engine asked for by id the detail is set by a request on the factory's worker, so the
    // wait for it belongs on the factory, not on this object.
    virtual HRESULT get_Detail(IEngineDetail** detail) = 0;
    virtual HRESULT Translate(BSTR Original, int32_t Options, ITranslateResult** result) = 0;
    virtual HRESULT Lookup(BSTR Word, ILookupResult** result) = 0;
    virtual HRESULT get_Properties(IOrvantaProperties** properties) = 0;
    virtual HRESULT get_DictionariesAvailable(IDictionaries** dictionaries) = 0;
    virtual HRESULT get_DictionariesInUse(IDictionaries** dictionaries) = 0;
    virtual HRESULT CallSettingsDialog() = 0;
    PARLINK2_INTERFACE_END(IEngine)
};

// A snapshot of the names whose library loaded; it has no method to add or remove one.
struct IImplementations : IDispatch {
    // The property is called _NewEnum, hence the doubled underscore; it is what For Each in a
    // script asks for.
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    // Positions run from 1 to Count: 0 or less gives E_INVALIDARG, a position past the end E_FAIL.
    // The string is a copy for the caller to free.
    virtual HRESULT get_Item(int32_t Index, BSTR* name) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    PARLINK2_INTERFACE_END(IImplementations)
};

// The one collection here whose Item takes a VARIANT, because a property can be asked for by name
// as well as by position.
struct IOrvantaProperties : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    // Index: a name (VT_BSTR, compared without case) or a position.
    virtual HRESULT get_Item(VARIANT Index, IOrvantaProperty** property) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    PARLINK2_INTERFACE_END(IOrvantaProperties)
};

struct IOrvantaProperty : IDispatch {
    virtual HRESULT get_Value(VARIANT* value) = 0;
    // The VARIANT is passed by value, but by the rules of COM what it holds stays the caller's to
    // clear.
    virtual HRESULT put_Value(VARIANT value) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    // VARIANT_TRUE is -1, not 1, so test the value against 0.
    virtual HRESULT get_ReadOnly(VARIANT_BOOL* readOnly) = 0;
    PARLINK2_INTERFACE_END(IOrvantaProperty)
};

// Filled by the request that GetEngineList starts, so wait on the factory before reading it.
struct IEngineDetails : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Item(int32_t Index, IEngineDetail** detail) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    // The request has the same type as the engines found, so the texts and flags asked for can be
    // read like those of an engine.
    virtual HRESULT get_Request(IEngineDetail** request) = 0;
    PARLINK2_INTERFACE_END(IEngineDetails)
};

// Passing this object to GetEngine selects the engine at once, while passing only its id costs a
// search on the factory's worker.
struct IEngineDetail : IDispatch {
    virtual HRESULT get_Eid(BSTR* value) = 0;
    virtual HRESULT get_FromLang(BSTR* value) = 0;
    virtual HRESULT get_ToLang(BSTR* value) = 0;
    // Signed because automation callers expect it; a flag in the top bit makes the whole value
    // negative, so test bits and not the sign.
    virtual HRESULT get_Flags(int32_t* value) = 0;
    virtual HRESULT get_DisplayName(BSTR* value) = 0;
    virtual HRESULT get_ProductName(BSTR* value) = 0;
    virtual HRESULT get_ProductNameShort(BSTR* value) = 0;
    PARLINK2_INTERFACE_END(IEngineDetail)
};

// Handed out by Translate, whose work runs on the engine's worker; wait on the engine, as this
// interface has no wait of its own.
struct ITranslateResult : IDispatch {
    virtual HRESULT get_Translation(BSTR* translation) = 0;
    virtual HRESULT get_Sentences(ISentences** sentences) = 0;
    PARLINK2_INTERFACE_END(ITranslateResult)
};

struct ISentences : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Item(int32_t Index, ISentence** sentence) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    // S_FALSE with null when no sentence contains Index.
    virtual HRESULT Find(IndexFindType FindType, int32_t Index, ISentence** sentence) = 0;
    PARLINK2_INTERFACE_END(ISentences)
};

// Holds a start and a length for each of the two texts, which lets a caller go from a place in one
// to the matching sentence in the other.
struct ISentence : IDispatch {
    virtual HRESULT get_OriginalStart(int32_t* value) = 0;
    virtual HRESULT get_OriginalLength(int32_t* value) = 0;
    virtual HRESULT get_TranslationStart(int32_t* value) = 0;
    virtual HRESULT get_TranslationLength(int32_t* value) = 0;
    virtual HRESULT get_TranslationType(int32_t* value) = 0;
    virtual HRESULT get_Equivs(IEquivs** equivs) = 0;
    PARLINK2_INTERFACE_END(ISentence)
};

struct IEquivs : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Item(int32_t Index, IEquiv** equiv) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    // Takes the same arguments as ISentences::Find, but searches the equivalents of one sentence.
    virtual HRESULT Find(IndexFindType FindType, int32_t Index, IEquiv** equiv) = 0;
    PARLINK2_INTERFACE_END(IEquivs)
};

// Each side is a list of ranges and not a single one, so an equivalent can cover pieces of text
// that do not touch.
struct IEquiv : IDispatch {
    virtual HRESULT get_Original(IEquivRanges** ranges) = 0;
    virtual HRESULT get_Translation(IEquivRanges** ranges) = 0;
    PARLINK2_INTERFACE_END(IEquiv)
};

struct IEquivRanges : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Item(int32_t Index, IEquivRange** range) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    PARLINK2_INTERFACE_END(IEquivRanges)
};

struct IEquivRange : IDispatch {
    virtual HRESULT get_Start(int32_t* value) = 0;
    virtual HRESULT get_Length(int32_t* value) = 0;
    PARLINK2_INTERFACE_END(IEquivRange)
};

// Handed out by Lookup and, like a translation, to be waited for on the engine.
struct ILookupResult : IDispatch {
    virtual HRESULT get_FormattedEntry(BSTR* entry) = 0;
    PARLINK2_INTERFACE_END(ILookupResult)
};

struct IDictionaries : IDispatch {
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Item(int32_t Index, IDictionary** dictionary) = 0;
    virtual HRESULT get_Count(int32_t* count) = 0;
    PARLINK2_INTERFACE_END(IDictionaries)
};

// Adds nothing to IDispatch. A method added here or to any interface above changes its vtable,
// which callers built against the old layout cannot follow without a new IID.
struct IDictionary : IDispatch {
    PARLINK2_INTERFACE_END(IDictionary)
};

#undef PARLINK2_INTERFACE_END

// The type library and the AppID.
inline constexpr GUID LIBID_ParlinkLib2 = {0x89572223, 0xB652, 0x46DD, {0xAD, 0x80, 0x28, 0x43, 0x46, 0x3D, 0x6A, 0x7E}};
// Written to the hive by the registration in exports.cpp and needed again to unregister.
inline constexpr GUID APPID_Parlink2 = {0x8FBA31D2, 0x1A81, 0x403A, {0xBC, 0xC8, 0x33, 0x20, 0x17, 0x06, 0xE3, 0xAE}};

// Interfaces.
inline constexpr IID IID_IClientThread = {0x0CC65E0A, 0x6390, 0x49A7, {0xBC, 0x17, 0xB1, 0x71, 0x8A, 0x8E, 0x72, 0x13}};
// Compiled callers carry these values, so an id stays tied to the method order of its interface.
inline constexpr IID IID_IEngineFactory = {0x7254AEC9, 0xA349, 0x469F, {0xA9, 0x06, 0x6F, 0x1A, 0x10, 0x95, 0x6E, 0x4B}};
inline constexpr IID IID_IImplementations = {0xD000C846, 0x5B1A, 0x4B0F, {0xBA, 0x79, 0xEE, 0x03, 0x3A, 0xA1, 0xD7, 0xD7}};
inline constexpr IID IID_IEngineDetails = {0x3D531EBE, 0x0FD7, 0x4B72, {0x8F, 0x47, 0x33, 0xAD, 0xEF, 0xCF, 0x57, 0x53}};
inline constexpr IID IID_IEngineDetail = {0xA9B497B8, 0x9EC5, 0x444C, {0xAE, 0x7A, 0x24, 0x5F, 0x50, 0x11, 0xEE, 0xB4}};
inline constexpr IID IID_IOrvantaProperties = {0xF3591C00, 0x2802, 0x4F79, {0xAE, 0xC6, 0xBD, 0x42, 0xEA, 0x5D, 0xDE, 0x7A}};
inline constexpr IID IID_IOrvantaProperty = {0xB98C5787, 0x8CBE, 0x4593, {0x90, 0xAC, 0x5F, 0xEE, 0x8C, 0x6B, 0x6B, 0x69}};
inline constexpr IID IID_IEngine = {0x1EDD4724, 0xD958, 0x468E, {0xB3, 0x54, 0xA1, 0x06, 0x26, 0x66, 0x5B, 0x5A}};
inline constexpr IID IID_ITranslateResult = {0xAA9529C6, 0xD953, 0x4791, {0xBD, 0xBE, 0xC9, 0x89, 0xF4, 0xB0, 0xF7, 0x38}};
inline constexpr IID IID_ISentences = {0x9B2C3133, 0x121B, 0x4975, {0x9E, 0x6E, 0xC1, 0x3D, 0x0B, 0x0C, 0x62, 0x9C}};
inline constexpr IID IID_ISentence = {0x34650958, 0x3381, 0x489A, {0x9E, 0xBC, 0xCB, 0xC4, 0xAA, 0xEF, 0xB1, 0x32}};
inline constexpr IID IID_IEquivs = {0xC10D99CB, 0x5212, 0x4B3D, {0x81, 0x0D, 0xBF, 0xA4, 0xEA, 0xB8, 0x09, 0x28}};
inline constexpr IID IID_IEquiv = {0x622AF8AE, 0xA48D, 0x4981, {0xB8, 0xBC, 0x7E, 0x27, 0xAB, 0xFB, 0x69, 0x2A}};
inline constexpr IID IID_IEquivRanges = {0x98BFE113, 0xB030, 0x4B00, {0x8A, 0xC7, 0xF4, 0x32, 0xD9, 0x56, 0xCD, 0x61}};
inline constexpr IID IID_IEquivRange = {0xC19AA7A1, 0xE780, 0x49C9, {0x88, 0x20, 0xF8, 0xD0, 0x09, 0x0E, 0x89, 0x55}};
inline constexpr IID IID_ILookupResult = {0x2A42950B, 0xD6EF, 0x4709, {0xB3, 0x9A, 0x81, 0xF2, 0x06, 0x87, 0x78, 0xD6}};
inline constexpr IID IID_IDictionaries = {0xF9ED87E8, 0x1530, 0x42E1, {0xA3, 0x79, 0x0F, 0x0C, 0x0A, 0x84, 0xC6, 0x10}};
inline constexpr IID IID_IDictionary = {0xB1E17087, 0xC6B8, 0x4454, {0x89, 0x90, 0x0B, 0x61, 0xFA, 0xE9, 0x09, 0x9B}};

// Classes.
inline constexpr CLSID CLSID_EngineFactory = {0xAE72FC9E, 0x71BB, 0x4E9C, {0xA2, 0x57, 0xD2, 0x61, 0xF6, 0x2C, 0xA0, 0x18}};
// Each of these ids needs its entry in kClassTable, or DllGetClassObject answers
// CLASS_E_CLASSNOTAVAILABLE. IClientThread has no class of its own, which is why there is one id
// fewer here than among the interfaces.
inline constexpr CLSID CLSID_Implementations = {0x7B20788C, 0x1455, 0x4CA4, {0x97, 0x23, 0xF0, 0x11, 0x0C, 0xE2, 0x45, 0x28}};
inline constexpr CLSID CLSID_EngineDetails = {0x06EFF09B, 0x9CD5, 0x47E2, {0xA1, 0x13, 0x8E, 0x16, 0x88, 0xD3, 0x1B, 0x59}};
inline constexpr CLSID CLSID_EngineDetail = {0x6A1BE9B0, 0x6122, 0x4FB4, {0xB6, 0xF9, 0x01, 0x74, 0x8D, 0x3E, 0xC3, 0xE1}};
inline constexpr CLSID CLSID_OrvantaProperties = {0xF3ACEDC8, 0x8D12, 0x4220, {0x80, 0x21, 0x85, 0x30, 0x3C, 0xD6, 0xFE, 0x4D}};
inline constexpr CLSID CLSID_OrvantaProperty = {0xEB1FB393, 0x7980, 0x49A7, {0xAC, 0x71, 0xDB, 0x21, 0x5A, 0x70, 0xD9, 0x9D}};
// GetEngine calls Attach on the object it creates; one made straight from this id has not been
// attached to a client.
inline constexpr CLSID CLSID_Engine = {0x7692637E, 0xEFA7, 0x4023, {0xA9, 0x03, 0x04, 0xB4, 0x82, 0x13, 0x44, 0xFC}};
inline constexpr CLSID CLSID_TranslateResult = {0xA61C56E5, 0x4F9E, 0x447F, {0xAD, 0x4A, 0x7D, 0x09, 0x0B, 0x68, 0x5E, 0x31}};
inline constexpr CLSID CLSID_Sentences = {0x75C9015F, 0x8EFE, 0x4877, {0x9F, 0x63, 0x5D, 0xFA, 0xCD, 0x37, 0x5C, 0x17}};
inline constexpr CLSID CLSID_Sentence = {0x65018AE4, 0xB12E, 0x43F6, {0x9D, 0x11, 0x0B, 0x53, 0xF1, 0x2D, 0x2C, 0xA4}};
inline constexpr CLSID CLSID_Equivs = {0xB672DF96, 0x8A2B, 0x424E, {0x8F, 0x3D, 0xF6, 0x20, 0x63, 0x74, 0x38, 0x86}};
inline constexpr CLSID CLSID_Equiv = {0xF10EEA60, 0xFA0E, 0x4BCB, {0xA1, 0xE2, 0xDE, 0x3E, 0x81, 0xC8, 0xAE, 0x30}};
inline constexpr CLSID CLSID_EquivRanges = {0x1FA91052, 0x54B6, 0x4E4C, {0x8F, 0xDF, 0xA6, 0x90, 0x7A, 0x4E, 0xB9, 0x0A}};
inline constexpr CLSID CLSID_EquivRange = {0x09DA09AC, 0xD05D, 0x4825, {0xAD, 0x4B, 0x8F, 0x47, 0x21, 0xA6, 0xE3, 0x9A}};
inline constexpr CLSID CLSID_LookupResult = {0x30EB5C78, 0xAA6E, 0x4FBB, {0x8D, 0xDC, 0x60, 0x59, 0x89, 0xE2, 0x7C, 0x26}};
inline constexpr CLSID CLSID_Dictionaries = {0xEB834491, 0x80D2, 0x4264, {0xB6, 0x47, 0x1A, 0x2F, 0xEE, 0x49, 0xD8, 0xDC}};
inline constexpr CLSID CLSID_Dictionary = {0x4C8C9459, 0xAEE3, 0x4B52, {0x93, 0x64, 0x39, 0x4D, 0xE9, 0xE4, 0xA5, 0xE5}};
