// Requests of other programs: the view's dispatch by message number, copy data read
// into what it asks for (never beyond its bytes), the notices to the task-bar
// program, the windows the requests open, and the file-translation program's marker.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "tq/workspace/requests/outside_requests.h"
#include "tq/workspace/view/request_windows.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

using Message = RecordingViewHost::Message;

class RecordingRequestWindows : public tq::RequestWindows {
  public:
    std::vector<std::string> referenceWords;
    std::vector<std::pair<int, std::string>> lookups;
    bool lookupCreates = true;
    int lookupDeletions = 0;
    std::vector<int> settingsSheets;
    bool translateFilesWindow = false;
    int cancels = 0;

    void ShowReferenceDictionary(const std::string& word) override { referenceWords.push_back(word); }
    // The call is recorded before the answer is given, so a refused dialog still counts as a
    // lookup.
    bool ShowLookupDialog(int direction, const std::string& word) override {
        lookups.emplace_back(direction, word);
        return lookupCreates;
    }
    void DeleteLookupDialog() override { ++lookupDeletions; }
    void RunSettingsSheet(int direction) override { settingsSheets.push_back(direction); }
    bool FindTranslateFilesWindow() override { return translateFilesWindow; }
    void CancelTranslateFilesWindow() override { ++cancels; }
};

// The desktop clipboard as the window layer offers it, in memory.
class MemoryDesktopClipboard : public platform::DesktopClipboardPort {
  public:
    // The string is borrowed, not owned: it is the fixture's clipboardText, which has to outlive
    // this port.
    explicit MemoryDesktopClipboard(std::optional<std::string>* text) : text_(text) {}
    bool Put(std::string_view utf8, std::optional<int16_t>) override {
        *text_ = std::string(utf8);
        return true;
    }
    // With no text this still returns content holding an empty string, so only hasText tells an
    // empty clipboard from a missing one. The pointer may be null.
    std::optional<platform::ClipboardContent> Get(bool* hasText) override {
        if (hasText) *hasText = text_->has_value();
        return platform::ClipboardContent{text_->value_or(""), std::nullopt};
    }
    bool HasText() override { return text_->has_value(); }

  private:
    std::optional<std::string>* text_;
};

class RequestTest : public ViewTest {
  protected:
    RequestTest() {
        Open(0);
        view.SetRequestWindows(&windows);
        // The port is shared by the whole process, so the one it replaces is kept for the
        // destructor to put back.
        previous_ = platform::SetDesktopClipboardPort(std::make_unique<MemoryDesktopClipboard>(&clipboardText));
        // No task-bar block of this test's user: the paths stay.
        tq::TheWorkspace().requests.callerWindow = {":1.42", 4242};
    }
    // The body runs before the members are destroyed, so the port that points at clipboardText is
    // taken out while that string still exists.
    ~RequestTest() override { platform::SetDesktopClipboardPort(std::move(previous_)); }

    std::vector<Message> Notices() { return host.callerMessages; }

    RecordingRequestWindows windows;
    std::optional<std::string> clipboardText;

  private:
    std::unique_ptr<platform::DesktopClipboardPort> previous_;
};

// Must equal the window number set in the fixture's constructor, or no expected notice matches.
constexpr int32_t kCaller = 4242;
// The view's own window number as notices carry it; the "/ME77" argument checked further down
// depends on the same number.
constexpr int32_t kView = 77;

// The stop request ends as a view command, while the close request first deletes the lookup dialog
// and then sends the exit command to the frame. Numbers without a handler must return false.
TEST_F(RequestTest, SimpleRequestsGoToTheirHandlers) {
    EXPECT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarStop, 0, 0));
    EXPECT_EQ(host.viewCommands.back(), tq::kCmdTranslateStop);

    EXPECT_TRUE(tq::DispatchViewRequest(view, tq::kMsgCloseRequest, 0, 0));
    EXPECT_EQ(windows.lookupDeletions, 1);
    EXPECT_EQ(host.frameCommands.back(), tq::kCmdAppExit);

    // A file-output request without a kind opens nothing.
    EXPECT_TRUE(tq::DispatchViewRequest(view, tq::kMsgOpenOutputRequest, 0, 0));
    EXPECT_TRUE(host.recent.empty());

    EXPECT_TRUE(tq::DispatchViewRequest(view, tq::kCmdApplySharedMode, 0, 0));
    for (uint32_t other : {1041u, 1044u, 1045u, 0u, 1124u})
        EXPECT_FALSE(tq::DispatchViewRequest(view, other, 0, 0)) << other;
}

