#pragma once

// Helpers of the desktop-fault tests: the churn process, an X server of a test's own, the
// pointer, and the real program in a process of its own.

#include "DesktopFixture.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace varno::e2e {

/// The churn program (FaultChurn.cpp) in a process of its own.
class FaultChurn final {
public:
    explicit FaultChurn(const QStringList& arguments = {});
    ~FaultChurn();
    FaultChurn(const FaultChurn&) = delete;
    FaultChurn& operator=(const FaultChurn&) = delete;

    bool IsReady() const { return ready_; }
    /// Keys its windows received so far.
    int KeysReceived();
    /// Ends it; its last line: "windows <created> keys <received>".
    QString Stop();

private:
    QProcess process_;
    QByteArray output_;
    bool ready_ = false;
};

/// An Xvfb of a test's own, to be killed under a program that uses it.
class FaultXServer final {
public:
    FaultXServer();
    ~FaultXServer();
    FaultXServer(const FaultXServer&) = delete;
    FaultXServer& operator=(const FaultXServer&) = delete;

    bool IsReady() const { return !display_.isEmpty(); }
    /// ":<number>"
    QString Display() const { return display_; }
    /// The environment of a program that is to run on this server.
    QProcessEnvironment Environment() const;
    /// Ends the server at once.
    void Kill();

private:
    QProcess process_;
    QString display_;
};

/// The pointer, moved and clicked as the user would (XTest), on $DISPLAY or on `display`.
void MovePointer(int x, int y);
void ClickAt(int x, int y, const QString& display = {});

/// Names a process on a window as its _NET_WM_PID, as toolkits and Wine do on their own.
void SetWindowProcess(WindowHandle window, long pid);

/// The real program (build/app/varno) in a process of its own, from a temporary folder that
/// holds a copy of it, the settings file given and the sample object list.
class FaultApp final {
public:
    /// On $DISPLAY, or on `display`.
    explicit FaultApp(const QByteArray& settings, const QString& display = {});
    /// Run through `runAs` (a command such as setpriv that starts the program as another
    /// user), from a folder that it cannot write, with a settings file that it can; `arrange`,
    /// when given, changes the folder (its path) after that and before the start.
    FaultApp(const QByteArray& settings, const QStringList& runAs,
             const std::function<void(const QString& folder)>& arrange = {});
    /// A second program in the folder of `first`, on the same settings file.
    explicit FaultApp(FaultApp& first);
    ~FaultApp();
    FaultApp(const FaultApp&) = delete;
    FaultApp& operator=(const FaultApp&) = delete;

    /// Waits (bounded) until the main window is shown; whether it was.
    bool WaitForMainWindow();
    WindowHandle MainWindow() const { return window_; }
    /// Waits (bounded) until a message box ("VARNO") of the program is shown; its window or 0.
    WindowHandle WaitForMessageBox();
    /// Asks a window of the program to close, as its close box does (a message box with only
    /// OK takes it as OK).
    void CloseWindow(WindowHandle window);
    /// Destroys a window of the program from another client, as xkill -id or a broken window
    /// manager may.
    void DestroyWindow(WindowHandle window);
    /// Kills the X connection of the client that made `window`, as xkill does.
    void KillClient(WindowHandle window);
    /// The settings file as it is on disk now.
    QByteArray Settings() const;
    /// Clicks the main window at a point given in twips from its top left corner inside.
    void ClickTwips(int left, int top);
    /// Opens the script panel and starts its script, as the user's two clicks do.
    void StartScript();
    QProcess& Process() { return process_; }
    /// What it wrote on its standard error so far.
    QString Errors();

private:
    /// A copy of the program, the sample object list and `settings` as varno.ini in `folder`.
    static void FillFolder(const QString& folder, const QByteArray& settings);
    void Start(const QString& folder, const QStringList& runAs);

    QTemporaryDir folder_;
    QString settingsFolder_;
    QProcess process_;
    QString display_;
    WindowHandle window_ = 0;
    QByteArray errors_;
};

/// Settings for the real program in the fault tests: the main window at a known place, not on
/// top, and a script of one SAY line (the key string after "SAY ").
inline QByteArray AppSettingsWithScript(const QByteArray& say)
{
    return "[Window]\nTop=300\nLeft=300\nAlwaysOnTop=NO\n\n"
           "[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Ground Zero\nLocation 1=0N 0W\n\n"
           "[BOTScript]\nNumberOfLines=1\nBSLine 1=SAY "
           + say + "\n";
}

} // namespace varno::e2e
