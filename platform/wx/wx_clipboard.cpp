#include "platform/wx/wx_clipboard.h"

#include <glib.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include <cstdint>
#include <optional>
#include <string>

// Last: Xlib's macros.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace platform {

// wxGTK waits for another program's answer about the clipboard in a loop of its own, and
// GLib's sources (bus calls, engine notices) are served inside it: a call that comes
// there finds the clipboard open. It must not open it again (wx refuses and asserts):
// a copy is made once the clipboard is closed again, a look gives the last answer, and
// a read finds nothing, as of a clipboard another program holds.
namespace {

struct PendingPut {
    std::string utf8;
    std::optional<int16_t> contentCode;
};
std::optional<PendingPut> g_pendingPut;
bool g_lastHasText = false;

// Whether the clipboard holds text can change only when a program takes it or its owner
// goes away, and the X server tells of both (XFixes): the answer is kept until then, so
// a look costs nothing where it used to ask the owner twice (a command-state refresh
// after every translation of a script's loop did). The notices come on a connection of
// their own, watched by GLib's loop, so they arrive however busy the window is. Without
// them (another display server, no XFixes) every look asks.
class OwnerChanges {
  public:
    static OwnerChanges& Get() {
        static OwnerChanges watch;
        return watch;
    }
    bool Watching() const { return display_ != nullptr; }
    // Counts the notices: an answer asked for while one came may be out of date.
    uint64_t Generation() const { return generation_; }

  private:
    OwnerChanges() {
        // The display the windows are on, which DISPLAY need no longer name.
        const wxDisplayInfo shown = wxGetDisplayInfo();
        if (shown.type != wxDisplayX11 || !shown.dpy) return;
        display_ = XOpenDisplay(DisplayString(static_cast<Display*>(shown.dpy)));
        if (!display_) return;
        int eventBase = 0, errorBase = 0;
        if (!XFixesQueryExtension(display_, &eventBase, &errorBase)) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        XFixesSelectSelectionInput(display_, DefaultRootWindow(display_),
                                   XInternAtom(display_, "CLIPBOARD", False),
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        XFlush(display_);
        GIOChannel* channel = g_io_channel_unix_new(ConnectionNumber(display_));
        g_io_add_watch(channel, G_IO_IN, &OwnerChanges::Readable, this);
        g_io_channel_unref(channel);
    }
    static gboolean Readable(GIOChannel*, GIOCondition, gpointer self) {
        auto* watch = static_cast<OwnerChanges*>(self);
        while (XPending(watch->display_) > 0) {
            XEvent event;
            XNextEvent(watch->display_, &event);
        }
        ++watch->generation_;
        return TRUE;
    }

    Display* display_ = nullptr;
    uint64_t generation_ = 1;
};

// The generation of OwnerChanges the kept answer belongs to; 0: none kept.
uint64_t g_hasTextGeneration = 0;

void PutWhenClosed() {
    wxTheApp->CallAfter([] {
        if (!g_pendingPut || !wxTheClipboard) return;
        if (wxTheClipboard->IsOpened()) return PutWhenClosed();
        PendingPut put = std::move(*g_pendingPut);
        g_pendingPut.reset();
        WxClipboard().Put(put.utf8, put.contentCode);
    });
}

}  // namespace

bool WxClipboard::Put(std::string_view utf8, std::optional<int16_t> contentCode) {
    if (!wxTheApp || !wxTheClipboard) return false;
    if (wxTheClipboard->IsOpened()) {
        // The latest copy is the one the clipboard ends with.
        const bool scheduled = g_pendingPut.has_value();
        g_pendingPut = PendingPut{std::string(utf8), contentCode};
        if (!scheduled) PutWhenClosed();
        return true;
    }
    g_pendingPut.reset();
    g_hasTextGeneration = 0;
    wxClipboardLocker lock;
    if (!lock) return false;
    auto* text = new wxTextDataObject(wxString::FromUTF8(utf8.data(), utf8.size()));
    if (!contentCode) return wxTheClipboard->SetData(text);
    auto* composite = new wxDataObjectComposite;
    composite->Add(text, true);
    auto* flag = new wxCustomDataObject(wxDataFormat(kClipboardFlagFormat));
    const uint16_t code = static_cast<uint16_t>(*contentCode);
    const unsigned char bytes[2] = {static_cast<unsigned char>(code & 0xFF),
                                    static_cast<unsigned char>(code >> 8)};
    flag->SetData(2, bytes);
    composite->Add(flag);
    return wxTheClipboard->SetData(composite);
}

std::optional<ClipboardContent> WxClipboard::Get(bool* hasText) {
    if (hasText) *hasText = false;
    if (!wxTheApp || !wxTheClipboard || wxTheClipboard->IsOpened()) return std::nullopt;
    wxClipboardLocker lock;
    if (!lock) return std::nullopt;
    ClipboardContent content;
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT)) {
        return content;
    }
    wxTextDataObject text;
    if (!wxTheClipboard->GetData(text)) return content;
    if (hasText) *hasText = true;
    content.text = text.GetText().utf8_string();
    const wxDataFormat format(kClipboardFlagFormat);
    if (wxTheClipboard->IsSupported(format)) {
        wxCustomDataObject flag(format);
        if (wxTheClipboard->GetData(flag) && flag.GetSize() >= 2) {
            auto* bytes = static_cast<const unsigned char*>(flag.GetData());
            content.contentCode = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
        }
    }
    return content;
}

bool WxClipboard::HasText() {
    if (!wxTheApp || !wxTheClipboard) return false;
    if (wxTheClipboard->IsOpened()) return g_lastHasText;
    OwnerChanges& changes = OwnerChanges::Get();
    const uint64_t generation = changes.Generation();
    if (changes.Watching() && g_hasTextGeneration == generation) return g_lastHasText;
    wxClipboardLocker lock;
    if (!lock) return false;
    g_lastHasText = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    g_hasTextGeneration = generation;
    return g_lastHasText;
}

}  // namespace platform