// Unlike the dictionary, lookup, file and settings requests, this one posts no notice to the
// caller even though a caller window is set.
TEST_F(RequestTest, ClipboardRequestPastesShowsProgressAndTranslates) {
    tq::TheWorkspace().requests.clipOption = 1;
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarTranslateClip, 0, 0));
    EXPECT_EQ(tq::TheWorkspace().requests.clip, 1);
    EXPECT_EQ(host.progressWindows, 1);
    EXPECT_EQ(pane.pastes, (std::vector<std::pair<int16_t, int>>{{1, 1}}));
    EXPECT_EQ(host.viewCommands.back(), tq::kCmdTranslate);
    EXPECT_TRUE(Notices().empty());
}

// The two notices are identical, so the whole list is compared to show that exactly two were
// posted.
TEST_F(RequestTest, ReferenceDictionarySearchesTheTrimmedClipboardWord) {
    clipboardText = "  word\r\n";
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarDictionary, 0, 0));
    EXPECT_EQ(windows.referenceWords, std::vector<std::string>{"word"});
    EXPECT_EQ(Notices(), (std::vector<Message>{{kCaller, tq::kMsgNoticeStarted, 1, kView},
                                               {kCaller, tq::kMsgNoticeStarted, 1, kView}}));
}

TEST_F(RequestTest, LookupFollowsTheRequestDirection) {
    struct Case {
        int direction;
        std::vector<Message> notices;
        size_t lookups;
    };
    // The first notice carries 1 in each row. The second is posted only together with the dialog
    // and carries the direction: 0 gives 0 and 1 gives 1. With -1 the request is still handled,
    // but there is no dialog and no second notice.
    const Case cases[] = {
        {-1, {{kCaller, tq::kMsgNoticeStarted, 1, kView}}, 0},
        {0, {{kCaller, tq::kMsgNoticeStarted, 1, kView}, {kCaller, tq::kMsgNoticeStarted, 0, kView}}, 1},
        {1, {{kCaller, tq::kMsgNoticeStarted, 1, kView}, {kCaller, tq::kMsgNoticeStarted, 1, kView}}, 1},
    };
    clipboardText = "look";
    for (const Case& c : cases) {
        host.callerMessages.clear();
        windows.lookups.clear();
        // Reset in each round so that the 1 found afterwards was set by this dispatch and not by
        // the one before.
        tq::TheWorkspace().requests.dictionary = 0;
        tq::TheWorkspace().requests.direction = c.direction;
        ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarLookup, 0, 0));
        EXPECT_EQ(tq::TheWorkspace().requests.dictionary, 1) << c.direction;
        EXPECT_EQ(Notices(), c.notices) << c.direction;
        // Asserted rather than expected, because the next line reads element 0.
        ASSERT_EQ(windows.lookups.size(), c.lookups) << c.direction;
        if (c.lookups) EXPECT_EQ(windows.lookups[0], std::make_pair(c.direction, std::string("look")));
    }
    EXPECT_TRUE(messages->boxes.empty());
    // The direction is still 1 from the last row, so the dialog is attempted again. Its failure
    // shows one message box, and the request still counts as handled.
    windows.lookupCreates = false;
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarLookup, 0, 0));
    EXPECT_EQ(messages->boxes.size(), 1u);
}

TEST_F(RequestTest, FileRequestNamesTheViewForTheRequestAndItsOpenThenTranslates) {
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarTranslateFile, 0, 0));
    EXPECT_EQ(Notices(), (std::vector<Message>{{kCaller, tq::kMsgNoticeStarted, 1, kView},
                                               {kCaller, tq::kMsgNoticeStarted, 1, kView}}));
    EXPECT_EQ(host.viewCommands.back(), tq::kCmdTranslate);
}

// The caller learns the view's window from the first notice, and hears the view go.
TEST_F(RequestTest, ViewCreationNamesTheViewAndItsEndIsTold) {
    // The start notice carries the view's window number in its last value; the end notice carries
    // 0 there.
    view.OnCreate();
    EXPECT_EQ(Notices(), (std::vector<Message>{{kCaller, tq::kMsgNoticeStarted, 1, kView}}));
    host.callerMessages.clear();
    view.OnDestroy();
    EXPECT_EQ(Notices(), (std::vector<Message>{{kCaller, tq::kMsgNoticeEnded, 1, 0}}));
}

