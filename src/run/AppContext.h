#pragma once

#include "platform/Services.h"
#include "run/RunningState.h"
#include "settings/SettingsFile.h"

#include <QString>

namespace varno {

class BrowserLink;
class RunOwner;

/// What every panel shares: the platform services, the browser link, the owner of the typing
/// runs, the running state and the form-level values of the main window. Lives as long as the
/// main window.
struct AppContext {
    AppContext(Services services_, BrowserLink& link_, RunningState& running_, RunOwner& runs_)
        : services(services_), link(link_), running(running_), runs(runs_)
    {
    }

    Services services;
    BrowserLink& link;
    RunningState& running;
    RunOwner& runs;

    QString MoveDirection = QStringLiteral("right");
    QString OnTopSetting;
    QString SettingsPath;
    QString ObjectListPath;
    /// The settings file at SettingsPath, through which the panels write it.
    SettingsFile settingsFile{services.ini, services.messages, SettingsPath};

    /// Ends the program at once, as every "Quit Program" button does.
    void QuitProgram();
};

} // namespace varno
