#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace varno {

class SettingsFile;

/// One teleport entry the list holds text for: its number n (from 1, as "Label n" and
/// "Location n" name it) with its label and location.
struct TeleMaticPlace {
    qint64 number = 0;
    QString label;
    QString location;
};

/// The teleport list of section "TeleMatic": `count` entries, of which `places` are the ones the
/// file holds an entry for, by ascending number; every other entry is an empty label and location.
/// So a count far above the entries costs what the entries cost.
struct TeleMaticEntries {
    qint64 count = 0;
    std::vector<TeleMaticPlace> places;
    /// True when the file's count is more than varno can hold: nothing was loaded.
    bool tooLong = false;
    /// True when the file holds a label or location but its count is no count of them (no
    /// number, below 0, or 0): nothing was loaded, so an add cannot write over an entry there.
    bool countBroken = false;
    /// The count as stored, for the message about a list that is too long or miscounted.
    QString countText;
    /// The first label or location entry the file holds ("Label 1"), for a miscounted list.
    QString heldEntry;
};

/// The list as the file holds it, with an unsaved save of it over the file.
TeleMaticEntries LoadTeleMaticList(SettingsFile& file);

/// Writes "NumberOfLocations" as `count` and, in one write, every label and location that differs
/// from the file: entries 1 to `count` (for a count of 0, every entry the file holds, so that an
/// emptied list leaves no entry behind that a count of 0 would not account for), those in `places` (ascending numbers, each at most
/// `count`, at most kMaxListEntries) with their texts and every other one empty. When it fails
/// the file says why and keeps the list as an unsaved change (see SettingsFile). Whether it was
/// saved.
bool SaveTeleMaticList(SettingsFile& file, qint64 count, const std::vector<TeleMaticPlace>& places);

/// The box shown when the file's list is too long to load.
QString TeleMaticTooLongMessage(const SettingsFile& file, const QString& countText);

/// The box shown when the file's count is no count of the entries it holds.
QString TeleMaticCountBrokenMessage(const SettingsFile& file, const TeleMaticEntries& entries);

/// A label or location in the form the file keeps: a pasted line break would be Enter in the
/// teleport keys, so line breaks become blanks and NUL goes.
QString StoredTeleportText(const QString& text);

} // namespace varno
