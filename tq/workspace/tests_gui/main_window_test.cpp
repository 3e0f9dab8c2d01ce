// The main window with the real editor and the stand-in engine servers.
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/wx/nedit2_window.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/core/file_kinds.h"
#include "tq/workspace/base/workspace_state.h"
// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

// The display as the test command gave it (a private bus takes DISPLAY away).
const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

TEST_F(WindowTest, TranslatesTheSampleSavesItAndReadsItBackEqual) {
    std::string sample = CopySample("sample-en.txt");
    ASSERT_TRUE(view().OpenFileOfKind(sample.c_str(), 0));
    const int32_t sentences = doc().GetSentenceCount();
    ASSERT_GT(sentences, 10);
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    std::vector<std::string> translations = Side(12);
    for (int32_t s = 0; s < sentences; ++s) EXPECT_FALSE(translations[s].empty()) << "sentence " << s + 1;
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->statusTexts.back()),
              "1 文目から " + std::to_string(sentences) + " 文目まで翻訳しました。");
    EXPECT_TRUE(document().IsModified());
    SaveScreenshot((BinaryDir() / "tests/tq-main-window.png").string());

    std::string saved = (dir / "sample-en.EDR").string();
    ASSERT_TRUE(document().OnSaveDocument(saved.c_str()));
    document().SetPathName(saved.c_str(), true);
    EXPECT_FALSE(document().IsModified());
    std::vector<std::string> sources = Side(1);

    ASSERT_TRUE(view().OpenFileOfKind(saved.c_str(), 0));
    EXPECT_EQ(Side(1), sources);
    EXPECT_EQ(Side(12), translations);
    EXPECT_FALSE(document().needsName());
}

// An image opened goes to the OCR program (a stand-in script here), which writes the
// text file beside it; that text is what the window then shows, and the window is back.
TEST_F(WindowTest, AnImageIsReadByTheOcrProgramAndItsTextOpens) {
    const std::filesystem::path ocr = dir / "ocr";
    std::filesystem::create_directories(ocr / "bin");
    const std::filesystem::path program = ocr / "bin/mirvaneocr";
    {
        std::ofstream out(program);
        out << "#!/bin/sh\nprintf 'The cat sat.\\r\\n' > \"${1%.*}.txt\"\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    tq::CAppSettings& settings = tq::TheSettings();
    const CString folder = settings.ocrProgram;
    settings.ocrProgram = ocr.string().c_str();
    tq::TheWorkspace().ocrAvailable = 1;
    const std::string image = Write("scan.png", "an image");
    EXPECT_TRUE(view().OpenFileOfKind(image.c_str(), tq::kFileImage));
    EXPECT_EQ(Side(1), std::vector<std::string>{"The cat sat."});
    EXPECT_TRUE(std::filesystem::exists(dir / "scan.txt"));
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_EQ(tq::TheWorkspace().ocrRunning, 0);
    settings.ocrProgram = folder;
    tq::TheWorkspace().ocrAvailable = 0;
}

// Any file the desktop can name opens, saves and opens again; the window shows the name
// as the desktop does.
TEST_F(WindowTest, FilesNamedOutsideShiftJisOpenSaveAndReopen) {
    for (const std::string name : {"café", "naïve 😀"}) {
        const std::string text = Write(name + ".txt", "The first sentence. The second sentence.\n");
        const std::string held = platform::NativeToSjisPath(text);
        ASSERT_TRUE(view().OpenFileOfKind(held.c_str(), 0)) << name;
        const std::vector<std::string> sources = Side(1);
        ASSERT_EQ(sources.size(), 2u) << name;
        EXPECT_EQ(platform::SjisToNativePath(document().GetPathName().str()), dir / (name + ".EDR"));
        EXPECT_TRUE(frame_->GetTitle().utf8_string().starts_with(name + ".EDR")) << frame_->GetTitle().utf8_string();

        ASSERT_TRUE(document().OnSaveDocument(document().GetPathName()));
        ASSERT_TRUE(std::filesystem::exists(dir / (name + ".EDR"))) << name;
        const CString saved = document().GetPathName();
        ASSERT_TRUE(view().OpenFileOfKind(Write("other.txt", "Other.\n").c_str(), 0));
        ASSERT_TRUE(view().OpenFileOfKind(saved, 0)) << name;
        EXPECT_EQ(Side(1), sources) << name;
        EXPECT_FALSE(document().needsName());
    }
}

// The open and save dialogs list the program's own files whatever the case of their
// extension (it writes job1.EDR).
TEST_F(WindowTest, OpenAndSaveDialogsMatchExtensionsInAnyCase) {
    ASSERT_TRUE(view().OpenFileOfKind(Write("job1.txt", "One sentence.\n").c_str(), 0));
    for (int command : {tq::kCmdFileOpen, tq::kCmdFileSaveAs}) {
        std::string wildcard;
        AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
            auto* chooser = dynamic_cast<wxFileDialog*>(&dialog);
            ASSERT_NE(chooser, nullptr);
            wildcard = chooser->GetWildcard().utf8_string();
        });
        EXPECT_TRUE(frame_->DispatchCommand(command));
        EXPECT_EQ(PendingModalAnswers(), 0);
        EXPECT_NE(wildcard.find("翻訳ﾌｧｲﾙ (*.edr)|*.edr;*.[eE][dD][rR]|"), std::string::npos) << wildcard;
    }
}

