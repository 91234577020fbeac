/*
 * Walks back from the end over spaces and keeps the rest.
 */
#include "text/TrimTrailingBlanks.h"

namespace varno {

QString TrimTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

} // namespace varno
