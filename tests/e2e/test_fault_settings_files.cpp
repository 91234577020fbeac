// The real program's settings file against a second program and a folder it may not write.
#include "FaultDesktop.h"
#include "PeerWindow.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace varno;
using namespace varno::e2e;

namespace {

const QByteArray kSettings = "[Window]\nTop=300\nLeft=300\nAlwaysOnTop=NO\n\n"
                             "[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Ground Zero\nLocation 1=0N 0W\n";

bool Finished(FaultApp& app, int timeoutMs = 10000)
{
    return Eventually([&] { return app.Process().state() == QProcess::NotRunning; }, timeoutMs);
}

} // namespace

class TestFaultSettingsFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A second program on the same settings file brings the first one's window to the front
    // and ends without a window of its own; the first runs on.
    void secondProgramRaisesTheFirst()
    {
        FaultApp first(kSettings);
        QVERIFY(first.WaitForMainWindow());
        PeerWindow other({QStringLiteral("xterm")});
        QVERIFY(other.IsReady());
        XProbe probe;
        probe.UserFocuses(other.Window());
        QVERIFY(Eventually([&] { return probe.HasFocus(other.Window()); }));

        FaultApp second(first);
        QVERIFY(Finished(second));
        QCOMPARE(second.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.Process().exitCode(), 0);
        QVERIFY(Eventually([&] { return probe.HasFocus(first.MainWindow()); }));
        QCOMPARE(first.Process().state(), QProcess::Running);

        // Closed, the first one's place is saved, and a new program starts on the file again.
        first.CloseWindow(first.MainWindow());
        QVERIFY(Finished(first));
        FaultApp third(first);
        QVERIFY(third.WaitForMainWindow());
    }

    // Run by a user who may not write the folder: closing the window cannot save its place. A
    // "VARNO" box says so, and the file is left exactly as it was.
    void readOnlyFolderLeavesTheFileAndSaysSo()
    {
        if (geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is missing");
        FaultApp app(kSettings, {setpriv, QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                 QStringLiteral("--clear-groups"), QStringLiteral("--")});
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));

        app.CloseWindow(app.MainWindow());
        const WindowHandle box = app.WaitForMessageBox();
        QVERIFY2(box != 0, qPrintable(app.Errors()));
        QCOMPARE(app.Settings(), kSettings);
        QCOMPARE(app.Process().state(), QProcess::Running); // the box waits for the user
        app.CloseWindow(box);
        QVERIFY(Finished(app));
        QCOMPARE(app.Process().exitCode(), 0);
        QCOMPARE(app.Settings(), kSettings);
    }
};

QTEST_MAIN(TestFaultSettingsFiles)
#include "test_fault_settings_files.moc"
