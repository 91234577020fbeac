/*
 * Reads the window's place and on-top choice straight from the ini store, and writes them back
 * through the settings file as one batch of three entries.
 */
#include "settings/WindowSettings.h"

#include "platform/IniStore.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"
#include "text/NumberValue.h"

namespace varno {

StoredWindowSettings ReadWindowSettings(IniStore& ini, const QString& path)
{
    // The indexes 0, 1 and 2 below follow the order of the names in this request, so change them
    // together.
    const QStringList values = ini.ReadEntries(
        path, settings::WindowSection(), {settings::TopEntry(), settings::LeftEntry(), settings::AlwaysOnTopEntry()});
    const QString onTop = values.value(2);
    return {NumberValue(values.value(0)), NumberValue(values.value(1)),
            onTop.isEmpty() ? settings::DefaultOnTop() : onTop};
}

bool SaveWindowPlaceBeforeEnd(SettingsFile& file, int topTwips, int leftTwips, const QString& onTop)
{
    return file.WriteBeforeEnd(QStringLiteral("the window's place"), settings::WindowSection(),
                               {{settings::TopEntry(), QString::number(topTwips)},
                                {settings::LeftEntry(), QString::number(leftTwips)},
                                {settings::AlwaysOnTopEntry(), onTop}});
}

} // namespace varno
