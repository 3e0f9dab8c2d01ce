// The translation view over a real bilingual document (with the real importer and
// bilingual files), a pane that keeps a caret and a selection as the editor does, a
// host that queues posted commands until the test pumps them, and scripted engines
// that accept and answer what the stand-in engine servers do. Settings, registry hive,
// mode-sharing lock and folders are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"
#include "platform/clipboard.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/sjis.h"
#include "tq/core/app_settings.h"
#include "tq/core/profile_settings_host.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/bilingual_file.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/document/tests/fake_editor.h"
#include "tq/import/document_importer.h"
#include "tq/import/exchange_import.h"
#include "tq/workspace/base/dlg_file_ex.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"

namespace tq_testing {

// An engine client that answers as the stand-in engine servers do: a reservation held
// by one client at a time, an asynchronous translation whose completion it posts to
// the view's host, an outcome fetched once, -3001 for a translation interrupted before
// it was fetched, and -1 for an outcome asked for before any translation.
class ScriptedEngine : public tq::TranslationEngine {
  public:
    // The codes act at different moments: a negative translate refuses the request at once, while
    // a negative result or info is met only when that part is fetched after an accepted
    // translation.
    struct Outcome {
        int32_t translate = 0;  // the answer of TranslateSimple
        int32_t result = 0;     // the answer of GetResult
        int32_t info = 0;       // the answer of GetInfo
        std::string text;       // the translation; empty: "<" + source + ">"
    };
    using Post = std::function<void(int)>;

    // Both pointers are kept, so the name and the holder must outlive the engine. Clients given
    // the same holder compete for one reservation; the id must not be 0, which stands for a free
    // reservation.
    ScriptedEngine(const char* name, int* lockHolder, int id)
        : name_(name), lockHolder_(lockHolder), id_(id) {}

    void SetPost(Post post) { post_ = std::move(post); }
    // Outcomes for the next translations, in order; afterwards every call succeeds.
    void Script(Outcome outcome) { script_.push_back(std::move(outcome)); }
    // Holds the completion back until Complete(): a translation under way.
    void HoldCompletions(bool hold) { hold_ = hold; }
    // Posts kCmdTranslateStepDone rather than the command the translation was given. The held mark
    // is then cleared, so a second call posts nothing.
    void Complete() {
        if (held_ && post_) post_(tq::kCmdTranslateStepDone);
        held_ = false;
    }

