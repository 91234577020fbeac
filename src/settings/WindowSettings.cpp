#include "settings/WindowSettings.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsLayout.h"

namespace varno {

bool SaveWindowPlaceBeforeEnd(SettingsFile& file, int topTwips, int leftTwips, const QString& onTop)
{
    return file.WriteBeforeEnd(QStringLiteral("the window's place"), settings::WindowSection(),
                               {{settings::TopEntry(), QString::number(topTwips)},
                                {settings::LeftEntry(), QString::number(leftTwips)},
                                {settings::AlwaysOnTopEntry(), onTop}});
}

} // namespace varno
