/*
 * Turns key strokes into keyboard input events in two stages, without sending them. The first
 * stage settles the whole string: it looks each character up in the given layout, works out the
 * modifiers and follows Caps Lock from stroke to stroke, so a stroke that cannot be typed fails
 * the plan before any key goes out. The second stage expands one planned key into its presses and
 * releases; the repeat count is left for the sender to apply.
 */
#include "platform/win32/Win32KeyPlan.h"

#include <QChar>

#include <algorithm>

namespace varno::win32 {

namespace {

// SendKeys' modifier bits as VkKeyScan gives them: Shift, Ctrl, Alt.
constexpr unsigned kScanShift = 1;
constexpr unsigned kScanCtrl = 2;
constexpr unsigned kScanAlt = 4;

// The extended flag tells apart keys that share a scan code: without it, the arrows and Home, End
// and the like would come out as their number pad twins.
struct NamedVk {
    WORD vk;
    bool extended;
};

std::optional<NamedVk> NamedKeyVk(NamedKey key)
{
    switch (key) {
    case NamedKey::Up: return NamedVk{VK_UP, true};
    case NamedKey::Down: return NamedVk{VK_DOWN, true};
    case NamedKey::Left: return NamedVk{VK_LEFT, true};
    case NamedKey::Right: return NamedVk{VK_RIGHT, true};
    case NamedKey::PageUp: return NamedVk{VK_PRIOR, true};
    case NamedKey::PageDown: return NamedVk{VK_NEXT, true};
    case NamedKey::Home: return NamedVk{VK_HOME, true};
    case NamedKey::End: return NamedVk{VK_END, true};
    case NamedKey::Insert: return NamedVk{VK_INSERT, true};
    case NamedKey::Delete: return NamedVk{VK_DELETE, true};
    case NamedKey::Enter: return NamedVk{VK_RETURN, false};
    case NamedKey::Tab: return NamedVk{VK_TAB, false};
    case NamedKey::Escape: return NamedVk{VK_ESCAPE, false};
    case NamedKey::Backspace: return NamedVk{VK_BACK, false};
    case NamedKey::Break: return NamedVk{VK_CANCEL, true};
    case NamedKey::CapsLock: return NamedVk{VK_CAPITAL, false};
    case NamedKey::Help: return NamedVk{VK_HELP, false};
    case NamedKey::NumLock: return NamedVk{VK_NUMLOCK, true};
    case NamedKey::PrintScreen: return NamedVk{VK_SNAPSHOT, true};
    case NamedKey::ScrollLock: return NamedVk{VK_SCROLL, false};
    case NamedKey::Add: return NamedVk{VK_ADD, false};
    case NamedKey::Subtract: return NamedVk{VK_SUBTRACT, false};
    case NamedKey::Multiply: return NamedVk{VK_MULTIPLY, false};
    case NamedKey::Divide: return NamedVk{VK_DIVIDE, true};
    default:
        break;
    }
    // Function keys are mapped by their distance from F1, so F1 to F16 must stay consecutive in
    // NamedKey: F5 gives 4, and VK_F1 + 4 is VK_F5.
    const int function = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
    if (function >= 0 && function < 16)
        return NamedVk{static_cast<WORD>(VK_F1 + function), false};
    return std::nullopt;
}

std::vector<wchar_t> Utf16Of(char32_t character)
{
    if (character < 0x10000)
        return {static_cast<wchar_t>(character)};
    // Splits the character into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D
    // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    const char32_t offset = character - 0x10000;
    return {static_cast<wchar_t>(0xd800 + (offset >> 10)), static_cast<wchar_t>(0xdc00 + (offset & 0x3ff))};
}

// A letter that Caps Lock turns: typed with Shift inverted while the lock is on.
bool CapsLockTurns(char32_t character)
{
    if (character > 0xffff)
        return false;
    const QChar c(static_cast<char16_t>(character));
    // Digits, signs and letters without two cases keep their Shift state under the lock.
    return c.isLetter() && c.toUpper() != c.toLower();
}

} // namespace

std::optional<std::vector<PlannedKey>> PlanKeys(const std::vector<KeyStroke>& actions, HKL layout, bool capsLocked)
{
    std::vector<PlannedKey> plan;
    plan.reserve(actions.size());
    for (const KeyStroke& action : actions) {
        PlannedKey stroke;
        stroke.repeat = action.repeat;
        // Put into the bits VkKeyScan uses, so that the stroke's own modifiers and those the
        // layout asks for can be joined below.
        unsigned modifiers = (action.modifiers & Shift ? kScanShift : 0) | (action.modifiers & Ctrl ? kScanCtrl : 0)
                             | (action.modifiers & Alt ? kScanAlt : 0);
        if (action.kind == KeyStroke::Kind::Named) {
            const auto named = NamedKeyVk(action.key);
            if (!named)
                return std::nullopt;
            stroke.vk = named->vk;
            stroke.extended = named->extended;
            // A Caps Lock in the string turns the letters after it, as the user's own would.
            if (action.key == NamedKey::CapsLock && action.repeat % 2 != 0)
                capsLocked = !capsLocked;
        } else {
            // Zero, lone surrogates and values past the end of Unicode are no characters to type,
            // and one of them fails the whole string.
            if (action.character == 0 || action.character > 0x10ffff
                || (action.character >= 0xd800 && action.character <= 0xdfff))
                return std::nullopt;
            const SHORT scan = action.character < 0x10000
                                   ? VkKeyScanExW(static_cast<wchar_t>(action.character), layout)
                                   : SHORT(-1);
            // The high byte holds the modifiers, the low byte the virtual key: 0x0141 is key 0x41
            // with Shift. -1 means the layout has no key for the character.
            const unsigned needs = scan == -1 ? 0 : static_cast<unsigned>((scan >> 8) & 0xff);
            // Only Shift, Ctrl and Alt (AltGr is Ctrl and Alt) can be pressed for a key.
            if (scan != -1 && (needs & ~(kScanShift | kScanCtrl | kScanAlt)) == 0) {
                stroke.vk = static_cast<WORD>(scan & 0xff);
                unsigned levels = needs;
                if (capsLocked && CapsLockTurns(action.character))
                    levels ^= kScanShift;
                // Joined only after the Caps Lock turn: with the lock on, "a" gains Shift and "A"
                // loses it, but a Shift the stroke itself asks for stays pressed.
                modifiers |= levels;
            } else {
                // The vk stays 0, which tells KeyEvents to type the units instead.
                stroke.units = Utf16Of(action.character);
            }
        }
        if (modifiers & kScanShift)
            stroke.modifiers.push_back(VK_SHIFT);
        if (modifiers & kScanCtrl)
            stroke.modifiers.push_back(VK_CONTROL);
        if (modifiers & kScanAlt)
            stroke.modifiers.push_back(VK_MENU);
        // A stroke repeated zero times is checked like the others but leaves no entry, so plan
        // indexes need not match stroke indexes.
        if (stroke.repeat > 0)
            plan.push_back(std::move(stroke));
    }
    return plan;
}

INPUT KeyInput(WORD vk, bool extended, bool press)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // The scan code too: a game reading the keyboard through DirectInput sees only that.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (press ? 0 : KEYEVENTF_KEYUP);
    return input;
}

