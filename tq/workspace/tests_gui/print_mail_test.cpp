// Printing and mail from the main window: the print selection dialog as a user sees it,
// a bilingual document's print job drawn on cairo's PDF surface and read back with
// poppler's tools, and a mail handed to the desktop's opener and read back with
// Python's email package.
#include <gmock/gmock.h>
#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stdpaths.h>
#include <wx/gtk/print.h>
#include <wx/textctrl.h>

#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/wx/wx_clipboard.h"
#include "tq/workspace/mail/mail_html_dlg.h"
#include "tq/workspace/mail/text_progress_ctrl.h"
#include "tq/workspace/mail/mail_commands.h"
#include "tq/workspace/app/frame_print_commands.h"
#include "tq/workspace/print/print_layout.h"
#include "tq/workspace/print/print_select_model.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/print/print_job.h"
// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

// Read before a test's private bus takes DISPLAY from the environment.
const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

// A PDF file as cairo draws it; cairo is in the process already, under GTK.
class CairoPdf {
  public:
    CairoPdf(const std::filesystem::path& file, double widthPt, double heightPt) {
        auto create = Fn<void* (*)(const char*, double, double)>("cairo_pdf_surface_create");
        auto context = Fn<void* (*)(void*)>("cairo_create");
        if (!create || !context) return;
        surface_ = create(file.c_str(), widthPt, heightPt);
        cr_ = context(surface_);
    }
    ~CairoPdf() {
        if (cr_) Fn<void (*)(void*)>("cairo_destroy")(cr_);
        if (surface_) {
            Fn<void (*)(void*)>("cairo_surface_finish")(surface_);
            Fn<void (*)(void*)>("cairo_surface_destroy")(surface_);
        }
    }
    bool ok() const { return cr_ != nullptr; }
    void* context() const { return cr_; }
    void ShowPage() { Fn<void (*)(void*)>("cairo_show_page")(cr_); }

  private:
    template <typename F>
    static F Fn(const char* name) {
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
    void* surface_ = nullptr;
    void* cr_ = nullptr;
};

std::string Shot(const char* name) { return (BinaryDir() / "tests" / name).string(); }

// Runs a program to its end; its standard output goes to `output`.
int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output = {}) {
    std::vector<std::string> command = argv;
    if (!output.empty()) command = {"sh", "-c", "exec \"$0\" \"$@\" > \"$OUT\"", argv[0]};
    if (!output.empty()) command.insert(command.end(), argv.begin() + 1, argv.end());
    platform::SpawnOptions options;
    if (!output.empty()) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("OUT=" + output.string());
        options.environment = env;
    }
    auto started = platform::SpawnProcess(command, options);
    if (!started.ok()) return -1;
    auto waited = platform::WaitProcess(started.pid, std::chrono::seconds(120));
    return waited.status == platform::WaitStatus::Exited ? waited.code : -1;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrintMailTest : public WindowTest {
  protected:
    // A translated document of `count` sentences.
    void TranslatedDocument(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "Sentence " + std::to_string(i) + " tells of the river, the old town and the market in spring.\n";
        ASSERT_TRUE(view().OpenFileOfKind(Write("print.txt", text).c_str(), 0));
        ASSERT_EQ(doc().GetSentenceCount(), count);
        view().pane()->PutCaret(1, 0, 1);
        ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    }
    void TearDown() override {
        tq::ThePrintData() = wxPrintData();
        tq::ThePrintState() = tq::PrintState();
        WindowTest::TearDown();
    }
};