    // The holder may lock again and gets 0, but no depth is kept: one Unlock frees it. With client
    // 2 holding, client 1 gets -104. Refused attempts are counted in locks too.
    int32_t Lock() override {
        ++locks;
        if (*lockHolder_ != 0 && *lockHolder_ != id_) return -104;
        *lockHolder_ = id_;
        return 0;
    }
    // Only another client's reservation is refused; releasing a free one succeeds.
    int32_t Unlock() override {
        ++unlocks;
        if (*lockHolder_ != 0 && *lockHolder_ != id_) return -104;
        *lockHolder_ = 0;
        return 0;
    }
    int32_t SetNoticeWindow(int32_t window) override {
        noticeWindow = window;
        return 0;
    }
    int32_t Interrupt() override {
        ++interrupts;
        // The code is planted in the current outcome and surfaces at the next GetResult. A
        // translation already fetched keeps its result, and a completion held back stays due.
        if (pending_ && !fetched_) current_.result = -3001;
        return 0;
    }
    // Takes the next scripted outcome, records the arguments, and on success makes the outcome
    // current for GetResult and GetInfo. The out-parameters for text, length and marks are left
    // untouched; the translation is handed over by GetResult alone.
    int32_t TranslateSimple(int32_t hint, const char* source, const char* pre, int32_t* length,
                            char*, const tq::CorrespondenceArray* phraseMarks,
                            tq::CorrespondenceArray*, int32_t command) override {
        Outcome outcome;
        if (!script_.empty()) {
            outcome = script_.front();
            script_.pop_front();
        }
        // Recorded before the refusal below, so a test sees refused requests as well. The vectors
        // grow together, and index i in each belongs to the same call.
        sources.push_back(source ? source : "");
        hints.push_back(hint);
        preTranslations.push_back(pre ? pre : "");
        // -1 tells a missing array apart from one with a count of 0.
        phraseCounts.push_back(phraseMarks ? phraseMarks->count : -1);
        if (phraseMarks) lastPhrases = *phraseMarks;
        // A refusal uses up its script entry but leaves the previous translation's outcome
        // current.
        if (outcome.translate < 0) return outcome.translate;
        // Without a scripted text the answer is derived from the source: "abc" becomes "<abc>", so
        // a test can tell which sentence a translation came from.
        if (outcome.text.empty()) outcome.text = "<" + std::string(source ? source : "") + ">";
        current_ = outcome;
        pending_ = true;
        fetched_ = false;
        (void)length;
        // Command 0 asks for no completion notice; the result can still be fetched.
        if (command != 0 && post_) {
            if (hold_) {
                held_ = true;
            } else {
                // In ViewTest this only queues the command, so the caller has its return value
                // before the completion is carried out by Pump.
                post_(command);
            }
        }
        return 0;
    }
    // On entry *length is the room in the buffer, on return the bytes copied, with no terminator
    // added. A 5-byte text with room for 3 gives 3 bytes and a length of 3.
    int32_t GetResult(int32_t* length, char* translation) override {
        if (!pending_) return -1;
        if (current_.result < 0) return current_.result;
        size_t n = std::min<size_t>(current_.text.size(), static_cast<size_t>(*length));
        std::memcpy(translation, current_.text.data(), n);
        *length = static_cast<int32_t>(n);
        // This only shields the result from a later Interrupt. The translation stays pending, so
        // another call gives the same answer.
        fetched_ = true;
        return 0;
    }
    int32_t GetInfo(int32_t* length, uint8_t* record, tq::CorrespondenceArray*,
                    tq::CorrespondenceArray*) override {
        if (!pending_) return -1;
        if (current_.info < 0) return current_.info;
        // A fixed record of four bytes; the incoming length is not looked at, so the caller's
        // buffer must hold at least four.
        const uint8_t bytes[] = {1, 2, 3, 4};
        std::memcpy(record, bytes, sizeof bytes);
        *length = sizeof bytes;
        return 0;
    }
    int32_t GetInterpretations(int32_t, int32_t, const char*, int32_t* count, int32_t* length,
                               char* list, const tq::CorrespondenceArray*) override {
        // Two texts, each ended by a zero byte, and then the literal's own zero as an empty text
        // closing the list: 6 + 7 + 1 = 14 bytes, the length reported.
        const char texts[] = "first\0second\0";
        std::memcpy(list, texts, sizeof texts);
        *count = 2;
        *length = sizeof texts;
        return 0;
    }
    int32_t SelectInterpretation(int32_t index) override {
        chosenInterpretation = index;
        return 0;
    }
    // Shows which interpretation was selected: index 1 gives "second", other values, including the
    // initial -1, give "first". No terminator is written.
    int32_t GetTranInfo(int32_t* length, char* text) override {
        std::string t = chosenInterpretation == 1 ? "second" : "first";
        std::memcpy(text, t.data(), t.size());
        *length = static_cast<int32_t>(t.size());
        return 0;
    }
    int32_t GetVersion(int32_t* length, char* text) override {
        std::memcpy(text, name_, std::strlen(name_));
        *length = static_cast<int32_t>(std::strlen(name_));
        return 0;
    }
    int32_t GetClientId() override { return id_; }

    bool held() const { return held_; }

    int locks = 0;
    int unlocks = 0;
    int32_t noticeWindow = 0;
    int interrupts = 0;
    int chosenInterpretation = -1;
    std::vector<std::string> sources;
    std::vector<int32_t> hints;
    std::vector<std::string> preTranslations;
    std::vector<int> phraseCounts;
    // Keeps the marks of the last call that passed some; a call without them does not clear it, so
    // check phraseCounts as well.
    tq::CorrespondenceArray lastPhrases{};

