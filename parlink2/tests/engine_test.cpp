/*
 * Exercises engines, translation and lookup results, and properties through their COM interfaces,
 * on top of a scripted library that the tests steer and inspect through control_. A typical test
 * sets up control_, starts a request that runs on a worker thread, waits for its status, and then
 * reads both the result object and what the library recorded. Where a test needs a busy or
 * cancelled request, it sets hold, waits until the call is held, makes its checks and then calls
 * Open. Several tests end by releasing their objects and checking that no library client is left.
 */
#include "parlink2/tests/fake_fixture.h"

namespace parlink2_testing {
namespace {

// The base class is built first, so the scripted library is set up by the time Factory() runs.
// Each test body therefore starts with a factory already made.
class EngineTest : public FakeFixture {
  protected:
    EngineTest() : factory_(Factory()) {}
    ComPtr<IEngineFactory> factory_;
};

// Builds one scripted sentence. Start and length are positions in the original text counted from
// 0: in "abcd efg" the part "efg" is start 5, length 3. Without equivs the sentence has no
// correspondences.
FakeSentence Sentence(const char16_t* translation, uint32_t start, uint32_t length,
                      std::vector<PLK_Equiv> equivs = {}) {
    FakeSentence s;
    s.translation = translation;
    s.originalStart = start;
    s.originalLength = length;
    s.equivs = std::move(equivs);
    return s;
}

// Takes the getter as a member pointer, so one helper reads whichever int32_t property a check
// needs. The value starts at -1, so a getter that succeeds without writing anything shows up in
// the comparison that follows.
int32_t Number(HRESULT (ISentence::*get)(int32_t*), ISentence* sentence) {
    int32_t value = -1;
    EXPECT_EQ((sentence->*get)(&value), S_OK);
    return value;
}

// A detail already says which engine is meant, so GetEngine needs no search on the worker. The
// chosen id is checked straight after the call, with no Wait in between.
TEST_F(EngineTest, EngineFromADetailIsSelectedAtOnce) {
    ComPtr<IEngineDetails> details;
    ASSERT_EQ(factory_->GetEngineList(nullptr, nullptr, nullptr, 0, details.Put()), S_OK);
    ASSERT_EQ(Wait(factory_.Get()), ccCompleted);
    ComPtr<IEngineDetail> detail;
    // Items count from 1, so this is the second engine of the list, JE.
    ASSERT_EQ(details->get_Item(2, detail.Put()), S_OK);
    VARIANT which;
    which.vt = VT_UNKNOWN;
    // The variant just borrows the pointer. The reference stays with detail, so the variant is not
    // cleared.
    which.punkVal = detail.Get();
    ComPtr<IEngine> engine;
    ASSERT_EQ(factory_->GetEngine(which, engine.Put()), S_OK);
    EXPECT_EQ(control_->engineId, "JE");
    ComPtr<IEngineDetail> same;
    ASSERT_EQ(engine->get_Detail(same.Put()), S_OK);
    // The engine hands back the very detail object it was made from, not an equal copy.
    EXPECT_EQ(same.Get(), detail.Get());
    EXPECT_EQ(Wait(factory_.Get()), ccCompleted);
    // The engine has a client of its own.
    ASSERT_EQ(control_->setEngineClients.size(), 1u);
    EXPECT_NE(control_->setEngineClients[0], control_->engineListClients[0]);
    ComPtr<IClientThread> thread;
    EXPECT_EQ(engine->QueryInterface(IID_IClientThread, reinterpret_cast<void**>(thread.Put())), S_OK);
}

// With an id, the matching detail must first be found in the library's list. GetEngine returns at
// once, the search runs on the factory's worker, and get_Detail answers E_PENDING until it has
// succeeded.
TEST_F(EngineTest, EngineFromAnIdFindsItsDetailOnTheFactorysWorker) {
    // This must come before GetEngine, or the worker could finish the search before the E_PENDING
    // check is made.
    control_->hold = true;
    Text id(u"EJ");
    VARIANT which;
    which.vt = VT_BSTR;
    which.bstrVal = id.b;
    ComPtr<IEngine> engine;
    ASSERT_EQ(factory_->GetEngine(which, engine.Put()), S_OK);
    ComPtr<IEngineDetail> detail;
    EXPECT_EQ(engine->get_Detail(detail.Put()), E_PENDING);
    // Makes sure the worker has reached the library call before the busy case is tried.
    ASSERT_TRUE(control_->WaitForHeld(1));
    // The factory's worker is busy: another engine by id fails.
    ComPtr<IEngine> other;
    // The busy answer here is E_FAIL, whereas Translate and Lookup on a busy engine answer
    // E_PENDING.
    EXPECT_EQ(factory_->GetEngine(which, other.Put()), E_FAIL);
    control_->Open();
    // The wait is on the factory, not on the engine, because the search is the factory's request.
    ASSERT_EQ(Wait(factory_.Get()), ccCompleted);
    ASSERT_EQ(engine->get_Detail(detail.Put()), S_OK);
    Text to;
    detail->get_ToLang(&to.b);
    EXPECT_EQ(to.str(), u"ja");
    EXPECT_EQ(control_->engineId, "EJ");

    // An id that matches nothing: the request fails and the detail stays unknown.
    Text unknown(u"XX");
    which.bstrVal = unknown.b;
    ComPtr<IEngine> missing;
    // GetEngine still succeeds for an unknown id, as the id is compared later on the worker. The
    // failure shows up in the factory's status.
    ASSERT_EQ(factory_->GetEngine(which, missing.Put()), S_OK);
    EXPECT_EQ(Wait(factory_.Get()), ccError);
    EXPECT_EQ(missing->get_Detail(detail.Put()), E_PENDING);

    // Anything but a detail or a text is refused.
    which.vt = VT_I4;
    which.lVal = 1;
    EXPECT_EQ(factory_->GetEngine(which, other.Put()), E_INVALIDARG);
    // The right type is not enough: a null text is refused with the same code.
    which.vt = VT_BSTR;
    which.bstrVal = nullptr;
    EXPECT_EQ(factory_->GetEngine(which, other.Put()), E_INVALIDARG);
}

// The library answers in batches, and the result joins them: "ab" and "cde" become "abcde".
// Positions in the translation are worked out while joining, and positions in the original are
// taken from the library.
TEST_F(EngineTest, TranslationJoinsTheSentencesOfAllBatches) {
    // The four numbers of a correspondence act as group, side (0 original, 1 translation), start
    // and length. So group 1 ties original 0 to 1 to translation 0, and group 2 has just
    // translation position 1.
    control_->batches = {{Sentence(u"ab", 0, 4, {{1, 0, 0, 2}, {1, 1, 0, 1}, {2, 1, 1, 1}})},
                         {Sentence(u"cde", 5, 3)}};
    auto engine = FirstEngine(factory_.Get());
    Text original(u"abcd efg");
    ComPtr<ITranslateResult> result;
    ASSERT_EQ(engine->Translate(original.b, 1, result.Put()), S_OK);
    ASSERT_EQ(Wait(engine.Get()), ccCompleted);
    // Mode 0 asks for the first batch and mode 1 for the one after it, so two batches give 0, 1.
    EXPECT_EQ(control_->translateModes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(control_->translateFlags[0], 1u);
    Text translation;
    ASSERT_EQ(result->get_Translation(&translation.b), S_OK);
    EXPECT_EQ(translation.str(), u"abcde");

    ComPtr<ISentences> sentences;
    ASSERT_EQ(result->get_Sentences(sentences.Put()), S_OK);
    int32_t count = 0;
    sentences->get_Count(&count);
    ASSERT_EQ(count, 2);
    ComPtr<ISentence> second;
    ASSERT_EQ(sentences->get_Item(2, second.Put()), S_OK);
    // The second sentence starts at 2 because "ab" before it is two characters long.
    EXPECT_EQ(Number(&ISentence::get_TranslationStart, second.Get()), 2);
    EXPECT_EQ(Number(&ISentence::get_TranslationLength, second.Get()), 3);
    EXPECT_EQ(Number(&ISentence::get_OriginalStart, second.Get()), 5);
    EXPECT_EQ(Number(&ISentence::get_TranslationType, second.Get()), 0);

    // Index is a character position counted from 0, unlike the item numbers, which count from 1.
    // In "abcde" position 2 is the first character of the second sentence, and 5 is just past the
    // end, which gives S_FALSE and no object. In the original, 6 falls inside 5 to 7. An unknown
    // type or a negative index is an error, not a miss.
    struct FindCase {
        IndexFindType type;
        int32_t index;
        HRESULT hr;
        ISentence* expected;
    };
    const FindCase cases[] = {
        {ccTranslation, 2, S_OK, second.Get()},
        {ccTranslation, 5, S_FALSE, nullptr},
        {ccOriginal, 6, S_OK, second.Get()},
        {static_cast<IndexFindType>(2), 0, E_INVALIDARG, nullptr},
        {ccOriginal, -1, E_INVALIDARG, nullptr},
    };
    for (const FindCase& c : cases) {
        ComPtr<ISentence> found;
        EXPECT_EQ(sentences->Find(c.type, c.index, found.Put()), c.hr) << c.index;
        // Compares pointers, since Find must return the same sentence object that get_Item gave.
        EXPECT_EQ(found.Get(), c.expected) << c.index;
    }

    // Correspondences: groups 1, 1, 2 make two; the first has a range on each side.
    ComPtr<ISentence> first;
    ASSERT_EQ(sentences->get_Item(1, first.Put()), S_OK);
    ComPtr<IEquivs> equivs;
    ASSERT_EQ(first->get_Equivs(equivs.Put()), S_OK);
    equivs->get_Count(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IEquiv> equiv;
    ASSERT_EQ(equivs->get_Item(1, equiv.Put()), S_OK);
    ComPtr<IEquivRanges> originalSide, translationSide;
    ASSERT_EQ(equiv->get_Original(originalSide.Put()), S_OK);
    ASSERT_EQ(equiv->get_Translation(translationSide.Put()), S_OK);
    originalSide->get_Count(&count);
    EXPECT_EQ(count, 1);
    translationSide->get_Count(&count);
    EXPECT_EQ(count, 1);
    ComPtr<IEquivRange> a, b;
    // Ranges are made anew on each request, so the same item fetched twice gives two objects. Code
    // using them must compare start and length, not pointers.
    ASSERT_EQ(originalSide->get_Item(1, a.Put()), S_OK);
    ASSERT_EQ(originalSide->get_Item(1, b.Put()), S_OK);
    EXPECT_NE(a.Get(), b.Get());
    int32_t start = -1, length = -1;
    b->get_Start(&start);
    b->get_Length(&length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 2);
    // The two kinds of bad item number have different codes: E_FAIL for a number above the count,
    // E_INVALIDARG for 0, which is below the first item.
    EXPECT_EQ(originalSide->get_Item(2, a.Put()), E_FAIL);
    EXPECT_EQ(originalSide->get_Item(0, a.Put()), E_INVALIDARG);
    // The ranges' enumerator makes new range objects too.
    ComPtr<IUnknown> rangeUnknown;
    ASSERT_EQ(originalSide->get__NewEnum(rangeUnknown.Put()), S_OK);
    ComPtr<IEnumVARIANT> rangeItems;
    ASSERT_EQ(rangeUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(rangeItems.Put())), S_OK);
    VARIANT rangeItem;
    uint32_t fetchedRanges = 0;
    ASSERT_EQ(rangeItems->Next(1, &rangeItem, &fetchedRanges), S_OK);
    ASSERT_EQ(rangeItem.vt, VT_DISPATCH);
    // The comparison holds because b is still referenced, so a new object cannot have been given
    // its address.
    EXPECT_NE(rangeItem.pdispVal, static_cast<IDispatch*>(b.Get()));
    // Next passes a reference to the caller, and VariantClear releases it.
    VariantClear(&rangeItem);
    EXPECT_EQ(rangeItems->Next(1, &rangeItem, &fetchedRanges), S_FALSE);
    EXPECT_EQ(fetchedRanges, 0u);
    ComPtr<IEquiv> nowhere;
    // Position 3 lies inside the first sentence (0 to 3), but group 1 covers just 0 and 1 of the
    // original and group 2 has no original range. No correspondence matches, which is S_FALSE and
    // a null object.
    EXPECT_EQ(equivs->Find(ccOriginal, 3, nowhere.Put()), S_FALSE);
    EXPECT_EQ(nowhere.Get(), nullptr);
    ComPtr<IEquiv> found;
    // Translation position 1 is past group 1's single character at 0 and is the start of group 2.
    EXPECT_EQ(equivs->Find(ccTranslation, 1, found.Put()), S_OK);
    ComPtr<IEquiv> secondEquiv;
    equivs->get_Item(2, secondEquiv.Put());
    EXPECT_EQ(found.Get(), secondEquiv.Get());

    // The enumerator of the sentences hands out the same objects.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(sentences->get__NewEnum(unknown.Put()), S_OK);
    ComPtr<IEnumVARIANT> items;
    unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(items.Put()));
    ComPtr<IEnumVARIANT> clone;
    // The clone must take over the current position. After skipping one sentence, the clone's
    // first Next gives the second.
    ASSERT_EQ(items->Skip(1), S_OK);
    ASSERT_EQ(items->Clone(clone.Put()), S_OK);
    VARIANT item;
    ASSERT_EQ(clone->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(item.vt, VT_DISPATCH);
    EXPECT_EQ(item.pdispVal, static_cast<IDispatch*>(second.Get()));
    VariantClear(&item);
    // The fetched count may be left out when a single item is asked for. With two, the caller
    // could not tell how many came back, so the call is refused.
    EXPECT_EQ(items->Next(2, &item, nullptr), E_POINTER);
}

// No batches are scripted, so the library returns no sentences. The request still completes, and
// the translation is then the original text rather than an empty one.
TEST_F(EngineTest, TranslationWithoutSentencesIsTheOriginal) {
    auto engine = FirstEngine(factory_.Get());
    Text original(u"unchanged");
    ComPtr<ITranslateResult> result;
    ASSERT_EQ(engine->Translate(original.b, 0, result.Put()), S_OK);
    ASSERT_EQ(Wait(engine.Get()), ccCompleted);
    Text translation;
    result->get_Translation(&translation.b);
    EXPECT_EQ(translation.str(), u"unchanged");
    ComPtr<ISentences> sentences;
    result->get_Sentences(sentences.Put());
    int32_t count = -1;
    // Starts at -1 so that a count of 0 is known to have been written by the call.
    sentences->get_Count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(engine->Translate(nullptr, 0, result.Put()), E_POINTER);
}

// An error in a later batch makes the request fail but does not throw away what earlier batches
// gave. The result stays readable and holds "ab" without "cd".
TEST_F(EngineTest, FailingBatchKeepsWhatCameBeforeAndFreesWhatItHandedOut) {
    control_->batches = {{Sentence(u"ab", 0, 2)}, {Sentence(u"cd", 3, 2)}};
    // Batches are numbered from 0 here, so the second one fails.
    control_->failAtBatch = 1;
    control_->translateResult = PLK_E_ENGINE_UNAVAILABLE;
    auto engine = FirstEngine(factory_.Get());
    Text original(u"ab cd");
    ComPtr<ITranslateResult> result;
    ASSERT_EQ(engine->Translate(original.b, 0, result.Put()), S_OK);
    EXPECT_EQ(Wait(engine.Get()), ccError);
    Text translation;
    result->get_Translation(&translation.b);
    EXPECT_EQ(translation.str(), u"ab");
    // One sentence from each batch: the failing call handed out a sentence too, and it must be
    // freed although its text is not used.
    EXPECT_EQ(control_->sentencesFreed, 2);
}

TEST_F(EngineTest, StopRequestEndsTheBatchesWithModeTwo) {
    control_->batches = {{Sentence(u"ab", 0, 2)}, {Sentence(u"cd", 3, 2)}};
    auto engine = FirstEngine(factory_.Get());
    // The stop request is read between batches; a request job sets it from its first run.
    class Stopper final : public parlink2::IRequestJob {
      public:
        explicit Stopper(parlink2::IRequestJob* inner) : inner_(inner) {}
        // Reference counts go to the wrapped result, as the wrapper itself lives on the stack and
        // has no count. It must therefore outlive the run, which the Wait further down sees to.
        uint32_t AddRef() override { return inner_->AddRef(); }
        uint32_t Release() override { return inner_->Release(); }
        HRESULT Run(parlink2::CRequestThread* worker) override {
            worker->RequestStop();
            return inner_->Run(worker);
        }

      private:
        parlink2::IRequestJob* inner_;
    };
    ComPtr<parlink2::TranslateResult> result;
    ASSERT_EQ(platform::com::CreateObject(result.Put()), S_OK);
    // Thread() is not part of the IEngine interface, so the concrete class is needed to reach it.
    auto* own = static_cast<parlink2::Engine*>(engine.Get());
    Text original(u"ab cd");
    // Binding the result and starting the job by hand stands in for engine->Translate, which would
    // leave no place to put the wrapper.
    ASSERT_EQ(result->Bind(own->Thread().Client(), original.b, 0), S_OK);
    Stopper stopper(result.Get());
    ASSERT_EQ(own->Thread().StartRequest(&stopper), S_OK);
    // A stop is not an error: the request ends as completed with a shorter text.
    ASSERT_EQ(Wait(engine.Get()), ccCompleted);
    // The first batch is still fetched with mode 0. The stop is noticed before the second, so the
    // sequence is ended with mode 2 where mode 1 would have followed.
    EXPECT_EQ(control_->translateModes, (std::vector<int32_t>{0, 2}));
    Text translation;
    result->get_Translation(&translation.b);
    EXPECT_EQ(translation.str(), u"ab");
}

// A Cancel stops the translation at the end of the library's part under way: the rest
// of the text is never asked for, and the sequence is ended with mode 2.
TEST_F(EngineTest, CancelStopsATranslationBetweenItsParts) {
    control_->batches = {{Sentence(u"ab", 0, 2)}, {Sentence(u"cd", 3, 2)}, {Sentence(u"ef", 6, 2)}};
    auto engine = FirstEngine(factory_.Get());
    // Set once the engine exists, so that the call held below is the translation.
    control_->hold = true;
    Text original(u"ab cd ef");
    ComPtr<ITranslateResult> cancelled;
    ASSERT_EQ(engine->Translate(original.b, 0, cancelled.Put()), S_OK);
    ASSERT_TRUE(control_->WaitForHeld(1));
    // Cancel returns while the library call is still held. The part under way finishes after Open
    // and its text still goes into the cancelled result.
    EXPECT_EQ(engine->Cancel(), S_OK);
    control_->Open();
    ComPtr<ITranslateResult> next;
    ASSERT_EQ(engine->Translate(original.b, 0, next.Put()), S_OK);
    EXPECT_EQ(Wait(engine.Get()), ccCompleted);
    // Must be an ASSERT, since begin() + 2 would run past the end of a shorter list.
    ASSERT_GE(control_->translateModes.size(), 2u);
    // Both translations record their modes in this one list, so just the first two entries, which
    // belong to the cancelled one, are compared: 0 for "ab", then 2 instead of 1.
    EXPECT_EQ(std::vector<int32_t>(control_->translateModes.begin(), control_->translateModes.begin() + 2),
              (std::vector<int32_t>{0, 2}));
    Text part, whole;
    ASSERT_EQ(cancelled->get_Translation(&part.b), S_OK);
    EXPECT_EQ(part.str(), u"ab");
    ASSERT_EQ(next->get_Translation(&whole.b), S_OK);
    // The second translation starts from the beginning and is not affected by the earlier cancel.
    EXPECT_EQ(whole.str(), u"abcdef");
}

// Translate and Lookup share the engine's one worker, so either is refused with E_PENDING while a
// request runs. After a Cancel the engine takes new work at once, on a cloned client, and leaves
// the old client to the abandoned call.
TEST_F(EngineTest, OneRequestAtATimeAndCancelMovesToAClone) {
    control_->batches = {{Sentence(u"x", 0, 1)}};
    auto engine = FirstEngine(factory_.Get());
    control_->hold = true;
    Text original(u"a");
    ComPtr<ITranslateResult> first, second;
    ASSERT_EQ(engine->Translate(original.b, 0, first.Put()), S_OK);
    ASSERT_TRUE(control_->WaitForHeld(1));
    EXPECT_EQ(engine->Translate(original.b, 0, second.Put()), E_PENDING);
    ComPtr<ILookupResult> lookup;
    EXPECT_EQ(engine->Lookup(original.b, lookup.Put()), E_PENDING);
    EXPECT_EQ(engine->Cancel(), S_OK);
    // With a timeout of 0 the status must already be cancelled, although the library call has not
    // returned yet.
    EXPECT_EQ(Wait(engine.Get(), 0), ccCancelled);
    control_->Open();
    ASSERT_EQ(engine->Translate(original.b, 0, second.Put()), S_OK);
    EXPECT_EQ(Wait(engine.Get()), ccCompleted);
    ASSERT_EQ(control_->translateClients.size(), 2u);
    // The abandoned call keeps the first client for itself, and the new request is given a
    // different one.
    EXPECT_NE(control_->translateClients[0], control_->translateClients[1]);
    // The clone has the engine selected before it translates; so has every later one.
    EXPECT_EQ(control_->setEngineClients.back(), control_->translateClients[1]);
    EXPECT_EQ(control_->engineId, "EJ");
    Text translation;
    ASSERT_EQ(second->get_Translation(&translation.b), S_OK);
    EXPECT_EQ(translation.str(), u"x");
    // Results, engine and factory are all let go before the check for clients, because one still
    // held could keep a client alive.
    first.Reset();
    second.Reset();
    engine.Reset();
    factory_.Reset();
    ExpectNoClientLeft();
}

// After a Cancel, the next request clones the client and selects the engine on the clone before it
// starts. If the selection fails, no request may start and the engine must stay cancelled, so that
// a later request tries both steps again.
TEST_F(EngineTest, SelectionThatFailsOnTheCloneKeepsTheEngineCancelled) {
    auto engine = FirstEngine(factory_.Get());
    control_->hold = true;
    Text original(u"a");
    ComPtr<ITranslateResult> first, second;
    ASSERT_EQ(engine->Translate(original.b, 0, first.Put()), S_OK);
    ASSERT_TRUE(control_->WaitForHeld(1));
    EXPECT_EQ(engine->Cancel(), S_OK);
    control_->Open();
    // Set after the engine was made, so its first selection succeeded and just the one on the
    // clone fails.
    control_->setEngineResult = E_ACCESSDENIED;
    // The library's code comes straight from Translate, not through the request's status.
    EXPECT_EQ(engine->Translate(original.b, 0, second.Put()), E_ACCESSDENIED);
    EXPECT_EQ(Wait(engine.Get(), 0), ccCancelled);
    // The next attempt clones and selects again.
    control_->setEngineResult = S_OK;
    ASSERT_EQ(engine->Translate(original.b, 0, second.Put()), S_OK);
    EXPECT_EQ(Wait(engine.Get()), ccCompleted);
    first.Reset();
    second.Reset();
    engine.Reset();
    factory_.Reset();
    ExpectNoClientLeft();
}

// The factory's worker still runs the selection it was handed when the factory goes at
// once: the engine is usable whichever thread came first.
TEST_F(EngineTest, EngineFromAnIdIsSelectedWhenTheFactoryIsReleasedAtOnce) {
    // Drops the fixture's own factory, so that in each round the engine depends on the factory
    // made there.
    factory_.Reset();
    Text id(u"JE");
    // Which thread gets ahead differs from run to run, so the sequence is repeated to meet both
    // orders.
    for (int round = 0; round < 20; ++round) {
        auto factory = Factory();
        VARIANT which;
        which.vt = VT_BSTR;
        which.bstrVal = id.b;
        ComPtr<IEngine> engine;
        ASSERT_EQ(factory->GetEngine(which, engine.Put()), S_OK);
        factory.Reset();
        ComPtr<IEngineDetail> detail;
        // There is no Wait here. The selection must be finished by the time the factory's release
        // returns, or this would answer E_PENDING.
        ASSERT_EQ(engine->get_Detail(detail.Put()), S_OK) << "round " << round;
        Text from;
        detail->get_FromLang(&from.b);
        EXPECT_EQ(from.str(), u"ja");
        Text original(u"a");
        ComPtr<ITranslateResult> result;
        ASSERT_EQ(engine->Translate(original.b, 0, result.Put()), S_OK);
        EXPECT_EQ(Wait(engine.Get()), ccCompleted) << "round " << round;
    }
    ExpectNoClientLeft();
}

// A word that is not in the dictionary is a normal answer, not a failure: the request completes
// and the entry is a null text. Another error from the library ends the request with ccError.
TEST_F(EngineTest, LookupAnswersTheEntryOrNothing) {
    auto engine = FirstEngine(factory_.Get());
    control_->lookupEntry = u"pen: ペン";
    Text word(u"pen");
    ComPtr<ILookupResult> result;
    ASSERT_EQ(engine->Lookup(word.b, result.Put()), S_OK);
    ASSERT_EQ(Wait(engine.Get()), ccCompleted);
    Text entry;
    ASSERT_EQ(result->get_FormattedEntry(&entry.b), S_OK);
    EXPECT_EQ(entry.str(), u"pen: ペン");

    control_->lookupResult = PLK_E_WORD_NOT_FOUND;
    ComPtr<ILookupResult> missing;
    ASSERT_EQ(engine->Lookup(word.b, missing.Put()), S_OK);
    EXPECT_EQ(Wait(engine.Get()), ccCompleted);
    Text none;
    EXPECT_EQ(missing->get_FormattedEntry(&none.b), S_OK);
    // The text is null here, not an empty string, so callers have to allow for a null pointer
    // after S_OK.
    EXPECT_EQ(none.b, nullptr);

    control_->lookupResult = E_UNEXPECTED;
    ASSERT_EQ(engine->Lookup(word.b, missing.Put()), S_OK);
    EXPECT_EQ(Wait(engine.Get()), ccError);
}

// Both dictionary getters build a new empty collection per call. With a count of 0, item 1 is
// already past the end (E_FAIL), while 0 is refused as a number (E_INVALIDARG).
TEST_F(EngineTest, DictionariesAreEmptyAndNewEachTime) {
    auto engine = FirstEngine(factory_.Get());
    ComPtr<IDictionaries> a, b;
    ASSERT_EQ(engine->get_DictionariesAvailable(a.Put()), S_OK);
    ASSERT_EQ(engine->get_DictionariesInUse(b.Put()), S_OK);
    EXPECT_NE(a.Get(), b.Get());
    int32_t count = -1;
    a->get_Count(&count);
    EXPECT_EQ(count, 0);
    ComPtr<IDictionary> item;
    EXPECT_EQ(a->get_Item(1, item.Put()), E_FAIL);
    EXPECT_EQ(a->get_Item(0, item.Put()), E_INVALIDARG);
    EXPECT_EQ(engine->CallSettingsDialog(), E_NOTIMPL);
}

class PropertiesTest : public EngineTest {
  protected:
    // The factory already exists when this runs, because the EngineTest constructor comes first.
    // The properties are still in place before a test first asks for them.
    PropertiesTest() {
        // The last initialiser is the read-only flag. False lets put_Value through to the library,
        // and true makes it answer E_NOTIMPL.
        FakeProperty info{"ServerInfo", {}, false};
        info.value.vt = VT_BSTR;
        info.value.bstrVal = SysAllocString(u"/etc/config.xml");
        FakeProperty up{"Up", {}, false};
        up.value.vt = VT_I4;
        up.value.lVal = 1;
        FakeProperty product{"ProductName", {}, true};
        product.value.vt = VT_BSTR;
        product.value.bstrVal = SysAllocString(u"Tova");
        control_->properties = {info, up, product};
    }
    // Looks an item up in the factory's collection and checks the result code. The property is
    // returned so that tests can go on using it or compare its identity. It outlives the local
    // reference to the collection.
    ComPtr<IOrvantaProperty> Item(VARIANT index, HRESULT expected = S_OK) {
        ComPtr<IOrvantaProperties> properties;
        EXPECT_EQ(factory_->get_Properties(properties.Put()), S_OK);
        ComPtr<IOrvantaProperty> property;
        EXPECT_EQ(properties->get_Item(index, property.Put()), expected);
        return property;
    }
    // The variant borrows the text's string, which lives until Item has returned.
    ComPtr<IOrvantaProperty> Named(const char16_t* name, HRESULT expected = S_OK) {
        Text text(name);
        VARIANT index;
        index.vt = VT_BSTR;
        index.bstrVal = text.b;
        return Item(index, expected);
    }
};

// Names are matched without regard to case and given back in the library's spelling. A name and a
// position lead to the same property object, and the collection itself is the same on each call.
TEST_F(PropertiesTest, ItemByNameOrPosition) {
    ComPtr<IOrvantaProperties> properties, again;
    ASSERT_EQ(factory_->get_Properties(properties.Put()), S_OK);
    ASSERT_EQ(factory_->get_Properties(again.Put()), S_OK);
    EXPECT_EQ(properties.Get(), again.Get());
    auto byName = Named(u"serverinfo");
    ASSERT_TRUE(byName);
    Text name;
    byName->get_Name(&name.b);
    EXPECT_EQ(name.str(), u"ServerInfo");
    Named(u"zzz", E_FAIL);
    Named(u"1", E_FAIL);  // a text is a name, never a position
    VARIANT position;
    position.vt = VT_I4;
    position.lVal = 1;
    EXPECT_EQ(Item(position).Get(), byName.Get());
    position.lVal = 0;
    Item(position, E_INVALIDARG);
    // A floating-point number is accepted as a position too: 2.0 picks the second property, Up,
    // which is not read-only.
    position.vt = VT_R8;
    position.dblVal = 2.0;
    auto second = Item(position);
    VARIANT_BOOL readOnly = VARIANT_TRUE;
    second->get_ReadOnly(&readOnly);
    EXPECT_EQ(readOnly, VARIANT_FALSE);
}

TEST_F(PropertiesTest, ValuePutChecksTypeAndReadOnlyAndSendsOnlyChanges) {
    auto up = Named(u"Up");
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 1;
    EXPECT_EQ(up->put_Value(value), S_OK);
    // The value put is equal to the current one, 1, so the library is not called at all.
    EXPECT_EQ(control_->setPropertiesCalls, 0);
    Text text(u"2");
    VARIANT other;
    other.vt = VT_BSTR;
    other.bstrVal = text.b;
    // A text is not converted for a number property, even if it reads as one: "2" is refused.
    EXPECT_EQ(up->put_Value(other), E_INVALIDARG);
    auto product = Named(u"ProductName");
    // The type matches here, so it is the read-only flag that stops the put, with a different
    // code.
    EXPECT_EQ(product->put_Value(other), E_NOTIMPL);
    EXPECT_EQ(control_->setPropertiesCalls, 0);

    // A by-reference value is taken as the value it points at.
    int32_t two = 2;
    VARIANT byRef;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &two;
    EXPECT_EQ(up->put_Value(byRef), S_OK);
    EXPECT_EQ(control_->setPropertiesCalls, 1);
    // The vector counts from 0, so index 1 is Up, the second property.
    EXPECT_EQ(control_->properties[1].value.lVal, 2);
    VARIANT read;
    ASSERT_EQ(up->get_Value(&read), S_OK);
    EXPECT_EQ(read.vt, VT_I4);
    EXPECT_EQ(read.lVal, 2);

    // A value the library refuses leaves the old one.
    control_->setPropertiesResult = E_INVALIDARG;
    value.lVal = 9;
    // The value has the right type, so this code is the library's own answer passed on.
    EXPECT_EQ(up->put_Value(value), E_INVALIDARG);
    ASSERT_EQ(up->get_Value(&read), S_OK);
    EXPECT_EQ(read.lVal, 2);
}

// The engine and the factory have separate collections, though both list the three properties the
// library is scripted with.
TEST_F(PropertiesTest, EngineHasItsOwnProperties) {
    auto engine = FirstEngine(factory_.Get());
    ComPtr<IOrvantaProperties> mine, factorys;
    ASSERT_EQ(engine->get_Properties(mine.Put()), S_OK);
    ASSERT_EQ(factory_->get_Properties(factorys.Put()), S_OK);
    EXPECT_NE(mine.Get(), factorys.Get());
    int32_t count = 0;
    mine->get_Count(&count);
    EXPECT_EQ(count, 3);
}

// Objects a client makes itself through the class factory belong to no client library.
TEST(DirectlyCreatedTest, ObjectsWithoutClientAnswerEmptyOrAnError) {
    ComPtr<IEngineDetail> detail;
    ASSERT_EQ(platform::com::CreateInstance<parlink2::EngineDetail>(nullptr, IID_IEngineDetail,
                                                                    reinterpret_cast<void**>(detail.Put())),
              S_OK);
    Text eid;
    EXPECT_EQ(detail->get_Eid(&eid.b), S_OK);
    EXPECT_EQ(eid.str(), u"");
    int32_t flags = -1;
    detail->get_Flags(&flags);
    EXPECT_EQ(flags, 0);

    ComPtr<IOrvantaProperty> property;
    ASSERT_EQ(platform::com::CreateInstance<parlink2::OrvantaProperty>(nullptr, IID_IOrvantaProperty,
                                                                       reinterpret_cast<void**>(property.Put())),
              S_OK);
    VARIANT empty;
    VariantInit(&empty);
    // There is no library to send the value to, so the put fails before its type can matter.
    EXPECT_EQ(property->put_Value(empty), E_UNEXPECTED);

    ComPtr<ISentence> sentence;
    ASSERT_EQ(platform::com::CreateInstance<parlink2::Sentence>(nullptr, IID_ISentence,
                                                                reinterpret_cast<void**>(sentence.Put())),
              S_OK);
    ComPtr<IEquivs> equivs;
    // A sentence without data still gives a collection, an empty one, so callers need no null
    // check after S_OK.
    ASSERT_EQ(sentence->get_Equivs(equivs.Put()), S_OK);
    int32_t count = -1;
    equivs->get_Count(&count);
    EXPECT_EQ(count, 0);

    ComPtr<IEngine> engine;
    ASSERT_EQ(platform::com::CreateInstance<parlink2::Engine>(nullptr, IID_IEngine,
                                                              reinterpret_cast<void**>(engine.Put())),
              S_OK);
    Text word(u"a");
    ComPtr<ITranslateResult> result;
    // Both arguments are valid, so E_POINTER here comes from the engine having no client.
    EXPECT_EQ(engine->Translate(word.b, 0, result.Put()), E_POINTER);
    // An engine that has a client answers E_NOTIMPL to the same call.
    EXPECT_EQ(engine->CallSettingsDialog(), E_UNEXPECTED);
    ComPtr<IEngineDetail> none;
    // The same answer as for an engine whose id is still being looked up: no detail is known.
    EXPECT_EQ(engine->get_Detail(none.Put()), E_PENDING);
}

}  // namespace
}  // namespace parlink2_testing
