/*
 * Reads the one-column object list by handing ReadStoredList a callback for its section, and
 * builds the refusal text for an over-long list from the same count entry.
 */
#include "settings/ObjectListFile.h"

#include "platform/IniStore.h"
#include "settings/SettingsLayout.h"

namespace varno {

StoredList ReadObjectList(IniStore& ini, const QString& path)
{
    return ReadStoredList(
        [&] { return ini.ReadSection(path, settings::ObjectListSection()); },
        settings::ObjectCountEntry(), {settings::ObjectPrefix()});
}

QString ObjectListTooLongMessage(const QString& path, const QString& countText)
{
    return ListTooLongMessage(QStringLiteral("The object list"), path, settings::ObjectCountEntry(), countText);
}

} // namespace varno
