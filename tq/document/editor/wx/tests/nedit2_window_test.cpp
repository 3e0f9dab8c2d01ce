// The editor in a real window under the test display: a 100-sentence Japanese/English
// document in the sentence table and in running text, the screen checked for text in
// the right columns and the caret where the editor put it, and typed characters
// arriving as their Shift-JIS bytes.
#include "tq/document/editor/wx/nedit2_window.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/layout_strategy2.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/editor/wx/editor_bitmaps.h"

namespace tq {
namespace {

using tq_testing::Sjis;

class EditorWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GetEditorInputState().Reset();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        frame_ = new wxFrame(nullptr, wxID_ANY, "NEdit2", wxPoint(0, 0), wxSize(900, 640));
        window_ = new NEdit2Window(frame_, wxID_ANY, std::make_unique<NEdit2>());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        // The document is opened for the window's editor and filled before the editor
        // shows it.
        doc_.SetTranslationDirection(kDirectionJE);
        ASSERT_EQ(doc_.Open(&editor(), 0, "/opt/tq", dir_.path().c_str(), 1), 0);
        for (int i = 1; i <= 100; ++i) {
            std::string japanese = Sjis("これは第" + std::to_string(i) + "の文です。");
            std::string english = "This is sentence " + std::to_string(i) + ".";
            ASSERT_GE(doc_.InsertSentence(doc_.GetEntryCount(), japanese.c_str(), english.c_str(),
                                          "", 0, 0, 0, japanese.c_str(), 1),
                      0);
        }
        ASSERT_EQ(window_->CreateEditor(0, &doc_, 4, nullptr, nullptr, 0), 0);
        editor().ResetCaret(0);
        window_->SetFocus();
        editor().Redraw(1, 1, -1, kColumnAll, 1);
        ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return window_->IsShownOnScreen(); }));
        Settle();
    }
    // One step of a run: sentence `s` gets its longer text and the caret moves past it.
    void RunStep(int32_t s) {
        const std::string english = "Sentence " + std::to_string(s) + " now reads as its translation does, longer.";
        ASSERT_GE(doc_.SetText(s, 1, english.c_str(), 1, 1, 0, 1), 0);
        editor().RedrawSentenceLine(s);
        editor().SetCaret(s + 1, 0, 0, 0, 1, 0);
        editor().UpdateCaret();
    }
    void TearDown() override {
        delete frame_;
        int rounds = 0;
        tq_testing::PumpEventsUntil([&] { return ++rounds > 20; }, std::chrono::seconds(2));
    }
    NEdit2& editor() { return window_->editor(); }
    // Lets paint and focus events through: the screen is read only after the window
    // painted, or it may still show an earlier window.
    void Settle() {
        const int paints = window_->paintCount();
        window_->Refresh(false);
        window_->Update();
        tq_testing::PumpEventsUntil([&] { return window_->paintCount() > paints; },
                                    std::chrono::seconds(5));
        int rounds = 0;
        tq_testing::PumpEventsUntil([&] { return ++rounds > 20; }, std::chrono::seconds(2));
    }
    // What the screen shows of the editor window; the painted page when the screen
    // cannot be read.
    wxImage Screen() {
        wxSize size = window_->GetClientSize();
        wxImage image = tq_testing::CaptureScreen(wxRect(window_->ClientToScreen(wxPoint(0, 0)), size));
        if (!image.IsOk() || Dark(image, wxRect(wxPoint(0, 0), size)) == 0)
            image = window_->backing().ConvertToImage();
        return image;
    }
    void Save(const wxImage& image, const char* name) {
        const char* folder = std::getenv("TQ_SCREENSHOT_DIR");
        std::filesystem::path path = folder ? std::filesystem::path(folder) : dir_.path();
        image.SaveFile(wxString((path / name).string()), wxBITMAP_TYPE_PNG);
    }
    // Pixels of ink (clearly darker than the white page) inside a rectangle.
    static int Dark(const wxImage& image, const wxRect& rect) {
        int count = 0;
        for (int y = rect.GetTop(); y <= rect.GetBottom() && y < image.GetHeight(); ++y) {
            for (int x = rect.GetLeft(); x <= rect.GetRight() && x < image.GetWidth(); ++x) {
                if (x < 0 || y < 0) continue;
                int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
                if (sum < 3 * 200) ++count;
            }
        }
        return count;
    }

    tq_testing::TempDir dir_;
    BilingualDocument doc_;
    wxFrame* frame_ = nullptr;
    NEdit2Window* window_ = nullptr;
};