// Text output starts in the document's folder, not in the program's working folder;
// once an output of the session chose a folder, later ones start there.
TEST_F(WindowTest, TextOutputStartsInTheDocumentsFolder) {
    std::filesystem::create_directories(dir / "texts");
    std::filesystem::create_directories(dir / "out");
    ASSERT_NE(std::filesystem::current_path(), dir / "texts");
    const std::string text = Write("texts/job1.txt", "The first sentence. The second sentence.\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    auto offered = [&] {
        std::string folder, name;
        AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
            auto* chooser = dynamic_cast<wxFileDialog*>(&dialog);
            ASSERT_NE(chooser, nullptr);
            folder = chooser->GetDirectory().utf8_string();
            name = chooser->GetFilename().utf8_string();
        });
        EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdTextOutput));
        EXPECT_EQ(PendingModalAnswers(), 0);
        return (std::filesystem::path(folder) / name).lexically_normal();
    };
    tq::TheWorkspace().textOutputFolder.Empty();
    EXPECT_EQ(offered(), dir / "texts/job1_j.txt");
    tq::TheWorkspace().textOutputFolder = (dir / "out/").c_str();
    EXPECT_EQ(offered(), dir / "out/job1_j.txt");
}

TEST_F(WindowTest, EscStopsALongRunBetweenSteps) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "The river is high in spring and low in late summer. ";
    std::string path = Write("long.txt", text + "\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdTranslate);
    ASSERT_TRUE(PumpEventsUntil([this] { return !Side(12)[1].empty(); }));
    ASSERT_NE(view().busyWord(), 0);
    // Esc as the window system hands it to the main window before any child sees it.
    // (The test display has no window manager to give the window the keyboard, so the
    // key is delivered as the toolkit's key event.)
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame_->viewWindow()->GetChildren().front());
    frame_->GetEventHandler()->ProcessEvent(escape);
    ASSERT_TRUE(PumpEventsUntil([this] { return view().busyWord() == 0; }));
    EXPECT_EQ(view().run().g_StopRequested, 1);
    std::vector<std::string> translations = Side(12);
    EXPECT_TRUE(translations.back().empty());
    std::string last = platform::SjisToUtf8Lossy(messages->statusTexts.back());
    EXPECT_NE(last.find("文目で翻訳は中止されました。"), std::string::npos) << last;
    // The mode and the engines are free for the next run.
    EXPECT_EQ(tq::TheSettings().GetSharedMode(0), 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslateSentence));
}

