// The document class: open by file kind, the language question, save under the
// direction's extension, the two files of JEJ, and backups.
#include <filesystem>
#include <fstream>

#include "platform/testing/faulty_folder.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

using tq_testing::FolderFault;
using tq_testing::RunWithFaultyFolder;

// Drives the document class through the view on real files in the fixture's folder and checks the
// files, names, titles and flags that result. An open fills the document and derives its
// translation path; a save asks the host's callbacks for a path while the document still needs a
// name, then writes. Callbacks, scripted message answers and fault switches have to be in place
// before the open or save that consults them. Tests that need running backups put a document of
// their own in place of the fixture's, because the backup settings must be in the profile before
// it is built.
class DocumentTest : public ViewTest {
  protected:
    // Binary mode keeps the bytes and line ends as given. The stream is a temporary, so the file
    // is closed and complete before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) { return std::filesystem::exists(dir / name); }
    // More than a full disk of the test's fault takes.
    void FillBeyondTheFullDisk() {
        // 300 sentences of 500 bytes come to 150,000 bytes of source text.
        const std::string sentence(500, 'a');
        for (int i = 0; i < 300; ++i) Add(sentence.c_str());
    }
    // A document class that reads the backup settings of the profile as they are now.
    std::unique_ptr<tq::CWembleDoc> DocumentWithBackups() {
        platform::AppProfile::Current().WriteProfileInt("SYSTEM", "BACKUP", 1);
        platform::AppProfile::Current().WriteProfileInt("SYSTEM", "BACKUPINTERVAL", 0);
        auto d = std::make_unique<tq::CWembleDoc>(host, settings);
        d->SetView(&view);
        // The view and the host's open callback must both point at the new document; otherwise an
        // open through the view would land in the fixture's own.
        view.SetDocument(d.get());
        // The callback holds a raw pointer, so nothing may be opened through the host once the
        // returned document is destroyed.
        host.openDocument = [raw = d.get()](const CString& path) {
            return tq::OpenDocumentWithTranslationPath(*raw, path);
        };
        return d;
    }
};

TEST_F(DocumentTest, TextFileOpensWithTheTranslationPathOfTheDirection) {
    Open(0);
    std::string path = Write("a.txt", "The first sentence. The second one.\n");
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    EXPECT_EQ(doc.GetSentenceCount(), 2);
    // The path is already the translation file's, a.EDR, though nothing has been written there;
    // needsName stays true so that the first save still asks.
    EXPECT_EQ(document.GetPathName().str(), (dir / "a.EDR").string());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.needsName());
    EXPECT_EQ(host.openModeQuestions, 0);  // English in EJ: no question
    ASSERT_EQ(host.recent.size(), 1u);
    // The recent list gets the text file that was opened, not the derived .EDR path.
    EXPECT_EQ(host.recent[0], path);
    EXPECT_EQ(tq::TheWorkspace().requestedFileKind, 0);
}

TEST_F(DocumentTest, JapaneseTextInEjAsksForTheModeAndCanSwitchToJej) {
    Open(0);
    std::string path = Write("j.txt", Sjis("私は本を読みます。\n"));
    // Japanese text does not fit the English source side of EJ, so the host is asked once, and
    // this answer takes the new mode.
    host.openModeAnswer = tq::kOpenModeNew;
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    EXPECT_EQ(host.openModeQuestions, 1);
    // The direction goes to the main window as its command.
    EXPECT_EQ(host.frameCommands.back(), tq::kCmdDirectionJEJ);

    // Cancelling the question makes the open itself fail.
    host.openModeAnswer = tq::kOpenModeCancel;
    EXPECT_FALSE(view.OpenFileOfKind(path.c_str(), 0));
}

// The view is emptied before a file is read; an open that then fails on an engine that
// has left the bus says so instead of leaving an empty view without a word.
TEST_F(DocumentTest, OpenThatFailsOnADeadEngineSaysWhy) {
    Open(0);
    Add("Kept until the open.");
    // Set only after the sentence is in, so the failure falls on the open and not on the
    // preparation.
    pane.engineGone = true;
    EXPECT_FALSE(view.OpenFileOfKind(Write("a.txt", "The first sentence.\n").c_str(), 0));
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "翻訳エンジンと接続時に異常がありました。");
}