  private:
    const char* name_;
    int* lockHolder_;
    int id_;
    Post post_;
    std::deque<Outcome> script_;
    Outcome current_;
    bool pending_ = false;
    bool fetched_ = false;
    bool hold_ = false;
    bool held_ = false;
};

// The pane: the editor's caret, selection and current sentence over the document, in
// sentence addressing, and the pane's files through the real importer and files.
class FakePane : public tq::ViewPane {
  public:
    // The document is held by reference and must outlive the pane.
    explicit FakePane(tq::BilingualDocument& doc) : doc_(doc) {}

    tq::BilingualDocument* GetDocument() override { return &doc_; }
    int16_t GetAddressMode() override { return 1; }
    int32_t GetSentenceCount() override { return doc_.GetSentenceCount(); }
    void GetCaret(int32_t* sentence, int32_t* position, int16_t* side) override {
        *sentence = caretSentence;
        *position = caretPosition;
        *side = caretSide;
    }
    int16_t GetCaretSide() override { return caretSide; }
    // The range is written even when nothing is selected, so callers go by the returned type: 0
    // for none, 0x10 after SelectSentences.
    int16_t GetSelectionSentences(int32_t* first, int32_t* last) override {
        *first = selFirst;
        *last = selLast;
        return selType;
    }
    void SelectSentences(int32_t first, int32_t last) override {
        selFirst = first;
        selLast = last;
        selType = 0x10;
        ++selections;
    }
    void ExtendSelectionEnd() override { ++selLast; }
    // Only the type is reset; selFirst and selLast keep the old range.
    void ClearSelection(int16_t) override { selType = 0; }
    int16_t MoveCaret(int32_t sentence, int32_t position, int16_t side) override {
        caretSentence = sentence;
        caretPosition = position;
        caretSide = side;
        return 0;
    }
    void PutCaret(int32_t sentence, int32_t offset, int16_t side) override {
        MoveCaret(sentence, offset, side);
    }
    void SetActiveSentence(int32_t sentence) override { active = sentence; }
    void SetCurrentSentence(int32_t sentence) override { current = sentence; }
    void ClearCurrentSentence(int16_t) override { current = 0; }
    void RedrawSentence(int32_t) override { ++redraws; }
    void RedrawAll() override { ++redraws; }
    // Counts nesting, so balanced calls bring it back to 0, and a missing resume shows as a
    // positive depth.
    void SuspendRedraw(bool suspend) override { suspendDepth += suspend ? 1 : -1; }
    int16_t PreparePhraseMarks(int32_t sentence, int16_t side, tq::CorrespondenceArray* out,
                               int16_t normal) override {
        tq::SpanWords words{};
        int16_t rc = doc_.GetAlignmentSpans(sentence, side, 1, words.data(), normal);
        // On failure the caller's array is left as it was.
        if (rc < 0) return rc;
        tq::FromSpanWords(words.data(), out);
        return 0;
    }

