#pragma once

#include <chrono>

namespace varno {

/// How keys are spaced in time. A receiver reads each key press with the modifiers of that
/// moment, so every press is held briefly and keys are set apart.
struct KeyPacing {
    /// From a key's press to its release (and from a modifier's press to the key); far below
    /// the autorepeat delay of 500 ms or more.
    std::chrono::microseconds hold{1000};
    /// From one key's release to the next press.
    std::chrono::microseconds gap{4000};

    friend bool operator==(const KeyPacing&, const KeyPacing&) = default;
};

/// The pacing that sends use unless told otherwise (its speed, measured, is in CONTRIBUTING's
/// benchmarks), faster than xdotool's default. The test peer takes keys at any speed, but Wine's notepad, a receiver
/// like the browser, trails a burst: at 3 ms a key or less it fell behind, and a keycode
/// borrowed for a letter the map lacks was cleared before Wine read its keys.
inline constexpr KeyPacing kPacedKeys{};
/// No pacing at all; only for measuring what the pacing costs.
inline constexpr KeyPacing kUnpacedKeys{std::chrono::microseconds{0}, std::chrono::microseconds{0}};

} // namespace varno
