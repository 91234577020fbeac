/*
 * Turns key strokes into keycodes and the modifiers to hold with them, looked up on the live
 * keyboard map. Each stroke yields candidate keysyms, and the first one the keyboard can reach
 * supplies the keycode; when none can be reached, the planned key names a keysym for a borrowed
 * keycode instead. A running copy of the lock state passes from stroke to stroke, so strokes are
 * planned in typing order. One stroke that cannot be typed voids the whole plan.
 */
#include "platform/x11/X11KeyPlan.h"

#include "platform/x11/X11Keyboard.h"

#include <X11/keysym.h>

namespace varno::x11 {

namespace {

KeySym NamedKeySym(NamedKey key)
{
    switch (key) {
    case NamedKey::Up: return XK_Up;
    case NamedKey::Down: return XK_Down;
    case NamedKey::Left: return XK_Left;
    case NamedKey::Right: return XK_Right;
    case NamedKey::PageUp: return XK_Prior;
    case NamedKey::PageDown: return XK_Next;
    case NamedKey::Home: return XK_Home;
    case NamedKey::End: return XK_End;
    case NamedKey::Insert: return XK_Insert;
    case NamedKey::Delete: return XK_Delete;
    case NamedKey::Enter: return XK_Return;
    case NamedKey::Tab: return XK_Tab;
    case NamedKey::Escape: return XK_Escape;
    case NamedKey::Backspace: return XK_BackSpace;
    case NamedKey::Break: return XK_Break;
    case NamedKey::CapsLock: return XK_Caps_Lock;
    case NamedKey::Help: return XK_Help;
    case NamedKey::NumLock: return XK_Num_Lock;
    case NamedKey::PrintScreen: return XK_Print;
    case NamedKey::ScrollLock: return XK_Scroll_Lock;
    case NamedKey::Add: return XK_KP_Add;
    case NamedKey::Subtract: return XK_KP_Subtract;
    case NamedKey::Multiply: return XK_KP_Multiply;
    case NamedKey::Divide: return XK_KP_Divide;
    default:
        break;
    }
    // Relies on the function keys being consecutive in NamedKey as they are among the keysyms: F3
    // lies 2 after F1 and gives XK_F1 + 2. A key outside 0 to 15 becomes NoSymbol, which PlanKeys
    // refuses.
    const int function = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
    return function >= 0 && function < 16 ? XK_F1 + function : NoSymbol;
}

// The keysyms that type a character, the usual one first: Latin-1 keysyms are the code
// points themselves, a few legacy ones stand for others, the rest have Unicode keysyms.
std::vector<KeySym> CharacterKeySyms(char32_t character)
{
    std::vector<KeySym> keysyms;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        keysyms.push_back(character);
    else if (character == U'€')
        keysyms.push_back(XK_EuroSign);
    // The euro sign comes through here as well, so it gets XK_EuroSign first and 0x010020ac
    // second. A control character such as U+0007 matches no range and leaves the list empty.
    if (character >= 0x100 && character <= 0x10ffff)
        keysyms.push_back(0x01000000 | character);
    return keysyms;
}

} // namespace

std::optional<std::vector<PlannedKey>> PlanKeys(const std::vector<KeyStroke>& actions, const Keyboard& keyboard)
{
    std::vector<PlannedKey> plan;
    plan.reserve(actions.size());
    // A lock key in the string toggles its modifier for the keys after it, as it does for
    // the user's own keys: those keys are chosen for the lock as it will be by then.
    unsigned locked = keyboard.LockedModifiers();
    for (const KeyStroke& action : actions) {
        PlannedKey stroke;
        stroke.repeat = action.repeat;
        if (action.modifiers & Shift)
            stroke.modifiers |= ShiftMask;
        if (action.modifiers & Ctrl)
            stroke.modifiers |= ControlMask;
        if (action.modifiers & Alt) {
            if (keyboard.AltBit() == 0)
                return std::nullopt;
            stroke.modifiers |= keyboard.AltBit();
        }
        const std::vector<KeySym> keysyms = action.kind == KeyStroke::Kind::Named
                                                ? std::vector<KeySym>{NamedKeySym(action.key)}
                                                : CharacterKeySyms(action.character);
        if (keysyms.empty() || keysyms.front() == NoSymbol)
            return std::nullopt;
        for (KeySym keysym : keysyms) {
            // The level's modifiers are added to those the stroke asked for: an 'A' found on the
            // shifted level brings ShiftMask with it.
            if (const auto choice = keyboard.Find(keysym, locked)) {
                stroke.code = choice->code;
                stroke.modifiers |= choice->levelModifiers;
                break;
            }
        }
        // Keycode 0 is never a real key, so it marks a stroke whose keysym must be borrowed.
        if (stroke.code == 0)
            stroke.borrow = keysyms.front();
        // The sender presses one key per modifier bit, so a bit that has no key on this map makes
        // the stroke untypable.
        for (unsigned bit = 1; bit <= Mod5Mask; bit <<= 1) {
            if ((stroke.modifiers & bit) && keyboard.ModifierKey(bit) == 0)
                return std::nullopt;
        }
        // An even number of presses leaves a lock as it was; three presses flip it once. LockBit
        // gives 0 for an ordinary key, and the XOR then changes nothing.
        if (stroke.repeat % 2 != 0)
            locked ^= keyboard.LockBit(keysyms.front());
        if (stroke.repeat > 0)
            plan.push_back(stroke);
    }
    return plan;
}

} // namespace varno::x11
