#pragma once

#include <QString>

#include <vector>

namespace varno {

/// The keys that have names of their own (arrows, Enter, F10, the keypad's + - * /).
enum class NamedKey {
    Up, Down, Left, Right, PageUp, PageDown, Home, End, Insert, Delete,
    Enter, Tab, Escape, Backspace, Break, CapsLock, Help, NumLock, PrintScreen, ScrollLock,
    Add, Subtract, Multiply, Divide, // the keypad's + - * /
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
};

/// Modifiers held while a key is pressed.
enum Modifier : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

/// One key to type: a named key or the key that types a character, pressed `repeat` times
/// with `modifiers` held.
struct KeyStroke {
    enum class Kind { Named, Character };

    Kind kind = Kind::Character;
    NamedKey key = NamedKey::Enter; ///< when kind is Named
    char32_t character = 0;         ///< when kind is Character: the character the key types
    unsigned modifiers = NoModifier;
    int repeat = 1;

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

/// What one send types: the strokes, and the key string they were read from, which logs and
/// records show.
struct KeyStrokes {
    QString text;
    std::vector<KeyStroke> strokes;

    /// The key presses of all strokes ("{UP 20}" makes 20).
    int Presses() const
    {
        int presses = 0;
        for (const KeyStroke& stroke : strokes)
            presses += stroke.repeat;
        return presses;
    }
};

} // namespace varno
