#include "platform/files/SystemFolders.h"

#include "platform/win32/files/Win32Errors.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <shlobj.h>

namespace varno {

QString UserSettingsFolder()
{
    // The roaming application data folder (%APPDATA%), from the shell rather than from the
    // variable, which a program may have been started without.
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("APPDATA");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/AppData/Roaming");
    return QDir::cleanPath(QDir::fromNativeSeparators(folder) + QStringLiteral("/varno"));
}

QString SystemSettingsFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    return QDir::cleanPath(QDir::fromNativeSeparators(QString::fromWCharArray(buffer, static_cast<int>(length))));
}

std::optional<QString> MakeFolders(const QString& folder)
{
    // Each missing folder from the top down, by its wide name.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    for (QString at = path; !at.isEmpty() && !QFileInfo(at).isDir();) {
        missing.prepend(at);
        const QString above = QFileInfo(at).path();
        if (above == at)
            break;
        at = above;
    }
    for (const QString& each : missing) {
        const std::wstring name = QDir::toNativeSeparators(each).toStdWString();
        if (!CreateDirectoryW(name.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return win32::SystemText(GetLastError());
        if (!QFileInfo(each).isDir())
            return win32::SystemText(ERROR_DIRECTORY);
    }
    return std::nullopt;
}

QString ShownFolder(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QString appData = QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(
        QFileInfo(UserSettingsFolder()).path())));
    if (shown.startsWith(appData + u'\\', Qt::CaseInsensitive) || shown.compare(appData, Qt::CaseInsensitive) == 0)
        return QStringLiteral("%APPDATA%") + shown.mid(appData.size());
    return shown;
}

QString UserSettingsFolderName()
{
    return QStringLiteral("%APPDATA%\\varno");
}

QString ReadOnlyFileAdvice()
{
    return QStringLiteral("Someone made the file read-only, and varno leaves it so. If varno should save to it, "
                          "right-click the file in Explorer, choose Properties, clear the Read-only box and save "
                          "again.");
}

} // namespace varno
