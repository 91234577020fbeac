#pragma once

#include <QString>

#include <vector>

namespace varno {

/// One action that nothing else may enter: key strings with the pauses and yields between
/// them, as a teleport ("{F10}", "t", "t", the place, "{ENTER}") or a copy ("{INSERT}",
/// "{DOWN}") is. The run owner sends a unit whole or, when its keys stop getting through,
/// stops at once; another action's keys wait until the unit has ended.
class KeyUnit final {
public:
    struct Step {
        enum class Kind { Keys, Pause, Yield };
        Kind kind = Kind::Keys;
        QString keys;        ///< Keys: a key string
        bool wait = true;    ///< Keys: wait until the receiver has taken them
        double seconds = 0;  ///< Pause
    };

    KeyUnit() = default;
    /// A unit of key strings alone, sent one after another.
    KeyUnit(std::initializer_list<QString> keys);

    /// A key string, sent with wait (or queued only, for the start-up "{F11}").
    KeyUnit& Keys(const QString& keys, bool wait = true);
    /// A pause that no Stop cuts short: a started unit sends all its keys.
    KeyUnit& Pause(double seconds);
    KeyUnit& Yield();
    /// The teleport to `location`: each key string that opens the browser's prompt and types
    /// the place, given time to arrive, then "{ENTER}".
    KeyUnit& Teleport(const QString& location);

    /// The key presses of all the unit's strings.
    int Presses() const;
    /// What is left of the unit once its first `presses` presses have been delivered: the rest
    /// of the string that was cut, then every step after it. The pauses and yields before the
    /// cut went with the delivered keys.
    KeyUnit After(int presses) const;
    const std::vector<Step>& Steps() const { return steps_; }

private:
    std::vector<Step> steps_;
};

} // namespace varno
