// The time to walk every top-level window with its title, as the browser search does, against
// `wmctrl -l` on the same desktop. Opens WINDOWS titled windows of its own first.
// Usage: bench_x11_walk [WINDOWS]   (needs DISPLAY; wmctrl needs a window manager)

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varno;

namespace {

// Creates titled windows on a display connection of its own, waits for the window manager to list
// them, then times two ways of listing windows. Walk goes through X11WindowService on the other
// connection, while wmctrl runs as a new process each time. Both are repeated kRuns times and
// compared by MedianMs. The test windows must exist through both loops, so their connection is
// closed only at the end.
constexpr int kRuns = 20;

int Walk(X11WindowService& windows)
{
    int titled = 0;
    for (WindowHandle window = windows.FirstWindow(windows.OwnWindow()); window != 0;
         window = windows.NextWindow(window)) {
        const int length = windows.TitleLength(window);
        // The text is fetched as well as the length, so the time covers reading the titles; a
        // window of length 0 skips the fetch.
        if (length > 0 && !windows.TitleText(window, length + 1).isEmpty())
            ++titled;
    }
    return titled;
}

int ManagedWindows(Display* display, Atom clientList)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Only the item count is wanted. Without the property, as when no window manager runs, it
    // stays 0.
    XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1 << 20, False, XA_WINDOW,
                       &type, &format, &items, &after, &data);
    if (data != nullptr)
        XFree(data);
    return static_cast<int>(items);
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with 20
// times, index 10 is the upper of the two middle ones.
double MedianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    auto connection = X11Connection::Open();
    // Opened only if the first connection succeeded, so the one null check below covers both.
    Display* display = connection ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr) {
        std::fputs("bench_x11_walk: no X display\n", stderr);
        return 2;
    }
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (int i = 0; i < count; ++i) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), (i * 7) % 900,
                                                  (i * 5) % 700, 120, 80, 0, 0, 0xffffff);
        const QByteArray title = QStringLiteral("Window %1 at %2N %3E facing N").arg(i).arg(i).arg(i).toUtf8();
        // The title is stored in both the old and the UTF-8 property, before mapping, so it is
        // there when a window manager takes the window on.
        XStoreName(display, window, title.constData());
        XChangeProperty(display, window, netWmName, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.constData()), static_cast<int>(title.size()));
        XMapWindow(display, window);
    }
    // Waits until the server has handled the requests, since the walk asks over another connection
    // and could otherwise miss windows.
    XSync(display, False);
    // Let a window manager take them all on before the clock runs.
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    // Gives up after 300 waits of 100 ms, about 30 seconds, and measures anyway.
    for (int attempt = 0; attempt < 300 && ManagedWindows(display, clientList) < count; ++attempt)
        QThread::msleep(100);
    X11WindowService windows(*connection);
    int titled = 0;

    std::vector<double> ours;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        titled = Walk(windows);
        ours.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::vector<double> wmctrl;
    int listed = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral("wmctrl"), {QStringLiteral("-l")});
        process.waitForFinished();
        wmctrl.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // wmctrl prints one line per window, so line feeds count them.
        listed = static_cast<int>(process.readAllStandardOutput().count('\n'));
    }
    std::printf("Walking %d top-level windows with their titles (median of %d runs, lower is faster)\n",
                count, kRuns);
    std::printf("  varno walk (every window, hidden ones too) %8.2f ms  %d titled windows\n", MedianMs(ours), titled);
    std::printf("  wmctrl -l (managed windows only)           %8.2f ms  %d windows\n", MedianMs(wmctrl), listed);
    // Above 1 means our walk is faster: 10 ms against 2 ms prints 5.00.
    std::printf("  ratio wmctrl / varno                       %8.2f\n", MedianMs(wmctrl) / MedianMs(ours));
    // Closing the connection also destroys the test windows.
    XCloseDisplay(display);
    return 0;
}
