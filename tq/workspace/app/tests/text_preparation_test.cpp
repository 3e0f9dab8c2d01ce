// Texts the workspace prepares for a window: the mode preview's start of a file and
// text dropped on the main window.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tq/workspace/app/file_drop_target.h"
#include "tq/workspace/view/mode_preview_dlg.h"

namespace {

constexpr const char* kMore = "\r\n\r\nMore...";

TEST(ModePreviewText, ShowsTheFirst980BytesOfALongerTextAndNeverHalfACharacter) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string kanji = platform::Utf8ToSjis("字");
    const Case cases[] = {
        {std::string(2000, 'a'), std::string(980, 'a') + kMore},
        {std::string(980, 'a'), std::string(980, 'a')},
        {std::string(981, 'a'), std::string(980, 'a') + kMore},
        // A double-byte character over bytes 980 and 981 is left out whole.
        {std::string(979, 'x') + kanji + "tail", std::string(979, 'x') + kMore},
        {std::string(978, 'x') + kanji + "tail", std::string(978, 'x') + kanji + kMore},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tq::CModePreviewDlg::PreviewText(c.text), c.shown) << c.text.size();
}

TEST(DroppedText, BecomesShiftJisWithLineFeedsAndNoControlBytes) {
    struct Case {
        const char* utf8;
        std::string sjis;
    };
    const Case cases[] = {
        {"one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour"},
        {"tab\tand\x01 bell\x07", "tab\tand bell"},
        {"日本語の文。\r\n", platform::Utf8ToSjis("日本語の文。\n")},
        // Characters Shift-JIS lacks, and bytes that are no UTF-8, as a paste makes them.
        {"smile 😀, café\r\n", "smile ?, caf?\n"},
        {"bad \xFF\xC3 end", "bad ?? end"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tq::CFileDropTarget::PrepareDroppedText(c.utf8), c.sjis) << c.utf8;
}

}  // namespace
