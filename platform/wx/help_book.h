// The program's help book, shown by wx's HTML help: the Help menu's contents, index and
// search, and the page of a dialog, opened by its help button and by F1 in it.
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxHtmlHelpController;
class wxWindow;

namespace platform {

class HelpBook {
  public:
    // Finds the book (a UTF-8 path) and answers whether it can be read. It may ask the
    // user; it gives the path it tried even when it answers false, for the message
    // that names it.
    using Locator = std::function<bool(std::string* path)>;
    enum class View { kContents, kIndex, kSearch };

    // One per process; the main window installs its locator.
    static HelpBook& Instance();

    void SetLocator(Locator locator);
    // The Help menu's views, in a help window of their own; false (and nothing shown)
    // when the locator finds no book or wx cannot read it.
    bool Show(View view);
    // Context help: `page` (a file of the book) for the dialog `asker`. A missing book
    // is reported with its path. A dialog that runs modally gets a modal help window
    // over it, which returns once the user has closed it; a modeless one shares the
    // help window of the menu.
    bool ShowPage(const std::string& page, wxWindow* asker);

    // The help window of the menu and of modeless dialogs while it is open, else null.
    wxWindow* Window() const;
    // The page that window shows (a URL inside the book), empty when none.
    std::string ShownPage() const;
    // Closes the help window and forgets the book (the next request reads it again).
    void Close();

  private:
    HelpBook();
    ~HelpBook();
    // The shared controller with the book at `path` loaded; null when wx cannot read it.
    wxHtmlHelpController* Controller(const std::string& path);

    Locator locator_;
    std::unique_ptr<wxHtmlHelpController> controller_;
    std::string loadedPath_;
};

// F1 anywhere in `dialog` shows `page` of the book.
void BindHelpKey(wxWindow& dialog, const std::string& page);
// The help button `buttonId` of `dialog` and F1 anywhere in it show `page` of the book.
void BindHelpPage(wxWindow& dialog, const std::string& page, int buttonId);

}  // namespace platform