TEST_F(RequestTest, WithoutACallerWindowNoNoticeIsPosted) {
    tq::TheWorkspace().requests.callerWindow = {};
    // Direction 0 lets the lookup reach its dialog; with -1 none would open and the count of one
    // below would fail. A missing caller suppresses the notices only, not the windows.
    tq::TheWorkspace().requests.direction = 0;
    for (uint32_t request : {tq::kMsgTaskbarDictionary, tq::kMsgTaskbarLookup, tq::kMsgTaskbarSettings})
        ASSERT_TRUE(tq::DispatchViewRequest(view, request, 0, 0));
    view.OnCreate();
    view.OnDestroy();
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(windows.lookups.size(), 1u);
    EXPECT_EQ(windows.settingsSheets.size(), 1u);
}

TEST_F(RequestTest, SettingsRequestRunsTheSheetOfTheDirectionAndEnds) {
    struct Case {
        int direction;
        int sheet;
        int32_t before;
        int32_t after;
    };
    // Direction 0 uses sheet 0, while 1 and 2 share sheet 1. The started notice carries the
    // sheet's number and the done notice the opposite one, so direction 2 gives 1 and then 0.
    for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 1, 1, 0}, Case{2, 1, 1, 0}}) {
        // This request takes its direction from the settings, not from requests.direction as the
        // lookup does.
        settings.g_TranslationDirection = c.direction;
        host.callerMessages.clear();
        windows.settingsSheets.clear();
        host.frameCommands.clear();
        ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgTaskbarSettings, 0, 0));
        EXPECT_EQ(windows.settingsSheets, std::vector<int>{c.sheet});
        EXPECT_EQ(settings.setupSheetPage, c.sheet);
        EXPECT_EQ(Notices(), (std::vector<Message>{{kCaller, tq::kMsgNoticeStarted, c.before, kView},
                                                   {kCaller, tq::kMsgTaskbarSettingsDone, c.after, 0}}));
        EXPECT_EQ(host.frameCommands, std::vector<int>{tq::kCmdAppExit});
    }
}

// A second start with the forward switch: its clipboard pasted and translated.
TEST_F(RequestTest, ForwardedPasteTranslatesUnlessTheProgramWasNotStartedForIt) {
    // The request is reported as handled but does nothing until direct is set to 1 below.
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgInstanceRequest, tq::kRequestDirection, 0));
    EXPECT_TRUE(pane.pastes.empty());
    EXPECT_TRUE(host.frameCommands.empty());

    tq::TheWorkspace().requests.direct = 1;
    // Cleared beforehand so that the later check would catch a forwarded paste that leaves the
    // document marked as modified.
    document.SetModifiedFlag(false);
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgInstanceRequest, tq::kRequestDirectionWithClipOption, 0));
    EXPECT_EQ(pane.pastes, (std::vector<std::pair<int16_t, int>>{{1, 1}}));
    // The translate command goes through the frame here, whereas the clipboard and file requests
    // send it to the view.
    EXPECT_EQ(host.frameCommands, std::vector<int>{tq::kCmdTranslate});
    EXPECT_EQ(tq::TheWorkspace().automaticTranslation, 1);
    EXPECT_FALSE(document.IsModified());

    // Without ClrLoad the paste goes behind the document; without AutoTran nothing runs.
    platform::AppProfile::Current().WriteProfileInt("System", "ClrLoad", 0);
    platform::AppProfile::Current().WriteProfileInt("SYSTEM", "AutoTran", 0);
    host.frameCommands.clear();
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgInstanceRequest, tq::kRequestDirection, 0));
    EXPECT_EQ(pane.pastes.back(), (std::pair<int16_t, int>{0, 0}));
    EXPECT_TRUE(host.frameCommands.empty());
}

