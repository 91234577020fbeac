/*
 * Builds a unit as a list of steps through chainable calls, and counts or cuts that list by key
 * presses, so that a stopped run can go on in the middle of a unit.
 */
#include "run/KeyUnit.h"

#include "browser_link/KeyNotation.h"
#include "browser_link/TeleportKeys.h"

namespace varno {

KeyUnit::KeyUnit(std::initializer_list<QString> keys)
{
    for (const QString& each : keys)
        Keys(each);
}

KeyUnit& KeyUnit::Keys(const QString& keys, bool wait)
{
    steps_.push_back({Step::Kind::Keys, keys, wait, 0});
    return *this;
}

KeyUnit& KeyUnit::Pause(double seconds)
{
    steps_.push_back({Step::Kind::Pause, {}, true, seconds});
    return *this;
}

KeyUnit& KeyUnit::Yield()
{
    steps_.push_back({Step::Kind::Yield, {}, true, 0});
    return *this;
}

KeyUnit& KeyUnit::Teleport(const QString& location)
{
    // A yield goes before each string and a pause after it; the closing {ENTER} has a yield on
    // both sides.
    for (const QString& keys : TeleportKeys(location))
        Yield().Keys(keys).Pause(kTeleportKeyPause);
    return Yield().Keys(QStringLiteral("{ENTER}")).Yield();
}

KeyUnit KeyUnit::After(int presses) const
{
    KeyUnit rest;
    int skip = presses;
    for (const Step& step : steps_) {
        if (skip <= 0) {
            rest.steps_.push_back(step);
            continue;
        }
        if (step.kind != Step::Kind::Keys)
            continue;
        const int stepPresses = KeyPresses(step.keys);
        // With strings of 2 and 4 presses, After(3) drops the first, leaves skip at 1 and keeps
        // the last 3 presses of the second.
        if (skip >= stepPresses) {
            skip -= stepPresses;
            continue;
        }
        rest.steps_.push_back({Step::Kind::Keys, KeysAfter(step.keys, skip).value_or(QString()), step.wait, 0});
        skip = 0;
    }
    return rest;
}

int KeyUnit::Presses() const
{
    int presses = 0;
    for (const Step& step : steps_) {
        if (step.kind == Step::Kind::Keys)
            presses += KeyPresses(step.keys);
    }
    return presses;
}

} // namespace varno
