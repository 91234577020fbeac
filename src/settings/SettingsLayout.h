#pragma once

#include <QString>

namespace varno::settings {

// The sections and entries of the settings file "varno.ini" and the object-list file
// "rado.ini". Defaults: a missing entry reads as empty text, a missing count as 0, a missing
// "AlwaysOnTop" as "NO", a missing key pace as kPacedKeys of platform/KeyPacing.h.

inline QString SettingsFileName() { return QStringLiteral("varno.ini"); }
inline QString ObjectListFileName() { return QStringLiteral("rado.ini"); }

inline QString WindowSection() { return QStringLiteral("Window"); }
inline QString TopEntry() { return QStringLiteral("Top"); }
inline QString LeftEntry() { return QStringLiteral("Left"); }
inline QString AlwaysOnTopEntry() { return QStringLiteral("AlwaysOnTop"); }
inline QString DefaultOnTop() { return QStringLiteral("NO"); }

inline QString TeleMaticSection() { return QStringLiteral("TeleMatic"); }
inline QString LocationCountEntry() { return QStringLiteral("NumberOfLocations"); }
inline QString LabelPrefix() { return QStringLiteral("Label"); }
inline QString LocationPrefix() { return QStringLiteral("Location"); }

inline QString ScriptSection() { return QStringLiteral("BOTScript"); }
inline QString LineCountEntry() { return QStringLiteral("NumberOfLines"); }
inline QString LinePrefix() { return QStringLiteral("BSLine"); }

inline QString KeysSection() { return QStringLiteral("Keys"); }
inline QString HoldEntry() { return QStringLiteral("HoldMs"); }
inline QString GapEntry() { return QStringLiteral("GapMs"); }
inline QString ConfirmLongerThanEntry() { return QStringLiteral("ConfirmLongerThanS"); }

inline QString ObjectListSection() { return QStringLiteral("ObjectList"); }
inline QString ObjectCountEntry() { return QStringLiteral("NumberOfObjects"); }
inline QString ObjectPrefix() { return QStringLiteral("OB"); }

/// The entry name of list item n: the prefix, one blank and n ('OB 1', 'BSLine 12').
inline QString ItemEntry(const QString& prefix, qint64 n)
{
    return prefix + u' ' + QString::number(n);
}

/// A count as the teleport list writes it: one blank, then the digits (' 3').
inline QString StoredCount(qint64 count)
{
    return u' ' + QString::number(count);
}

} // namespace varno::settings
