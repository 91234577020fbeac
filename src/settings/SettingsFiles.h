#pragma once

#include <QString>

#include <optional>

namespace varno {

class MessageBoxes;

/// The two folders searched for the settings files, in this order.
struct SettingsFolders {
    /// The folder of the running executable.
    QString executableFolder;
    /// The user's configuration folder, $XDG_CONFIG_HOME/varno, or ~/.config/varno when that
    /// variable is unset, empty or relative: the second folder, writable by its user.
    QString secondFolder;

    /// The folders of this program on this machine.
    static SettingsFolders ForThisProgram();
};

/// Where the two files were found.
struct SettingsPaths {
    QString settingsPath;
    QString objectListPath;
};

/// The path of the file in `folder` whose name is `name` without regard to the case of its
/// letters, with the name as stored there; nothing when the folder holds no such file.
std::optional<QString> FindFileNamed(const QString& folder, const QString& name);

/// Finds "varno.ini" and then "rado.ini", each by itself, first in the executable's folder and
/// then in the second folder, the name matched without regard to case and kept as stored.
/// When one is missing it shows its message and gives nothing; the caller then ends the
/// program without showing the window or writing anything.
std::optional<SettingsPaths> LocateSettingsFiles(const SettingsFolders& folders,
                                                 MessageBoxes& messages);

} // namespace varno
