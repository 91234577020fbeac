#pragma once

#include "platform/KeyPacing.h"
#include "platform/KeySender.h"

#include <functional>

namespace varno {

class Win32UserInputWatch;

namespace win32 {
class KeyTarget;
} // namespace win32

/// Keystrokes through SendInput into the foreground window: virtual keys (with their scan
/// codes) where the receiver's keyboard layout has the key, the character itself
/// (KEYEVENTF_UNICODE) where it has none.
class Win32KeySender final : public KeySender {
public:
    explicit Win32KeySender(win32::KeyTarget& keyTarget);

    SendOutcome SendKeys(const KeyStrokes& keys, bool wait) override;
    void SetPacing(KeyPacing pacing) { pacing_ = pacing; }
    /// Called between the keys of a waiting send, every few milliseconds of its pauses: the
    /// program's window repaints and answers Windows there. True makes the string give way
    /// (FocusLeft in our own program), so that a click or key of the user's is handled.
    void SetBetweenKeys(std::function<bool()> betweenKeys) { betweenKeys_ = std::move(betweenKeys); }
    /// Releases the modifier keys that Windows still holds down: a sender ended in the
    /// middle of a key leaves its modifier held, and every key the user types afterwards
    /// comes out modified. Gives the number of keys released.
    int ReleaseKeysLeftHeld();
    /// The watch of the user's hands, looked at before every key of a waiting send.
    void SetUserInput(const Win32UserInputWatch* hands) { hands_ = hands; }

private:
    SendOutcome FocusRefusal(int keysSent) const;

    win32::KeyTarget& keyTarget_;
    KeyPacing pacing_ = kPacedKeys;
    std::function<bool()> betweenKeys_;
    const Win32UserInputWatch* hands_ = nullptr;
    bool sending_ = false;
};

} // namespace varno