TEST_F(DocumentTest, UpperCaseTxtAsksNoQuestion) {
    Open(0);
    // The same Japanese text in the same direction made j.txt ask; here only the letter case of
    // the name differs, and the question depends on it.
    std::string path = Write("J.TXT", Sjis("私は本を読みます。\n"));
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    EXPECT_EQ(host.openModeQuestions, 0);
}

TEST_F(DocumentTest, RefusedAndUnsupportedKinds) {
    Open(0);
    std::string jdv = Write("x.jdv", "data");
    // Kind 14 is refused with a message about the format, while kind 19 below gets the one for
    // unsupported types.
    EXPECT_FALSE(view.OpenFileOfKind(jdv.c_str(), 14));
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "このファイルフォーマットは開けません。");
    std::string pat = Write("x.txt", "text");
    // The file is an ordinary .txt, so the refusal comes from the kind passed in and not from the
    // name or the content.
    EXPECT_FALSE(view.OpenFileOfKind(pat.c_str(), 19));
    EXPECT_EQ(Utf8(messages->boxes.back().text), "サポートされていないファイルタイプです。");
    EXPECT_FALSE(view.OpenFileOfKind((dir / "missing.txt").c_str(), 0));
    EXPECT_EQ(Utf8(messages->boxes.back().text), "ファイルが開けませんでした。");
    // The failed opens with kinds 14 and 19 must not leave their kind behind for the next open.
    EXPECT_EQ(tq::TheWorkspace().requestedFileKind, 0);
}

TEST_F(DocumentTest, SaveAfterTranslationReopensEqual) {
    Open(0);
    std::string path = Write("b.txt", "One sentence. Another sentence.\n");
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    EXPECT_TRUE(document.IsModified());
    // A document read from text needs a name: the dialog proposes the .EDR path.
    std::string chosen;
    // Leaving the path untouched and returning true accepts the proposed name, which is recorded
    // for the check below.
    host.savePath = [&](CString* p) {
        chosen = p->str();
        return true;
    };
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_EQ(chosen, (dir / "b.EDR").string());
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.needsName());
    std::string saved = (dir / "b.EDR").string();
    ASSERT_TRUE(std::filesystem::exists(saved));

    // Side 12 holds the translations; they are collected before the saved file replaces the
    // document, then compared sentence by sentence.
    std::vector<std::string> before;
    for (int i = 1; i <= doc.GetSentenceCount(); ++i) before.push_back(Text(i, 12));
    ASSERT_TRUE(view.OpenFileOfKind(saved.c_str(), 0));
    std::vector<std::string> after;
    for (int i = 1; i <= doc.GetSentenceCount(); ++i) after.push_back(Text(i, 12));
    EXPECT_EQ(before, after);
    // Pins the first translation to its source in angle brackets, so that the comparison above
    // cannot pass on empty strings.
    EXPECT_EQ(after[0], "<One sentence.>");
    // A translation file saves in place.
    EXPECT_FALSE(document.needsName());
}

// A damaged file emptied the view; the name of the file open before must not stay, or
// the next save writes the empty document over it without a question.
TEST_F(DocumentTest, FailedOpenLeavesTheDocumentWithoutAName) {
    Open(0);
    std::string text = Write("good.txt", "One sentence. Another sentence.\n");
    ASSERT_TRUE(view.OpenFileOfKind(text.c_str(), 0));
    const std::string good = (dir / "good.EDR").string();
    // Saving directly by path skips the dialog and leaves a valid translation file, which is then
    // opened so that the document carries its name.
    ASSERT_TRUE(document.OnSaveDocument(good.c_str()));
    ASSERT_TRUE(view.OpenFileOfKind(good.c_str(), 0));
    ASSERT_EQ(document.GetPathName().str(), good);
    const std::string goodBytes = Read(good);

    std::string damaged = Write("damaged.EDR", "not a translation file");
    EXPECT_FALSE(view.OpenFileOfKind(damaged.c_str(), 0));
    EXPECT_TRUE(document.GetPathName().IsEmpty());
    EXPECT_EQ(Utf8(document.GetTitle().str()), "無題");
    EXPECT_TRUE(document.needsName());

    // Without the modified flag there might be nothing to save; with it the save has a reason to
    // run and must ask for a name.
    document.SetModifiedFlag(true);
    int asked = 0;
    // Counts the question and cancels it, so the save must return false and leave good.EDR byte
    // for byte as it was.
    host.savePath = [&](CString*) {
        ++asked;
        return false;
    };
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Read(good), goodBytes);
}