    int32_t LoadTextWhole(const char* path) override {
        // An engine call of the import that finds the server gone raises, as Transrv does.
        if (engineGone) throw platform::automation::DispatchException("", "server gone");
        return doc_.importer()->ImportText(-1, path, 0, 1, 0);
    }
    int32_t LoadBilingualSource(const char* path) override {
        // The fourth argument is what separates the source load, 0, from the target load, 1.
        return doc_.importer()->ImportBilingualText(-1, path, 0, 0, 1, -1);
    }
    int32_t LoadBilingualTarget(const char* path) override {
        return doc_.importer()->ImportBilingualText(-1, path, 0, 1, 1, -1);
    }
    int32_t LoadMarkup512(const char*, const char*) override { return -1; }
    int32_t ReadBilingualFile(const char* path) override {
        return tq::BilingualFile(&doc_, nullptr, nullptr, nullptr).ReadBilingualFile(path);
    }
    int32_t ImportBilingualRecordFile(const char* path) override {
        return tq::imports::ImportBilingualRecordFile(doc_, path);
    }
    int32_t ImportTextRecords(const char* path) override {
        return tq::imports::ImportTextRecords(doc_, path);
    }
    int32_t SaveWorkCopy(const char*) override { return -1; }
    int32_t WriteBilingualFile(const char* path, int16_t quiet, int16_t side) override {
        // Counted before the failure switch, so writes gives attempts, not files written.
        ++writes;
        if (failWrites) return -2004;
        return tq::BilingualFile(&doc_, nullptr, nullptr, nullptr).WriteBilingualFile(path, quiet, side);
    }
    int32_t SaveSectionedText(int16_t, const char*, int32_t, int32_t) override { return 0; }
    int32_t ExportText(const char* path, int16_t kind, int32_t, int32_t) override {
        // Only the path and kind are noted; no file appears, and the sentence range is dropped.
        exports.emplace_back(path, kind);
        return 0;
    }
    const char* GetImporterName() override { return doc_.importer() ? doc_.importer()->GetName() : ""; }
    int32_t PasteAtEnd(int16_t clearFirst, int option) override {
        // The request is recorded and answered with -1; the document gets no text from it.
        pastes.emplace_back(clearFirst, option);
        return -1;
    }
    void CopyAllToClipboard(int32_t count) override { copied.push_back(count); }
    int32_t LoadTextAt(int32_t sentence, const char* data, int32_t length) override {
        // A length of 0 or less becomes -1, the value the loads above pass along with a path.
        return doc_.importer()->ImportText(length > 0 ? length : -1, data, sentence, 1, 0);
    }
    // Measures first, formats into a buffer of that size, then cuts the string to the count
    // FormatAll returns. A size of 1 or less gives an empty string, as does a negative count from
    // formatting.
    std::string FormatAllText(int16_t kind) override {
        tq::ClipboardExchange& exchange = Exchange();
        const int32_t size = exchange.MeasureAll(kind, 0);
        if (size <= 1) return {};
        std::string text(static_cast<size_t>(size), '\0');
        text.resize(static_cast<size_t>(std::max(0, exchange.FormatAll(size, text.data(), kind, 0))));
        return text;
    }
    // Copies go to the pane's own clipboard member, where a test can read them, and not to the
    // desktop's.
    bool CopyAllOfKind(int16_t kind) override { return Exchange().CopyAll(0, kind) > 0; }
    // The clipboard of the pane's copies.
    platform::MemoryClipboard clipboard;
    void SetDisplayColours(int) override {}
    int16_t AssignDictionaryColour(int32_t, bool, uint32_t) override { return 1; }
    void ResetDictionaryColours(int16_t) override {}
    void FinishColours() override {}

    int32_t caretSentence = 1;
    int32_t caretPosition = 0;
    int16_t caretSide = 1;
    int32_t selFirst = 0;
    int32_t selLast = 0;
    int16_t selType = 0;
    int32_t active = 0;
    int32_t current = 0;
    int selections = 0;
    int redraws = 0;
    int writes = 0;
    bool failWrites = false;
    // Affects LoadTextWhole only; the other loads still reach the importer.
    bool engineGone = false;
    std::vector<int32_t> copied;
    int suspendDepth = 0;
    std::vector<std::pair<std::string, int16_t>> exports;
    std::vector<std::pair<int16_t, int>> pastes;

  private:
    // The editor as the clipboard exchange asks for it: a caret at the start.
    class ExchangeEditor : public tq::ClipboardEditor {
      public:
        Selection GetSelection() override { return {}; }
        Caret GetCaret() override { return {}; }
        void MoveCaret(int32_t, int32_t, int16_t) override {}
        int16_t GetAddressMode() override { return 1; }
        void UpdateScrollBar(int32_t) override {}
        void Beep() override {}
    };
    // Built at first use and then reused, so later copies go through the same exchange, document
    // and clipboard.
    tq::ClipboardExchange& Exchange() {
        if (!exchange_) {
            exchange_ = std::make_unique<tq::ClipboardExchange>(&clipboard);
            exchange_->Bind(&doc_, &exchangeEditor_);
        }
        return *exchange_;
    }

