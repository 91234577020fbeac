#pragma once

#include <QString>

namespace varno {

/// The main window's caption, by which the tools bring it back to the front.
inline QString MainWindowCaption()
{
    return QStringLiteral("Tolvane's Mavrion");
}

} // namespace varno