// tq holds paths in Shift-JIS; the files on disk must carry their UTF-8 names.
TEST_F(DocumentTest, OpensSavesAndReopensInAJapaneseFolderWithBlanks) {
    Open(0);
    const std::string folderName = "日本語 の フォルダ";
    std::filesystem::create_directory(dir / folderName);
    std::ofstream(dir / folderName / "原文 1.txt") << "One sentence. Another sentence.\n";
    // The view takes the Shift-JIS form of the path, while the checks through std::filesystem use
    // the UTF-8 names.
    const CString folder = Sjis((dir.path().string() + "/" + folderName + "/").c_str());
    ASSERT_TRUE(view.OpenFileOfKind(folder + Sjis("原文 1.txt"), 0));
    host.savePath = [](CString*) { return true; };
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / folderName / "原文 1.EDR"));
    // Exactly two entries, the text and its translation file: a stray file under a wrongly
    // converted name would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / folderName),
                            std::filesystem::directory_iterator()),
              2);

    ASSERT_TRUE(view.OpenFileOfKind(folder + Sjis("原文 1.EDR"), 0));
    ASSERT_EQ(doc.GetSentenceCount(), 2);
    EXPECT_EQ(Text(1, 1), "One sentence.");
    EXPECT_FALSE(document.needsName());
    document.SetModifiedFlag(true);
    EXPECT_TRUE(document.DoFileSave());
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DocumentTest, SaveUnderAnotherExtensionAsksAboutTheExistingFile) {
    Open(0);
    std::string path = Write("c.txt", "Text.\n");
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    Write("c.EDR", "old");
    // The dialog answers with c.txt although the direction saves as .EDR, so the save changes the
    // path to c.EDR, which already exists.
    host.savePath = [&](CString* p) {
        *p = path;
        return true;
    };
    // No to overwriting must stop the save before it touches the old content.
    messages->ScriptAnswers({platform::MessageAnswer::No});
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(Read((dir / "c.EDR").string()), "old");
    ASSERT_GE(messages->boxes.size(), 2u);
    // The first box announces the changed extension with the full resulting path; the question
    // about the existing file is a further box.
    EXPECT_EQ(Utf8(messages->boxes[0].text), "拡張子は.EDRになります。(" + (dir / "c.EDR").string() + ")");
}

TEST_F(DocumentTest, FailedWriteKeepsTheModifiedFlagAndReportsFailure) {
    Open(0);
    std::string path = Write("d.txt", "Text.\n");
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    document.SetModifiedFlag(true);
    // The write fails after the document was marked as modified, so neither the flag may be
    // cleared nor the new name be taken as settled.
    pane.failWrites = true;
    EXPECT_FALSE(document.OnSaveDocument((dir / "d.EDR").c_str()));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.needsName());
}

// Over the real writer on a full disk: the save fails, the document stays modified so
// that closing still asks, and a backup that cannot be written keeps the last good one.
TEST_F(DocumentTest, FullDiskSaveAndBackupKeepWhatWasGood) {
    auto withBackups = DocumentWithBackups();
    Open(0);
    FillBeyondTheFullDisk();
    // A good backup is written first, outside the folder that will be full, so that the later
    // failure has something to keep.
    CString good;
    withBackups->MakeBackupName((dir / "good.EDR").c_str(), &good);
    ASSERT_TRUE(withBackups->WriteBackup(good, true));
    const std::filesystem::path disk = dir / "disk";
    std::filesystem::create_directory(disk);
    int code = RunWithFaultyFolder(disk, FolderFault::Full, [&] {
        withBackups->SetModifiedFlag(true);
        // The results leave the callback as one int with a bit for each check: 1 the save failed,
        // 2 the document is still modified, 4 the backup was refused, 8 the earlier backup is
        // still current and on disk.
        int bits = withBackups->OnSaveDocument((disk / "big.EDR").c_str()) ? 0 : 1;
        if (withBackups->IsModified()) bits |= 2;
        if (!withBackups->WriteBackup((disk / "$big.EDR").c_str(), true)) bits |= 4;
        if (withBackups->currentBackupPath() == good && tq::FileExists(good)) bits |= 8;
        return bits;
    });
    // 15 is 1 + 2 + 4 + 8, so the four checks held together.
    EXPECT_EQ(code, 15);
}