    tq::BilingualDocument& doc_;
    ExchangeEditor exchangeEditor_;
    // Declared after the clipboard and the editor it is given pointers to, so it is destroyed
    // before them.
    std::unique_ptr<tq::ClipboardExchange> exchange_;
};

// The editor as the document sees it; its modified flag goes to the document class,
// as the editor's workspace passes it on.
class ForwardingEditor : public tq::FakeEditor {
  public:
    // Null until the fixture links it; modified flags arriving earlier are dropped.
    tq::CWembleDoc* document = nullptr;
    void SetDocModified() override {
        if (document) document->SetModifiedFlag(true);
    }
    void SetModifiedFlag(bool modified) override {
        if (document) document->SetModifiedFlag(modified);
    }
};

// Writes positions into a vector owned by the host, so they can be read after the window is gone.
// Destroy only makes Exists answer false.
class RecordingProgressWindow : public tq::ProgressWindow {
  public:
    explicit RecordingProgressWindow(std::vector<int>* positions) : positions_(positions) {}
    bool Exists() override { return exists_; }
    void SetPosition(int percent) override { positions_->push_back(percent); }
    void Destroy() override { exists_ = false; }
    void SetCancelHandler(std::function<void()> cancel) override { cancel_ = std::move(cancel); }
    // Public so that a test can call it as the user's cancel would.
    std::function<void()> cancel_;

  private:
    std::vector<int>* positions_;
    bool exists_ = true;
};

// The run's queue: its commands wait in the host's queue for Pump(). The engines post
// their completions there themselves, so it names no window.
class RecordingRunQueue : public tq::RunCommandQueue {
  public:
    // Shares the host's deque with PostViewCommand, so run commands and view commands keep the
    // order in which they were posted.
    explicit RecordingRunQueue(std::deque<int>* commands) : commands_(commands) {}
    void Post(int command) override { commands_->push_back(command); }
    int32_t NoticeWindow() const override { return 0; }

  private:
    std::deque<int>* commands_;
};

// The windows around the view: posted commands wait in a queue for Pump().
class RecordingViewHost : public tq::ViewHost, public tq::DocumentHost {
  public:
    std::deque<int> viewCommands;
    // Recorded only: Pump does not carry these out, and sent and posted commands share the one
    // list.
    std::vector<int> frameCommands;
    int beeps = 0;
    bool ctrlDown = false;
    bool minimizeBox = true;
    int checkedCommand = tq::kCmdDirectionEJ;
    std::vector<int> progress;
    int progressWindows = 0;
    // Left unset, this and savePath answer false, as if the user had cancelled.
    std::function<bool(tq::DlgFileEx&)> fileDialog;
    std::function<bool(CString*)> savePath;
    int openModeAnswer = tq::kOpenModeCurrent;
    int openModeQuestions = 0;
    std::vector<std::string> recent;
    std::vector<std::pair<int, int>> timers;
    std::function<bool(const CString&)> openDocument;
    std::vector<std::vector<std::string>> started;
    bool programsStart = true;

