#pragma once

#include "run/KeyUnit.h"

#include <QString>
#include <QStringList>

namespace varno::test {

/// A unit's key strings one after another, blank-separated: "{INSERT} {DOWN} {RIGHT 20}".
inline QString UnitKeys(const KeyUnit& unit)
{
    QStringList keys;
    for (const KeyUnit::Step& step : unit.Steps()) {
        if (step.kind == KeyUnit::Step::Kind::Keys)
            keys << step.keys;
    }
    return keys.join(u' ');
}

} // namespace varno::test
