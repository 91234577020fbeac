#include "platform/x11/X11UserInput.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace varno {

namespace {

// Raw events of every device reach the root window whoever grabs the device, from 2.1 on;
// 2.2 is what Debian's servers (Xorg, Xvfb, Xwayland) all offer.
constexpr int kMajor = 2;
constexpr int kMinor = 2;
// Deep enough for any window manager's frames around a client's own windows.
constexpr int kMaxPointerDepth = 32;

bool EndsWith(const char* text, const char* tail)
{
    const std::size_t length = std::strlen(text);
    const std::size_t tailLength = std::strlen(tail);
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

/// Selects `events` (XI_* numbers) of every master device on the root window; none to stop.
void SelectOnRoot(Display* display, std::initializer_list<int> events)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int event : events)
        XISetMask(bits, event);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
}

bool OfThisProcess(Display* display, const x11::Atoms& atoms, Window window)
{
    const std::vector<unsigned long> pid = x11::ReadLongs(display, window, atoms.netWmPid, XA_CARDINAL);
    return pid.size() == 1 && pid.front() == static_cast<unsigned long>(getpid());
}

} // namespace

X11UserInputWatch::X11UserInputWatch(X11Connection& keys) : keys_(keys) {}

// The watch's own connection is opened at the first run, not at start-up, which it would
// slow by a connection and its round trips.
bool X11UserInputWatch::Available()
{
    if (opened_)
        return opcode_ != 0;
    opened_ = true;
    display_ = XOpenDisplay(DisplayString(keys_.Native()));
    if (display_ == nullptr)
        return false;
    atoms_ = std::make_unique<x11::Atoms>(x11::InternAtoms(display_));
    int event = 0;
    int error = 0;
    int opcode = 0;
    if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error))
        return false;
    int major = kMajor;
    int minor = kMinor;
    if (XIQueryVersion(display_, &major, &minor) != Success || major < kMajor || (major == kMajor && minor < kMinor))
        return false;
    // The key sender's connection asks for its own client pointer below: XInput 2 requests on
    // a connection need its version said first.
    major = kMajor;
    minor = kMinor;
    if (XIQueryVersion(keys_.Native(), &major, &minor) != Success)
        return false;
    opcode_ = opcode;
    return true;
}

X11UserInputWatch::~X11UserInputWatch()
{
    if (display_ == nullptr)
        return;
    End();
    XCloseDisplay(display_);
}

void X11UserInputWatch::ReadDevices()
{
    ownKeyDevices_.clear();
    // Keys typed through XTest come from the XTEST keyboard of the master keyboard paired with
    // the sending connection's client pointer (the core devices unless someone chose others).
    int clientPointer = 0;
    if (!XIGetClientPointer(keys_.Native(), None, &clientPointer) || clientPointer == 0)
        clientPointer = 0;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    if (devices == nullptr)
        return;
    int keyboard = 0;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        const bool chosen = clientPointer != 0 ? device.deviceid == clientPointer : device.use == XIMasterPointer;
        if (device.use == XIMasterPointer && chosen && keyboard == 0)
            keyboard = device.attachment;
    }
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        if (device.use == XISlaveKeyboard && device.attachment == keyboard && EndsWith(device.name, " XTEST keyboard"))
            ownKeyDevices_.insert(device.deviceid);
    }
    XIFreeDeviceInfo(devices);
}

std::vector<int> X11UserInputWatch::EscapeKeycodes()
{
    // Asked of the server each time: Xlib's copy of the map lags behind another client's change.
    std::vector<int> codes;
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display_, &low, &high);
    int perCode = 0;
    x11::XPtr<KeySym> map(XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode));
    if (!map || perCode < 1)
        return codes;
    for (int code = low; code <= high; ++code) {
        if (map.get()[(code - low) * perCode] == XK_Escape)
            codes.push_back(code);
    }
    return codes;
}

void X11UserInputWatch::Begin()
{
    const bool said = opened_;
    if (!Available()) {
        if (!said)
            std::fputs("varno: the X server lacks XInput 2.2, so a key or click of yours does not stop a run\n", stderr);
        return;
    }
    ReadDevices();
    escapeKeycodes_ = EscapeKeycodes();
    SelectOnRoot(display_, {XI_RawKeyPress, XI_RawButtonPress});
    // The key sender's connection hears of key presses too, in order with the replies it waits
    // for; only those after this selection are of this run.
    Display* keys = keys_.Native();
    keysSince_ = NextRequest(keys);
    SelectOnRoot(keys, {XI_RawKeyPress});
    XFlush(keys);
    ++runs_;
    watching_ = true;
    HoldEscape(true);
    // What the server had queued before now is not the run's business.
    XSync(display_, True);
    taken_.clear();
}

void X11UserInputWatch::End()
{
    if (!watching_)
        return;
    HoldEscape(false);
    SelectOnRoot(display_, {});
    SelectOnRoot(keys_.Native(), {});
    XFlush(keys_.Native());
    XSync(display_, True);
    watching_ = false;
    taken_.clear();
}