    void PostViewCommand(int command) override { viewCommands.push_back(command); }
    // The handler passed in is not used; ViewTest's Pump dispatches to the run itself.
    std::unique_ptr<tq::RunCommandQueue> CreateRunQueue(std::function<void(int)>) override {
        return std::make_unique<RecordingRunQueue>(&viewCommands);
    }
    void SendFrameCommand(int command) override { frameCommands.push_back(command); }
    void PostFrameCommand(int command) override { frameCommands.push_back(command); }
    void PostCallerMessage(const tq::CallerWindow& caller, uint32_t message, int32_t wparam,
                           int32_t lparam) override {
        callerMessages.push_back({caller.window, message, wparam, lparam});
    }
    int32_t ViewWindowHandle() override { return 77; }
    void PostViewMessage(uint32_t message, int32_t wparam, int32_t lparam) override {
        // Window 0 fills the field for messages to the view; callerMessages carry the caller's
        // window instead.
        viewMessages.push_back({0, message, wparam, lparam});
    }
    // Built from braces in the order window, message, wparam, lparam, so reordering the fields
    // would mix up the recorded values. The defaulted comparison lets tests compare whole
    // messages.
    struct Message {
        int32_t window;
        uint32_t message;
        int32_t wparam;
        int32_t lparam;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> callerMessages;
    std::vector<Message> viewMessages;
    void RefreshCommandState() override {}
    void SetMinimizeBox(bool enabled) override { minimizeBox = enabled; }
    bool IsCtrlDown() override { return ctrlDown; }
    void Beep() override { ++beeps; }
    void ShowWaitCursor(bool) override {}
    void ApplyDirectionMenu(int command) override { checkedCommand = command; }
    // One command is checked at a time, so checking one direction unchecks the other.
    bool IsMenuChecked(int command) override { return command == checkedCommand; }
    void RelayoutPane() override {}
    void ActivatePaneAt(int, int) override {}
    void BringToFront() override {}
    CString GetFrameTitle() override { return title; }
    void SetFrameTitle(const CString& text) override { title = text; }
    // Timers are noted but do not fire, and KillTimer leaves the entry in place.
    void StartTimer(int id, int ms) override { timers.emplace_back(id, ms); }
    void KillTimer(int) override {}
    std::unique_ptr<tq::ProgressWindow> CreateProgressWindow() override {
        ++progressWindows;
        // Successive progress windows add to the same vector; progressWindows tells how many were
        // made.
        return std::make_unique<RecordingProgressWindow>(&progress);
    }
    // Index 1 is the text "second" in ScriptedEngine's list, which sets the choice apart from the
    // default "first".
    int ChooseInterpretation(const std::vector<CString>&) override { return 1; }
    bool RunFileDialog(tq::DlgFileEx& dialog) override {
        return fileDialog ? fileDialog(dialog) : false;
    }
    bool OpenDocumentFile(const CString& path) override {
        return openDocument ? openDocument(path) : false;
    }
    bool StartProgram(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return programsStart;
    }
    bool RunProgramAndWait(const std::vector<std::string>& argv) override {
        // Recorded in the same list as StartProgram, with the same scripted answer and no waiting.
        started.push_back(argv);
        return programsStart;
    }
    void ShowMainWindow(bool) override {}
    bool IsFrameMaximized() override { return false; }
    void GetFramePosition(int* x, int* y) override { *x = *y = 10; }

    // DocumentHost.
    int AskOpenMode(const CString&, const CString&, const CString&) override {
        ++openModeQuestions;
        return openModeAnswer;
    }
    bool AskSavePath(CString* path, const CString&, const CString&) override {
        return savePath ? savePath(path) : false;
    }
    void AddToRecentFileList(const CString& path) override { recent.push_back(path.str()); }
    void DocumentChanged() override {}

    CString title;
};

// Wires the real view and document to the fakes and drives them by hand: a test calls Open, adds
// sentences, starts something on the view, and Pump carries out what was queued. The settings and
// the workspace state belong to the process, so the constructor and destructor reset them between
// tests.
class ViewTest : public ::testing::Test {
  protected:
    ViewTest()
        : modeLock_("ORVANTA_MODE_LOCK", (dir / "mode.lock").string()),
          profileHost_(FreshProfile()),
          je_("JE", &jeLockHolder_, 2),
          ej_("EJ", &ejLockHolder_, 1) {
        // State left by an earlier test in the same process goes before anything is linked.
        tq::ResetWorkspaceState();
        tq::EnsureWorkspaceMessageTexts();
        messages->SetHasMainWindow(true);
        std::filesystem::create_directories(dir / "work");
        // Follows the creation of the private hive and profile, so the settings are attached to
        // the test's own store.
        settings.SetApplication(&profileHost_);
        settings.programFolder = BinaryDir().string() + "/";
        settings.workFolder = (dir / "work").string() + "/";
        auto post = [this](int command) { host.viewCommands.push_back(command); };
        je_.SetPost(post);
        ej_.SetPost(post);
        view.SetEngines(&je_, &ej_);
        view.SetPane(&pane);
        view.SetDocument(&document);
        // View and document point at each other, and the editor passes its modified flag to the
        // document; a link left out would show only when a test reaches it.
        document.SetView(&view);
        editor.document = &document;
        host.openDocument = [this](const CString& path) {
            return tq::OpenDocumentWithTranslationPath(document, path);
        };
    }
    ~ViewTest() override {
        settings.UnloadModeLibrary();
        // Runs while profileHost_ still exists; the settings outlive the fixture and would
        // otherwise keep a pointer to a destroyed host.
        settings.SetApplication(nullptr);
        settings.g_TranslationDirection = 0;
        tq::ResetWorkspaceState();
        platform::AppProfile::Reset();
    }

