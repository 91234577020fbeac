#pragma once

#include "platform/KeySender.h"
#include "platform/TypingLoop.h"

#include <functional>

namespace varno {

class KeyTarget;

/// Keystrokes through SendInput into the foreground window: virtual keys (with their scan
/// codes) where the receiver's keyboard layout has the key, the character itself
/// (KEYEVENTF_UNICODE) where it has none; typed by the one typing loop (`TypingLoop`).
class Win32KeySender final : public KeySender {
public:
    explicit Win32KeySender(KeyTarget& keyTarget);

    SendOutcome SendKeys(const KeyStrokes& keys, bool wait) override;
    void SetPacing(const KeyPacing& pacing) override { loop_.SetPacing(pacing); }
    void SetBetweenKeys(std::function<bool()> betweenKeys) override { loop_.SetBetweenKeys(std::move(betweenKeys)); }
    /// Releases the modifier keys that Windows still holds down: a sender ended in the
    /// middle of a key leaves its modifier held, and every key the user types afterwards
    /// comes out modified. Gives the number of keys released.
    int ReleaseKeysLeftHeld();

private:
    SendOutcome FocusRefusal(int keysSent) const;

    KeyTarget& keyTarget_;
    TypingLoop loop_;
};

} // namespace varno
