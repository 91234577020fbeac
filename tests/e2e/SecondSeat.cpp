/*
 * Adds a master pointer and keyboard to the X server and sends test input through them over one
 * connection. The constructor creates the pair, finds its ids and makes its pointer the
 * connection's client pointer, which steers the later XTest calls to this seat. The destructor
 * removes the pair before it closes the connection, because master devices outlive the client that
 * made them.
 */
#include "SecondSeat.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <string>

namespace varno::e2e {

namespace {

const char kSeatName[] = "varno second seat";

} // namespace

SecondSeat::SecondSeat() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        return;
    int major = 2;
    int minor = 2;
    // XInput 2 wants the version agreed before its other requests. On failure both ids stay 0 and
    // IsReady is false.
    if (XIQueryVersion(display_, &major, &minor) != Success)
        return;
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = const_cast<char*>(kSeatName);
    add.send_core = True;
    add.enable = True;
    XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    XSync(display_, False);
    int count = 0;
    // The hierarchy request returns no ids, so they are looked up by name: the server adds "
    // pointer" and " keyboard" to the name it was given.
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllMasterDevices, &count);
    const std::string pointerName = std::string(kSeatName) + " pointer";
    const std::string keyboardName = std::string(kSeatName) + " keyboard";
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XIMasterPointer && pointerName == devices[i].name)
            pointer_ = devices[i].deviceid;
        if (devices[i].use == XIMasterKeyboard && keyboardName == devices[i].name)
            keyboard_ = devices[i].deviceid;
    }
    XIFreeDeviceInfo(devices);
    // XTest sends through the XTEST devices of the client pointer's seat.
    if (pointer_ != 0)
        XISetClientPointer(display_, None, pointer_);
    // The key map is read now, so that a tap from a thread of the test's only sends.
    XKeysymToKeycode(display_, XStringToKeysym("x"));
    XSync(display_, False);
}

SecondSeat::~SecondSeat()
{
    if (display_ == nullptr)
        return;
    if (pointer_ != 0) {
        XIRemoveMasterInfo remove{};
        remove.type = XIRemoveMaster;
        // Removing the pointer takes its paired keyboard along, so one request is enough.
        remove.deviceid = pointer_;
        remove.return_mode = XIFloating;
        XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
        XSync(display_, False);
    }
    XCloseDisplay(display_);
}

void SecondSeat::FocusOn(unsigned long window)
{
    // Needs the keyboard id found by the constructor, so IsReady must hold first.
    XISetFocus(display_, keyboard_, window, CurrentTime);
    XSync(display_, False);
}

void SecondSeat::TapKey(const char* keysymName)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 20);
    XSync(display_, False);
}

void SecondSeat::Click(int x, int y)
{
    MovePointer(x, y);
    XTestFakeButtonEvent(display_, 1, True, 30);
    XTestFakeButtonEvent(display_, 1, False, 30);
    XSync(display_, False);
}

void SecondSeat::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    XSync(display_, False);
}

} // namespace varno::e2e