TEST(CopyData, CodesAreReadIntoTheirRequests) {
    using Action = tq::CopyDataRequest::Action;
    struct Case {
        uint32_t code;
        std::string data;
        Action action;
        std::string path;
    };
    // Code 1424 carries a number as text, and only 0 to 2 are accepted; one too large to hold is
    // refused, not wrapped into range. Codes 0 and 77 carry a path that ends at the first null
    // byte or at the end of the data: the 13 bytes of the two-path row give "/a.txt". A null after
    // a path of the full permitted length does not count towards the limit.
    const Case cases[] = {
        {1124, "anything", Action::None, ""},
        {1125, "", Action::ClearFileTranslationMarker, ""},
        {1424, "0", Action::ApplySharedMode, ""},
        {1424, "2", Action::ApplySharedMode, ""},
        {1424, "3", Action::None, ""},
        {1424, "12", Action::None, ""},
        {1424, "-1", Action::None, ""},
        {1424, "x", Action::ApplySharedMode, ""},   // reads as 0
        {1424, "", Action::ApplySharedMode, ""},
        {1424, " 1\0 9", Action::ApplySharedMode, ""},
        {1424, "99999999999999999999", Action::None, ""},
        {0, "/home/u/a.txt", Action::OpenFile, "/home/u/a.txt"},
        {77, std::string("/a.txt\0/b.txt", 13), Action::OpenFile, "/a.txt"},
        // Linux paths up to PATH_MAX; a longer one is refused, never cut.
        {77, std::string(300, 'p'), Action::OpenFile, std::string(300, 'p')},
        {77, std::string(tq::kCopyDataPathBytes, 'p'), Action::OpenFile, std::string(tq::kCopyDataPathBytes, 'p')},
        {77, std::string(tq::kCopyDataPathBytes, 'p') + std::string(1, '\0'), Action::OpenFile,
         std::string(tq::kCopyDataPathBytes, 'p')},
        {77, std::string(tq::kCopyDataPathBytes + 1, 'p'), Action::RefusedPath, ""},
        {77, "", Action::OpenFile, ""},
    };
    for (const Case& c : cases) {
        // The data in a block of exactly its size: a read beyond it is caught.
        std::unique_ptr<uint8_t[]> block(new uint8_t[c.data.size() + 1]);
        std::memcpy(block.get(), c.data.data(), c.data.size());
        // Empty data goes in as a null pointer with length 0, so the parser must not read before
        // it has looked at the length.
        tq::CopyDataRequest r = tq::ParseCopyData(c.code, c.data.empty() ? nullptr : block.get(), c.data.size());
        EXPECT_EQ(r.action, c.action) << c.code << " " << c.data;
        EXPECT_EQ(r.path.str(), c.path) << c.code << " " << c.data;
    }
}

TEST_F(RequestTest, CopyDataPathIsKeptAndOpenedByThePostedRequest) {
    const std::string path = (dir / "named.txt").string();
    // The unnamed stream closes at the end of the statement, so the sentence is on disk before the
    // request opens the file.
    std::ofstream(path) << "A sentence.\n";
    std::vector<std::string> opened;
    host.openDocument = [&](const CString& p) {
        opened.push_back(p.str());
        return true;
    };
    // Receiving the data only keeps the path and posts a message. The recording host does not
    // deliver that message, so the test dispatches it itself, and only then is the file opened.
    // The size passed does not include a terminating null.
    EXPECT_EQ(view.OnCopyData(9, reinterpret_cast<const uint8_t*>(path.data()), path.size()), 0);
    EXPECT_STREQ(view.copyDataPath(), path.c_str());
    ASSERT_EQ(host.viewMessages, (std::vector<Message>{{0, tq::kMsgOpenFileRequest, 0, 0}}));
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgOpenFileRequest, 0, 0));
    EXPECT_EQ(opened, std::vector<std::string>{path});

    // A path longer than the old 260-byte field opens whole; cut, it would name the
    // shorter file that exists beside it.
    const std::filesystem::path deep = dir / std::string(200, 'd') / std::string(100, 'f');
    std::filesystem::create_directories(deep.parent_path());
    std::ofstream(deep) << "A deep sentence.\n";
    // The two added components and their separators make 302 characters, so the path exceeds 260
    // whatever the length of dir, while each name stays under the usual 255-byte limit.
    const std::string cut = deep.string().substr(0, 260);
    std::ofstream(cut) << "Another file.\n";
    host.viewMessages.clear();
    EXPECT_EQ(view.OnCopyData(9, reinterpret_cast<const uint8_t*>(deep.c_str()), deep.string().size()), 0);
    ASSERT_TRUE(tq::DispatchViewRequest(view, tq::kMsgOpenFileRequest, 0, 0));
    EXPECT_EQ(opened.back(), deep.string());

    // Beyond PATH_MAX it is refused: nothing is posted and the sender hears -1.
    host.viewMessages.clear();
    // PATH_MAX counts the terminating null, so a path of this many characters is one too long.
    const std::string tooLong(PATH_MAX, 'q');
    EXPECT_EQ(view.OnCopyData(9, reinterpret_cast<const uint8_t*>(tooLong.data()), tooLong.size()), -1);
    EXPECT_TRUE(host.viewMessages.empty());
    // A refused path leaves the previously kept one untouched.
    EXPECT_EQ(std::string(view.copyDataPath()), deep.string());

    host.viewMessages.clear();
    // A mode change is also posted, not applied during the call, under the same number that
    // DispatchViewRequest accepts.
    EXPECT_EQ(view.OnCopyData(1424, reinterpret_cast<const uint8_t*>("1"), 1), 0);
    EXPECT_EQ(host.viewMessages, (std::vector<Message>{{0, tq::kCmdApplySharedMode, 0, 0}}));
}

