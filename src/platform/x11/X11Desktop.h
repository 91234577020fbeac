#pragma once

#include "platform/KeySender.h"
#include "platform/WindowService.h"

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct _XDisplay;

namespace varno {

namespace x11 {
struct Atoms;
class Keyboard;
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

    /// The window that the last activation brought to the front (0 when that activation
    /// failed); keys go only into it or another window of its program. Nothing before the
    /// first activation: keys then go wherever the focus is.
    std::optional<WindowHandle> keyTarget;

private:
    explicit X11Connection(_XDisplay* display);

    _XDisplay* display_;
    std::unique_ptr<x11::Atoms> atoms_;
    // An unmapped window of our own whose property changes carry the server's time.
    unsigned long stampWindow_ = 0;
    unsigned long stampProperty_ = 0;
};

/// The window system of an X11 desktop (under Wine the browser's windows are X11 windows).
/// Handles are the client windows, the ones that carry the titles.
class X11WindowService final : public WindowService {
public:
    explicit X11WindowService(X11Connection& connection);

    void RegisterOwnWindow(WindowHandle own) override { own_ = own; }
    WindowHandle OwnWindow() override { return own_; }
    WindowHandle FirstWindow(WindowHandle own) override;
    WindowHandle NextWindow(WindowHandle window) override;
    int TitleLength(WindowHandle window) override;
    QString TitleText(WindowHandle window, int capacity) override;
    bool Withdrawn(WindowHandle window) override;
    bool ActivateByTitle(const QString& title) override;
    ActivationFailure LastActivationFailure() const override { return lastFailure_; }
    void SetTopmost(WindowHandle window, bool on) override;

private:
    X11Connection& connection_;
    ActivationFailure lastFailure_ = ActivationFailure::NoSuchWindow;
    WindowHandle own_ = 0;
    // The stacking order as FirstWindow found it, so that NextWindow costs no round trip.
    std::vector<WindowHandle> walk_;
    std::unordered_map<WindowHandle, std::size_t> walkIndex_;
};

/// How keys are spaced in time. A receiver reads each key press with the modifiers of that
/// moment, so every press is held briefly and keys are set apart.
struct KeyPacing {
    /// From a key's press to its release (and from a modifier's press to the key); far below
    /// the autorepeat delay of 500 ms or more.
    std::chrono::microseconds hold;
    /// From one key's release to the next press.
    std::chrono::microseconds gap;
};

/// The pacing that sends use unless told otherwise: about 200 keys a second, faster than
/// xdotool's default. The test peer takes keys at any speed, but Wine's notepad, a receiver
/// like the browser, trails a burst: at 3 ms a key or less it fell behind, and a keycode
/// borrowed for a letter the map lacks was cleared before Wine read its keys.
inline constexpr KeyPacing kPacedKeys{std::chrono::microseconds{1000}, std::chrono::microseconds{4000}};
/// No pacing at all; only for measuring what the pacing costs.
inline constexpr KeyPacing kUnpacedKeys{std::chrono::microseconds{0}, std::chrono::microseconds{0}};

/// Keystrokes through the XTest extension into the window that has the focus.
class X11KeySender final : public KeySender {
public:
    explicit X11KeySender(X11Connection& connection);
    ~X11KeySender() override;

    SendOutcome SendKeys(const KeyStrokes& keys, bool wait) override;
    void SetPacing(KeyPacing pacing) { pacing_ = pacing; }
    /// Releases every key that XTest still holds down in the server: a sender killed outright
    /// (SIGKILL, an out-of-memory kill) leaves the keys it had pressed held, and every key the
    /// user types afterwards comes out modified. The server drops an XTest release of a key that
    /// only another device holds, so keys the user holds on the keyboard stay down. Gives the
    /// number of keys released.
    int ReleaseKeysLeftHeld();

private:
    /// Takes the events that came in since the last send; a mapping change reloads the map.
    void DrainEvents();
    /// Returns once the focused window has read every key sent so far, or after a bound.
    void WaitForReceiver();
    /// The outcome of a string cut short because the focus is not where the keys belong.
    SendOutcome FocusRefusal(int keysSent);

    X11Connection& connection_;
    std::unique_ptr<x11::Keyboard> keyboard_;
    bool xtest_ = false;
    KeyPacing pacing_ = kPacedKeys;
    unsigned long pingToken_ = 0;
};

} // namespace varno
