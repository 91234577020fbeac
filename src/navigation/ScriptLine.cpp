#include "navigation/ScriptLine.h"

#include "browser_link/TitleReadout.h"

namespace varno {

ScriptLine ReadScriptLine(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return {QString(), line};
    // The word keeps the blank until it is trimmed, so a leading blank leaves no word at all.
    return {TrimTrailingBlanks(line.left(blank + 1)).toUpper(), line.mid(blank + 1)};
}

} // namespace varno