bool X11UserInputWatch::UserKeyIn(XEvent& event)
{
    XGenericEventCookie& cookie = event.xcookie;
    if (!watching_ || cookie.type != GenericEvent || cookie.extension != opcode_ || cookie.evtype != XI_RawKeyPress
        || cookie.serial < keysSince_)
        return false;
    Display* keys = keys_.Native();
    if (!XGetEventData(keys, &cookie))
        return false;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    const bool users = ownKeyDevices_.count(raw->sourceid) == 0 && !HoldsEscapeOn(raw->detail);
    XFreeEventData(keys, &cookie);
    return users;
}

void X11UserInputWatch::HoldEscape(bool held)
{
    if (!watching_ || held == escapeHeld_)
        return;
    const Window root = DefaultRootWindow(display_);
    XIGrabModifiers any{static_cast<int>(XIAnyModifier), 0};
    x11::ErrorTrap trap(display_);
    if (!held) {
        for (int code : escapeKeycodes_)
            XIUngrabKeycode(display_, XIAllMasterDevices, code, root, 1, &any);
        escapeHeld_ = false;
        trap.Failed();
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    XISetMask(bits, XI_KeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    bool taken = false;
    for (int code : escapeKeycodes_) {
        XIGrabModifiers modifiers = any;
        // Gives the modifier sets it could not grab: another program holds Escape already.
        const int refused = XIGrabKeycode(display_, XIAllMasterDevices, code, root, XIGrabModeAsync,
                                          XIGrabModeAsync, False, &mask, 1, &modifiers);
        taken = taken || refused == 0;
    }
    escapeHeld_ = !trap.Failed() && taken;
}

bool X11UserInputWatch::PointerOverOwnWindow(int pointer)
{
    const Window root = DefaultRootWindow(display_);
    Window rootReturn = 0;
    Window top = 0;
    double rootX = 0;
    double rootY = 0;
    double x = 0;
    double y = 0;
    XIButtonState buttons{};
    XIModifierState modifiers{};
    XIGroupState group{};
    x11::ErrorTrap trap(display_);
    const bool found = XIQueryPointer(display_, pointer, root, &rootReturn, &top, &rootX, &rootY, &x, &y,
                                      &buttons, &modifiers, &group);
    std::free(buttons.mask);
    if (!found || trap.Failed() || top == 0)
        return false;
    // The window under the pointer directly below the root is a frame of the window manager
    // (its title bar included) or a window of its own; ours when it holds a window of ours.
    for (Window client : x11::TopLevelClients(display_, *atoms_)) {
        if (OfThisProcess(display_, *atoms_, client) && (client == top || x11::IsInside(display_, client, top)))
            return true;
    }
    return false;
}

bool X11UserInputWatch::UserKeyDown()
{
    Available();
    if (display_ == nullptr)
        return false;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
}

UserAction X11UserInputWatch::Take()
{
    if (!watching_)
        return UserAction::Nothing;
    ReadArrived();
    if (taken_.empty())
        return UserAction::Nothing;
    const UserAction first = taken_.front();
    taken_.pop_front();
    return first;
}

bool X11UserInputWatch::UserTouched()
{
    if (!watching_)
        return false;
    ReadArrived();
    return std::any_of(taken_.begin(), taken_.end(), [](UserAction action) { return action != UserAction::Escape; });
}

bool X11UserInputWatch::HoldsEscapeOn(int keycode) const
{
    return escapeHeld_ && std::find(escapeKeycodes_.begin(), escapeKeycodes_.end(), keycode) != escapeKeycodes_.end();
}

void X11UserInputWatch::ReadArrived()
{
    bool remapped = false;
    // What the socket holds already, read without blocking; nothing is waited for.
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            remapped = true;
            continue;
        }
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(display_, &cookie))
            continue;
        InputEvent input;
        bool known = true;
        switch (cookie.evtype) {
        case XI_RawKeyPress: {
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            input.kind = InputEvent::Kind::KeyDown;
            input.fromOwnKeys = ownKeyDevices_.count(raw->sourceid) != 0;
            input.escape = std::find(escapeKeycodes_.begin(), escapeKeycodes_.end(), raw->detail) != escapeKeycodes_.end();
            break;
        }
        case XI_RawButtonPress:
            input.kind = InputEvent::Kind::ButtonDown;
            input.inOwnWindow = PointerOverOwnWindow(static_cast<const XIRawEvent*>(cookie.data)->deviceid);
            break;
        case XI_KeyPress: {
            const auto* key = static_cast<const XIDeviceEvent*>(cookie.data);
            // A held Escape repeats; the first press is the one that counts.
            known = (key->flags & XIKeyRepeat) == 0;
            input.kind = InputEvent::Kind::KeyDown;
            input.throughEscapeHold = true;
            input.escape = std::find(escapeKeycodes_.begin(), escapeKeycodes_.end(), key->detail) != escapeKeycodes_.end();
            break;
        }
        default:
            known = false;
            break;
        }
        XFreeEventData(display_, &cookie);
        if (!known)
            continue;
        if (const UserAction action = UserActionOf(input, escapeHeld_); action != UserAction::Nothing)
            taken_.push_back(action);
    }
    if (remapped) {
        // Escape may sit on another keycode now: hold that one. The key sender's borrowed
        // keycodes change the map often, but never Escape's.
        if (std::vector<int> codes = EscapeKeycodes(); codes != escapeKeycodes_) {
            const bool held = escapeHeld_;
            HoldEscape(false);
            escapeKeycodes_ = std::move(codes);
            HoldEscape(held);
        }
    }
}

} // namespace varno