// The page follows the run: while a long document is translated, the sentence under
// translation is on the page, not the page where the run began.
TEST_F(WindowTest, ThePageFollowsTheSentenceUnderTranslation) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "The river is high in spring and low in late summer. ";
    ASSERT_TRUE(view().OpenFileOfKind(Write("long.txt", text + "\n").c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    const tq::LayoutStrategy1& table = *view().pane()->Editor()->sentenceTable();
    frame_->DispatchCommand(tq::kCmdTranslate);
    int32_t top = 0;
    int32_t current = 0;
    ASSERT_TRUE(PumpEventsUntil([&] {
        current = view().run().runCurrent();
        top = table.lines()[1].sentence;
        return current > 100;
    }));
    const int32_t bottom = table.lines()[table.lines().size() - 2].sentence;
    EXPECT_GT(top, 50);
    EXPECT_GE(current, top);
    EXPECT_LE(current, bottom + 1);
    frame_->DispatchCommand(tq::kCmdTranslateStop);
    ASSERT_TRUE(PumpEventsUntil([this] { return view().busyWord() == 0; }));
}

// A run shows its page at most every 50 ms, however many sentences it takes a second;
// when it ends, the screen shows what a paint of the whole page shows.
TEST_F(WindowTest, ARunEndsShowingWhatAFullPaintShows) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "The river is high in spring and low in late summer. ";
    ASSERT_TRUE(view().OpenFileOfKind(Write("long.txt", text + "\n").c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    auto* editor = dynamic_cast<tq::NEdit2Window*>(frame_->paneWindow());
    ASSERT_NE(editor, nullptr);
    const int shownBefore = editor->showCount();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LE(editor->showCount() - shownBefore, elapsed.count() / 50 + 3) << elapsed.count() << " ms";

    // The screen after the run's own paints, then after the whole page is drawn anew.
    auto settle = [&] {
        const int paints = editor->paintCount();
        PumpEventsUntil([&] { return editor->paintCount() > paints; }, std::chrono::seconds(2));
        int rounds = 0;
        PumpEventsUntil([&] { return ++rounds > 30; }, std::chrono::seconds(2));
    };
    settle();
    const wxRect area(editor->ClientToScreen(wxPoint(0, 0)), editor->GetClientSize());
    const wxImage ran = CaptureScreen(area);
    const wxImage ranPage = editor->backing().ConvertToImage();
    SaveScreenshot((BinaryDir() / "tests/tq-run-end.png").string());
    view().pane()->RedrawAll();
    editor->Refresh(false);
    settle();
    const wxImage full = CaptureScreen(area);
    const wxImage fullPage = editor->backing().ConvertToImage();
    ASSERT_TRUE(ran.IsOk() && full.IsOk());
    ASSERT_EQ(ran.GetSize(), full.GetSize());
    ASSERT_EQ(ranPage.GetSize(), fullPage.GetSize());
    // The caret and the scroll bar's overlay blink and fade on their own time.
    const wxRect caret = wxRect(editor->caretPosition(), wxSize(2, 16)).Inflate(2, 24);
    const int overlay = full.GetWidth() - 12;
    const int differing =
        DifferingPixels(ran, full, [&](int x, int y) { return caret.Contains(x, y) || x >= overlay; });
    const int differingPage = DifferingPixels(ranPage, fullPage);
    int ink = 0;
    for (int y = 0; y < full.GetHeight(); ++y)
        for (int x = 0; x < full.GetWidth(); ++x) ink += full.GetRed(x, y) + full.GetGreen(x, y) + full.GetBlue(x, y) < 3 * 200;
    EXPECT_GT(ink, 1000);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(differingPage, 0);
    if (differing != 0) {
        ran.SaveFile(wxString((BinaryDir() / "tests/tq-run-end-screen.png").string()), wxBITMAP_TYPE_PNG);
        full.SaveFile(wxString((BinaryDir() / "tests/tq-run-end-full.png").string()), wxBITMAP_TYPE_PNG);
    }
}

// The screen shows the page the view drew after a translation, typed text, the window
// hidden and shown again, and the window made larger: under a Japanese desktop's locale,
// GTK's fallback input method once left the view black or old.
TEST_F(WindowTest, TheScreenShowsTheViewsPageAfterTypingHidingAndGrowing) {
    ASSERT_TRUE(view().OpenFileOfKind(Write("a.txt", "The river is high. The road is long.\n").c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    auto* editor = dynamic_cast<tq::NEdit2Window*>(frame_->paneWindow());
    ASSERT_NE(editor, nullptr);
    auto settled = [&] {
        const int paints = editor->paintCount();
        PumpEventsUntil([&] { return editor->paintCount() > paints; }, std::chrono::seconds(1));
        int rounds = 0;
        PumpEventsUntil([&] { return ++rounds > 30; }, std::chrono::seconds(2));
    };
    auto differing = [&](const std::string& step) {
        settled();
        const wxRect area(editor->ClientToScreen(wxPoint(0, 0)), editor->GetClientSize());
        const wxImage screen = CaptureScreen(area);
        const wxImage page = editor->backing().ConvertToImage();
        SaveScreenshot((BinaryDir() / ("tests/tq-view-" + step + ".png")).string());
        if (!screen.IsOk() || screen.GetSize() != page.GetSize()) return -1;
        // The caret and the scroll bar's overlay blink and fade on their own time.
        const wxRect caret = wxRect(editor->caretPosition(), wxSize(2, 16)).Inflate(2, 24);
        const int overlay = screen.GetWidth() - 12;
        return DifferingPixels(screen, page, [&](int x, int y) { return caret.Contains(x, y) || x >= overlay; });
    };
    EXPECT_EQ(differing("translated"), 0);
    const std::vector<std::string> translated = Side(12);
    ASSERT_FALSE(translated.front().empty());

    // Typed at the start of the English side, through the display's own keyboard.
    wxWindow* typingWindow = frame_->viewWindow()->GetChildren().front();
    frame_->Raise();
    typingWindow->SetFocus();
    ASSERT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == typingWindow; }));
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(user.FocusOwnWindow());
    const std::string before = Side(1).front();
    user.Type("so");
    user.Sync();
    ASSERT_TRUE(PumpEventsUntil([&] { return Side(1).front() != before; }));
    EXPECT_EQ(differing("typed"), 0);

    frame_->Hide();
    PumpEventsUntil([&] { return !frame_->IsShownOnScreen(); });
    frame_->Show();
    ASSERT_TRUE(PumpEventsUntil([&] { return frame_->IsShownOnScreen(); }));
    EXPECT_EQ(differing("shown-again"), 0);

    const wxSize smaller = editor->GetClientSize();
    frame_->SetSize(frame_->GetSize() + wxSize(120, 80));
    ASSERT_TRUE(PumpEventsUntil([&] {
        return editor->GetClientSize() != smaller && editor->backing().GetSize() == editor->GetClientSize();
    }));
    EXPECT_EQ(differing("larger"), 0);
    EXPECT_EQ(Side(12), translated);
}

TEST_F(WindowTest, DirectionCommandReplacesTheDocumentAndTheMenu) {
    std::string path = Write("a.txt", "One sentence.\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    frame_->DispatchCommand(tq::kCmdDirectionJE);
    EXPECT_EQ(view().TranslationDirection(), 1);
    EXPECT_EQ(platform::SjisToUtf8Lossy(document().GetTitle().str()), "無題");
    EXPECT_TRUE(frame_->IsMenuChecked(tq::kCmdDirectionJE));
    wxMenu* translate = frame_->GetMenuBar()->GetMenu(3);
    EXPECT_EQ(translate->FindItemByPosition(3)->GetItemLabel().utf8_string(), "日⇔英対応(&P)");
    frame_->DispatchCommand(tq::kCmdDirectionEJ);
}

// In JEJ the back-translation column carries a label of its own: the header does not
// show the source column's "Jp" twice.
TEST_F(WindowTest, JejColumnsCarryLabelsOfTheirOwn) {
    frame_->DispatchCommand(tq::kCmdDirectionJEJ);
    std::string path = Write("a.txt", "猫がいる。\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    // The caret on the English side: neither Japanese column is highlighted.
    view().pane()->PutCaret(1, 0, 1);
    wxWindow* pane = frame_->paneWindow();
    ASSERT_NE(pane, nullptr);
    pane->Refresh();
    ASSERT_TRUE(WaitUntilShownAndPainted(*frame_));
    tq::NEdit2& editor = *view().pane()->Editor();
    const tq::LayoutStrategy1* table = editor.sentenceTable();
    ASSERT_NE(table, nullptr);
    // Each label stands 20 pixels left of its column's right edge, 4 below the top.
    auto label = [&](int column) {
        const int left = table->markWidth() + table->numberWidth() + column * table->textColumnWidth() + 1;
        const int right = column == 2 ? editor.textWidth() : left + table->textColumnWidth();
        return CaptureScreen(wxRect(pane->ClientToScreen(wxPoint(right - 20, 4)), wxSize(15, 15)));
    };
    const wxImage source = label(0), english = label(1), back = label(2);
    ASSERT_TRUE(source.IsOk() && back.IsOk());
    auto same = [](const wxImage& a, const wxImage& b) {
        return std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
    };
    EXPECT_FALSE(same(source, back)) << "the back-translation column shows the source column's label";
    EXPECT_FALSE(same(source, english));
    SaveScreenshot((BinaryDir() / "tests/tq-jej-columns.png").string());
    frame_->DispatchCommand(tq::kCmdDirectionEJ);
}

TEST_F(WindowTest, DroppedFilesOpenInTurnAndTheLastStays) {
    std::string first = Write("first.txt", "The first file.\n");
    std::string second = Write("second.txt", "The second file.\n");
    frame_->OnDropFiles({CString(first), CString(second)});
    EXPECT_EQ(Side(1).front(), "The second file.");
    EXPECT_EQ(std::string(document().GetPathName().str()), (dir / "second.EDR").string());
}

TEST_F(WindowTest, ToolbarFollowsTheStoredLayoutAndStyle) {
    tq::CMainToolBar* bar = frame_->toolbar();
    ASSERT_NE(bar, nullptr);
    auto& settings = tq::TheSettings();
    settings.toolbarStyle = 0;
    settings.toolbarSequence.fill(-1);
    settings.toolbarSequence[0] = 9;   // 翻訳
    settings.toolbarSequence[1] = 7;   // not offered: left out
    settings.toolbarSequence[2] = 0;   // separator
    settings.toolbarSequence[3] = 10;  // 中止
    settings.SaveToolbarButtons(0);
    EXPECT_EQ(bar->GetToolsCount(), 3u);
    EXPECT_FALSE(bar->HasFlag(wxTB_TEXT));
    settings.toolbarStyle = 3;
    settings.SaveToolbarButtons(0);
    EXPECT_TRUE(bar->HasFlag(wxTB_TEXT));
    EXPECT_EQ(bar->GetToolBitmapSize(), wxSize(24, 24));
}

// Every indicator pane shows its whole text, not an ellipsis of it.
TEST_F(WindowTest, StatusIndicatorPanesFitTheirTexts) {
    wxStatusBar* bar = frame_->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetFieldsCount(), 5);
    for (int pane = 1; pane < 5; ++pane) {
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(pane, rect));
        const wxString text = bar->GetStatusText(pane);
        int room = rect.width - 4;  // the text margins
        if (pane == 4 && bar->HasFlag(wxSTB_SIZEGRIP)) room -= bar->GetClientSize().y;
        EXPECT_GE(room, bar->GetTextExtent(text).x) << text;
    }
}

// Keys as the keyboard sends them, through the display to the focused editor: a letter
// is typed, Alt with a letter opens the menu of that mnemonic and types nothing.
TEST_F(WindowTest, AltLetterOpensItsMenuAndLeavesTheText) {
    std::string path = Write("a.txt", "One sentence.\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    wxWindow* editor = frame_->viewWindow()->GetChildren().front();
    frame_->Raise();
    editor->SetFocus();
    ASSERT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == editor; }));
    wxMenu* opened = nullptr;
    bool closed = false;
    frame_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        if (!opened) opened = event.GetMenu();
        event.Skip();
    });
    frame_->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        closed = opened != nullptr;
        event.Skip();
    });

    // The keyboard to the main window (the test display has no window manager to give it).
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(user.FocusOwnWindow());
    const std::string before = Side(1).front();
    user.Type("x");
    user.Sync();
    ASSERT_TRUE(PumpEventsUntil([&] { return Side(1).front() != before; }));
    const std::string typed = Side(1).front();
    EXPECT_NE(typed.find('x'), std::string::npos) << typed;

    user.Key(XK_Alt_L, true);
    user.Type("f");
    user.Key(XK_Alt_L, false);
    user.Sync();
    EXPECT_TRUE(PumpEventsUntil([&] { return opened != nullptr; }));
    EXPECT_EQ(opened, frame_->GetMenuBar()->GetMenu(0));
    SaveScreenshot((BinaryDir() / "tests/tq-alt-f-menu.png").string());
    user.Key(XK_Escape, true);
    user.Key(XK_Escape, false);
    user.Sync();
    EXPECT_TRUE(PumpEventsUntil([&] { return closed; }));
    EXPECT_EQ(Side(1).front(), typed);
}

}  // namespace
}  // namespace tq_testing
