#include "settings/WindowSettings.h"

#include "browser_link/NumberValue.h"
#include "platform/IniStore.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"

namespace varno {

StoredWindowPlace ReadWindowPlace(IniStore& ini, const QString& path)
{
    return {NumberValue(ini.ReadEntry(path, settings::WindowSection(), settings::TopEntry())),
            NumberValue(ini.ReadEntry(path, settings::WindowSection(), settings::LeftEntry()))};
}

QString ReadOnTopChoice(IniStore& ini, const QString& path)
{
    const QString setting = ini.ReadEntry(path, settings::WindowSection(), settings::AlwaysOnTopEntry());
    return setting.isEmpty() ? settings::DefaultOnTop() : setting;
}

bool SaveWindowPlaceBeforeEnd(SettingsFile& file, int topTwips, int leftTwips, const QString& onTop)
{
    return file.WriteBeforeEnd(QStringLiteral("the window's place"), settings::WindowSection(),
                               {{settings::TopEntry(), QString::number(topTwips)},
                                {settings::LeftEntry(), QString::number(leftTwips)},
                                {settings::AlwaysOnTopEntry(), onTop}});
}

} // namespace varno
