/*
 * Carries out RequestWindows on top of the main frame. Requests for tq's own windows become a
 * frame command or a call that is given the frame, while the file-translation window is looked for
 * by its title among the top-level windows. No window is remembered between calls: each one looks
 * it up again, so a window closed in the meantime is simply not found.
 */
#include "tq/workspace/app/request_windows_wx.h"

#include <wx/window.h>

#include "platform/wx/top_level_windows.h"
#include "tq/core/app_settings.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/app/frame_settings_command.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {

// The title of the file-translation program's window.
constexpr const char* kTranslateFilesTitle = "ファイル翻訳";

class FrameRequestWindows : public RequestWindows {
  public:
    explicit FrameRequestWindows(CMainFrame& frame) : frame_(frame) {}

    void ShowReferenceDictionary(const std::string& word) override {
        ShowReferenceDictionaryWindow(&frame_, TheSettings().programFolder, word);
    }
    // The view's look-up command with the word given: the window of the view's
    // direction, which the request's direction has set.
    bool ShowLookupDialog(int, const std::string& word) override {
        // DispatchCommand takes only the command's number, so the word travels through this shared
        // slot. It is set before the dispatch and emptied after it, so that a later look-up does
        // not pick it up.
        PendingLookupWord() = word;
        frame_.DispatchCommand(kCmdDictionaryLookup);
        PendingLookupWord().clear();
        return TheLookupWindow() != nullptr;
    }
    void DeleteLookupDialog() override {
        if (wxWindow* window = TheLookupWindow()) window->Destroy();
    }
    void RunSettingsSheet(int) override { tq::RunSettingsSheet(frame_); }
    bool FindTranslateFilesWindow() override {
        return platform::FindTopLevelWindowByTitle(kTranslateFilesTitle).has_value();
    }
    void CancelTranslateFilesWindow() override {
        if (auto window = platform::FindTopLevelWindowByTitle(kTranslateFilesTitle))
            platform::CloseTopLevelWindow(*window);
    }

  private:
    // Held by reference: the frame must outlive this object.
    CMainFrame& frame_;
};

}  // namespace

std::unique_ptr<RequestWindows> MakeFrameRequestWindows(CMainFrame& frame) {
    return std::make_unique<FrameRequestWindows>(frame);
}

}  // namespace tq
