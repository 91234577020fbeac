/*
 * Parses the whole string before the sender sees any of it, so a malformed one is refused with no
 * key pressed.
 */
#include "browser_link/SendKeyString.h"

#include "browser_link/KeyNotation.h"

namespace varno {

SendOutcome SendKeyString(KeySender& sender, const QString& keys, bool wait)
{
    std::optional<std::vector<KeyStroke>> strokes = ParseKeyString(keys);
    if (!strokes)
        return SendOutcome::Failed(SendOutcome::Result::Malformed, 0);
    return sender.SendKeys(KeyStrokes{keys, std::move(*strokes)}, wait);
}

} // namespace varno
