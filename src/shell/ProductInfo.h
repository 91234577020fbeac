#pragma once

#include <QString>

namespace varno {

/// Where users send suggestions and bug reports; shown on the About panel.
inline QString ContactAddress()
{
    return QStringLiteral("varno-bugs@example.org");
}

/// The version line of the About panel.
inline QString VersionText()
{
    return QStringLiteral("v2.1  Build 42");
}

} // namespace varno
