#pragma once

#include "settings/StoredList.h"

#include <QString>

namespace varno {

class SettingsFile;

/// The script of section "BOTScript": one column of lines, with an unsaved save of it over the
/// file.
StoredList ReadBotScript(SettingsFile& file);

/// The box shown when the file's script is too long to load.
QString BotScriptTooLongMessage(const SettingsFile& file, const QString& countText);

} // namespace varno
