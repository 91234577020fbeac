#pragma once

#include "platform/KeyTarget.h"

#include <memory>

struct _XDisplay;

namespace varno {

namespace x11 {
struct Atoms;
} // namespace x11

/// A connection of our own to the X server, with an error handler that survives windows
/// vanishing under our feet and one that ends the program with a clear line when the server
/// goes away.
class X11Connection final {
public:
    /// Opens the display named by $DISPLAY; nothing when there is no X server.
    static std::unique_ptr<X11Connection> Open();
    /// Whether the display named by $DISPLAY takes a connection; asks before a toolkit that
    /// would end the program on its own terms tries.
    static bool CanReach();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    _XDisplay* Native() const { return display_; }
    const x11::Atoms& Atoms() const { return *atoms_; }

    /// The X server's time now, for requests that a window manager judges by their time: an
    /// activation stamped 0 is one that focus-stealing prevention may refuse. CurrentTime (0)
    /// only when the server gave none.
    unsigned long ServerTime();

    /// The window that the last activation of the window service brought to the front, where
    /// the key sender's keys go.
    KeyTarget& Target() { return keyTarget_; }

private:
    explicit X11Connection(_XDisplay* display);

    _XDisplay* display_;
    std::unique_ptr<x11::Atoms> atoms_;
    // An unmapped window of our own whose property changes carry the server's time.
    unsigned long stampWindow_ = 0;
    unsigned long stampProperty_ = 0;
    KeyTarget keyTarget_;
};

} // namespace varno
