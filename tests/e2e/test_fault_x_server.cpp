// The X server going away under a running program: it ends at once with a clear line on its
// standard error, whatever it was doing. Each case kills an Xvfb of its own (FaultXServer),
// so the window manager of the surrounding desktop plays no part.

#include "FaultDesktop.h"
#include "PeerWindow.h"

using namespace varno;
using namespace varno::e2e;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Lost at 1N 2E facing N");
const QString kLostLine = QStringLiteral("varno: lost the connection to the X server");
// Qt's own connection may notice first, when the program waits in the event loop or is in
// one of the passes a string of keys gives it every 5 ms (a key costs the key sender one round
// trip, so most of a paced string is pauses and passes); Qt then ends the program with its line
// and the same exit status.
const QString kQtLostLine = QStringLiteral("The X11 connection broke");

/// Runs the peer on another server: it inherits the display from this process.
std::unique_ptr<PeerWindow> PeerOn(const QString& display)
{
    const QByteArray before = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.toLocal8Bit());
    auto peer = std::make_unique<PeerWindow>(PeerWindow::Options{kBrowser});
    qputenv("DISPLAY", before);
    return peer;
}

} // namespace

class TestFaultXServer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        if (WithWindowManager())
            QSKIP("each case kills a server of its own; the window manager run adds nothing");
    }

    void programEndsWhenTheServerGoes_data()
    {
        QTest::addColumn<bool>("inRun");
        QTest::addColumn<bool>("typing"); // else in the pause after the line's {ENTER}
        QTest::newRow("idle, in the event loop") << false << false;
        QTest::newRow("in a script run, typing") << true << true;
        QTest::newRow("in a script run, in a pause") << true << false;
    }

    void programEndsWhenTheServerGoes()
    {
        QFETCH(bool, inRun);
        QFETCH(bool, typing);
        FaultXServer server;
        QVERIFY(server.IsReady());
        const auto browser = PeerOn(server.Display());
        QVERIFY(browser->IsReady());
        FaultApp app(AppSettingsWithScript("{RIGHT 50}{LEFT 50}"), server.Display());
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        if (inRun) {
            app.StartScript();
            QVERIFY(Eventually([&] {
                return typing ? browser->Keys().size() >= 5 : browser->Keys().contains(QStringLiteral("Return"));
            }, 8000));
        }

        QElapsedTimer clock;
        clock.start();
        server.Kill();
        QVERIFY2(app.Process().waitForFinished(5000), "the program outlived its X server");
        qInfo("ended %lld ms after the server", clock.elapsed());
        QCOMPARE(app.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.Process().exitCode(), 1);
        const QString errors = app.Errors();
        QVERIFY2(errors.contains(kLostLine) || errors.contains(kQtLostLine), qPrintable(errors));
    }

    void keySenderEndsWhenTheServerGoes()
    {
        // In the middle of a long string: the sender is inside Xlib, not in an event loop.
        FaultXServer server;
        QVERIFY(server.IsReady());
        const auto browser = PeerOn(server.Display());
        QVERIFY(browser->IsReady());
        QProcess sender;
        sender.setProcessEnvironment(server.Environment());
        sender.start(SendProgram(), {QStringLiteral("--activate"), kBrowser, QStringLiteral("+({RIGHT 1000})")});
        QVERIFY(sender.waitForStarted());
        QVERIFY(Eventually([&] { return browser->Keys().size() >= 5; }, 5000));
        server.Kill();
        QVERIFY2(sender.waitForFinished(5000), "the sender outlived its X server");
        QCOMPARE(sender.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sender.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(sender.readAllStandardError());
        QVERIFY2(errors.contains(kLostLine), qPrintable(errors));
    }
};

QTEST_MAIN(TestFaultXServer)
#include "test_fault_x_server.moc"
