/*
 * Reads the script as a stored list with a single line prefix, and words its too-long message
 * around the same count entry that the read uses.
 */
#include "settings/BotScript.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"

namespace varno {

StoredList ReadBotScript(SettingsFile& file)
{
    return ReadStoredList(
        [&] { return file.ReadSection(settings::ScriptSection()); },
        settings::LineCountEntry(), {settings::LinePrefix()});
}

QString BotScriptTooLongMessage(const SettingsFile& file, const QString& countText)
{
    return ListTooLongMessage(QStringLiteral("The script"), file.Path(), settings::LineCountEntry(), countText);
}

} // namespace varno
