// Test support: the user's mouse and keyboard on the test's display through the X
// server's test extension (libXtst, loaded with the toolkit), for programs and windows
// that only real input reaches. Include it last: Xlib's macros (None, Bool, Status ...)
// clash with other headers.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace tq_testing {

// On a connection of its own: once Sync answers, the server has handed every event to
// the window under the pointer or with the keyboard.
class FakeUserInput {
  public:
    explicit FakeUserInput(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        key_ = reinterpret_cast<KeyFn>(dlsym(RTLD_DEFAULT, "XTestFakeKeyEvent"));
        button_ = reinterpret_cast<ButtonFn>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
        motion_ = reinterpret_cast<MotionFn>(dlsym(RTLD_DEFAULT, "XTestFakeMotionEvent"));
    }
    ~FakeUserInput() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ && key_ && button_ && motion_; }

    // The largest window on screen of a process (by the _NET_WM_PID the toolkit sets).
    Window WindowOf(pid_t pid, XWindowAttributes* found) {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr, best = 0;
        unsigned count = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) != Success)
                continue;
            const bool ours = data && items == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
            if (data) XFree(data);
            XWindowAttributes attributes;
            if (!ours || !XGetWindowAttributes(display_, children[i], &attributes)) continue;
            if (attributes.map_state != IsViewable || attributes.width < 200) continue;
            if (best == 0 || attributes.width * attributes.height > found->width * found->height) {
                best = children[i];
                *found = attributes;
            }
        }
        if (children) XFree(children);
        return best;
    }
    // The top-level window on screen whose title (_NET_WM_NAME, UTF-8) is `title`.
    Window WindowNamed(const std::string& title) {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
        const Atom nameAtom = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8Atom = XInternAtom(display_, "UTF8_STRING", False);
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], nameAtom, 0, 256, False, utf8Atom, &type, &format,
                                   &items, &after, &data) != Success)
                continue;
            XWindowAttributes attributes;
            if (data && std::string(reinterpret_cast<char*>(data), items) == title &&
                XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return found;
    }
    // Where a top-level window stands on the root window, and its size.
    bool AttributesOf(Window window, XWindowAttributes* attributes) {
        Window child = 0;
        if (!XGetWindowAttributes(display_, window, attributes)) return false;
        return XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &attributes->x,
                                     &attributes->y, &child);
    }
    // What minimising and restoring do to the window without a window manager: it leaves
    // the screen and comes back, to be drawn anew.
    void UnmapAndMap(Window window) {
        XUnmapWindow(display_, window);
        XSync(display_, False);
        XMapWindow(display_, window);
        XSync(display_, False);
    }
    void Resize(Window window, int width, int height) {
        XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
    }
    void ClickAt(int x, int y) {
        motion_(display_, -1, x, y, CurrentTime);
        button_(display_, 1, True, CurrentTime);
        button_(display_, 1, False, CurrentTime);
    }
    void Focus(Window window) { XSetInputFocus(display_, window, RevertToParent, CurrentTime); }
    // The keyboard to this process's largest window (the test display has no window
    // manager to give it); false when the process shows none.
    bool FocusOwnWindow() {
        XWindowAttributes attributes{};
        const Window window = WindowOf(getpid(), &attributes);
        if (window == 0) return false;
        Focus(window);
        return true;
    }
    void Type(const std::string& letters) {
        for (char c : letters) {
            Key(static_cast<KeySym>(c), true);
            Key(static_cast<KeySym>(c), false);
        }
    }
    void Key(KeySym key, bool down) { key_(display_, XKeysymToKeycode(display_, key), down, CurrentTime); }
    void Sync() { XSync(display_, False); }
    // What a window manager's close box sends: WM_DELETE_WINDOW.
    void AskToClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XSync(display_, False);
    }

  private:
    using KeyFn = int (*)(Display*, unsigned, Bool, unsigned long);
    using ButtonFn = int (*)(Display*, unsigned, Bool, unsigned long);
    using MotionFn = int (*)(Display*, int, int, int, unsigned long);
    Display* display_;
    KeyFn key_ = nullptr;
    ButtonFn button_ = nullptr;
    MotionFn motion_ = nullptr;
};

}  // namespace tq_testing
