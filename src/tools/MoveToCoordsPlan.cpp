#include "tools/MoveToCoordsPlan.h"

#include "browser_link/KeyNotation.h"
#include "browser_link/TitleReadout.h"
#include "text/NumberValue.h"

namespace varno {

namespace {

struct Heading {
    QString statusText;
    QString stepKeys;
};

Heading North() { return {QStringLiteral("Going North....."), QStringLiteral("{UP 20}")}; }
Heading South() { return {QStringLiteral("Going South....."), QStringLiteral("{DOWN 20}")}; }
Heading East() { return {QStringLiteral("Going East....."), QStringLiteral("{RIGHT 20}")}; }
Heading West() { return {QStringLiteral("Going West....."), QStringLiteral("{LEFT 20}")}; }

// A position token as a signed number: `positive` ("N", "E") counts up, `negative` ("S",
// "W") down, so that a walk may cross the equator or the meridian; nothing for another letter.
std::optional<double> SignedPosition(const QString& token, QStringView positive, QStringView negative)
{
    const QString letter = HemisphereLetter(token);
    if (letter == positive)
        return Magnitude(token);
    if (letter == negative)
        return -Magnitude(token);
    return std::nullopt;
}

// From `current` to `target` on one axis: towards `up` when the target lies further up (or
// at the same place, with 0 steps), else towards `down`.
std::optional<AxisWalk> Walk(const QString& targetToken, const QString& currentToken,
                             QStringView positive, QStringView negative, const Heading& up,
                             const Heading& down)
{
    const std::optional<double> target = SignedPosition(targetToken, positive, negative);
    const std::optional<double> current = SignedPosition(currentToken, positive, negative);
    if (!target || !current)
        return std::nullopt;
    const double difference = *target - *current;
    const bool upwards = difference >= 0;
    const Heading& heading = upwards ? up : down;
    // An infinite magnitude gives an infinite or NaN difference, refused like any too large.
    return AxisWalk{heading.statusText, heading.stepKeys, WholeNumber(upwards ? difference : -difference)};
}

} // namespace

std::optional<MoveTarget> ReadMoveTarget(const QString& typed)
{
    const QString text = TrimTrailingBlanks(typed).toUpper();
    // 1-based place of the first blank, 0 when there is none.
    const qsizetype blank = text.indexOf(u' ') + 1;
    if (blank < 3 || text.size() - blank < 2)
        return std::nullopt;
    // A target the key sender would refuse would leave the teleport prompt open and empty.
    if (!ParseKeyString(text))
        return std::nullopt;
    MoveTarget target{text, text.left(blank - 1), text.mid(blank)};
    // Tokens without their hemisphere letters would give a walk along neither axis.
    if (!SignedPosition(target.northSouth, u"N", u"S") || !SignedPosition(target.eastWest, u"E", u"W"))
        return std::nullopt;
    return target;
}

std::optional<AxisWalk> NorthSouthWalk(const QString& targetToken, const QString& currentToken)
{
    return Walk(targetToken, currentToken, u"N", u"S", North(), South());
}

std::optional<AxisWalk> EastWestWalk(const QString& targetToken, const QString& currentToken)
{
    return Walk(targetToken, currentToken, u"E", u"W", East(), West());
}

} // namespace varno
