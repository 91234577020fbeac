#include "platform/x11/X11WindowService.h"

#include "platform/Sleep.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace varno {

namespace {

using namespace std::chrono_literals;

// Activation is asynchronous on X11: the window manager (or the server) moves the focus a
// little after the request. Give up after this long.
constexpr std::chrono::milliseconds kFocusWait{1000};
constexpr std::chrono::milliseconds kFocusPoll{5};
// A window manager that took the request but did not focus the window by then gets the
// plain X request as well.
constexpr std::chrono::milliseconds kFocusFallbackAfter{400};

// EWMH source indication "pager": the user asked for it, so no focus-stealing prevention.
constexpr long kSourcePager = 2;

constexpr long kWithdrawnState = 0;
constexpr long kNormalState = 1;
constexpr long kIconicState = 3;

// _NET_WM_DESKTOP of a window shown on every virtual desktop.
constexpr unsigned long kAllDesktops = 0xffffffff;

void SendToRoot(Display* display, Window window, Atom type, long l0, long l1, long l2, long l3)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

long WmStateOf(Display* display, const x11::Atoms& atoms, Window window)
{
    const auto state = x11::ReadLongs(display, window, atoms.wmState, atoms.wmState);
    return state.empty() ? kWithdrawnState : static_cast<long>(state.front());
}

// A window neither shown nor minimised, nor kept Normal by a window manager that unmapped it
// (some do so on another virtual desktop): nobody can see it or bring it up.
bool IsWithdrawn(Display* display, const x11::Atoms& atoms, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return true; // gone
    if (attributes.map_state == IsViewable)
        return false;
    const long state = WmStateOf(display, atoms, window);
    return state != kNormalState && state != kIconicState;
}

// The window to raise for `client`: its frame under a window manager, itself when gone.
Window RaiseTargetOf(Display* display, Window client)
{
    const Window top = x11::TopLevelOf(display, client);
    return top != 0 ? top : client;
}

void RaiseAndFocus(Display* display, Window client, Time time)
{
    x11::ErrorTrap trap(display);
    XRaiseWindow(display, RaiseTargetOf(display, client));
    XSetInputFocus(display, client, RevertToParent, time);
    trap.Failed(); // a window that cannot take the focus just stays without it
}

// Asks the window manager to show the virtual desktop that holds `window`, as a pager does
// before it activates a window there: window managers (openbox among them) refuse to
// activate a window on a desktop other than the current one.
void ShowDesktopOf(Display* display, const x11::Atoms& atoms, Window window, Time time)
{
    if (!x11::WindowManagerSupports(display, atoms, atoms.netCurrentDesktop))
        return;
    const Window root = DefaultRootWindow(display);
    const auto desktop = x11::ReadLongs(display, window, atoms.netWmDesktop, XA_CARDINAL);
    const auto current = x11::ReadLongs(display, root, atoms.netCurrentDesktop, XA_CARDINAL);
    if (desktop.size() != 1 || current.size() != 1)
        return;
    const unsigned long wanted = desktop.front() & kAllDesktops;
    if (wanted == kAllDesktops || wanted == (current.front() & kAllDesktops))
        return;
    SendToRoot(display, root, atoms.netCurrentDesktop, static_cast<long>(wanted), static_cast<long>(time), 0, 0);
}

// Adds or removes _NET_WM_STATE_ABOVE in the window's own property, for a window manager to
// read when the window is mapped.
void EditStateProperty(Display* display, const x11::Atoms& atoms, Window window, bool on)
{
    auto states = x11::ReadLongs(display, window, atoms.netWmState, XA_ATOM);
    const auto above = std::find(states.begin(), states.end(), atoms.netWmStateAbove);
    if (on == (above != states.end()))
        return;
    if (on)
        states.push_back(atoms.netWmStateAbove);
    else
        states.erase(above);
    x11::ErrorTrap trap(display);
    XChangeProperty(display, window, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
    trap.Failed();
}

} // namespace

X11WindowService::X11WindowService(X11Connection& connection) : connection_(connection) {}

std::vector<WindowHandle> X11WindowService::StackingOrder()
{
    const auto windows = x11::TopLevelClients(connection_.Native(), connection_.Atoms());
    return {windows.begin(), windows.end()};
}

QString X11WindowService::TitleOf(WindowHandle window)
{
    return x11::WindowTitle(connection_.Native(), connection_.Atoms(), window);
}

bool X11WindowService::Withdrawn(WindowHandle window)
{
    return window == 0 || IsWithdrawn(connection_.Native(), connection_.Atoms(), window);
}

bool X11WindowService::ActivateWindow(WindowHandle window)
{
    Display* display = connection_.Native();
    const x11::Atoms& atoms = connection_.Atoms();
    connection_.Target().Set(0);
    lastFailure_ = ActivationFailure::NoSuchWindow;
    const auto target = static_cast<Window>(window);
    XWindowAttributes attributes{};
    if (target == 0 || XGetWindowAttributes(display, target, &attributes) == 0)
        return false; // gone since the walk
    const bool ewmh = x11::WindowManagerSupports(display, atoms, atoms.netActiveWindow);
    const bool viewable = attributes.map_state == IsViewable;
    // A window the window manager has minimised or keeps on another virtual desktop comes back
    // through it (some keep such a window Normal, only unmapped); one the program has withdrawn
    // cannot be focused.
    if (!viewable) {
        const long state = WmStateOf(display, atoms, target);
        if (!ewmh || (state != kNormalState && state != kIconicState)) {
            lastFailure_ = ActivationFailure::Hidden;
            return false;
        }
    }

    // A real time stamp: window managers (mutter among them) distrust a request stamped 0.
    const Time time = connection_.ServerTime();
    if (ewmh) {
        ShowDesktopOf(display, atoms, target, time);
        SendToRoot(display, target, atoms.netActiveWindow, kSourcePager, static_cast<long>(time), 0, 0);
        XFlush(display);
    } else {
        RaiseAndFocus(display, target, time);
    }

    const auto start = std::chrono::steady_clock::now();
    bool fellBack = !ewmh;
    for (;;) {
        if (x11::FocusInside(display, target)) {
            connection_.Target().Set(target);
            return true;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= kFocusWait) {
            // A window still there was asked for and the desktop kept it behind (weston
            // advertises _NET_ACTIVE_WINDOW and ignores it).
            if (XGetWindowAttributes(display, target, &attributes) != 0)
                lastFailure_ = ActivationFailure::NotBroughtToFront;
            return false;
        }
        if (!fellBack && waited >= kFocusFallbackAfter) {
            fellBack = true;
            RaiseAndFocus(display, target, connection_.ServerTime());
        }
        SleepFor(kFocusPoll);
    }
}

void X11WindowService::SetTopmost(WindowHandle window, bool on)
{
    Display* display = connection_.Native();
    const x11::Atoms& atoms = connection_.Atoms();
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0)
        return;
    const bool withdrawn = attributes.map_state == IsUnmapped
                           && WmStateOf(display, atoms, window) == kWithdrawnState;
    const bool managed = x11::WindowManagerSupports(display, atoms, atoms.netWmState);
    if (managed && !withdrawn) {
        // Changes the state in place; recreating the window (as a Qt flag change does) would
        // give it a new id and hide it for a moment.
        SendToRoot(display, window, atoms.netWmState, on ? 1 : 0,
                   static_cast<long>(atoms.netWmStateAbove), 0, kSourcePager);
        XFlush(display);
        return;
    }
    EditStateProperty(display, atoms, window, on);
    // Without a window manager nothing keeps a window on top; raising it once is the most
    // the desktop offers.
    if (on && !withdrawn) {
        XRaiseWindow(display, RaiseTargetOf(display, window));
        XFlush(display);
    }
}

} // namespace varno
