#pragma once

// Only .cpp files include this: Xlib's macros clash with Qt's headers.

#include <X11/Xlib.h>

namespace varno::x11 {

/// The atoms the desktop layer needs, interned once per connection.
struct Atoms {
    Atom wmState = 0;
    Atom wmProtocols = 0;
    Atom utf8String = 0;
    Atom netWmName = 0;
    Atom netSupported = 0;
    Atom netSupportingWmCheck = 0;
    Atom netActiveWindow = 0;
    Atom netClientList = 0;
    Atom netClientListStacking = 0;
    Atom netWmState = 0;
    Atom netWmStateAbove = 0;
    Atom netWmPing = 0;
    Atom netWmPid = 0;
    Atom netCurrentDesktop = 0;
    Atom netWmDesktop = 0;
};

Atoms InternAtoms(Display* display);

} // namespace varno::x11