TEST_F(DocumentTest, JejDocumentWithoutPathsGoesToTheTwoFileDialog) {
    Open(2);
    Add("日本語の文。");
    // The document has a path, but both file names are empty, and that is what sends the save to
    // the two-file dialog.
    document.SetPathName((dir / "e.JDR").c_str(), false);
    document.SetFileNames("", "");
    int dialogs = 0;
    host.fileDialog = [&](tq::DlgFileEx& dialog) {
        ++dialogs;
        EXPECT_TRUE(dialog.IsBothFilesSave());
        // Picks the proposed .JDR name and runs the dialog's own acceptance, whose result decides
        // whether the save goes on. One answer must yield both files.
        dialog.chosenPath = (dir / dialog.jdrName.str()).c_str();
        return dialog.OnFileNameOK();
    };
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Exists("e.JDR"));
    EXPECT_TRUE(Exists("e.EDR"));
    EXPECT_EQ(document.GetTitle().str(), "e.JDR / e.EDR");
}

TEST_F(DocumentTest, BackupBesideTheOpenedFileAndANewOneAfterSaveAs) {
    auto withBackups = DocumentWithBackups();
    Open(0);
    tq::TheWorkspace().startupComplete = 1;
    std::string path = Write("f.txt", "Text.\n");
    // Occupies the first backup name with foreign content, so the document has to move on to
    // $f2.EDR.
    Write("$f.EDR", "someone else's");
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    EXPECT_EQ(withBackups->currentBackupPath().str(), (dir / "$f2.EDR").string());
    EXPECT_TRUE(Exists("$f2.EDR"));
    // An interval of 0 starts no timer.
    EXPECT_TRUE(host.timers.empty());

    host.savePath = [&](CString* p) {
        *p = (dir / "g.EDR").c_str();
        return true;
    };
    ASSERT_TRUE(withBackups->DoFileSave());
    EXPECT_EQ(withBackups->currentBackupPath().str(), (dir / "$g.EDR").string());
    // Saving as g.EDR moves the backup to $g.EDR and removes the document's old one, but the
    // foreign $f.EDR stays because the document did not create it.
    EXPECT_FALSE(Exists("$f2.EDR"));
    EXPECT_TRUE(Exists("$f.EDR"));

    // A backup that cannot be written keeps the last good one.
    pane.failWrites = true;
    CString name;
    withBackups->MakeBackupName((dir / "h.EDR").c_str(), &name);
    // The current backup path may change only after a successful write; switching to the name for
    // h.EDR earlier would lose track of $g.EDR.
    EXPECT_FALSE(withBackups->WriteBackup(name, true));
    EXPECT_EQ(withBackups->currentBackupPath().str(), (dir / "$g.EDR").string());
    EXPECT_TRUE(Exists("$g.EDR"));
    pane.failWrites = false;

    // Destroying the document removes its current backup. The host's open callback still points at
    // it, so no open may follow.
    withBackups.reset();
    EXPECT_FALSE(Exists("$g.EDR"));
}

