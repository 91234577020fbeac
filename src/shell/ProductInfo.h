#pragma once

#include <QString>

namespace varno {

/// The program's version as the build was configured with it ("2.1.42").
QString ProgramVersion();

/// The version line of the About panel: "v2.1  Build 42" for version 2.1.42.
QString VersionText();

/// The contact line of the About panel for a configured home page or e-mail address; empty
/// when none was configured.
QString ContactLine(const QString& contact);

/// The home page or e-mail address the build was configured with; empty when none.
QString ConfiguredContact();

/// The name of the program's icon in the desktop's icon theme (the desktop id).
QString ProgramIconName();

} // namespace varno
