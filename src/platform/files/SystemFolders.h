#pragma once

#include <QString>

namespace varno {

/// The user's own folder for the program's settings, writable by its user: on POSIX systems
/// $XDG_CONFIG_HOME/varno, or ~/.config/varno when that variable is unset, empty or
/// relative; on Windows %APPDATA%\varno. Empty when there is none (no HOME either).
QString UserSettingsFolder();

/// A folder of the system that is searched for the settings files after the executable's
/// own: the Windows directory on Windows (read, as the program always did there); empty on
/// other systems.
QString SystemSettingsFolder();

} // namespace varno
