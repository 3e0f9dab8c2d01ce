// Engine start and connection of the server driver, against the scripted engine.
#include <thread>

#include "parlink2wemble/tests/plk_fixture.h"

namespace plk_testing {
namespace {

using plk::Transvr;

// Runs the driver's Start, thread re-attach and shutdown paths against the scripted engine_ of
// PlkFixture, with no real server involved. The tests set the script's state (running, registered,
// createWorks, throwing, initAnswer), build a driver, and then read results from the driver and
// from the calls and program starts the engine recorded. Script changes meant for a start have to
// come before Start, because that call consults them. Sessions are told apart by client id: the
// first one here is 7, and nextClient sets a later one.
class EngineStartTest : public PlkFixture {};

TEST_F(EngineStartTest, IdsAreLookedUpWithoutCaseAndAliasesStartTheirTarget) {
    auto driver = Driver(StandardConfig());
    ASSERT_EQ(driver->Start("TRNSRVEJ.DOCUMENT.TQ6"), S_OK);
    EXPECT_EQ(driver->engineId(), "TrnSrvEJ.Document.tq6");
    ASSERT_EQ(driver->Start("tq6je"), S_OK);
    // The id reported later is the target's as written in the file.
    EXPECT_EQ(driver->engineId(), "TrnSrvJE.Document.tq6");
    EXPECT_EQ(driver->Start("nothing"), PLK_E_ENGINE_UNAVAILABLE);
}

TEST_F(EngineStartTest, StartOpensSessionAndSendsOptionsAndDictionaries) {
    auto driver = StartedDriver("tq6ej");
    EXPECT_EQ(driver->clientId(), 7);
    auto init = engine_.CallsOf(kInit);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(FakeEngine::Text(*init[0], 0), (installRoot_ / "ej").string());
    EXPECT_EQ(std::get<int32_t>(init[0]->args[1]), 9000);
    // A learning dictionary is configured (WP); the option set turns "Up" on (C); the
    // defaults give K and X.
    auto mode = engine_.CallsOf(kSetMode);
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(FakeEngine::Text(*mode[0], 1), "WPCKX");
    EXPECT_EQ(engine_.CallsOf(kSetYakuMode).size(), 25u);
    EXPECT_EQ(engine_.CallsOf(kSetDictName).size(), 1u);
}

TEST_F(EngineStartTest, RunningServerIsReusedWithoutStartingAProgram) {
    auto driver = StartedDriver();
    // The script leaves the server running unless a test clears the running list, so connecting
    // needs no launch.
    EXPECT_TRUE(engine_.started.empty());
}

TEST_F(EngineStartTest, ServerIsStartedByItsRegisteredPathWhenNotRunning) {
    // Both settings are needed: with nothing running and creation failing, each of the two
    // attempts falls through to a launch.
    engine_.running.clear();
    engine_.createWorks = false;
    auto driver = Driver(StandardConfig());
    // Creation fails twice; each failure starts the registered program by its full path.
    EXPECT_EQ(driver->Start("tq6ej"), PLK_E_ENGINE_UNAVAILABLE);
    ASSERT_EQ(engine_.started.size(), 2u);
    EXPECT_EQ(engine_.started[0], (installRoot_ / "ej/bin/tqej6.srv").string());
    EXPECT_EQ(driver->engineId(), "");
}

TEST_F(EngineStartTest, MissingProgramFileFailsWithoutStartingIt) {
    auto driver = Driver(StandardConfig());
    // With the class unregistered and the program file gone there is nothing to launch, and the
    // caller gets a code of its own for that.
    engine_.registered.clear();
    fs::remove(installRoot_ / "ej/bin/tqej6.srv");
    EXPECT_EQ(driver->Start("tq6ej"), PLK_E_SERVER_MISSING);
    EXPECT_TRUE(engine_.started.empty());
}

TEST_F(EngineStartTest, ClassStillUnregisteredAfterStartFails) {
    auto driver = Driver(StandardConfig());
    engine_.registered.clear();
    // The program file still exists here, so it is launched, but the launch registers nothing. One
    // start is recorded, not the two that failed creation gives.
    engine_.startRegisters = false;
    EXPECT_EQ(driver->Start("tq6ej"), PLK_E_CLASS_NOT_REGISTERED);
    EXPECT_EQ(engine_.started.size(), 1u);
}

TEST_F(EngineStartTest, RefusedSessionLeavesNoEngineSelected) {
    // A negative answer to the init call is a refusal. The driver must then look as if nothing had
    // been started: empty id, client -1, no record.
    engine_.initAnswer = -1;
    auto driver = Driver(StandardConfig());
    EXPECT_EQ(driver->Start("tq6ej"), PLK_E_SESSION_REFUSED);
    EXPECT_EQ(driver->engineId(), "");
    EXPECT_EQ(driver->clientId(), -1);
    EXPECT_EQ(driver->StartedRecord(), nullptr);
}

TEST_F(EngineStartTest, SwitchingEnginesEndsTheOldSession) {
    auto driver = StartedDriver("tq6ej");
    // Set before the second Start so that the two sessions have different ids; the end call must
    // carry 7, the old session, not 8.
    engine_.nextClient = 8;
    ASSERT_EQ(driver->Start("tq6je"), S_OK);
    auto ends = engine_.CallsOf(kEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(ends[0]->args[0]), 7);
    // A failed switch ends the old session too and selects nothing.
    ASSERT_EQ(driver->Start("nothing"), PLK_E_ENGINE_UNAVAILABLE);
    // The count is cumulative: one end for session 7 and one for session 8.
    EXPECT_EQ(engine_.CallsOf(kEnd).size(), 2u);
    EXPECT_EQ(driver->StartedRecord(), nullptr);
}

TEST_F(EngineStartTest, DestroyingTheDriverEndsItsSession) {
    StartedDriver().reset();
    auto ends = engine_.CallsOf(kEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(ends[0]->args[0]), 7);
}

TEST_F(EngineStartTest, FirstCallFromAnotherThreadReattachesOnce) {
    auto driver = StartedDriver();
    EXPECT_FALSE(driver->checkThreadAndReAttach());
    bool first = false, second = true;
    // Both calls run on the same new thread, so the second finds the attachment made by the first.
    // The join comes before the flags are read.
    std::thread([&] {
        first = driver->checkThreadAndReAttach();
        second = driver->checkThreadAndReAttach();
    }).join();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST_F(EngineStartTest, ReattachFailureKeepsTheConnection) {
    auto driver = StartedDriver();
    // The server vanishes after the connection was made, so only the re-attach from the other
    // thread can fail. Lock answering 0 shows that the first thread's connection still works.
    engine_.running.clear();
    bool reattached = true;
    std::thread([&] { reattached = driver->checkThreadAndReAttach(); }).join();
    EXPECT_FALSE(reattached);
    EXPECT_EQ(driver->Lock(), 0);
}

TEST_F(EngineStartTest, FailedOptionsOnlyTrace) {
    engine_.throwing.insert(kSetMode);
    std::vector<std::string> traces;
    // The sink goes in before the driver starts, because the trace is written during the start.
    plk::CWembleApp::Instance().SetTraceSink([&traces](int, const std::string& t) { traces.push_back(t); });
    auto driver = StartedDriver();
    EXPECT_NE(std::find(traces.begin(), traces.end(), "setTranOpts() failed. lang=[en]"), traces.end());
}

TEST_F(EngineStartTest, AutomationErrorOnDictionaryListRetriesAsLearningAndThenRefuses) {
    Touch(dir_ / "home/dict/learn.LDC");
    // Throws on each dictionary list call, so the retry fails as well and the start ends as a
    // refused session.
    engine_.throwing.insert(kSetDictName);
    auto driver = Driver(StandardConfig());
    EXPECT_EQ(driver->Start("tq6ej"), PLK_E_SESSION_REFUSED);
    auto lists = engine_.CallsOf(kSetDictName);
    ASSERT_EQ(lists.size(), 2u);
    // Only the tab and the three characters after it are compared: the first list has M there, the
    // retry L.
    EXPECT_EQ(FakeEngine::Text(*lists[0], 1).substr(0, 4), "\tM02");
    EXPECT_EQ(FakeEngine::Text(*lists[1], 1).substr(0, 4), "\tL02");
}

}  // namespace
}  // namespace plk_testing
