#pragma once

#include <QString>

#include <optional>

namespace varno {

/// The user's own folder for the program's settings, writable by its user: on POSIX systems
/// $XDG_CONFIG_HOME/varno, or ~/.config/varno when that variable is unset, empty or
/// relative; on Windows %APPDATA%\varno. Empty when there is none (no HOME either).
QString UserSettingsFolder();

/// A folder of the system that is searched for the settings files after the executable's
/// own: the Windows directory on Windows (read, as the program always did there); empty on
/// other systems.
QString SystemSettingsFolder();

/// Makes `folder` with the folders above it (wide names on Windows, so a profile named outside
/// the ANSI code page is no obstacle); nothing when it is there, else why not in the system's
/// words ("Permission denied").
std::optional<QString> MakeFolders(const QString& folder);

/// A folder as this system's users write it in messages: the system's separators, and the home
/// folder as "~" on POSIX systems, the roaming application data folder as "%APPDATA%" on Windows.
QString ShownFolder(const QString& folder);

/// The user's own settings folder as the advice in messages names it: "~/.config/varno",
/// "%APPDATA%\varno".
QString UserSettingsFolderName();

/// What to do about a settings file its owner marked read-only, in this system's words.
QString ReadOnlyFileAdvice();

} // namespace varno