// Work a session ended without saving waits in "$x.EDR": opening x.txt again says so
// and offers it; the file saved after the backup asks nothing.
TEST_F(DocumentTest, BackupLeftByTheSessionEndIsOfferedWhenItsFileOpens) {
    namespace fs = std::filesystem;
    Open(0);
    const std::string path = Write("x.txt", "The saved text.\n");
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    // The backup now holds two sentences and x.txt one, which lets the sentence count tell which
    // of them was opened.
    Add("The unsaved sentence.");
    document.SetModifiedFlag(true);
    CString backup;
    ASSERT_TRUE(document.WriteSessionEndBackup(&backup));
    ASSERT_EQ(backup.str(), (dir / "$x.EDR").string());
    // Sets the text file an hour behind the backup, so the comparison of dates does not depend on
    // how fast the test runs.
    fs::last_write_time(path, fs::last_write_time(backup.str()) - std::chrono::hours(1));
    document.SetModifiedFlag(false);

    struct Case {
        const char* what;
        platform::MessageAnswer answer;
        int sentences;
        bool modified;
    };
    // Yes loads the backup's two sentences and marks them as modified, since they are not in x.EDR
    // yet; No loads the single saved one unmodified.
    const Case cases[] = {
        {"backup opened", platform::MessageAnswer::Yes, 2, true},
        {"file opened", platform::MessageAnswer::No, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each open, so the flag checked afterwards comes from the open and not
        // from the previous case.
        document.SetModifiedFlag(false);
        messages->boxes.clear();
        messages->ScriptAnswers({c.answer});
        ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
        ASSERT_EQ(messages->boxes.size(), 1u);
        EXPECT_NE(Utf8(messages->boxes[0].text).find("$x.EDR"), std::string::npos) << Utf8(messages->boxes[0].text);
        EXPECT_EQ(doc.GetSentenceCount(), c.sentences);
        EXPECT_EQ(document.IsModified(), c.modified);
        // Either way the document is the file's: a save writes x.EDR.
        EXPECT_EQ(document.GetPathName().str(), (dir / "x.EDR").string());
    }

    // Saved after the session: the backup is older than the translation file.
    document.SetModifiedFlag(false);
    // The translation file gets the backup's own bytes, so only its date, an hour later, can
    // silence the question. The text file is still older than the backup.
    Write("x.EDR", Read(backup.str()));
    fs::last_write_time(dir / "x.EDR", fs::last_write_time(backup.str()) + std::chrono::hours(1));
    messages->boxes.clear();
    ASSERT_TRUE(view.OpenFileOfKind(path.c_str(), 0));
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(DocumentTest, BackupTimerRunsWithAPositiveInterval) {
    // The interval has to be in the profile before the document is built.
    platform::AppProfile::Current().WriteProfileInt("SYSTEM", "BACKUP", 1);
    platform::AppProfile::Current().WriteProfileInt("SYSTEM", "BACKUPINTERVAL", 5);
    tq::CWembleDoc d(host, settings);
    d.SetView(&view);
    Open(0);
    d.SetTitle("untitled");
    // With an empty path the backup name comes from the title, and the file belongs in the work
    // folder: "untitled" gives $untitled.EDR.
    d.StartBackup("");
    ASSERT_EQ(host.timers.size(), 1u);
    // The interval is in minutes and the timer in milliseconds: 5 * 60 * 1000 = 300000.
    EXPECT_EQ(host.timers[0], std::make_pair(tq::kBackupTimerId, 300000));
    EXPECT_EQ(d.currentBackupPath().str(), (dir / "work" / "$untitled.EDR").string());
}

TEST_F(DocumentTest, BackupNameIsShortenedToThePathLimit) {
    Open(0);
    std::string longName(300, 'a');
    CString name;
    document.MakeBackupName((dir.path().string() + "/" + longName + ".txt").c_str(), &name);
    // The limit covers the whole path, with folder and extension. The cut has to fall in the
    // 300-letter name, because the extension must survive.
    EXPECT_EQ(name.GetLength(), 260);
    EXPECT_EQ(tq::ExtensionOf(name).str(), ".EDR");
}

TEST_F(DocumentTest, SecondStartHandsItsFileOverThroughTheProfile) {
    Open(0);
    std::string path = Write("i.txt", "Handed over.\n");
    // The path travels through the profile; the request itself carries only its kind and a number.
    platform::AppProfile::Current().WriteProfileString("Dossvane", "OutFilePath", path.c_str());
    view.OnRequestFromInstance(tq::kRequestFile, 6);
    EXPECT_EQ(document.GetPathName().str(), (dir / "i.EDR").string());
    // The entry is emptied once it is used, so the file is not opened again. The default "x" would
    // show up if the entry were missing altogether.
    EXPECT_EQ(platform::AppProfile::Current().GetProfileString("Dossvane", "OutFilePath", "x").str(), "");
}

}  // namespace
}  // namespace tq_testing
