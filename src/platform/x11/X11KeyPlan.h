#pragma once

// Which keycodes, pressed with which modifiers, type a string of strokes on the live keyboard
// map. Only .cpp files include this (Xlib's macros).

#include "platform/KeyStroke.h"

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace varno::x11 {

class Keyboard;

/// One key of a plan: a keycode of the map, or a keysym to put on a borrowed keycode.
struct PlannedKey {
    KeyCode code = 0;
    KeySym borrow = NoSymbol;
    unsigned modifiers = 0; ///< real modifier bits held while the key is pressed
    int repeat = 1;
};

/// The keys that type `strokes` on `keyboard`, its locks as they are now (a lock key in the
/// strokes counts for the keys after it); nothing when a stroke cannot be typed on this map.
std::optional<std::vector<PlannedKey>> PlanKeys(const std::vector<KeyStroke>& strokes, const Keyboard& keyboard);

} // namespace varno::x11
