#include "platform/files/SystemFolders.h"

#include <QDir>

namespace varno {

QString UserSettingsFolder()
{
    const auto join = [](const QString& folder, const QString& name) {
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    };
    // The XDG rules: an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        // Without HOME, Qt's home is the root folder, which is nobody's configuration folder.
        const QString home = qEnvironmentVariable("HOME");
        config = home.isEmpty() || QDir::isRelativePath(home) ? QString() : join(home, QStringLiteral(".config"));
    }
    return config.isEmpty() ? QString() : join(config, QStringLiteral("varno"));
}

QString SystemSettingsFolder()
{
    return {};
}

} // namespace varno
