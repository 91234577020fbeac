/*
 * Plays the outside world to the program under test: it starts the window churn, a private X
 * server and the program itself as child processes, and acts on windows over short-lived X
 * connections of its own. Start-up is polled against a deadline, and the polls also stop when the
 * child has ended. A FaultApp fills a folder, starts the program in it and then finds the main
 * window by its caption. That search stores the window the clicks are measured from, so
 * WaitForMainWindow comes before ClickTwips and StartScript.
 */
#include "FaultDesktop.h"

#include "browser_link/MainWindowCaption.h"
#include "widgets/Look.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace varno::e2e {

namespace {

constexpr int kStartTimeoutMs = 10000;

// The main window's buttons that start a script, in twips from its top left corner inside:
// Command22 opens the script panel, its Command19 starts the script.
constexpr int kScriptPanelButton[2] = {15 + 2325 / 2, 30 + 300 / 2};
// The halves are integer divisions, so this point is (1147, 3067) twips: 600 + 547 across and 2880
// + 187 down.
constexpr int kScriptStartButton[2] = {360 + 240 + 1095 / 2, 480 + 2400 + 375 / 2};

/// A connection for a few requests from outside the code under test.
struct OwnDisplay {
    // An empty name becomes a null pointer, which makes XOpenDisplay use the DISPLAY variable. The
    // temporary byte array lives until that call has returned.
    explicit OwnDisplay(const QString& name = {})
        : display(XOpenDisplay(name.isEmpty() ? nullptr : name.toLocal8Bit().constData()))
    {
    }
    ~OwnDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display;
};

// A viewable window with this title, a client of the root or inside a frame one level down.
Window ViewableTitled(Display* display, const QString& title, Window window = 0, int depth = 0)
{
    // Lets callers pass on a connection that failed to open; they then see "not found".
    if (display == nullptr)
        return 0;
    if (window == 0)
        window = DefaultRootWindow(display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Children come in stacking order from the bottom up and each subtree is searched before the
    // next sibling, so the first match in that order wins.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (QString::fromLatin1(name) == title && XGetWindowAttributes(display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        // The root's children are looked at with depth 0, so the search ends three levels below
        // the root. A window with the right title that is not viewable is searched too.
        if (found == 0 && depth < 2)
            found = ViewableTitled(display, title, children[i], depth + 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

FaultChurn::FaultChurn(const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(VARNO_FAULT_CHURN_PROGRAM), arguments);
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning && !ready_) {
        // Waits in short slices, so that the deadline and an early end of the process are noticed.
        if (process_.waitForReadyRead(100))
            output_ += process_.readAll();
        // Searches everything read so far, because the word may arrive split over two reads.
        ready_ = output_.contains("ready\n");
    }
}

FaultChurn::~FaultChurn()
{
    if (process_.state() != QProcess::NotRunning)
        Stop();
}

int FaultChurn::KeysReceived()
{
    // Takes only what QProcess has already buffered and does not wait. The output is kept whole,
    // so the count covers the entire run; the closing "keys" total does not match the pattern.
    output_ += process_.readAll();
    return static_cast<int>(output_.count("key 0x"));
}

QString FaultChurn::Stop()
{
    // End of file on its standard input is the churn's signal to destroy its windows and print the
    // totals.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
    output_ += process_.readAll();
    // Without the trim the last piece would be the empty one after the final newline. Splitting
    // empty output still gives one element, so last() has something to return. After a kill the
    // result is whatever line came last, not the totals.
    const QList<QByteArray> lines = output_.trimmed().split('\n');
    return QString::fromUtf8(lines.last());
}

FaultXServer::FaultXServer()
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardErrorFile(QProcess::nullDevice());
    // exec, so that the process is the server itself and a kill reaches it; it writes the
    // number of the display it chose once it accepts connections.
    process_.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 1 -screen 0 1024x768x24 "
                                                         "-nolisten tcp -noreset")});
    QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray output;
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        if (process_.waitForReadyRead(100))
            output += process_.readAll();
        // The newline shows that the number is complete: "1" followed by "2\n" gives ":12", not
        // ":1".
        if (output.contains('\n')) {
            display_ = QStringLiteral(":") + QString::fromLatin1(output.trimmed());
            break;
        }
    }
}