TEST_F(PrintMailTest, PrintSelectionDialogClampsTheTypedRangeAtOk) {
    TranslatedDocument(12);
    bool seen = false;
    AnswerNextModalDialog(1, [&](wxDialog& dialog) {
        seen = true;
        ASSERT_TRUE(PumpEventsUntil([&] { return dialog.IsShownOnScreen(); }));
        EXPECT_EQ(dialog.GetId(), 121);
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "印刷ﾌﾟﾚﾋﾞｭｰ選択");
        auto* bilingual = dynamic_cast<wxRadioButton*>(dialog.FindWindow(tq::kIdcBilingual));
        ASSERT_NE(bilingual, nullptr);
        EXPECT_TRUE(bilingual->GetValue());
        EXPECT_FALSE(dialog.FindWindow(tq::kIdcColumnsJEJ)->IsShown());
        auto* left = dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(tq::kIdcMarginLeft));
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->GetValue(), 10);
        left->SetValue(15);
        // Typing a range picks "対訳文番号指定"; Enter gives OK from inside the edit.
        auto* first = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(tq::kIdcFirstSentence));
        auto* last = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(tq::kIdcLastSentence));
        first->SetValue("0");
        last->SetValue("999");
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(dialog.FindWindow(tq::kIdcRangeNumbers))->GetValue());
        WindowTest::SaveWindowAsShown(&dialog, Shot("tq-print-select.png"));
    });
    EXPECT_EQ(tq::RunPrintSelectDialog(*frame_, 1), 0);
    EXPECT_TRUE(seen);
    const tq::PrintState& state = tq::ThePrintState();
    EXPECT_EQ(state.printKind, tq::kPrintEnglishJapanese);
    EXPECT_EQ(state.firstSentence, 1);
    EXPECT_EQ(state.lastSentence, 12);
    EXPECT_EQ(state.marginsMm[0], 15);
    EXPECT_EQ(profileHost_->GetProfileInt("PRINT", "MARGIN_LEFT", 0), 15);

    // Cancel leaves the print state as it was.
    AnswerNextModalDialog(2);
    EXPECT_EQ(tq::RunPrintSelectDialog(*frame_, 0), 1);
    EXPECT_EQ(tq::ThePrintState().marginsMm[0], 15);
}

TEST_F(PrintMailTest, BilingualDocumentPrintsToPdfWithBothColumnsHeaderAndPageCount) {
    TranslatedDocument(60);
    document().SetTitle(CString("river-report.txt"));
    // Find a range that fills three pages, and print its middle length.
    tq::PrintState& state = tq::ThePrintState();
    state.printKind = tq::kPrintEnglishJapanese;
    state.printFont = tq::TheSettings().fonts[0];
    std::vector<int> threePages;
    for (int last = 10; last <= 60; ++last) {
        state.firstSentence = 1;
        state.lastSentence = last;
        tq::CWembleViewPrintout probe(*view().pane(), CString("probe"));
        probe.OnPreparePrinting();
        if (state.pageCount == 3) threePages.push_back(last);
    }
    ASSERT_FALSE(threePages.empty());
    const int last = threePages[threePages.size() / 2];

    // The selection as a user makes it, for the print command's job.
    AnswerNextModalDialog(1, [&](wxDialog& dialog) {
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(tq::kIdcFirstSentence))->SetValue("1");
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(tq::kIdcLastSentence))->SetValue(std::to_string(last));
    });
    ASSERT_EQ(tq::RunPrintSelectDialog(*frame_, 0), 0);
    EXPECT_EQ(state.lastSentence, last);

    // The job drawn on cairo's PDF surface (A4 in points), as GTK's print to a file
    // draws it.
    const std::filesystem::path pdf = dir / "print.pdf";
    {
        CairoPdf surface(pdf, 595, 842);
        ASSERT_TRUE(surface.ok());
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(surface.context()));
        tq::CWembleViewPrintout printout(*view().pane(), document().GetTitle());
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(72, 72);
        printout.SetPageSizePixels(595, 842);
        printout.SetPaperRectPixels(wxRect(0, 0, 595, 842));
        printout.SetPageSizeMM(210, 297);
        printout.OnPreparePrinting();
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        ASSERT_EQ(maxPage, 3);
        printout.OnBeginPrinting();
        ASSERT_TRUE(printout.OnBeginDocument(from, to));
        for (int page = from; page <= to && printout.HasPage(page); ++page) {
            ASSERT_TRUE(printout.OnPrintPage(page));
            surface.ShowPage();
        }
        printout.OnEndDocument();
        printout.OnEndPrinting();
    }
    EXPECT_EQ(state.prepared, 0);

    const std::filesystem::path text = dir / "print.txt.out";
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", pdf.string(), text.string()}), 0);
    const std::string printed = ReadText(text);
    EXPECT_NE(printed.find("river-report.txt"), std::string::npos);
    EXPECT_NE(printed.find("Page: 1/3"), std::string::npos);
    EXPECT_NE(printed.find("Page: 3/3"), std::string::npos);
    EXPECT_EQ(printed.find("Page: 4/3"), std::string::npos);
    // Both columns: English left, the Japanese translation right, on one line.
    const std::vector<std::string> japanese = Side(12);
    const std::string firstWords = japanese[0].substr(0, 6);
    EXPECT_NE(printed.find("Sentence 1 tells"), std::string::npos) << printed.substr(0, 2000);
    EXPECT_NE(printed.find(firstWords), std::string::npos) << firstWords << "\n" << printed.substr(0, 2000);
    EXPECT_NE(printed.find("Sentence " + std::to_string(last) + " tells"), std::string::npos);
    EXPECT_EQ(printed.find("Sentence " + std::to_string(last + 1) + " tells"), std::string::npos);
    ASSERT_EQ(RunProgram({"pdftoppm", "-png", "-r", "50", pdf.string(), (BinaryDir() / "tests" / "tq-print-page").string()}),
              0);
}

