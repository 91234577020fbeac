#include "platform/x11/X11Desktop.h"

#include "platform/x11/X11Support.h"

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
    XCloseDisplay(display_);
}

} // namespace varno