namespace {

// With KEYEVENTF_UNICODE the unit travels in the scan code field and the virtual key must stay 0.
INPUT UnitInput(wchar_t unit, bool press)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = static_cast<WORD>(unit);
    input.ki.dwFlags = KEYEVENTF_UNICODE | (press ? 0 : KEYEVENTF_KEYUP);
    return input;
}

} // namespace

std::vector<INPUT> KeyEvents(const PlannedKey& key)
{
    std::vector<INPUT> events;
    // Two events for each modifier, and two for the key or for each unit: Ctrl+Alt with a virtual
    // key makes six.
    events.reserve(2 * key.modifiers.size() + 2 * std::max<std::size_t>(key.units.size(), 1));
    for (WORD modifier : key.modifiers)
        events.push_back(KeyInput(modifier, false, true));
    if (key.vk != 0) {
        events.push_back(KeyInput(key.vk, key.extended, true));
        events.push_back(KeyInput(key.vk, key.extended, false));
    } else {
        // Both halves of a surrogate pair go down before either comes up, so they arrive next to
        // each other.
        for (wchar_t unit : key.units)
            events.push_back(UnitInput(unit, true));
        for (wchar_t unit : key.units)
            events.push_back(UnitInput(unit, false));
    }
    for (auto modifier = key.modifiers.rbegin(); modifier != key.modifiers.rend(); ++modifier)
        events.push_back(KeyInput(*modifier, false, false));
    return events;
}

} // namespace varno::win32
