#include "FaultDesktop.h"

#include <QDeadlineTimer>
#include <QFile>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace varno::e2e {

namespace {

constexpr int kStartTimeoutMs = 10000;

/// A connection for one request from outside the code under test.
struct OwnDisplay {
    OwnDisplay() : display(XOpenDisplay(nullptr)) {}
    ~OwnDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display;
};

} // namespace

bool WithWindowManager()
{
    return qEnvironmentVariable("VARNO_E2E_WM") == u"openbox";
}

FaultServices::FaultServices() : connection(X11Connection::Open())
{
    if (!connection)
        return;
    windows = std::make_unique<X11WindowService>(*connection);
    keys = std::make_unique<X11KeySender>(*connection);
}

FaultPanelHost::FaultPanelHost(FaultServices& services)
    : comboListItem(new QComboBox(&host)), label1(new QLabel(&host)),
      link(*services.windows, *services.keys, services.loop, services.messages, comboListItem, label1),
      context(services.services(), link, running)
{
    comboListItem->setObjectName(QStringLiteral("Combo_ListItem"));
    label1->setObjectName(QStringLiteral("Label1"));
    comboListItem->hide();
    context.SettingsPath = folder.filePath(QStringLiteral("varno.ini"));
    context.ObjectListPath = folder.filePath(QStringLiteral("rado.ini"));
    host.setWindowTitle(MainWindowCaption());
    host.resize(400, 400);
    host.show();
    if (QTest::qWaitForWindowExposed(&host))
        services.windows->RegisterOwnWindow(host.winId());
}

void FaultPanelHost::WriteSettings(const QByteArray& text)
{
    QFile file(context.SettingsPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

FaultChurn::FaultChurn(const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(VARNO_FAULT_CHURN_PROGRAM), arguments);
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning && !ready_) {
        if (process_.waitForReadyRead(100))
            output_ += process_.readAll();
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
    output_ += process_.readAll();
    return static_cast<int>(output_.count("key 0x"));
}

QString FaultChurn::Stop()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
    output_ += process_.readAll();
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
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}

void MovePointer(int x, int y)
{
    OwnDisplay own;
    XTestFakeMotionEvent(own.display, -1, x, y, 0);
    XSync(own.display, False);
}

void ClickAt(int x, int y)
{
    OwnDisplay own;
    XTestFakeMotionEvent(own.display, -1, x, y, 0);
    XTestFakeButtonEvent(own.display, 1, True, 0);
    XTestFakeButtonEvent(own.display, 1, False, 20);
    XSync(own.display, False);
}

QPoint ScreenOrigin(WindowHandle window)
{
    OwnDisplay own;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(own.display, window, DefaultRootWindow(own.display), 0, 0, &x, &y, &child);
    return {x, y};
}

WindowHandle FindWindowTitled(X11Connection& connection, const QString& title)
{
    X11WindowService windows(connection);
    for (WindowHandle window = windows.FirstWindow(0); window != 0; window = windows.NextWindow(window)) {
        if (windows.TitleText(window, static_cast<int>(title.size()) + 2) == title)
            return window;
    }
    return 0;
}

} // namespace varno::e2e
