#pragma once

#include <QString>
#include <QStringList>

namespace varno {

class SettingsFile;

/// The teleport list of section "TeleMatic": the labels and the locations, item i of one
/// belonging to item i of the other.
struct TeleMaticEntries {
    QStringList labels;
    QStringList locations;
    /// True when the file's count is more than varno can hold: nothing was loaded.
    bool tooLong = false;
    /// The count as stored, for the message about a list that is too long.
    QString countText;
};

/// The list as the file holds it, with an unsaved save of it over the file.
TeleMaticEntries LoadTeleMaticList(SettingsFile& file);

/// Writes "NumberOfLocations" and every label and location in one write; when it fails the
/// file says why and keeps the list as an unsaved change (see SettingsFile). Whether it was
/// saved. `labels` and `locations` have the same length, at most kMaxListEntries.
bool SaveTeleMaticList(SettingsFile& file, const QStringList& labels, const QStringList& locations);

/// The box shown when the file's list is too long to load.
QString TeleMaticTooLongMessage(const SettingsFile& file, const QString& countText);

/// A label or location in the form the file keeps: a pasted line break would be Enter in the
/// teleport keys, so line breaks become blanks and NUL goes.
QString StoredTeleportText(const QString& text);

} // namespace varno
