#include "platform/files/SystemFolders.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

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

std::optional<QString> MakeFolders(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    return std::nullopt;
}

QString ShownFolder(const QString& folder)
{
    QString shown = QDir::cleanPath(folder);
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home != QStringLiteral("/") && shown.startsWith(home + u'/'))
        shown = u'~' + shown.mid(home.size());
    return shown;
}

QString UserSettingsFolderName()
{
    return QStringLiteral("~/.config/varno");
}

QString ReadOnlyFileAdvice()
{
    return QStringLiteral("Someone made the file read-only, and varno leaves it so. If varno should save to it, "
                          "make it writable (chmod u+w) and save again.");
}

} // namespace varno
