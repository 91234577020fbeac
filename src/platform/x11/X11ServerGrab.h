#pragma once

// Only .cpp files include this: Xlib's macros clash with Qt's headers.

#include <X11/Xlib.h>

namespace varno::x11 {

/// Holds the server for this connection alone while it lives: no other client's request is
/// handled meanwhile. Only for a few requests.
class ServerGrab final {
public:
    explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
    ~ServerGrab()
    {
        XUngrabServer(display_);
        XFlush(display_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    Display* display_;
};

} // namespace varno::x11
