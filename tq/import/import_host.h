// What the import needs of the program around it and cannot reach from below: the
// direction command of the main window, the silent mode of automation and batch runs,
// the application's wait cursor and the catalogue file dialog. The workspace installs
// its own host; the defaults switch the document's direction and ask nobody.
#pragma once

#include <cstdint>
#include <string>

namespace tq {
class BilingualDocument;
}

namespace tq::imports {

class ImportHost {
  public:
    virtual ~ImportHost() = default;

    // Switches the program to direction 0 EJ, 1 JE or 2 JEJ before a bilingual file is
    // read (the main window's commands 33004-33006).
    virtual void SwitchDirection(BilingualDocument& document, int16_t direction);
    // True while messages go to the message bar instead of boxes.
    virtual bool IsSilentMode() { return false; }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Lets the user choose a catalogue or DTD; true with the chosen path.
    virtual bool PromptCatalogue(std::string* /*path*/) { return false; }

    // The host every importer uses unless it was given another.
    static ImportHost& Default();
};

// Begins the host's wait cursor for one scope.
class ScopedWaitCursor {
  public:
    explicit ScopedWaitCursor(ImportHost& host) : host_(host) { host_.BeginWaitCursor(); }
    ~ScopedWaitCursor() { host_.EndWaitCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

  private:
    ImportHost& host_;
};

}  // namespace tq::imports
