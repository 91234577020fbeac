#include "tools/MoveToCoordsPlan.h"

#include "browser_link/KeyNotation.h"
#include "browser_link/NumberValue.h"
#include "browser_link/TitleReadout.h"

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

// In the hemisphere of `letter` a larger magnitude lies towards `outward`; a smaller one
// (or an equal one, with 0 steps) back towards the equator or meridian, `inward`.
AxisWalk Walk(const QString& targetToken, const QString& currentToken, const Heading& outward,
              const Heading& inward)
{
    const double target = Magnitude(targetToken);
    const double current = Magnitude(currentToken);
    const bool further = target >= current;
    const Heading& heading = further ? outward : inward;
    // An infinite magnitude gives an infinite or NaN difference, refused like any too large.
    const double difference = further ? target - current : current - target;
    return AxisWalk{heading.statusText, heading.stepKeys, WholeNumber(difference)};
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
    return MoveTarget{text, text.left(blank - 1), text.mid(blank)};
}

std::optional<AxisWalk> NorthSouthWalk(const QString& targetToken, const QString& currentToken)
{
    const QString letter = HemisphereLetter(targetToken);
    if (letter.isEmpty() || letter != HemisphereLetter(currentToken))
        return std::nullopt;
    if (letter == u"N")
        return Walk(targetToken, currentToken, North(), South());
    if (letter == u"S")
        return Walk(targetToken, currentToken, South(), North());
    return std::nullopt;
}

std::optional<AxisWalk> EastWestWalk(const QString& targetToken, const QString& currentToken)
{
    const QString letter = HemisphereLetter(targetToken);
    if (letter.isEmpty() || letter != HemisphereLetter(currentToken))
        return std::nullopt;
    if (letter == u"W")
        return Walk(targetToken, currentToken, West(), East());
    if (letter == u"E")
        return Walk(targetToken, currentToken, East(), West());
    return std::nullopt;
}

} // namespace varno
