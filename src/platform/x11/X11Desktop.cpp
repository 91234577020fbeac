#include "platform/x11/X11Desktop.h"

// Stand-ins until the X11 layer lands.
namespace varno {

std::unique_ptr<X11Connection> X11Connection::Open()
{
    return std::unique_ptr<X11Connection>(new X11Connection());
}

X11Connection::~X11Connection() = default;

X11WindowService::X11WindowService(X11Connection& connection) : connection_(connection) {}
WindowHandle X11WindowService::FirstWindow(WindowHandle) { return 0; }
WindowHandle X11WindowService::NextWindow(WindowHandle) { return 0; }
int X11WindowService::TitleLength(WindowHandle) { return 0; }
QString X11WindowService::TitleText(WindowHandle, int) { return {}; }
bool X11WindowService::ActivateByTitle(const QString&) { return false; }
void X11WindowService::SetTopmost(WindowHandle, bool) {}

X11KeySender::X11KeySender(X11Connection& connection) : connection_(connection) {}
bool X11KeySender::SendKeyString(const QString&, bool) { return false; }

} // namespace varno