TEST_F(EditorWindowTest, SentenceTableShowsBothSidesAndTheCaret) {
    LayoutStrategy1& table = *editor().sentenceTable();
    ASSERT_GT(editor().linesPerPage(), 10);
    const int32_t h = editor().painter()->lineHeight();
    EXPECT_GE(h, 12);
    editor().SetCaret(2, 4, 0, 0, 1, 0);
    Settle();
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_LE(editor().PositionToPoint(2, 4, 0, &x, &y), 0);
    EXPECT_EQ(window_->caretPosition(), wxPoint(x, y));
    // The caret stands after two Japanese characters of sentence 2 (its third line).
    EXPECT_EQ(y, table.PageY(3));
    EXPECT_GT(x, table.ColumnLeft(0));
    EXPECT_LT(x, table.ColumnLeft(1));
    // Placing the caret starts its blink on: paint now and read the screen before
    // the next blink.
    window_->SetCaretPos(x, y);
    window_->Update();
    wxImage screen = Screen();
    Save(screen, "sentence_table.png");
    const int32_t left0 = table.ColumnLeft(0) + 2;
    const int32_t left1 = table.ColumnLeft(1) + 2;
    const int32_t width = table.textColumnWidth() - 4;
    // Sentence 1: Japanese in the first column, English in the second; its separator
    // line below is blank in both.
    EXPECT_GT(Dark(screen, wxRect(left0, table.PageY(1), width, h)), 20);
    EXPECT_GT(Dark(screen, wxRect(left1, table.PageY(1), width, h)), 20);
    EXPECT_EQ(Dark(screen, wxRect(left0, table.PageY(2) + 1, width, h - 2)), 0);
    // The number column shows the numbers.
    EXPECT_GT(Dark(screen, wxRect(table.markWidth(), table.PageY(1), table.numberWidth(), h)), 5);
    if (window_->caretVisible() && window_->HasFocus()) {
        EXPECT_GT(Dark(screen, wxRect(x, y, 2, h)), h / 2);
    }
}

TEST_F(EditorWindowTest, RunningTextShowsTheDefaultSidesAsParagraphs) {
    editor().SetLayoutMode(kLayoutRunningText);
    Settle();
    EXPECT_EQ(editor().GetAddressMode(), 0);
    LayoutStrategy2& text = *editor().runningText();
    ASSERT_EQ(text.lines()[1].entry, 1);
    wxImage screen = Screen();
    Save(screen, "running_text.png");
    const int32_t h = editor().painter()->lineHeight();
    int32_t m = editor().margin();
    EXPECT_GT(Dark(screen, wxRect(m, m, editor().textWidth() - 2 * m, h)), 40);
    // One paragraph wraps over full lines: the second line is full too.
    EXPECT_GT(Dark(screen, wxRect(m, m + h, editor().textWidth() / 2, h)), 20);
    editor().SetCaret(1, 6, 0, 0, 0, 0);
    Settle();
    int32_t x = 0;
    int32_t y = 0;
    editor().PositionToPoint(1, 6, 0, &x, &y);
    EXPECT_EQ(window_->caretPosition(), wxPoint(x, y));
    EXPECT_EQ(y, m);
}

TEST_F(EditorWindowTest, TypedJapaneseCharacterLandsAsItsShiftJisBytes) {
    editor().SetCaret(1, 0, 0, 0, 1, 0);
    auto type = [&](wxChar character) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_uniChar = character;
        key.m_keyCode = character < 0x80 ? static_cast<int>(character) : WXK_NONE;
        key.SetEventObject(window_);
        window_->GetEventHandler()->ProcessEvent(key);
    };
    type(L'\u3042');  // あ
    type(L'\u2460');  // ① (NEC special character)
    type(L'\u2170');  // ⅰ (IBM extension)
    type(L'\uFF76');  // half-width カ becomes full width
    BilingualDocument& doc = doc_;
    std::string expected = "\x82\xA0";
    expected += "\x87\x40";
    expected += "\xFA\x40";
    expected += "\x83\x4A";
    std::string text = doc.GetText(1, 0, 1);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // A character Shift-JIS cannot hold is refused, never stored as "?".
    type(L'\u00E9');
    EXPECT_EQ(std::string(doc.GetText(1, 0, 1)), expected + Sjis("これは第1の文です。"));
    EXPECT_EQ(std::string(doc.GetText(1, 0, 1)).find('?'), std::string::npos);
    // A key press goes through the virtual-key mapping: Right moves over one character.
    int32_t before = 0;
    editor().GetCaret(nullptr, &before, nullptr, nullptr);
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    right.SetEventObject(window_);
    window_->GetEventHandler()->ProcessEvent(right);
    int32_t after = 0;
    editor().GetCaret(nullptr, &after, nullptr, nullptr);
    EXPECT_EQ(after, before + 2);
    Settle();
    Save(Screen(), "typed.png");
}

