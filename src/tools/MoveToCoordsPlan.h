#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace varno {

/// The typed target of a Move To Coords run: trailing blanks removed, upper-cased, and split
/// at its first blank.
struct MoveTarget {
    QString text;       ///< as it is typed into the teleport prompt at the end
    QString northSouth; ///< before the first blank
    QString eastWest;   ///< after the first blank, leading blanks kept
};

/// The target in `typed`; nothing when it lacks two characters, a blank and two more
/// characters, when its tokens do not end in "N" or "S" and "E" or "W", or when it could not
/// be typed into the browser as a key string.
std::optional<MoveTarget> ReadMoveTarget(const QString& typed);

/// The walk along one axis: one key string per coordinate unit.
struct AxisWalk {
    QString statusText; ///< "Going North.....", followed by the steps left
    QString stepKeys;   ///< "{UP 20}": 20 presses make one unit
    /// Whole units to walk, the difference rounded with halves to even; empty when it lies
    /// beyond 32767 units.
    std::optional<qint16> steps;
};

/// The north-south walk from the current token to the target token, north counting up and
/// south down, across the equator too; nothing when a letter is not "N" or "S".
std::optional<AxisWalk> NorthSouthWalk(const QString& targetToken, const QString& currentToken);
/// The east-west walk, east counting up; nothing when a letter is not "E" or "W".
std::optional<AxisWalk> EastWestWalk(const QString& targetToken, const QString& currentToken);

} // namespace varno
