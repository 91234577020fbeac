#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace varno {

class MessageBoxes;

/// The two folders searched for the settings files, in this order.
struct SettingsFolders {
    /// The folder of the running executable.
    QString executableFolder;
    /// The user's configuration folder, $XDG_CONFIG_HOME/varno, or ~/.config/varno when that
    /// variable is unset, empty or relative (%APPDATA%\varno on Windows): the user folder,
    /// writable by its user. Empty when there is none (no HOME either).
    QString userFolder;
    /// The installed sample files, copied into the user folder on a first run; empty (or a
    /// folder that does not exist, as beside a plain build) when there are none.
    QString defaultsFolder = {};
    /// A folder of the system searched between the two (the Windows directory on Windows);
    /// empty elsewhere.
    QString systemFolder = {};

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

/// What the first run's copy did.
struct FirstRunCopy {
    /// The user folder, when anything was copied into it.
    std::optional<QString> copiedTo;
    /// Why a file that neither folder holds was not copied, by its name ("rado.ini"): a phrase
    /// that names the folder and the reason ("could not make the folder /home/u/.config/varno:
    /// Permission denied").
    QHash<QString, QString> problems;
};

/// The first run of an installed program: each of the two files that neither folder holds is
/// copied from the defaults folder, when it is there, into the user folder (made when
/// missing), whole or not at all.
FirstRunCopy CopyInstalledDefaults(const SettingsFolders& folders);

/// Finds "varno.ini" and then "rado.ini", each by itself, as a regular file, first in the
/// executable's folder, then in the system folder and last in the user folder, the name
/// matched without regard to case and kept as stored. When one is missing it shows its message,
/// sets `missing` to its name and gives nothing; the caller then ends the program without
/// showing the window or writing anything. The message names an entry of that name that is no
/// regular file (a folder, a FIFO, a link to nothing) and why; else it is the legacy box, with
/// why `firstRun` could not copy the file below it.
std::optional<SettingsPaths> LocateSettingsFiles(const SettingsFolders& folders, MessageBoxes& messages,
                                                 QString* missing = nullptr, const FirstRunCopy* firstRun = nullptr);

/// Where the file `name` was looked for and why the first run did not put it there, for the
/// status line and standard error beside the message of LocateSettingsFiles.
QString MissingFileReason(const SettingsFolders& folders, const FirstRunCopy& copy, const QString& name);

} // namespace varno