// GTK's print to a file offers the file its settings name; without it the dialog offers
// output.pdf in the program's folder.
TEST_F(PrintMailTest, PrintToFileOffersTheDocumentsFolderAndName) {
    TranslatedDocument(2);
    ASSERT_EQ(tq::PrintFileFor(&document()), dir / "print.pdf");
    wxPrintData data;
    ASSERT_TRUE(tq::OfferPrintFile(data, tq::PrintFileFor(&document())));
    // Read back as GTK's file printer reads it.
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    ASSERT_NE(native, nullptr);
    auto get = reinterpret_cast<const char* (*)(GtkPrintSettings*, const char*)>(dlsym(RTLD_DEFAULT, "gtk_print_settings_get"));
    auto toPath = reinterpret_cast<char* (*)(const char*, char**, void**)>(dlsym(RTLD_DEFAULT, "g_filename_from_uri"));
    ASSERT_TRUE(get && toPath);
    const char* uri = get(native->GetPrintConfig(), "output-uri");
    ASSERT_NE(uri, nullptr);
    char* path = toPath(uri, nullptr, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::filesystem::path(path), dir / "print.pdf");
    free(path);

    // A name outside Shift-JIS comes through whole.
    ASSERT_TRUE(tq::OfferPrintFile(data, dir / "naïve 😀.pdf"));
    path = toPath(get(native->GetPrintConfig(), "output-uri"), nullptr, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::filesystem::path(path), dir / "naïve 😀.pdf");
    free(path);

    // A document without a file: the user's documents folder, under its title.
    document().OpenNewDocument();
    const std::filesystem::path offered = tq::PrintFileFor(&document());
    EXPECT_EQ(offered.parent_path(), std::filesystem::path(wxStandardPaths::Get().GetDocumentsDir().utf8_string()));
    EXPECT_EQ(offered.filename(), "無題.pdf");
}

wxPreviewFrame* ShownPreview() {
    wxPreviewFrame* preview = nullptr;
    PumpEventsUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if ((preview = dynamic_cast<wxPreviewFrame*>(top)) && preview->IsShownOnScreen()) return true;
        return false;
    });
    return preview;
}

bool PreviewClosed() {
    return PumpEventsUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<wxPreviewFrame*>(top)) return false;
        return true;
    });
}

