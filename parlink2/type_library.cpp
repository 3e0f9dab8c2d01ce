/*
 * Describes the object model as constant data: what its interfaces offer to scripting clients and
 * which classes the library registers. Member tables come first, then one InterfaceInfo for each
 * interface that ties a table to a name, an id and an optional base. kInterfaces gathers these for
 * kParlinkLib2, the description of the type library, while Classes hands out the separate table of
 * creatable classes. The names, ids and help texts are visible to clients, so changing one changes
 * the published interface.
 */
#include "parlink2/type_library.h"

namespace parlink2 {

using platform::com::Member;
using platform::com::MemberInfo;
using platform::com::MemberKind;

namespace {

constexpr auto kMethod = MemberKind::Method;
constexpr auto kGet = MemberKind::Get;
constexpr auto kPut = MemberKind::Put;

// A row names the method as a template argument, so a method that is removed or renamed breaks the
// build instead of leaving a stale entry. Then come the public name, the dispatch id, the kind,
// the help text and the names of the parameters. The trailing output pointer is not named:
// WaitForCompletion takes a timeout and a status pointer, yet lists just "Timeout".
constexpr MemberInfo kClientThreadMembers[] = {
    Member<&IClientThread::WaitForCompletion>(
        "WaitForCompletion", 0x60020000, kMethod,
        "Wait for the request to complete. Timeout is in milli-seconds. -1 is no timeout, 0 is don't wait.",
        {"Timeout"}),
    Member<&IClientThread::Cancel>("Cancel", 0x60020001, kMethod, "Cancel the current request"),
    Member<&IClientThread::get_LastErrorCode>("LastErrorCode", 0x60020002, kGet, "Last error code"),
    Member<&IClientThread::get_LastErrorMsg>("LastErrorMsg", 0x60020003, kGet, "Last error message"),
    Member<&IClientThread::ClearLastError>("ClearLastError", 0x60020004, kMethod,
                                           "Clear the LastErrorCode and LastErrorMsg fields"),
};

// These ids start at 0x60030000, apart from the 0x60020000 range of the inherited IClientThread
// members, so one object can answer both sets without a clash. The getter and setter of a property
// share an id, and the call's kind tells them apart. A setter still uses up a position:
// Implementation has 0x60030001 for both rows, 0x60030002 stays unused and DisplayLanguage follows
// with 0x60030003.
constexpr MemberInfo kEngineFactoryMembers[] = {
    Member<&IEngineFactory::get_Implementations>(
        "Implementations", 0x60030000, kGet, "Get the collection of all Parlink implementations currently installed"),
    Member<&IEngineFactory::get_Implementation>("Implementation", 0x60030001, kGet,
                                                "Get the Parlink implementation being used by this factory"),
    Member<&IEngineFactory::put_Implementation>("Implementation", 0x60030001, kPut,
                                                "Set the Parlink implementation being used by this factory"),
    Member<&IEngineFactory::get_DisplayLanguage>("DisplayLanguage", 0x60030003, kGet,
                                                 "Get the display language used by this factory"),
    Member<&IEngineFactory::put_DisplayLanguage>("DisplayLanguage", 0x60030003, kPut,
                                                 "Set the display language used by this factory"),
    Member<&IEngineFactory::get_Properties>("Properties", 0x60030005, kGet,
                                            "Get the collection of properties for this factory"),
    Member<&IEngineFactory::GetEngineList>(
        "GetEngineList", 0x60030006, kMethod,
        "[AS] Get the details of engines that are available to be used on this server", {"Eid", "From", "To", "Flags"}),
    Member<&IEngineFactory::GetEngine>(
        "GetEngine", 0x60030007, kMethod,
        "[AS] Get an IEngine interface from either an EngineDetail interface or an EID (slower)", {"Engine"}),
};

// Starts at 0x60030000 like the factory's table. The two may overlap because neither interface
// derives from the other; both have to stay clear of the ids of IClientThread, their common base.
constexpr MemberInfo kEngineMembers[] = {
    Member<&IEngine::get_Detail>("Detail", 0x60030000, kGet, "Access this engine's details"),
    Member<&IEngine::Translate>("Translate", 0x60030001, kMethod, "[AS] Translate text", {"Original", "Options"}),
    Member<&IEngine::Lookup>("Lookup", 0x60030002, kMethod, "[AS] Lookup dictionary entries", {"Word"}),
    Member<&IEngine::get_Properties>("Properties", 0x60030003, kGet,
                                     "Get the collection of properties for this engine"),
    Member<&IEngine::get_DictionariesAvailable>(
        "DictionariesAvailable", 0x60030004, kGet,
        "Get the collection of dictionaries available for use with this engine"),
    Member<&IEngine::get_DictionariesInUse>("DictionariesInUse", 0x60030005, kGet,
                                            "Get the collection of dictionaries currently in use by this engine"),
    Member<&IEngine::CallSettingsDialog>("CallSettingsDialog", 0x60030006, kMethod, "Call the settings dialog"),
};

// The three members every collection starts with.
#define COLLECTION_MEMBERS(I)                                                      \
    Member<&I::get__NewEnum>("_NewEnum", DISPID_NEWENUM, kGet, "property _NewEnum"), \
        Member<&I::get_Item>("Item", DISPID_VALUE, kGet, "property Item", {"Index"}), \
        Member<&I::get_Count>("Count", 0x60020002, kGet, "property Count")

// The ids of the first two shared rows are fixed by Automation: DISPID_NEWENUM is what a script's
// For Each loop asks for, and DISPID_VALUE makes Item the default member, so that list(1) means
// list.Item(1). Count has an ordinary id, 0x60020002, which matches its third position.
constexpr MemberInfo kImplementationsMembers[] = {COLLECTION_MEMBERS(IImplementations)};
constexpr MemberInfo kOrvantaPropertiesMembers[] = {COLLECTION_MEMBERS(IOrvantaProperties)};
// Members of a collection's own go after the shared three and continue at 0x60020003, the next id
// after Count.
constexpr MemberInfo kEngineDetailsMembers[] = {
    COLLECTION_MEMBERS(IEngineDetails),
    Member<&IEngineDetails::get_Request>("Request", 0x60020003, kGet, "Request details"),
};
// Find takes the same id as Request in the table above; that is no conflict, since ids need to be
// unique just within one interface and its bases.
constexpr MemberInfo kSentencesMembers[] = {
    COLLECTION_MEMBERS(ISentences),
    Member<&ISentences::Find>("Find", 0x60020003, kMethod, "Find the sentence containing a particular index",
                              {"FindType", "Index"}),
};
constexpr MemberInfo kEquivsMembers[] = {
    COLLECTION_MEMBERS(IEquivs),
    Member<&IEquivs::Find>("Find", 0x60020003, kMethod, "Find the equiv containing a particular index",
                           {"FindType", "Index"}),
};
constexpr MemberInfo kEquivRangesMembers[] = {COLLECTION_MEMBERS(IEquivRanges)};
constexpr MemberInfo kDictionariesMembers[] = {COLLECTION_MEMBERS(IDictionaries)};
#undef COLLECTION_MEMBERS

// DISPID_VALUE makes Value the default member, so a script can read or assign the property object
// without naming it. Its two rows fill positions 0 and 1, which is why Name carries on at
// 0x60020002.
constexpr MemberInfo kOrvantaPropertyMembers[] = {
    Member<&IOrvantaProperty::get_Value>("Value", DISPID_VALUE, kGet, "property Value"),
    Member<&IOrvantaProperty::put_Value>("Value", DISPID_VALUE, kPut, "property Value"),
    Member<&IOrvantaProperty::get_Name>("Name", 0x60020002, kGet, "property Name"),
    Member<&IOrvantaProperty::get_ReadOnly>("ReadOnly", 0x60020003, kGet, "property ReadOnly"),
};

// All rows are getters, so a client can read a detail but not change it through this interface.
// With no shared ids here, the last digit of an id is the row's position, 0 to 6.
constexpr MemberInfo kEngineDetailMembers[] = {
    Member<&IEngineDetail::get_Eid>("Eid", 0x60020000, kGet, "property Eid"),
    Member<&IEngineDetail::get_FromLang>("FromLang", 0x60020001, kGet, "property FromLang"),
    Member<&IEngineDetail::get_ToLang>("ToLang", 0x60020002, kGet, "property ToLang"),
    Member<&IEngineDetail::get_Flags>("Flags", 0x60020003, kGet, "property Flags"),
    Member<&IEngineDetail::get_DisplayName>("DisplayName", 0x60020004, kGet, "property DisplayName"),
    Member<&IEngineDetail::get_ProductName>("ProductName", 0x60020005, kGet, "property ProductName"),
    Member<&IEngineDetail::get_ProductNameShort>("ProductNameShort", 0x60020006, kGet, "property ProductNameShort"),
};

constexpr MemberInfo kTranslateResultMembers[] = {
    Member<&ITranslateResult::get_Translation>("Translation", 0x60020000, kGet, "Translated text"),
    Member<&ITranslateResult::get_Sentences>("Sentences", 0x60020001, kGet, "Translation sentences"),
};

// A sentence is located by a start and a length in each of the two texts, because a translation
// seldom has the same length as its original. A start of 5 with a length of 3 covers the
// characters 5, 6 and 7.
constexpr MemberInfo kSentenceMembers[] = {
    Member<&ISentence::get_OriginalStart>(
        "OriginalStart", 0x60020000, kGet,
        "index in characters of the start of this sentence in the original text (0 based)"),
    Member<&ISentence::get_OriginalLength>("OriginalLength", 0x60020001, kGet,
                                           "length in characters of this sentence in the original text"),
    Member<&ISentence::get_TranslationStart>(
        "TranslationStart", 0x60020002, kGet,
        "index in characters of the start of this sentence in the translation text (0 based)"),
    Member<&ISentence::get_TranslationLength>("TranslationLength", 0x60020003, kGet,
                                              "length in characters of this sentence in the translation text"),
    Member<&ISentence::get_TranslationType>("TranslationType", 0x60020004, kGet,
                                            "0 == machine translation, 1 == translation memory"),
    Member<&ISentence::get_Equivs>("Equivs", 0x60020005, kGet, "equivalancy information for this translation"),
};

constexpr MemberInfo kEquivMembers[] = {
    Member<&IEquiv::get_Original>("Original", 0x60020000, kGet, "Equivalency ranges for the original text"),
    Member<&IEquiv::get_Translation>("Translation", 0x60020001, kGet, "Equivalency ranges for the translation text"),
};

// The same start and length pair as for a sentence, without saying which text it refers to; that
// follows from whether the range was reached through Original or Translation of IEquiv.
constexpr MemberInfo kEquivRangeMembers[] = {
    Member<&IEquivRange::get_Start>("Start", 0x60020000, kGet, "property Start"),
    Member<&IEquivRange::get_Length>("Length", 0x60020001, kGet, "property Length"),
};

constexpr MemberInfo kLookupResultMembers[] = {
    Member<&ILookupResult::get_FormattedEntry>("FormattedEntry", 0x60020000, kGet, "property FormattedEntry"),
};

}  // namespace

// The third field is the base interface, null here. This entry is defined ahead of the two that
// take its address as their base. The entries stand outside the unnamed namespace, unlike the
// member tables they refer to.
const InterfaceInfo kIClientThreadInfo{"IClientThread", IID_IClientThread, nullptr, "Thread manager",
                                       kClientThreadMembers};
// Naming the base adds the waiting, cancelling and error members to the factory's description
// without repeating their rows. The registration test relies on the matching behaviour of the
// object when it queries a factory for IClientThread.
const InterfaceInfo kIEngineFactoryInfo{"IEngineFactory", IID_IEngineFactory, &kIClientThreadInfo,
                                        "Querying on and creation of translation engines", kEngineFactoryMembers};
const InterfaceInfo kIEngineInfo{"IEngine", IID_IEngine, &kIClientThreadInfo, "IEngine Interface", kEngineMembers};
// A null base means that this table is the whole description. That holds for the remaining
// interfaces too; of all the entries, just the factory and the engine build on IClientThread.
const InterfaceInfo kIImplementationsInfo{"IImplementations", IID_IImplementations, nullptr,
                                          "IImplementations Interface", kImplementationsMembers};
const InterfaceInfo kIEngineDetailsInfo{"IEngineDetails", IID_IEngineDetails, nullptr, "IEngineDetails Interface",
                                        kEngineDetailsMembers};
// The registration test reads this help text back through GetDocumentation, so a change of wording
// has to be made there as well.
const InterfaceInfo kIEngineDetailInfo{"IEngineDetail", IID_IEngineDetail, nullptr, "IEngineDetail Interface",
                                       kEngineDetailMembers};
const InterfaceInfo kIOrvantaPropertiesInfo{"IOrvantaProperties", IID_IOrvantaProperties, nullptr,
                                            "IOrvantaProperties Interface", kOrvantaPropertiesMembers};
const InterfaceInfo kIOrvantaPropertyInfo{"IOrvantaProperty", IID_IOrvantaProperty, nullptr,
                                          "IOrvantaProperty Interface", kOrvantaPropertyMembers};
const InterfaceInfo kITranslateResultInfo{"ITranslateResult", IID_ITranslateResult, nullptr,
                                          "ITranslateResult Interface", kTranslateResultMembers};
const InterfaceInfo kISentencesInfo{"ISentences", IID_ISentences, nullptr, "ISentences Interface", kSentencesMembers};
const InterfaceInfo kISentenceInfo{"ISentence", IID_ISentence, nullptr, "ISentence Interface", kSentenceMembers};
const InterfaceInfo kIEquivsInfo{"IEquivs", IID_IEquivs, nullptr, "IEquivs Interface", kEquivsMembers};
const InterfaceInfo kIEquivInfo{"IEquiv", IID_IEquiv, nullptr, "IEquiv Interface", kEquivMembers};
const InterfaceInfo kIEquivRangesInfo{"IEquivRanges", IID_IEquivRanges, nullptr, "IEquivRanges Interface",
                                      kEquivRangesMembers};
const InterfaceInfo kIEquivRangeInfo{"IEquivRange", IID_IEquivRange, nullptr, "IEquivRange Interface",
                                     kEquivRangeMembers};
const InterfaceInfo kILookupResultInfo{"ILookupResult", IID_ILookupResult, nullptr, "ILookupResult Interface",
                                       kLookupResultMembers};
const InterfaceInfo kIDictionariesInfo{"IDictionaries", IID_IDictionaries, nullptr, "IDictionaries Interface",
                                       kDictionariesMembers};
// The empty list describes an interface without members of its own. It still needs an entry, since
// it is listed in the library and Dictionary is a registered class.
const InterfaceInfo kIDictionaryInfo{"IDictionary", IID_IDictionary, nullptr, "IDictionary Interface", {}};

namespace {

// An interface becomes part of the library description by being listed here; defining its entry
// above is not enough. There are 18 entries against 17 classes, because IClientThread is a base
// and has no class of its own. The array holds pointers, so the base links and this list refer to
// the same entries.
const InterfaceInfo* const kInterfaces[] = {
    &kIClientThreadInfo,    &kIEngineFactoryInfo, &kIImplementationsInfo, &kIEngineDetailsInfo,
    &kIEngineDetailInfo,    &kIOrvantaPropertiesInfo, &kIOrvantaPropertyInfo, &kIEngineInfo,
    &kITranslateResultInfo, &kISentencesInfo,     &kISentenceInfo,        &kIEquivsInfo,
    &kIEquivInfo,           &kIEquivRangesInfo,   &kIEquivRangeInfo,      &kILookupResultInfo,
    &kIDictionariesInfo,    &kIDictionaryInfo,
};

// Builds a row from the bare class name, which keeps its strings consistent. EngineFactory gives
// CLSID_EngineFactory, the versioned "Parlink2.EngineFactory.1", the version-independent
// "Parlink2.EngineFactory", the description "EngineFactory Class" and the threading model
// "Apartment", the values the registration test expects in the hive.
#define CLASS_ROW(name) \
    {CLSID_##name, "Parlink2." #name ".1", "Parlink2." #name, #name " Class", "Apartment"}
// A new class needs a row here and its interface in kInterfaces, as the two tables are not derived
// from each other. The registration test counts 17 keys under CLSID, one for each row.
constexpr platform::com::ClassRegistration kClasses[] = {
    CLASS_ROW(EngineFactory), CLASS_ROW(Implementations), CLASS_ROW(EngineDetails), CLASS_ROW(EngineDetail),
    CLASS_ROW(OrvantaProperties), CLASS_ROW(OrvantaProperty), CLASS_ROW(Engine), CLASS_ROW(TranslateResult),
    CLASS_ROW(Sentences), CLASS_ROW(Sentence), CLASS_ROW(Equivs), CLASS_ROW(Equiv),
    CLASS_ROW(EquivRanges), CLASS_ROW(EquivRange), CLASS_ROW(LookupResult), CLASS_ROW(Dictionaries),
    CLASS_ROW(Dictionary),
};
#undef CLASS_ROW

}  // namespace

// The 1 and 0 agree with the "1.0" in the TypeLib key that the tests read and write; a new version
// number has to be changed in both places.
const platform::com::TypeLibraryInfo kParlinkLib2{
    "ParlinkLib2", LIBID_ParlinkLib2, 1, 0, 0x409, "Orvanta Parlink2 Type Library", kInterfaces};

// Returns a view of the static table, not a copy, so the caller frees nothing and may keep the
// span for as long as the library stays loaded.
std::span<const platform::com::ClassRegistration> Classes() { return kClasses; }

}  // namespace parlink2
