// CFileDropTarget: the main window's drop target. Text dragged from another program
// is put into the document at the caret, in place of any selection, with its line
// breaks made LF; dropped files are opened as the open command opens them.
#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"

namespace tq {

class CFileDropTarget : public wxDropTarget {
  public:
    // Inserts Shift-JIS text; negative when it was not taken. Opens dropped files.
    using InsertText = std::function<int(const char* text)>;
    using OpenFiles = std::function<void(const std::vector<CString>& paths)>;

    CFileDropTarget(InsertText insertText, OpenFiles openFiles);

    // The dropped text (UTF-8) as it is inserted: Shift-JIS (a character it lacks as
    // "?", as a paste makes it), line breaks LF, control bytes dropped. Empty when
    // nothing is left.
    static std::string PrepareDroppedText(const std::string& utf8);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override { return OnDragOver(x, y, def); }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

  private:
    wxDragResult TakeDroppedData();

    InsertText insertText_;
    OpenFiles openFiles_;
    wxTextDataObject* text_ = nullptr;   // owned by the composite
    wxFileDataObject* files_ = nullptr;  // owned by the composite
    wxDataObjectComposite* composite_ = nullptr;
};

}  // namespace tq