TEST_F(PrintMailTest, PreviewShowsTheSelectedPages) {
    TranslatedDocument(30);
    AnswerNextModalDialog(1);
    frame_->DispatchCommand(tq::kCmdFilePrintPreview);
    wxPreviewFrame* preview = ShownPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetTitle().utf8_string(), "印刷ﾌﾟﾚﾋﾞｭｰ");
    EXPECT_EQ(tq::ThePrintState().printKind, tq::kPrintEnglishJapanese);
    // The preview lays the job out when it first draws a page.
    EXPECT_TRUE(PumpEventsUntil([] { return tq::ThePrintState().pageCount >= 2; }));
    EXPECT_TRUE(messages->boxes.empty());
    // Its close button stays usable once the idle updates of its buttons have run.
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    wxWindow* close = preview->FindWindow(wxID_PREVIEW_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->IsEnabled());
    SaveWindowScreenshot(preview, Shot("tq-print-preview.png"));

    // Escape closes it, and so does Alt+C (閉じる(&C)).
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    for (const KeySym modifier : {KeySym(0), KeySym(XK_Alt_L)}) {
        if (!preview) {
            AnswerNextModalDialog(1);
            frame_->DispatchCommand(tq::kCmdFilePrintPreview);
            preview = ShownPreview();
            ASSERT_NE(preview, nullptr);
            PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        }
        const Window shown = user.WindowNamed("印刷ﾌﾟﾚﾋﾞｭｰ");
        ASSERT_NE(shown, 0u);
        user.Focus(shown);
        const KeySym key = modifier ? KeySym('c') : KeySym(XK_Escape);
        if (modifier) user.Key(modifier, true);
        user.Key(key, true);
        user.Key(key, false);
        if (modifier) user.Key(modifier, false);
        user.Sync();
        EXPECT_TRUE(PreviewClosed()) << (modifier ? "Alt+C" : "Escape");
        if (!PreviewClosed()) preview->Close(true);
        ASSERT_TRUE(PreviewClosed());
        preview = nullptr;
    }
}

// Children of this process that have ended and were never collected, by program name.
int ZombieChildren(const std::string& name) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        std::string line, shownName, state;
        long parent = -1;
        while (std::getline(status, line)) {
            if (line.rfind("Name:\t", 0) == 0) shownName = line.substr(6);
            if (line.rfind("State:\t", 0) == 0) state = line.substr(7, 1);
            if (line.rfind("PPid:\t", 0) == 0) parent = std::stol(line.substr(6));
        }
        if (parent == getpid() && state == "Z" && shownName == name) ++count;
    }
    return count;
}

class MailTest : public PrintMailTest {
  protected:
    // The desktop's tools: an opener that keeps the file it was handed, and a MIME
    // query that names `handler` for mail files.
    void DesktopTools(const std::string& handler) {
        const std::filesystem::path bin = dir / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\ncp \"$1\" \"" << kept.string() << ".part\" && mv \""
                                         << kept.string() << ".part\" \"" << kept.string() << "\"\n";
        std::ofstream(bin / "xdg-mime") << "#!/bin/sh\necho '" << handler << "'\n";
        for (const char* tool : {"xdg-open", "xdg-mime"})
            std::filesystem::permissions(bin / tool, std::filesystem::perms::owner_all);
        path_ = std::make_unique<ScopedEnv>("PATH", bin.string() + ":" + getenv("PATH"));
    }
    std::filesystem::path kept = dir / "opened.eml";

  private:
    std::unique_ptr<ScopedEnv> path_;
};

