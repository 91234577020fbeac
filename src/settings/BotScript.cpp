#include "settings/BotScript.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"

namespace varno {

StoredList ReadBotScript(SettingsFile& file)
{
    return ReadStoredList(
        [&](const QStringList& entries) { return file.Read(settings::ScriptSection(), entries); },
        settings::LineCountEntry(), {settings::LinePrefix()});
}

QString BotScriptTooLongMessage(const SettingsFile& file, const QString& countText)
{
    return ListTooLongMessage(QStringLiteral("The script"), file.Path(), settings::LineCountEntry(), countText);
}

} // namespace varno
