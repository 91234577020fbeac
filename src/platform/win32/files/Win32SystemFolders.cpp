#include "platform/files/SystemFolders.h"

#include <QDir>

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

} // namespace varno
