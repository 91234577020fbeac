#include "settings/SettingsFiles.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsLayout.h"

#include <QCoreApplication>
#include <QDir>

namespace varno {

SettingsFolders SettingsFolders::ForThisProgram()
{
    // Stand-in until the real search lands.
    return {QCoreApplication::applicationDirPath(), QDir::homePath() + QStringLiteral("/.config/varno")};
}

std::optional<SettingsPaths> LocateSettingsFiles(const SettingsFolders& folders, MessageBoxes&)
{
    return SettingsPaths{folders.executableFolder + u'/' + settings::SettingsFileName(),
                         folders.executableFolder + u'/' + settings::ObjectListFileName()};
}

} // namespace varno
