#include "platform/x11/X11Connection.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>

namespace varno {

std::unique_ptr<X11Connection> X11Connection::Open()
{
    // Before the first request, so that no error can reach Xlib's handler, which ends the process.
    x11::InstallErrorHandlers();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

bool X11Connection::CanReach()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

X11Connection::X11Connection(_XDisplay* display)
    : display_(display), atoms_(std::make_unique<x11::Atoms>(x11::InternAtoms(display)))
{
}

X11Connection::~X11Connection()
{
    if (stampWindow_ != 0)
        XDestroyWindow(display_, stampWindow_);
    XCloseDisplay(display_);
}

unsigned long X11Connection::ServerTime()
{
    if (stampWindow_ == 0) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        stampWindow_ = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0,
                                     InputOnly, CopyFromParent, CWEventMask, &attributes);
        stampProperty_ = XInternAtom(display_, "_VARNO_TIME_STAMP", False);
    }
    // Appending nothing changes nothing, but the server still reports the change, stamped
    // with its time. The event comes before the answer that XSync waits for.
    XChangeProperty(display_, stampWindow_, stampProperty_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XSync(display_, False);
    XEvent event{};
    Time time = CurrentTime;
    while (XCheckTypedWindowEvent(display_, stampWindow_, PropertyNotify, &event)) {
        if (event.xproperty.atom == stampProperty_)
            time = event.xproperty.time;
    }
    return time;
}

} // namespace varno
