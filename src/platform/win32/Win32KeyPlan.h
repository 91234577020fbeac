#pragma once

// Which virtual keys, pressed with which modifiers, type a string of strokes in a keyboard
// layout, and the input events of one key.

#include "platform/KeyStroke.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace varno::win32 {

/// One key of a plan: a virtual key with the modifiers it needs, or a character typed as
/// itself (one or two UTF-16 units).
struct PlannedKey {
    WORD vk = 0;
    bool extended = false;
    std::vector<wchar_t> units; ///< when vk is 0
    std::vector<WORD> modifiers; ///< VK_SHIFT, VK_CONTROL, VK_MENU, in the order pressed
    int repeat = 1;
};

/// The keys that type `strokes` in `layout` (virtual keys with their scan codes where the
/// layout has the key, the character itself where it has none), Caps Lock as `capsLocked` says
/// (a Caps Lock in the strokes counts for the keys after it); nothing when a stroke cannot be
/// typed at all.
std::optional<std::vector<PlannedKey>> PlanKeys(const std::vector<KeyStroke>& strokes, HKL layout, bool capsLocked);

/// The events of one press of `key`, in order: its modifiers down, the key down and up, the
/// modifiers up, last pressed first. Sent in one SendInput, nothing of the user's can fall
/// between them.
std::vector<INPUT> KeyEvents(const PlannedKey& key);

/// A virtual key's press or release, with its scan code.
INPUT KeyInput(WORD vk, bool extended, bool press);

} // namespace varno::win32
