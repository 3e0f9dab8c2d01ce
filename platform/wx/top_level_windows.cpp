/*
 * Finds a window by walking the X window tree and comparing titles, and asks a window to close
 * with a client message. Each public call opens a display connection of its own and closes it on
 * return, so only the window's number passes from one to the other. Xlib's error handler belongs
 * to the whole process: both calls replace it for their requests and put the previous one back.
 */
#include "platform/wx/top_level_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace platform {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// An error of a window that went away meanwhile is no fault here.
int IgnoreErrors(Display*, XErrorEvent*) {
    // Xlib's default handler would end the program; the value returned here is ignored.
    return 0;
}

std::string TitleOf(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is in 32-bit units, so at most 4096 bytes of a title are read.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == utf8 && format == 8) title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

std::optional<Window> Search(Display* display, Window parent, const std::string& title, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    // All windows of this level are compared before any of them is entered.
    for (unsigned int i = 0; i < count && !found; ++i)
        if (TitleOf(display, children[i]) == title) found = children[i];
    // Depth 2 from the root compares three levels: its children, theirs, and theirs again at depth
    // 0, where the descent ends.
    for (unsigned int i = 0; i < count && !found && depth > 0; ++i)
        found = Search(display, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

}  // namespace

std::optional<uint64_t> FindTopLevelWindowByTitle(const std::string& utf8) {
    DisplayPtr display(XOpenDisplay(nullptr));
    // Windows without a title read as empty, so an empty search would match one of them.
    if (!display || utf8.empty()) return std::nullopt;
    auto previous = XSetErrorHandler(&IgnoreErrors);
    // Frames of a reparenting window manager hold the program's window a level or two down.
    auto found = Search(display.get(), DefaultRootWindow(display.get()), utf8, 2);
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    if (!found) return std::nullopt;
    return static_cast<uint64_t>(*found);
}

bool CloseTopLevelWindow(uint64_t window) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return false;
    auto previous = XSetErrorHandler(&IgnoreErrors);
    Atom protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
    Atom* list = nullptr;
    int count = 0;
    bool takes = false;
    // Without a WM_PROTOCOLS list this fails, takes stays false and nothing is sent.
    if (XGetWMProtocols(display.get(), static_cast<Window>(window), &list, &count)) {
        for (int i = 0; i < count; ++i) takes = takes || list[i] == deleteWindow;
        XFree(list);
    }
    if (takes) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(window);
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the message goes to the client that created the window.
        XSendEvent(display.get(), static_cast<Window>(window), False, NoEventMask, &event);
    }
    // Errors arrive late, so they are waited for while they are still ignored.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return takes;
}

}  // namespace platform
