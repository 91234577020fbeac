#pragma once

// Helpers of the desktop-fault tests: the program's services over the real X11 layer, a panel
// host over them, the churn process, an X server of a test's own, and the pointer.

#include "browser_link/BrowserLink.h"
#include "fakes/FakeDesktop.h"
#include "fakes/GuiFixture.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/x11/X11Desktop.h"
#include "run/RunOwner.h"
#include "shell/AppContext.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace varno::e2e {

bool WithWindowManager();

/// Waits (handling events) until `predicate` holds or `timeoutMs` passed; whether it held.
template <typename Predicate>
bool Eventually(Predicate predicate, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

/// The program's services as main() builds them, over a connection of their own, with the
/// recording message boxes and program end of the fakes and real settings files.
struct FaultServices {
    FaultServices();
    bool IsReady() const { return connection != nullptr; }
    Services services() { return {*windows, *keys, ini, clipboard, messages, loop, clock, programEnd}; }

    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11WindowService> windows;
    std::unique_ptr<X11KeySender> keys;
    test::EventLog log;
    FileIniStore ini;
    test::FakeClipboard clipboard;
    test::RecordingMessageBoxes messages{log};
    QtEventLoop loop;
    test::FakeClock clock;
    test::FakeProgramEnd programEnd{log};
};

/// A panel's surroundings over the real desktop: a shown host window with the main window's
/// caption (registered as the program's own), the window list, the status line, the browser
/// link and the context, with settings files in a temporary folder.
struct FaultPanelHost {
    explicit FaultPanelHost(FaultServices& services);
    void WriteSettings(const QByteArray& text);

    QTemporaryDir folder;
    QWidget host;
    QComboBox* comboListItem;
    QLabel* label1;
    BrowserLink link;
    test::RecordingRunningState running;
    RunOwner runs;
    AppContext context;
};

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
/// Gives the focus to a window directly, as a program opening a dialog does.
void FocusWindow(WindowHandle window);

/// The real program (build/app/varno) in a process of its own, from a temporary folder that
/// holds a copy of it, the settings file given and the sample object list.
class FaultApp final {
public:
    /// On $DISPLAY, or on `display`.
    explicit FaultApp(const QByteArray& settings, const QString& display = {});
    /// Run through `runAs` (a command such as setpriv that starts the program as another
    /// user), from a folder that it cannot write, with a settings file that it can.
    FaultApp(const QByteArray& settings, const QStringList& runAs);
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
    /// The settings file as it is on disk now.
    QByteArray Settings() const;
    /// Clicks the main window at a point given in twips from its top left corner inside.
    void ClickTwips(int left, int top);
    QProcess& Process() { return process_; }
    /// What it wrote on its standard error so far.
    QString Errors();

private:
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

/// The main window's buttons that start a script, in twips from its top left corner inside:
/// Command22 opens the script panel, its Command19 starts the script.
inline constexpr int kScriptPanelButton[2] = {15 + 2325 / 2, 30 + 300 / 2};
inline constexpr int kScriptStartButton[2] = {360 + 240 + 1095 / 2, 480 + 2400 + 375 / 2};

} // namespace varno::e2e
