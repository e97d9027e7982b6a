/*
 * Wraps one Xlib connection, open for the life of the object, and uses it to ask a window to close
 * by sending it a client message.
 */
#include "tests/e2e/XConnection.h"

#include <stdexcept>

#include <X11/Xlib.h>

namespace rankbrawl::e2e {

XConnection::XConnection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // After a throw here the destructor does not run, so it never sees a null display.
    if (!display_) throw std::runtime_error("cannot open the X display " + display);
}

XConnection::~XConnection() {
    XCloseDisplay(display_);
}

std::uint64_t XConnection::Root() const {
    return DefaultRootWindow(display_);
}

bool XConnection::RequestClose(std::uint64_t window) {
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom* offered = nullptr;
    int count = 0;
    bool takesIt = false;
    // The protocol list is allocated by Xlib only when this call succeeds, hence the free inside
    // the branch.
    if (XGetWMProtocols(display_, window, &offered, &count)) {
        for (int i = 0; i < count; ++i)
            takesIt = takesIt || offered[i] == deleteWindow;
        XFree(offered);
    }
    if (!takesIt) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    // Format 32 means the data is passed as longs, even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display_, window, False, NoEventMask, &event);
    // Pushes the buffered event out and waits until the server has handled it.
    XSync(display_, False);
    return sent != 0;
}

}  // namespace rankbrawl::e2e
