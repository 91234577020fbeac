#pragma once

#include "text/TrimTrailingBlanks.h"

#include <QString>

#include <optional>

namespace varno {

/// What a browser title tells: the position text, its two coordinate tokens and the facing.
struct TitleReadout {
    QString positionText; ///< between " at " and " facing", trailing blanks removed
    QString northSouth;   ///< positionText up to its first blank ("0N" at the origin)
    QString eastWest;     ///< positionText after its first blank ("0W" at the origin)
    QString facing;       ///< after " facing" and one more character, trailing blanks removed

    friend bool operator==(const TitleReadout&, const TitleReadout&) = default;
};

/// Reads a browser title such as "Active Worlds - AW at 32034N 32485E facing NW"; nothing
/// when it holds no " at " or no " facing" after it.
std::optional<TitleReadout> ReadTitle(const QString& title);

/// A token's hemisphere letter: its last character, empty for an empty token.
QString HemisphereLetter(const QString& token);

/// A token's magnitude: NumberValue of all but its last character.
double Magnitude(const QString& token);

} // namespace varno