TEST_F(MailTest, NewMailGoesToTheDesktopOpenerAndReadsBackToTheTranslation) {
    TranslatedDocument(3);
    DesktopTools("thunderbird.desktop");
    ScopedEnv sender("EMAIL", "Hanako Sato <hanako@example.org>");

    frame_->DispatchCommand(tq::kCmdMailNoRecipient);
    ASSERT_TRUE(PumpEventsUntil([&] { return std::filesystem::exists(kept); }, std::chrono::seconds(30)));
    const std::filesystem::path out = dir / "read.txt";
    ASSERT_EQ(RunProgram({"python3", (SourceDir() / "tq/workspace/mail/tests/data/read_eml.py").string(), kept.string(),
                   out.string()}),
              0);
    const std::string read = ReadText(out);
    std::string paragraphs, lines;
    for (const std::string& japanese : Side(12)) {
        paragraphs += "P=" + japanese + "\n";
        lines += "L=" + japanese + "\n";
    }
    // Both parts carry the translation: a reader that prefers plain text shows it too.
    EXPECT_NE(read.find("Charset=iso-2022-jp\n" + paragraphs), std::string::npos) << read;
    EXPECT_NE(read.find("\n" + lines + "Charset="), std::string::npos) << read;
    EXPECT_NE(read.find("\nSubject=" + platform::SjisToUtf8Lossy(document().GetTitle().str()) + "\n"), std::string::npos)
        << read;
    EXPECT_NE(read.find("\nFrom=Hanako Sato <hanako@example.org>\n"), std::string::npos) << read;
    EXPECT_EQ(read.rfind("To=", 0), 0u);

    // The opener has ended; tq has collected it.
    EXPECT_TRUE(PumpEventsUntil([] { return ZombieChildren("xdg-open") == 0; }, std::chrono::seconds(10)));
}

TEST_F(MailTest, WithoutAMailProgramTheUserIsToldWhereTheMailIs) {
    TranslatedDocument(1);
    DesktopTools("");
    frame_->DispatchCommand(tq::kCmdMailNoRecipient);
    ASSERT_FALSE(messages->boxes.empty());
    const std::string said = platform::SjisToUtf8Lossy(messages->boxes.back().text);
    EXPECT_NE(said.find("メールプログラム"), std::string::npos) << said;
    const size_t at = said.find("/~TovaV6Email.eml");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::exists(said.substr(said.rfind('\n', at) + 1)));
    // Nothing went to the opener, which would have shown the mail in a web browser.
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(PrintMailTest, ReplyPutsThePlainBodyOnTheClipboard) {
    auto previous = platform::SetDesktopClipboardPort(std::make_unique<platform::WxClipboard>());
    TranslatedDocument(2);
    // The body dialog, answered by its own start command; its bar is the processing
    // dialog's progress control, shown empty as the work starts.
    bool progressShown = false;
    AnswerNextModalDialog(tq::CHtmlMailDlg::kIdStart, [&](wxDialog& dialog) {
        auto* bar = dynamic_cast<tq::CTextProgressCtrl*>(dialog.FindWindow(tq::CHtmlMailDlg::kIdProgress));
        ASSERT_NE(bar, nullptr);
        progressShown = bar->IsShownOnScreen() && bar->GetRange() == 100 && bar->GetValue() == 0 &&
                        bar->GetSize().x >= 240;
    });
    frame_->DispatchCommand(tq::kCmdReplyMail);
    EXPECT_TRUE(progressShown);
    const std::vector<std::string> japanese = Side(12);
    auto clip = platform::GetClipboardText();
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(*clip, japanese[0] + "\r\n" + japanese[1]);
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_NE(platform::SjisToUtf8Lossy(messages->boxes.back().text).find("クリップボード"), std::string::npos);
    platform::SetDesktopClipboardPort(std::move(previous));
}

// The mail takes the direction of the settings at the time it is sent: from Japanese
// the translation side is the English one.
TEST_F(PrintMailTest, ReplyInTheJapaneseToEnglishDirectionTakesTheEnglishSide) {
    auto previous = platform::SetDesktopClipboardPort(std::make_unique<platform::WxClipboard>());
    TranslatedDocument(2);
    settings().g_TranslationDirection = 1;
    frame_->DispatchCommand(tq::kCmdReplyMail);
    const std::vector<std::string> english = Side(1);
    auto clip = platform::GetClipboardText();
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(*clip, english[0] + "\r\n" + english[1]);
    platform::SetDesktopClipboardPort(std::move(previous));
}

}  // namespace
}  // namespace tq_testing
