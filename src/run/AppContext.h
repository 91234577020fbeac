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
class AppContext final {
public:
    AppContext(Services platform, BrowserLink& browser, RunningState& state, RunOwner& owner)
        : services(platform), link(browser), running(state), runs(owner)
    {
    }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Services services;
    BrowserLink& link;
    RunningState& running;
    RunOwner& runs;

    /// The Straight Line tool's direction word: "right" from start-up, then as its buttons set it.
    const QString& MoveDirection() const { return moveDirection_; }
    void SetMoveDirection(const QString& word) { moveDirection_ = word; }
    /// The on-top choice as the settings file keeps it ("YES" or "NO").
    const QString& OnTopSetting() const { return onTopSetting_; }
    void SetOnTopSetting(const QString& setting) { onTopSetting_ = setting; }
    /// Where the two settings files are, as the start-up found them.
    const QString& SettingsPath() const { return settingsPath_; }
    const QString& ObjectListPath() const { return objectListPath_; }
    void SetSettingsPath(const QString& path) { settingsPath_ = path; }
    void SetObjectListPath(const QString& path) { objectListPath_ = path; }

    /// The settings file at SettingsPath(), through which the panels write it.
    SettingsFile& Settings() { return settingsFile_; }

    /// Ends the program, as every "Quit Program" button does: at once, or once the unit of keys
    /// in flight has ended.
    void QuitProgram();

private:
    QString moveDirection_ = QStringLiteral("right");
    QString onTopSetting_;
    QString settingsPath_;
    QString objectListPath_;
    SettingsFile settingsFile_{services.ini, services.messages, settingsPath_};
};

} // namespace varno