// Alt with a key is the menu bar's, as a system key: neither the key nor its character
// reaches the editor. Ctrl+Alt (AltGr) is no menu key.
TEST_F(EditorWindowTest, AltKeysAreLeftToTheMenuBar) {
    const struct {
        bool alt, control, shift, menuKey;
    } kKeys[] = {
        {true, false, false, true},   {true, false, true, true},   {true, true, false, false},
        {false, false, false, false}, {false, true, false, false}, {false, false, true, false},
    };
    for (const auto& k : kKeys) {
        wxKeyboardState keys(k.control, k.shift, k.alt);
        EXPECT_EQ(NEdit2Window::IsMenuKey(keys), k.menuKey) << k.alt << k.control << k.shift;
    }

    editor().SetCaret(1, 0, 0, 0, 1, 0);
    const std::string before = doc_.GetText(1, 0, 1);
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR}) {
        wxKeyEvent key(type);
        key.m_uniChar = 'f';
        key.m_keyCode = type == wxEVT_CHAR ? 'f' : 'F';
        key.SetAltDown(true);
        key.SetEventObject(window_);
        // Not handled: the event goes on to the frame and its menu bar.
        EXPECT_FALSE(window_->GetEventHandler()->ProcessEvent(key));
    }
    EXPECT_EQ(std::string(doc_.GetText(1, 0, 1)), before);
}

TEST_F(EditorWindowTest, ScrollBarFollowsThePage) {
    editor().ScrollPages(1);
    Settle();
    int32_t first = editor().sentenceTable()->lines()[1].sentence;
    EXPECT_GT(first, 1);
    EXPECT_EQ(window_->GetScrollPos(wxVERTICAL) + 1, first);
    EXPECT_EQ(window_->GetScrollRange(wxVERTICAL), 100);
}

// The header's direction picture drops the list of the three directions down below the
// header strip; a picture chosen there goes to the window's owner as its direction, and
// the list closes.
// A page scrolled a sentence at a time as a run scrolls it, with paints between some of
// the steps, shows what a paint of the whole page shows: the rows the window moved and
// the rows drawn anew meet without a seam.
TEST_F(EditorWindowTest, APageScrolledSentenceBySentenceShowsWhatAFullPaintShows) {
    auto paint = [&] {
        const int paints = window_->paintCount();
        tq_testing::PumpEventsUntil([&] { return window_->paintCount() > paints; }, std::chrono::seconds(2));
    };
    const std::vector<LayoutStrategy1::LineSlot> first = editor().sentenceTable()->lines();
    for (int32_t s = 1; s <= 60; ++s) {
        ASSERT_NO_FATAL_FAILURE(RunStep(s));
        if (s % 3 == 0) paint();
    }
    paint();
    ASSERT_FALSE(editor().sentenceTable()->lines()[1] == first[1]);
    const wxImage stepped = window_->backing().ConvertToImage();
    editor().Redraw(1, 1, -1, kColumnAll, 1);
    paint();
    const wxImage full = window_->backing().ConvertToImage();
    ASSERT_EQ(stepped.GetSize(), full.GetSize());
    const int differing = tq_testing::DifferingPixels(stepped, full);
    if (differing != 0) {
        Save(stepped, "scrolled-stepped.png");
        Save(full, "scrolled-full.png");
    }
    EXPECT_EQ(differing, 0);
}