FaultXServer::~FaultXServer()
{
    Kill();
}

QProcessEnvironment FaultXServer::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
}

void FaultXServer::Kill()
{
    // A test may kill the server early; the destructor's call then returns here.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}

void MovePointer(int x, int y)
{
    OwnDisplay own;
    if (own.display == nullptr)
        return;
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(own.display, -1, x, y, 0);
    // The round trip makes sure the server has handled the request before the function returns.
    XSync(own.display, False);
}

void ClickAt(int x, int y, const QString& display)
{
    OwnDisplay own(display);
    if (own.display == nullptr)
        return;
    XTestFakeMotionEvent(own.display, -1, x, y, 0);
    XTestFakeButtonEvent(own.display, 1, True, 0);
    // The release follows 30 ms after the press, so the button is held for a moment.
    XTestFakeButtonEvent(own.display, 1, False, 30);
    XSync(own.display, False);
}

void SetWindowProcess(WindowHandle window, long pid)
{
    OwnDisplay own;
    if (own.display == nullptr)
        return;
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, so a narrower
    // variable would be read past its end.
    const unsigned long value = static_cast<unsigned long>(pid);
    XChangeProperty(own.display, window, XInternAtom(own.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(own.display, False);
}

void FaultApp::FillFolder(const QString& folder, const QByteArray& settings)
{
    // QFile::copy does not replace an existing file, so the folder must not hold these files yet.
    QFile::copy(QStringLiteral(VARNO_APP_PROGRAM), folder + QStringLiteral("/varno"));
    QFile::copy(QStringLiteral(VARNO_SAMPLES_FOLDER "/rado.ini"), folder + QStringLiteral("/rado.ini"));
    test::WriteWhole(folder + QStringLiteral("/varno.ini"), settings);
}

FaultApp::FaultApp(const QByteArray& settings, const QString& display) : display_(display)
{
    FillFolder(folder_.path(), settings);
    Start(folder_.path(), {});
}

FaultApp::FaultApp(const QByteArray& settings, const QStringList& runAs,
                   const std::function<void(const QString& folder)>& arrange)
{
    // The program's folder inside ours, which the other user may enter but not change.
    const QString folder = folder_.filePath(QStringLiteral("readonly"));
    QDir().mkpath(folder);
    FillFolder(folder, settings);
    const auto mode = [](const QString& path, mode_t bits) { ::chmod(QFile::encodeName(path).constData(), bits); };
    mode(folder + QStringLiteral("/varno"), 0755);
    mode(folder + QStringLiteral("/rado.ini"), 0644);
    mode(folder + QStringLiteral("/varno.ini"), 0666);
    // Only after the files are in place: nobody but a privileged user can now create, rename or
    // remove entries here. The settings file, with mode 0666, can still be rewritten in place.
    mode(folder, 0555);
    mode(folder_.path(), 0755);
    // The other user needs the X server's cookie too (Xwayland asks for one), and a runtime
    // folder of its own.
    const QString cookie = qEnvironmentVariable("XAUTHORITY");
    if (!cookie.isEmpty() && QFile::copy(cookie, folder_.filePath(QStringLiteral("Xauthority"))))
        mode(folder_.filePath(QStringLiteral("Xauthority")), 0644);
    // Runs after the permissions are set and before the program starts, so it can still alter
    // either files or modes.
    if (arrange)
        arrange(folder);
    Start(folder, runAs);
}

FaultApp::FaultApp(FaultApp& first) : display_(first.display_)
{
    // Both instances share one varno.ini, but this one's configuration folder lies under its own
    // folder_.
    Start(first.settingsFolder_, {});
}

void FaultApp::Start(const QString& folder, const QStringList& runAs)
{
    settingsFolder_ = folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!display_.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display_);
    // A configuration folder of its own, so that no file of the user's is found or written.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("config")));
    if (!runAs.isEmpty()) {
        if (QFile::exists(folder_.filePath(QStringLiteral("Xauthority"))))
            environment.insert(QStringLiteral("XAUTHORITY"), folder_.filePath(QStringLiteral("Xauthority")));
        // The inherited runtime folder belongs to the current user, not to the one the program
        // will run as.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    process_.setProcessEnvironment(environment);
    const QString program = folder + QStringLiteral("/varno");
    if (runAs.isEmpty())
        process_.start(program, {});
    else
        process_.start(runAs.front(), runAs.mid(1) + QStringList{program});
}

FaultApp::~FaultApp()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool FaultApp::WaitForMainWindow()
{
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        {
            // The inner block closes the connection before the wait, so none stays open between
            // looks.
            OwnDisplay own(display_);
            window_ = ViewableTitled(own.display, MainWindowCaption());
        }
        if (window_ != 0) {
            QTest::qWait(300); // the first paint and the start-up search
            return true;
        }
        // Handles events while waiting, which is also how QProcess learns that the program has
        // ended.
        QTest::qWait(50);
    }
    return false;
}

void FaultApp::ClickTwips(int left, int top)
{
    OwnDisplay own(display_);
    if (own.display == nullptr)
        return;
    int x = 0;
    int y = 0;
    Window child = 0;
    // Asked anew for each click, so a window that has moved is still hit in the right place.
    XTranslateCoordinates(own.display, window_, DefaultRootWindow(own.display), 0, 0, &x, &y, &child);
    ClickAt(x + TwipsToPixels(left), y + TwipsToPixels(top), display_);
}

void FaultApp::StartScript()
{
    ClickTwips(kScriptPanelButton[0], kScriptPanelButton[1]);
    // Gives the script panel time to open; the second click aims at a button on it.
    QTest::qWait(200);
    ClickTwips(kScriptStartButton[0], kScriptStartButton[1]);
}

WindowHandle FaultApp::WaitForMessageBox()
{
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        WindowHandle box = 0;
        {
            OwnDisplay own(display_);
            box = ViewableTitled(own.display, QStringLiteral("VARNO"));
        }
        if (box != 0)
            return box;
        QTest::qWait(50);
    }
    return 0;
}

void FaultApp::DestroyWindow(WindowHandle window)
{
    OwnDisplay own(display_);
    if (own.display == nullptr || window == 0)
        return;
    // The window goes without its owner being asked, while the owner's connection stays up.
    XDestroyWindow(own.display, static_cast<Window>(window));
    XSync(own.display, False);
}

void FaultApp::KillClient(WindowHandle window)
{
    OwnDisplay own(display_);
    // Zero must not reach XKillClient, where it means AllTemporary and not a window.
    if (own.display == nullptr || window == 0)
        return;
    // Cuts the whole connection of the client that made the window, so its other windows are lost
    // too.
    XKillClient(own.display, static_cast<XID>(window));
    XSync(own.display, False);
}

void FaultApp::CloseWindow(WindowHandle window)
{
    OwnDisplay own(display_);
    if (own.display == nullptr || window == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(own.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(own.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which then decides how to close it, as with a window manager's close button.
    XSendEvent(own.display, window, False, NoEventMask, &event);
    XFlush(own.display);
}

QByteArray FaultApp::Settings() const
{
    return test::ReadWhole(settingsFolder_ + QStringLiteral("/varno.ini"));
}

QString FaultApp::Errors()
{
    // Reading empties the process's buffer, so the text is gathered here and each call returns all
    // of it so far.
    errors_ += process_.readAllStandardError();
    return QString::fromLocal8Bit(errors_);
}

} // namespace varno::e2e
