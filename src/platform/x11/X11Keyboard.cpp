/*
 * Keeps a client-side copy of the server's keyboard map and answers which key, with which
 * modifiers held, produces a keysym. Reload rebuilds the map and the modifier tables derived from
 * it, while ReadState refreshes the active group and the locked modifiers, which change far more
 * often. Find combines both: it picks the group each key uses, then tests modifier sets against
 * the key's type. After a mapping change Reload must run before further lookups, or they answer
 * for the old map.
 */
#include "platform/x11/X11Keyboard.h"

#include <X11/keysym.h>

#include <bit>
#include <memory>

namespace varno::x11 {

namespace {

struct ModifierMapDeleter {
    void operator()(XModifierKeymap* map) const
    {
        if (map != nullptr)
            XFreeModifiermap(map);
    }
};

// Keys that toggle or switch rather than hold: pressing one to reach a level would change
// the user's keyboard state.
bool IsLockOrSwitch(KeySym keysym)
{
    switch (keysym) {
    case XK_Caps_Lock:
    case XK_Shift_Lock:
    case XK_Num_Lock:
    case XK_Scroll_Lock:
    case XK_ISO_Lock:
    case XK_ISO_Level3_Lock:
    case XK_ISO_Level5_Lock:
    case XK_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

Keyboard::Keyboard(Display* display) : display_(display)
{
    Reload();
    ReadState();
}

Keyboard::~Keyboard()
{
    if (map_ != nullptr)
        XkbFreeKeyboard(map_, XkbAllComponentsMask, True);
}

int Keyboard::BitIndex(unsigned bit)
{
    // ShiftMask (1) gives 0 and Mod5Mask (0x80) gives 7; the mask keeps the result within the
    // eight modifier rows.
    return bit == 0 ? 0 : std::countr_zero(bit) & 7;
}

void Keyboard::Reload()
{
    if (map_ != nullptr)
        XkbFreeKeyboard(map_, XkbAllComponentsMask, True);
    map_ = XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);

    // Cleared before the early return below, so a failed reload leaves no modifier keys of the old
    // map behind.
    modifierKeys_.fill(0);
    modifierKeycodes_.clear();
    lockBits_.clear();
    altBit_ = 0;
    pressableBits_ = ShiftMask;
    std::unique_ptr<XModifierKeymap, ModifierMapDeleter> modifiers(XGetModifierMapping(display_));
    if (!modifiers || map_ == nullptr)
        return;
    const int perModifier = modifiers->max_keypermod;
    for (int index = 0; index < 8; ++index) {
        const unsigned bit = 1u << index;
        for (int slot = 0; slot < perModifier; ++slot) {
            // The modifier map is eight rows of perModifier slots: with 4 slots a row, slot 1 of
            // Mod1 (row 3) is entry 13. Unused slots hold 0.
            const KeyCode code = modifiers->modifiermap[index * perModifier + slot];
            if (code == 0)
                continue;
            const KeySym keysym = XkbKeycodeToKeysym(display_, code, 0, 0);
            // Recorded before the skip below, because PlanKeys needs the bit a lock toggles even
            // though the lock is not a key to hold.
            if (IsLockOrSwitch(keysym))
                lockBits_.emplace_back(keysym, bit);
            if (IsLockOrSwitch(keysym) || bit == LockMask)
                continue;
            modifierKeycodes_.emplace_back(code, bit);
            if (modifierKeys_[index] == 0)
                modifierKeys_[index] = code;
            // Alt may share its row with other keys, so it replaces the row's first key as the one
            // to press. The left Alt wins over the right one, whichever comes first.
            if (keysym == XK_Alt_L || (keysym == XK_Alt_R && altBit_ == 0)) {
                altBit_ = bit;
                modifierKeys_[index] = code;
            }
            // Besides Shift, these are the modifiers Find may hold to reach a higher level.
            if (keysym == XK_ISO_Level3_Shift || keysym == XK_ISO_Level5_Shift)
                pressableBits_ |= bit;
        }
    }
}

void Keyboard::ReadState()
{
    XkbStateRec state{};
    // When the query fails, the last known group and locks stay in force.
    if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success) {
        group_ = state.group;
        lockedModifiers_ = state.locked_mods;
    }
}

unsigned Keyboard::LockBit(KeySym keysym) const
{
    for (const auto& [lock, bit] : lockBits_) {
        if (lock == keysym)
            return bit;
    }
    return 0;
}

int Keyboard::EffectiveGroup(KeyCode code) const
{
    const int groups = XkbKeyNumGroups(map_, code);
    if (groups <= 0)
        return 0;
    // A key may have fewer groups than the active group's number, and then its own rule decides.
    // For a key with 2 groups while group 2 (the third) is active, clamping gives 1 and wrapping
    // gives 0; a redirect to a group the key lacks falls back to 0.
    if (group_ < groups)
        return group_;
    const unsigned char info = XkbKeyGroupInfo(map_, code);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange:
        return groups - 1;
    case XkbRedirectIntoRange: {
        const int target = XkbOutOfRangeGroupNumber(info);
        return target < groups ? target : 0;
    }
    default:
        return group_ % groups;
    }
}

int Keyboard::LevelFor(KeyCode code, int group, unsigned modifiers) const
{
    const XkbKeyTypePtr type = XkbKeyKeyType(map_, code, group);
    // Modifiers the key type does not look at are dropped; the rest must match an entry exactly. A
    // set that no active entry lists selects level 0.
    const unsigned relevant = modifiers & type->mods.mask;
    for (int entry = 0; entry < type->map_count; ++entry) {
        const XkbKTMapEntryRec& mapping = type->map[entry];
        if (mapping.active && mapping.mods.mask == relevant)
            return mapping.level;
    }
    return 0;
}

std::optional<KeyChoice> Keyboard::Find(KeySym keysym, unsigned locked) const
{
    if (map_ == nullptr || keysym == NoSymbol)
        return std::nullopt;
    std::optional<KeyChoice> best;
    int bestCost = 0;
    for (int code = map_->min_key_code; code <= map_->max_key_code; ++code) {
        const auto key = static_cast<KeyCode>(code);
        if (XkbKeyNumGroups(map_, key) <= 0)
            continue;
        const int group = EffectiveGroup(key);
        const int width = XkbKeyGroupWidth(map_, key, group);
        for (int level = 0; level < width; ++level) {
            if (XkbKeySymEntry(map_, key, level, group) != keysym)
                continue;
            // The fewest pressable modifiers that, with the locked ones, reach this level.
            for (unsigned pressed = pressableBits_;; pressed = (pressed - 1) & pressableBits_) {
                // The loop walks down through the subsets of pressableBits_: from 0x81 it tries
                // 0x81, 0x80, 0x01 and 0. It must stop at 0, since subtracting 1 there would wrap
                // round and start again. Locked modifiers count towards the level but are left out
                // of the cost and the result, as nobody has to press them.
                if (LevelFor(key, group, pressed | locked) == level) {
                    const int cost = std::popcount(pressed);
                    // The strict comparison keeps the lowest keycode among equally cheap choices.
                    if (!best || cost < bestCost) {
                        best = KeyChoice{key, pressed};
                        bestCost = cost;
                    }
                }
                if (pressed == 0)
                    break;
            }
        }
        // No later key can beat one that needs no modifier.
        if (best && bestCost == 0)
            break;
    }
    return best;
}

std::vector<KeyCode> Keyboard::SpareKeycodes() const
{
    std::vector<KeyCode> spare;
    if (map_ == nullptr)
        return spare;
    for (int code = map_->min_key_code; code <= map_->max_key_code; ++code) {
        const auto key = static_cast<KeyCode>(code);
        bool empty = true;
        // A key counts as free only if it has no symbol on any level of any group; a key without
        // symbol entries passes too.
        for (int entry = 0; entry < XkbKeyNumSyms(map_, key) && empty; ++entry)
            empty = XkbKeySymsPtr(map_, key)[entry] == NoSymbol;
        // A modifier key may carry no symbol, yet borrowing it would make the typed character act
        // as that modifier as well.
        for (const auto& [modifierCode, bit] : modifierKeycodes_)
            empty = empty && modifierCode != key;
        if (empty)
            spare.push_back(key);
    }
    return spare;
}

} // namespace varno::x11
