/*
 * Maps one input event to a user action from its flags alone, keeping no state between calls.
 */
#include "platform/UserInput.h"

namespace varno {

UserAction UserActionOf(const InputEvent& event, bool escapeHeld)
{
    switch (event.kind) {
    case InputEvent::Kind::KeyDown:
        // Decided first, so fromOwnKeys cannot cancel an Escape that the hold delivered.
        if (event.throughEscapeHold)
            return event.escape ? UserAction::Escape : UserAction::Nothing;
        if (event.fromOwnKeys)
            return UserAction::Nothing;
        // While escapeHeld is false, a passing Escape falls through and counts as Key.
        if (event.escape && escapeHeld)
            return UserAction::Nothing;
        return UserAction::Key;
    case InputEvent::Kind::ButtonDown:
        return event.inOwnWindow ? UserAction::Nothing : UserAction::Click;
    case InputEvent::Kind::KeyUp:
    case InputEvent::Kind::ButtonUp:
    case InputEvent::Kind::PointerMotion:
        break;
    }
    return UserAction::Nothing;
}

} // namespace varno