    // The process's profile over this test's hive.
    static platform::AppProfile& FreshProfile() {
        platform::AppProfile::Reset();
        return platform::AppProfile::Current();
    }

    // Opens the document in a direction with the real importer.
    void Open(int16_t direction) {
        // The direction goes to the settings, the document and the checked menu command alike,
        // since each is read separately; direction 0 checks kCmdDirectionEJ and 1 the id after it.
        settings.g_TranslationDirection = direction;
        doc.SetTranslationDirection(direction);
        doc.SetImporter(std::make_unique<tq::imports::DocumentImporter>());
        // A failed assertion leaves only this helper; the test itself goes on unless it checks for
        // the failure.
        ASSERT_EQ(doc.Open(&editor, 0, BinaryDir().c_str(), (dir / "work").c_str(), 1), 0);
        host.checkedCommand = tq::kCmdDirectionEJ + direction;
    }
    // Appends sentences whose source is the given text (UTF-8).
    void Add(const char* source, uint16_t flags = 0, int16_t hint = 0) {
        std::string text = Sjis(source);
        int16_t d = doc.direction();
        // The source's slot depends on the direction: with 0 the text goes second and the first is
        // empty, otherwise the reverse. The other side stays empty, as for a sentence not yet
        // translated.
        const char* t0 = d == 0 ? "" : text.c_str();
        const char* t1 = d == 0 ? text.c_str() : "";
        ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), t0, t1, "", flags, hint, 0, text.c_str(), 1), 0);
    }
    std::string Text(int32_t sentence, int16_t kind) {
        const char* t = doc.GetText(sentence, kind, 1);
        // A missing text reads as "<null>", so it cannot pass for an empty one.
        return t ? Utf8(t) : "<null>";
    }
    uint16_t Flags(int32_t sentence) { return static_cast<uint16_t>(doc.GetSentenceFlags(sentence, 1)); }
    // Carries out the queued commands as the message loop would.
    void Pump(int limit = 100000) {
        while (!host.viewCommands.empty() && limit-- > 0) {
            int command = host.viewCommands.front();
            // Taken off before the dispatch, which may itself change the queue.
            host.viewCommands.pop_front();
            view.run().Dispatch(command);
        }
    }
    // Searches the texts recorded so far for an exact match, not just the newest one; LastStatus
    // gives that.
    bool StatusShows(const char* utf8) {
        std::string wanted = Sjis(utf8);
        for (const auto& s : messages->statusTexts)
            if (s == wanted) return true;
        return false;
    }
    std::string LastStatus() {
        return messages->statusTexts.empty() ? "" : Utf8(messages->statusTexts.back());
    }
    bool ModeIsFree() { return settings.GetSharedMode(0) == 1; }

    // The settings the view and the document are handed: the process's, which the run
    // and the settings' own operations read as well.
    tq::CAppSettings& settings = tq::TheSettings();
    // The members are built in this order and depend on it: the lock path needs dir, the profile
    // needs the hive, the pane needs doc, and the view and document need host. Moving one up would
    // use another before it exists.
    PrivateHive dir;
    ScopedEnv modeLock_;
    ScopedRecordingMessageUi messages;
    tq::ProfileSettingsHost profileHost_;
    // Separate holders, so reserving one direction's engine does not block the other. Setting one
    // to a foreign id makes that engine look taken by another client.
    int jeLockHolder_ = 0;
    int ejLockHolder_ = 0;
    ScriptedEngine je_;
    ScriptedEngine ej_;
    ForwardingEditor editor;
    tq::BilingualDocument doc;
    FakePane pane{doc};
    RecordingViewHost host;
    tq::CWembleView view{host, settings};
    tq::CWembleDoc document{host, settings};
};

}  // namespace tq_testing
