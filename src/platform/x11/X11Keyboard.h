#pragma once

// The live keyboard map as XTest needs it: which keycode, pressed with which modifiers, types
// a keysym in the current group; which keycodes are free to borrow; which keys make the
// modifiers. Only .cpp files include this (Xlib's macros).

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <vector>

namespace varno::x11 {

/// A key and the real modifiers (a mask of ShiftMask, Mod5Mask, ...) that pick the level.
struct KeyChoice {
    KeyCode code = 0;
    unsigned levelModifiers = 0;
};

class Keyboard final {
public:
    explicit Keyboard(Display* display);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    /// Reads the map and the modifier keys again (after a mapping change).
    void Reload();
    /// Reads the group and the locked modifiers: the user may switch the layout or toggle Caps
    /// Lock at any time, so a sender reads them before each string.
    void ReadState();
    bool Usable() const { return map_ != nullptr; }

    /// The real modifiers locked when ReadState last looked (Caps Lock, Num Lock).
    unsigned LockedModifiers() const { return lockedModifiers_; }
    /// The key that types `keysym` in the current group with `locked` modifiers locked, needing
    /// the fewest modifiers pressed; nothing when the map lacks it.
    std::optional<KeyChoice> Find(KeySym keysym, unsigned locked) const;
    /// The real modifier that pressing the lock key `keysym` (Caps_Lock, Num_Lock) toggles, or 0.
    unsigned LockBit(KeySym keysym) const;
    /// Keycodes that carry no keysym at all and make no modifier: free to borrow.
    std::vector<KeyCode> SpareKeycodes() const;
    /// The key that sets one real modifier bit, or 0 when no plain modifier key has it.
    KeyCode ModifierKey(unsigned modifierBit) const { return modifierKeys_[BitIndex(modifierBit)]; }
    /// The real modifier bit that Alt sets (Mod1Mask on most maps), or 0.
    unsigned AltBit() const { return altBit_; }
    /// Every keycode that makes a modifier, with the modifier's bit (Caps Lock excluded).
    const std::vector<std::pair<KeyCode, unsigned>>& ModifierKeycodes() const { return modifierKeycodes_; }

private:
    static int BitIndex(unsigned bit);
    int EffectiveGroup(KeyCode code) const;
    int LevelFor(KeyCode code, int group, unsigned modifiers) const;

    Display* display_;
    XkbDescPtr map_ = nullptr;
    int group_ = 0;
    unsigned lockedModifiers_ = 0;
    std::array<KeyCode, 8> modifierKeys_{};
    unsigned altBit_ = 0;
    unsigned pressableBits_ = 0; // Shift and the level modifiers (AltGr, Level5) we can press
    std::vector<std::pair<KeyCode, unsigned>> modifierKeycodes_;
    std::vector<std::pair<KeySym, unsigned>> lockBits_;
};

} // namespace varno::x11
