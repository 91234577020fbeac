#pragma once

#include <QString>

namespace varno {

/// Types key strings (in the key notation of KeyNotation.h) into the focused window.
class KeySender {
public:
    KeySender() = default;
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;
    virtual ~KeySender() = default;

    /// Types `keys` into whichever window has the keyboard focus. With `wait` it returns once
    /// the receiver has taken every key; without, once the keys are queued. A malformed string
    /// sends nothing at all and gives false.
    virtual bool SendKeyString(const QString& keys, bool wait) = 0;
};

} // namespace varno