TEST(ClipboardWord, IsTrimmedOfBlanksAndLineBreaks) {
    // Blanks and tabs go only at the ends, but line breaks go everywhere, so a word split over two
    // lines is joined without a space.
    const std::pair<std::string, std::string> cases[] = {
        {"  word\r\n", "word"},
        {"\tword\t", "word"},
        {"two\r\nlines", "twolines"},
        {"inner  blanks stay", "inner  blanks stay"},
        {" \r\n\t", ""},
        {"", ""},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(tq::TrimClipboardWord(text), word) << text;
}

// Command 33027 while the file-translation program runs, by run state, marker and
// its window.
TEST_F(RequestTest, FileTranslationCommandFollowsTheProgramsWindow) {
    struct Case {
        bool run;
        bool started;
        bool window;
        bool enabled;
        bool markerAfter;
    };
    // The command is disabled only where the window is found together with a run or the marker;
    // the window alone leaves it enabled. In the last row the marker is set but the window is
    // gone, so the marker is dropped and the command comes back.
    const Case cases[] = {
        {false, false, false, true, false}, {false, false, true, true, false},
        {true, false, false, true, false},  {true, false, true, false, false},
        {false, true, true, false, true},   {false, true, false, true, false},
    };
    for (const Case& c : cases) {
        // The view is shared by all rows and the fifth one leaves the marker set, so each row
        // starts by clearing it.
        view.ClearFileTranslationMarker();
        if (c.started) view.OnTranslateFiles();
        ASSERT_EQ(view.fileTranslationMarker(), c.started);
        windows.translateFilesWindow = c.window;
        if (c.run) view.BeginTranslationRun();
        // This query also changes state, since it can drop the marker, so the marker has to be
        // read after it.
        EXPECT_EQ(view.OnUpdateTranslateFiles(), c.enabled) << c.run << c.started << c.window;
        EXPECT_EQ(view.fileTranslationMarker(), c.markerAfter) << c.run << c.started << c.window;
        // Pairs with the begin above; otherwise the later rows would still count as running.
        if (c.run) view.EndTranslationRun();
    }
    ASSERT_FALSE(host.started.empty());
    EXPECT_EQ(host.started.back()[1], "/ej");
    EXPECT_EQ(host.started.back()[2], "/ME77");
}

TEST_F(RequestTest, EndOfTheFileTranslationProgramClearsTheMarker) {
    view.OnTranslateFiles();
    ASSERT_TRUE(view.fileTranslationMarker());
    // The marker is gone as soon as the call returns, with no posted message to dispatch first.
    // This code needs no data, hence the null pointer.
    view.OnCopyData(tq::kCopyDataFileTranslationEnded, nullptr, 0);
    EXPECT_FALSE(view.fileTranslationMarker());
}

TEST_F(RequestTest, ClosingViewCancelsTheFileTranslationProgram) {
    // The window is present from the start, so the first OnDestroy shows that it is not enough:
    // the cancel is sent only once OnTranslateFiles has set the marker.
    windows.translateFilesWindow = true;
    view.OnDestroy();
    EXPECT_EQ(windows.cancels, 0);
    view.OnTranslateFiles();
    view.OnDestroy();
    EXPECT_EQ(windows.cancels, 1);
}

}  // namespace
}  // namespace tq_testing
