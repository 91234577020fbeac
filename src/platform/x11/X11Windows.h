#pragma once

// The window queries of X11 (titles, properties, the stacking order, the focus), shared by
// the window service, the key sender and the input watch. Only .cpp files include this:
// Xlib's macros (None, Bool, KeyPress, ...) clash with Qt's headers.

#include <QString>

// After Qt: Xlib's macros must not reach Qt's headers.
#include "platform/x11/X11Atoms.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <vector>

namespace varno::x11 {

struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data != nullptr)
            XFree(data);
    }
};
/// Memory that Xlib allocated and XFree releases.
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;



/// A window property of 32-bit items (atoms, windows, cardinals); empty when it is missing, of
/// another type, or the window is gone.
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type);
bool HasProperty(Display* display, Window window, Atom property);

/// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME in whatever encoding it has. Empty
/// for an untitled or vanished window; cut at a NUL, which no title can hold.
QString WindowTitle(Display* display, const Atoms& atoms, Window window);

/// The EWMH window manager's check window, or 0 when none runs (or a stale one is left).
Window EwmhWindowManager(Display* display, const Atoms& atoms);
/// Whether a running EWMH window manager lists `feature` in _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, const Atoms& atoms, Atom feature);

/// Every top-level window, front to back: the root's children (unmapped ones included), each
/// replaced by the client window inside it when a window manager framed it.
std::vector<Window> TopLevelClients(Display* display, const Atoms& atoms);

/// The window's parent, or 0 when it is the root or gone.
Window ParentOf(Display* display, Window window);
/// Whether `window` is `ancestor` or lies inside it.
bool IsInside(Display* display, Window window, Window ancestor);
/// The window that holds `window` directly below the root (its frame under a window manager),
/// itself when it is one; 0 when gone.
Window TopLevelOf(Display* display, Window window);

/// Whether the focus is on `window` or on a window inside it. False when the focus is
/// nowhere, on the root, or follows the pointer.
bool FocusInside(Display* display, Window window);

/// Whether the focus lies in `target` or in another top-level window of the same program (a
/// dialog of the browser), one with the same _NET_WM_PID. False
/// when the focus is nowhere, on the root, or follows the pointer: keys would then go to
/// whatever window is under it.
bool FocusBelongsTo(Display* display, const Atoms& atoms, Window target);

/// The client window that holds the keyboard focus (the client inside the focused frame), or
/// 0 when the focus is nowhere, on the root or follows the pointer.
Window FocusedClient(Display* display, const Atoms& atoms);

} // namespace varno::x11
