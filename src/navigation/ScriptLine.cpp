#include "navigation/ScriptLine.h"

#include "browser_link/KeyNotation.h"
#include "browser_link/TitleReadout.h"

#include <algorithm>

namespace varno {

ScriptLine ReadScriptLine(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return {QString(), line};
    // The word keeps the blank until it is trimmed, so a leading blank leaves no word at all.
    return {TrimTrailingBlanks(line.left(blank + 1)).toUpper(), line.mid(blank + 1)};
}

qsizetype ChatCut(const QString& text, qsizetype limit)
{
    for (qsizetype cut = std::min(limit, text.size() - 1); cut > 0; --cut) {
        if (text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            continue;
        if (ParseKeyString(text.left(cut)) && ParseKeyString(text.mid(cut)))
            return cut;
    }
    return -1;
}

} // namespace varno
