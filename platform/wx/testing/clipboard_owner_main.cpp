// Another program on the desktop clipboard, for tests of what tq sees there.
//   clipboard_owner text <utf-8 text> | clipboard_owner image
// Takes the CLIPBOARD selection, offering the text (as UTF8_STRING) or only a PNG image,
// prints "owner" once it holds it and then a line with the target's name for each
// request it answers. Ends when another program takes the selection or on SIGTERM.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (!(mode == "image" || (mode == "text" && argc == 3))) {
        std::fprintf(stderr, "usage: clipboard_owner text <text> | clipboard_owner image\n");
        return 2;
    }
    const bool text = mode == "text";
    const std::string content = text ? argv[2] : std::string("\x89PNG\r\n\x1a\n", 8);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom offered = XInternAtom(display, text ? "UTF8_STRING" : "image/png", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) return 4;
    std::printf("owner\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear) return 0;
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        char* name = XGetAtomName(display, request.target);
        std::printf("%s\n", name ? name : "?");
        std::fflush(stdout);
        if (name) XFree(name);
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == targets) {
            const std::vector<Atom> list{targets, offered};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()),
                            static_cast<int>(list.size()));
            reply.property = property;
        } else if (request.target == offered) {
            XChangeProperty(display, request.requestor, property, offered, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(content.data()),
                            static_cast<int>(content.size()));
            reply.property = property;
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }
}
