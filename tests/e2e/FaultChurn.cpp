// A desktop in turmoil: top-level windows that appear, change their titles and vanish hundreds
// of times a second, each one willing to take the focus, and each one counting the keys it
// receives. Plain Xlib, one connection.
//
// Usage: varno_fault_churn [--alive N] [--pause-us US]
// Prints "ready" once the first windows are up. Runs until its standard input closes (or a
// signal ends it), then prints "windows <created> keys <received>" and ends. A key received
// is also reported at once as "key 0x<window>", so a test sees it even if it is killed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

extern "C" void OnSignal(int)
{
    stopping = 1;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

struct Churn {
    Display* display = nullptr;
    Atom netWmName = 0;
    Atom utf8String = 0;
    std::deque<Window> alive;
    unsigned long created = 0;
    unsigned long keys = 0;

    void SetTitle(Window window, const std::string& title)
    {
        XChangeProperty(display, window, netWmName, utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XStoreName(display, window, title.c_str());
    }

    void Create()
    {
        const int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, screen);
        attributes.event_mask = KeyPressMask;
        // Spread over the screen, so that some land under the pointer.
        const int x = static_cast<int>((created * 97) % 1100);
        const int y = static_cast<int>((created * 61) % 900);
        const Window window = XCreateWindow(display, RootWindow(display, screen), x, y, 120, 80, 0,
                                            CopyFromParent, InputOutput, CopyFromParent,
                                            CWBackPixel | CWEventMask, &attributes);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display, window, &hints);
        // Near misses of the browser's title, and titles that pass the position test's words
        // only in part.
        const char* stems[] = {"Active Worlds churn", "Active World - churn", "Churn at the gate",
                               "active worlds - churn"};
        SetTitle(window, std::string(stems[created % 4]) + " " + std::to_string(created));
        // One window in five stays unmapped: the walk lists those too.
        if (created % 5 != 0)
            XMapWindow(display, window);
        alive.push_back(window);
        ++created;
    }

    void Retitle()
    {
        if (alive.empty())
            return;
        const Window window = alive[created % alive.size()];
        SetTitle(window, "Churn retitled " + std::to_string(created));
        // Now and then a window loses its title altogether.
        if (created % 7 == 0) {
            XDeleteProperty(display, window, netWmName);
            XDeleteProperty(display, window, XA_WM_NAME);
        }
    }

    void DestroyOldest()
    {
        XDestroyWindow(display, alive.front());
        alive.pop_front();
    }

    void DrainEvents()
    {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                ++keys;
                std::printf("key 0x%lx\n", event.xkey.window);
                std::fflush(stdout);
            }
        }
    }
};

bool InputClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0)
        return false;
    char buffer[64];
    return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t keepAlive = 12;
    long pauseUs = 1500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--alive") == 0)
            keepAlive = static_cast<std::size_t>(std::max(1, std::atoi(argv[i + 1])));
        else if (std::strcmp(argv[i], "--pause-us") == 0)
            pauseUs = std::atol(argv[i + 1]);
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    Churn churn;
    churn.display = XOpenDisplay(nullptr);
    if (churn.display == nullptr) {
        std::fputs("varno_fault_churn: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    churn.netWmName = XInternAtom(churn.display, "_NET_WM_NAME", False);
    churn.utf8String = XInternAtom(churn.display, "UTF8_STRING", False);

    for (std::size_t i = 0; i < keepAlive; ++i)
        churn.Create();
    XSync(churn.display, False);
    std::puts("ready");
    std::fflush(stdout);

    while (!stopping && !InputClosed()) {
        churn.Create();
        churn.Retitle();
        churn.Retitle();
        if (churn.alive.size() > keepAlive)
            churn.DestroyOldest();
        // A round trip now and then keeps the requests from running far ahead of the server.
        if (churn.created % 16 == 0)
            XSync(churn.display, False);
        else
            XFlush(churn.display);
        churn.DrainEvents();
        if (pauseUs > 0)
            usleep(static_cast<useconds_t>(pauseUs));
    }
    while (!churn.alive.empty())
        churn.DestroyOldest();
    XSync(churn.display, False);
    churn.DrainEvents();
    std::printf("windows %lu keys %lu\n", churn.created, churn.keys);
    std::fflush(stdout);
    XCloseDisplay(churn.display);
    return 0;
}
