#pragma once

#include "platform/KeySender.h"
#include "platform/TypingLoop.h"

#include <functional>
#include <memory>

namespace varno {

class X11Connection;

namespace x11 {
class Keyboard;
} // namespace x11

/// Keystrokes through the XTest extension into the window that has the focus, typed by the
/// one typing loop (`TypingLoop`).
class X11KeySender final : public KeySender {
public:
    explicit X11KeySender(X11Connection& connection);
    ~X11KeySender() override;

    SendOutcome SendKeys(const KeyStrokes& keys, bool wait) override;
    void SetPacing(const KeyPacing& pacing) override { loop_.SetPacing(pacing); }
    void SetBetweenKeys(std::function<bool()> betweenKeys) override { loop_.SetBetweenKeys(std::move(betweenKeys)); }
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
    TypingLoop loop_;
    unsigned long pingToken_ = 0;
};

} // namespace varno
