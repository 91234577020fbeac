// The real program's settings file against a second program and a folder it may not write.
#include "FaultDesktop.h"
#include "PeerWindow.h"
#include "shell/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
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

uid_t Nobody()
{
    const passwd* user = ::getpwnam("nobody");
    return user != nullptr ? user->pw_uid : uid_t(65534);
}

// The command that starts the program as the user nobody; empty (and the test skipped) when
// this cannot be done here.
QStringList RunAsNobody()
{
    if (geteuid() != 0) {
        QTest::qSkip("needs root to run the program as another user", __FILE__, __LINE__);
        return {};
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        QTest::qSkip("setpriv (util-linux) is missing", __FILE__, __LINE__);
        return {};
    }
    return {setpriv, QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
            QStringLiteral("--")};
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
        // Without a window, the terminal says what happened.
        QVERIFY2(second.Errors().contains(QStringLiteral("its window was brought to the front")),
                 qPrintable(second.Errors()));
        QVERIFY(Eventually([&] { return probe.HasFocus(first.MainWindow()); }));
        QCOMPARE(first.Process().state(), QProcess::Running);

        // Closed, the first one's place is saved, and a new program starts on the file again.
        first.CloseWindow(first.MainWindow());
        QVERIFY(Finished(first));
        FaultApp third(first);
        QVERIFY(third.WaitForMainWindow());
    }

    // Run by another user than root, the program's saves meet files it must leave alone: a
    // folder it may not write, a file made read-only, a file of another user, a file with a
    // second name. Closing the window cannot save its place: a "VARNO" box says so, and the
    // file is left exactly as it was.
    void protectedFileIsLeftAndSaysSo_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("usersFile"); // else root's
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("read-only folder") << 0555 << 0666 << true << false;
        QTest::newRow("read-only file in a writable folder") << 0777 << 0444 << true << false;
        QTest::newRow("root's file, writable for all, in a writable folder") << 0777 << 0666 << false << false;
        QTest::newRow("a file with a second name") << 0777 << 0644 << true << true;
    }
    void protectedFileIsLeftAndSaysSo()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(bool, usersFile);
        QFETCH(bool, hardLink);
        const QStringList runAs = RunAsNobody();
        if (runAs.isEmpty())
            return;
        // No on-top choice in the file: the close has something to write wherever the window is.
        const QByteArray settings = "[Window]\nTop=300\nLeft=300\n";
        FaultApp app(settings, runAs, [&](const QString& folder) {
            const QByteArray file = QFile::encodeName(folder + QStringLiteral("/varno.ini"));
            if (usersFile)
                QCOMPARE(::chown(file.constData(), Nobody(), Nobody()), 0);
            if (hardLink)
                QCOMPARE(::link(file.constData(), QFile::encodeName(folder + QStringLiteral("/other.ini")).constData()), 0);
            QCOMPARE(::chmod(file.constData(), mode_t(fileMode)), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        });
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));

        app.CloseWindow(app.MainWindow());
        const WindowHandle box = app.WaitForMessageBox();
        QVERIFY2(box != 0, qPrintable(app.Errors()));
        QCOMPARE(app.Settings(), settings);
        QCOMPARE(app.Process().state(), QProcess::Running); // the box waits for the user
        app.CloseWindow(box);
        QVERIFY(Finished(app));
        QCOMPARE(app.Process().exitCode(), 0);
        QCOMPARE(app.Settings(), settings);
    }

    // A first run that cannot give the user the settings files shows the legacy box, and says
    // on standard error which folder and why; the program then ends without a window.
    void firstRunFailureSaysWhereAndWhy_data()
    {
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("configIsFile");
        QTest::addColumn<QString>("reason"); // "<config>" stands for the configuration folder
        QTest::newRow("no installed defaults") << false << false
                                               << QStringLiteral("and there are no installed defaults to copy");
        QTest::newRow("a configuration folder it may not make")
            << true << false << QStringLiteral("could not make the folder <config>/varno: Permission denied");
        QTest::newRow("the configuration folder is a file")
            << true << true << QStringLiteral("<config>/varno is a file, not a folder");
    }
    void firstRunFailureSaysWhereAndWhy()
    {
        QFETCH(bool, defaults);
        QFETCH(bool, configIsFile);
        QFETCH(QString, reason);
        const QStringList runAs = RunAsNobody();
        if (runAs.isEmpty())
            return;
        QString config;
        FaultApp app(kSettings, runAs, [&](const QString& folder) {
            QFile::remove(folder + QStringLiteral("/varno.ini"));
            config = QFileInfo(folder).absolutePath() + QStringLiteral("/config");
            if (configIsFile) {
                QVERIFY(QDir().mkpath(config));
                test::WriteWhole(config + QStringLiteral("/varno"), "not a folder");
            }
            if (defaults) {
                const QString installed = QDir::cleanPath(folder + QStringLiteral("/" VARNO_DEFAULTS_FROM_BINDIR));
                QVERIFY(QDir().mkpath(installed));
                QVERIFY(QFile::copy(QStringLiteral(VARNO_SAMPLES_FOLDER "/varno.ini"), installed + QStringLiteral("/varno.ini")));
            }
        });
        const WindowHandle box = app.WaitForMessageBox();
        QVERIFY2(box != 0, qPrintable(app.Errors()));
        app.CloseWindow(box);
        QVERIFY(Finished(app));
        // A start that found no settings file is a failed start, after its box.
        QCOMPARE(app.Process().exitCode(), kExitNoSettingsFile);
        const QString errors = app.Errors();
        QVERIFY2(errors.contains(QStringLiteral("varno: varno.ini is neither in ")), qPrintable(errors));
        QVERIFY2(errors.contains(QString(reason).replace(QStringLiteral("<config>"), config)), qPrintable(errors));
    }

    // A settings file that cannot be locked (here: not readable for the user) is said in a box
    // and on standard error; the program then starts all the same.
    void lockThatCannotBeTakenIsSaid()
    {
        const QStringList runAs = RunAsNobody();
        if (runAs.isEmpty())
            return;
        FaultApp app(kSettings, runAs, [&](const QString& folder) {
            const QByteArray file = QFile::encodeName(folder + QStringLiteral("/varno.ini"));
            QCOMPARE(::chown(file.constData(), Nobody(), Nobody()), 0);
            QCOMPARE(::chmod(file.constData(), 0200), 0);
        });
        const WindowHandle box = app.WaitForMessageBox();
        QVERIFY2(box != 0, qPrintable(app.Errors()));
        QVERIFY2(app.Errors().contains(QStringLiteral("could not lock its settings file")), qPrintable(app.Errors()));
        QVERIFY2(app.Errors().contains(QStringLiteral("Permission denied")), qPrintable(app.Errors()));
        app.CloseWindow(box);
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
    }
};

QTEST_MAIN(TestFaultSettingsFiles)
#include "test_fault_settings_files.moc"
