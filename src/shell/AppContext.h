#pragma once

#include "platform/Services.h"
#include "settings/SettingsFile.h"

#include <QString>

namespace varno {

class BrowserLink;

/// The running state that the tools with a Start/Stop button enter and leave: the working
/// notice in front of the panel buttons, and About, Command22 and ObjectList disabled.
class RunningState {
public:
    RunningState() = default;
    RunningState(const RunningState&) = delete;
    RunningState& operator=(const RunningState&) = delete;
    virtual ~RunningState() = default;

    virtual void EnterRunningState() = 0;
    virtual void LeaveRunningState() = 0;
};

/// What every panel shares: the platform services, the browser link, the running state and
/// the form-level values of the main window. Lives as long as the main window.
struct AppContext {
    AppContext(Services services_, BrowserLink& link_, RunningState& running_)
        : services(services_), link(link_), running(running_)
    {
    }

    Services services;
    BrowserLink& link;
    RunningState& running;

    bool StopRequested = false;
    QString MoveDirection = QStringLiteral("right");
    QString OnTopSetting;
    QString SettingsPath;
    QString ObjectListPath;
    /// The settings file at SettingsPath, through which the panels write it.
    SettingsFile settingsFile{services.ini, services.messages, SettingsPath};
    /// Tool runs under way, a stopped one still winding down included.
    int RunsInProgress = 0;

    /// True while a tool run is under way. After a Stop the window looks idle at once while
    /// the run finishes its step; a new run started then, in this tool or another, would clear
    /// the old run's stop request and mix its keys into the old run's, so Start is ignored.
    bool RunInProgress() const { return RunsInProgress > 0; }

    /// Sets StopRequested and wakes the waits in progress so that they see it at once.
    void RequestStop();
    /// Ends the program at once, as every "Quit Program" button does.
    void QuitProgram();
};

/// Marks a tool run as under way for its whole length.
class ToolRun final {
public:
    explicit ToolRun(AppContext& context) : context_(context) { ++context_.RunsInProgress; }
    ~ToolRun() { --context_.RunsInProgress; }
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

private:
    AppContext& context_;
};

} // namespace varno
