/*
 * Cuts a browser title into position and facing at fixed marker words, then splits the position
 * into two tokens, which HemisphereLetter and Magnitude take apart.
 */
#include "browser_link/TitleReadout.h"

#include "text/NumberValue.h"

namespace varno {

std::optional<TitleReadout> ReadTitle(const QString& title)
{
    const qsizetype at = title.indexOf(QStringLiteral(" at "));
    if (at < 0)
        return std::nullopt;
    const QString rest = TrimTrailingBlanks(title.mid(at + 4));
    const qsizetype facing = rest.indexOf(QStringLiteral(" facing"));
    if (facing < 0)
        return std::nullopt;

    TitleReadout readout;
    // " facing" and exactly one character after it (normally a blank) are skipped.
    readout.Facing = TrimTrailingBlanks(rest.mid(facing + 8));
    readout.PositionText = TrimTrailingBlanks(rest.left(facing + 1));
    const qsizetype blank = readout.PositionText.indexOf(u' ');
    // A position of one word goes to EastWest and leaves NorthSouth empty, so the test for the
    // origin below cannot match it.
    if (blank < 0) {
        readout.EastWest = readout.PositionText;
    } else {
        readout.NorthSouth = TrimTrailingBlanks(readout.PositionText.left(blank));
        readout.EastWest = TrimTrailingBlanks(readout.PositionText.mid(blank + 1));
    }
    // "Ground Zero" becomes 0N and 0W in the tokens, while PositionText keeps the words of the
    // title.
    if (readout.NorthSouth.toUpper() == u"GROUND") {
        readout.NorthSouth = QStringLiteral("0N");
        readout.EastWest = QStringLiteral("0W");
    }
    return readout;
}

QString HemisphereLetter(const QString& token)
{
    return token.isEmpty() ? QString() : token.right(1);
}

double Magnitude(const QString& token)
{
    return NumberValue(token.left(token.size() - 1));
}

} // namespace varno