// With a paint interval, as a run sets it, a page changed and scrolled a sentence at a
// time with an event pass between the steps is shown at most once an interval; when
// the interval is back at 0 the screen shows what a paint of the whole page shows, and
// the scroll bar stands where the page does.
TEST_F(EditorWindowTest, HeldPaintsEndShowingWhatAFullPaintShows) {
    constexpr int kInterval = 50;
    window_->SetPaintInterval(kInterval);
    const int shownBefore = window_->showCount();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t s = 1; s <= 60; ++s) {
        ASSERT_NO_FATAL_FAILURE(RunStep(s));
        // The event passes between two steps of a run, a few milliseconds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
        tq_testing::PumpEventsUntil([&] { return std::chrono::steady_clock::now() >= until; },
                                    std::chrono::seconds(1));
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Every step marks rows; they went to the toolkit at most once an interval.
    const int shown = window_->showCount() - shownBefore;
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, elapsed.count() / kInterval + 2) << elapsed.count() << " ms";

    // Back at 0: what was held is painted without any other cause.
    const int32_t top = editor().sentenceTable()->lines()[1].sentence;
    ASSERT_GT(top, 1);
    const int released = window_->paintCount();
    window_->SetPaintInterval(0);
    ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return window_->paintCount() > released; },
                                            std::chrono::seconds(5)));
    int rounds = 0;
    tq_testing::PumpEventsUntil([&] { return ++rounds > 20; }, std::chrono::seconds(2));
    EXPECT_EQ(window_->GetScrollPos(wxVERTICAL) + 1, top);
    const wxImage held = Screen();
    const wxImage heldPage = window_->backing().ConvertToImage();
    editor().Redraw(1, 1, -1, kColumnAll, 1);
    Settle();
    const wxImage full = Screen();
    const wxImage fullPage = window_->backing().ConvertToImage();
    ASSERT_EQ(held.GetSize(), full.GetSize());
    ASSERT_EQ(heldPage.GetSize(), fullPage.GetSize());
    // The screen apart from the caret and the scroll bar's overlay, which blink and fade
    // on their own time, and the page under them whole.
    const wxRect caret = wxRect(window_->caretPosition(), wxSize(2, 16)).Inflate(2, 24);
    const int overlay = full.GetWidth() - 12;
    wxRect where;
    const int differing = tq_testing::DifferingPixels(
        held, full, [&](int x, int y) { return caret.Contains(x, y) || x >= overlay; }, &where);
    const int differingPage = tq_testing::DifferingPixels(heldPage, fullPage);
    EXPECT_EQ(differingPage, 0);
    Save(held, "held-paints.png");
    if (differing != 0) Save(full, "held-paints-full.png");
    EXPECT_EQ(differing, 0) << where.x << "," << where.y << " " << where.width << "x" << where.height;
    EXPECT_GT(Dark(held, wxRect(wxPoint(0, 0), held.GetSize())), 1000);
}

TEST_F(EditorWindowTest, DirectionListDropsDownAndHandsTheChosenDirectionOn) {
    ImageListBox* list = editor().directionList();
    ASSERT_NE(list, nullptr);
    // Three pictures: the last index is taken, one past it and a negative one are not.
    EXPECT_EQ(list->AddItem(3, 9), -1);
    EXPECT_EQ(list->AddItem(-1, 9), -1);
    auto* box = dynamic_cast<wxVListBox*>(window_->FindWindow(kDirectionListId));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetItemCount(), 3u);
    EXPECT_FALSE(box->IsShown());
    std::vector<int32_t> chosen;
    window_->SetDirectionChoice([&](int32_t direction) { chosen.push_back(direction); });

    // A click on the direction picture at the right end of the header's number column.
    const int x = editor().sentenceTable()->markWidth() + editor().sentenceTable()->numberWidth() - 3;
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent click(type);
        click.SetPosition(wxPoint(x, 5));
        click.SetEventObject(window_);
        window_->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return box->IsShownOnScreen(); }));
    EXPECT_EQ(box->GetPosition().y, kHeaderHeight);
    EXPECT_LE(box->GetRect().GetRight(), x + 3);
    Settle();
    const wxImage shown = tq_testing::CaptureScreen(box->GetScreenRect());
    if (shown.IsOk()) Save(shown, "tq-direction-list.png");

    box->SetSelection(1);
    wxCommandEvent select(wxEVT_LISTBOX, kDirectionListId);
    select.SetInt(1);
    select.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(select);
    EXPECT_EQ(chosen, std::vector<int32_t>{1});
    EXPECT_FALSE(box->IsShown());
}

// The header is laid out from the pictures' sizes before any picture is drawn: each
// size is the drawn picture's, and an unknown picture has none.
TEST_F(EditorWindowTest, PictureSizesAreTheDrawnPicturesSizes) {
    for (int32_t id : {kBitmapJpLabel, kBitmapJpLabelHighlighted, kBitmapEnLabel, kBitmapEnLabelHighlighted,
                       kBitmapIconJEJ, kBitmapIconEJ, kBitmapIconJE, kBitmapDirectionList, kBitmapBackLabel,
                       kBitmapBackLabelHighlighted}) {
        const Size asked = window_->BitmapSize(id);
        const wxBitmap& drawn = EditorBitmap(id);
        ASSERT_TRUE(drawn.IsOk()) << id;
        EXPECT_EQ(asked.width, drawn.GetWidth()) << id;
        EXPECT_EQ(asked.height, drawn.GetHeight()) << id;
        EXPECT_GT(asked.width, 0) << id;
    }
    const Size unknown = window_->BitmapSize(1);
    EXPECT_EQ(unknown.width, 0);
    EXPECT_EQ(unknown.height, 0);
    EXPECT_FALSE(EditorBitmap(1).IsOk());
}

}  // namespace
}  // namespace tq
