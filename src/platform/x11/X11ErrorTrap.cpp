#include "platform/x11/X11ErrorTrap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace varno::x11 {

namespace {

std::atomic<unsigned long> errorCount{0};

int TolerateError(Display*, XErrorEvent*)
{
    // BadWindow, BadMatch and friends: a window vanished or cannot take what was asked. The
    // caller sees the failed request; the program goes on.
    ++errorCount;
    return 0;
}

int LoseConnection(Display*)
{
    std::fputs("varno: lost the connection to the X server\n", stderr);
    std::_Exit(1);
}

} // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display), errorsAtStart_(errorCount.load()) {}

bool ErrorTrap::Failed()
{
    XSync(display_, False);
    return errorCount.load() != errorsAtStart_;
}

void InstallErrorHandlers()
{
    static const bool installed = [] {
        XSetErrorHandler(TolerateError);
        XSetIOErrorHandler(LoseConnection);
        return true;
    }();
    (void)installed;
}

} // namespace varno::x11
