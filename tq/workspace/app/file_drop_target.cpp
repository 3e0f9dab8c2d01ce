#include "tq/workspace/app/file_drop_target.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/sjis_chars.h"

namespace tq {

CFileDropTarget::CFileDropTarget(InsertText insertText, OpenFiles openFiles)
    : insertText_(std::move(insertText)), openFiles_(std::move(openFiles)) {
    composite_ = new wxDataObjectComposite;
    files_ = new wxFileDataObject;
    text_ = new wxTextDataObject;
    // A file manager offers a dropped file's path as text too: the file comes first.
    composite_->Add(files_, true);
    composite_->Add(text_);
    SetDataObject(composite_);
    SetDefaultAction(wxDragCopy);
}

std::string CFileDropTarget::PrepareDroppedText(const std::string& utf8) {
    // Characters Shift-JIS lacks become what a paste of the same text makes of them.
    const std::string sjis = platform::Utf8ToSjisReplacing(utf8);
    if (sjis.empty()) return {};
    std::vector<char> out(2 * sjis.size() + 1, '\0');
    const int written = NormalizeLineBreaks(out.data(), sjis.data(), static_cast<int>(sjis.size()), false);
    return std::string(out.data(), static_cast<size_t>(written));
}

wxDragResult CFileDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) {
    const wxDataFormat format = GetMatchingPair();
    if (format == wxDF_INVALID) return wxDragNone;
    return wxDragCopy;
}

wxDragResult CFileDropTarget::OnData(wxCoord, wxCoord, wxDragResult) {
    // Nothing may escape into wx's event loop: a failed drop is only a refused one.
    try {
        return TakeDroppedData();
    } catch (const std::exception&) {
        return wxDragNone;
    }
}

wxDragResult CFileDropTarget::TakeDroppedData() {
    if (!GetData()) return wxDragNone;
    const wxDataFormat format = composite_->GetReceivedFormat();
    if (format == wxDF_FILENAME) {
        std::vector<CString> paths;
        for (const wxString& name : files_->GetFilenames()) paths.emplace_back(platform::FromWxPath(name));
        if (paths.empty() || !openFiles_) return wxDragNone;
        openFiles_(paths);
        return wxDragCopy;
    }
    const std::string text = PrepareDroppedText(text_->GetText().utf8_string());
    if (text.empty() || !insertText_) return wxDragNone;
    return insertText_(text.c_str()) >= 0 ? wxDragCopy : wxDragNone;
}

}  // namespace tq
