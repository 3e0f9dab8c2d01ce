// CBilingualPane: the editor inside the translation view. Around plain editing it adds
// the behaviour while a translation run is busy, the context menu with the phrase,
// correspondence and dictionary commands (forwarded to the view), the view's file
// operations (bilingual translation files, exchange files, old translation files,
// text export) and the collection of texts for the view's other commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tq/document/editor/nedit2_file.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/document/editor/pane_view.h"

namespace tq {

// Message ids of the pane.
inline constexpr int32_t kMsgSideSelected = 40329;
inline constexpr int32_t kMsgPhraseInfo = 40049;
inline constexpr int32_t kMsgCaretPlace = 40051;
inline constexpr int32_t kMsgExportOpenFailed = 40220;
inline constexpr int32_t kMsgExportWriteFailed = 40230;
inline constexpr int32_t kMsgExported = 40009;
inline constexpr int32_t kMsgOldFileFailed = 40225;
inline constexpr int32_t kMsgRecordsRead = 40008;
inline constexpr int32_t kMsgRecordsNone = 40013;
inline constexpr int32_t kMsgRecordOpenFailed = 40222;
inline constexpr int32_t kMsgRecordReadFailed = 40224;

// The message id that names a phrase kind: with the EJ codes (the EJ direction, or a
// half-locked sentence) or the JE codes.
int32_t PhraseTypeMessageId(int16_t slot, bool englishCodes);
// Registers the pane's texts in the process's string table (once).
void EnsurePaneMessageTexts();

class CBilingualPane : public NEdit2File {
  public:
    explicit CBilingualPane(PaneView* view, EditorWorkspace* workspace = nullptr);

    // Window messages.
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y, bool shift) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    bool OnKeyDown(int32_t virtualKey) override;
    bool OnChar(unsigned char byte) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    void OnMouseWheel(int32_t delta, bool ctrl, bool shift) override;
    void OnVScroll(int16_t code, int32_t thumbPosition) override;
    void OnHScroll() override;
    // The find commands of the editor and the menu commands forwarded to the view.
    bool OnCommand(int32_t id) override;

    // The context menu for a click on `side`, adapted as it is shown; empty (no
    // items) on a side the direction does not use.
    PaneMenu BuildContextMenu(int16_t side);
    void ShowContextMenu(int32_t x, int32_t y, int16_t side);

    // Files.
    int32_t ReadBilingualFile(const char* path);
    int32_t WriteBilingualFile(const char* path, int16_t silent, int16_t direction);
    int32_t ImportOldTranslationFile(const char* path);
    int32_t ImportTextRecords(const char* path);
    int32_t ImportBilingualRecordFile(const char* path);
    int32_t ExportText(const char* path, int16_t kind, int32_t first, int32_t last);
    int32_t SaveText(const char* path, int16_t kind, int32_t first, int32_t last) override {
        return ExportText(path, kind, first, last);
    }

    // Texts for the view's commands.
    int16_t JoinSentenceTexts(int16_t kind, int32_t* sentence, int32_t last, std::string* buffer,
                              int32_t* capacity, int32_t* count, int32_t ignored);
    int16_t CollectSentenceTexts(int16_t kind, std::vector<std::string>* array,
                                 bool* hadWideSpaces);

    PaneView* view() const { return view_; }

  private:
    bool Busy() const { return view_ != nullptr && view_->IsBusy(); }
    bool SideUsed(int16_t side);
    void ShowPhraseInfo(int32_t sentence, int32_t offset, int16_t side, bool ctrl);
    bool ClickInAlignment(int32_t x, int32_t y, bool shift);
    int32_t ImportRecords(const char* path, bool binary);

    PaneView* view_;
};

}  // namespace tq
