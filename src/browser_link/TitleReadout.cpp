/*
 * Cuts a browser title at its fixed markers into position tokens and facing; the two helpers then
 * split such a token, "32034N" into the digits "32034" and the letter "N".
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
    readout.facing = TrimTrailingBlanks(rest.mid(facing + 8));
    readout.positionText = TrimTrailingBlanks(rest.left(facing + 1));
    const qsizetype blank = readout.positionText.indexOf(u' ');
    // A position of one word fills only eastWest; northSouth stays empty.
    if (blank < 0) {
        readout.eastWest = readout.positionText;
    } else {
        readout.northSouth = TrimTrailingBlanks(readout.positionText.left(blank));
        readout.eastWest = TrimTrailingBlanks(readout.positionText.mid(blank + 1));
    }
    // "Ground Zero" arrives here as "Ground" and "Zero"; both tokens are replaced, while
    // positionText keeps the words.
    if (readout.northSouth.toUpper() == u"GROUND") {
        readout.northSouth = QStringLiteral("0N");
        readout.eastWest = QStringLiteral("0W");
    }
    return readout;
}

QString HemisphereLetter(const QString& token)
{
    return token.isEmpty() ? QString() : token.right(1);
}

double Magnitude(const QString& token)
{
    // For an empty token, left(-1) returns the whole string, which is still empty.
    return NumberValue(token.left(token.size() - 1));
}

} // namespace varno
