#pragma once

#include <QString>
#include <QStringList>

namespace varno {

/// The time between the teleport keys, in which the browser opens its prompt and takes each key.
inline constexpr double kTeleportKeyPause = 0.5;

/// The key strings that open the browser's teleport prompt and type `location` into it, one
/// send each; an "{ENTER}" then teleports.
inline QStringList TeleportKeys(const QString& location)
{
    return {QStringLiteral("{F10}"), QStringLiteral("t"), QStringLiteral("t"), location};
}

} // namespace varno
