/*
 * Runs this test executable a second time as a child process, so that a real program end can
 * happen in mid-run without taking the test down with it. The parent writes the settings files
 * into a temporary folder, hands the mode and the folder over in environment variables and starts
 * its own binary; initTestCase finds the mode there and turns that process into the child. The
 * parent then judges the child by its printed lines, its exit code and the bytes left in
 * varno.ini.
 */
#include "browser_link/BrowserLink.h"
#include "fakes/FakeDesktop.h"
#include "platform/qt/QtDesktop.h"
#include "shell/MainWindow.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace varno;
using namespace varno::test;

namespace {

const char* const kChildMode = "VARNO_SHELL_END_CHILD";
const char* const kChildFolder = "VARNO_SHELL_END_FOLDER";

/// Prints every key string at once, so that the parent sees what was sent before the end.
class PrintingKeySender final : public KeySender {
public:
    SendOutcome SendKeys(const KeyStrokes& keys, bool) override
    {
        std::printf("KEY %s\n", qPrintable(keys.text));
        std::fflush(stdout);
        return SendOutcome::AllSent(1);
    }
    void SetPacing(const KeyPacing&) override {}
    void SetBetweenKeys(std::function<bool()>) override {}
};

void Say(const char* line)
{
    std::printf("%s\n", line);
    // Output into the parent's pipe is buffered, and std::_Exit need not flush it: without this,
    // CARRIED ON could be lost just when it matters.
    std::fflush(stdout);
}

/// The child: the main window over fakes but with the real program end. It moves the window
/// and switches the on-top setting, then starts a run whose browser settle is interrupted by a
/// close or a quit. Nothing may follow the end: no key string, no write.
[[noreturn]] void RunChild(const QByteArray& mode, const QString& folder)
{
    EventLog log;
    ScriptedWindowService windows(log);
    windows.SetTitles({QStringLiteral("Active Worlds - Child at 1N 1E facing N")});
    PrintingKeySender keys;
    FileIniStore ini;
    FakeClipboard clipboard;
    RecordingMessageBoxes messages(log);
    FakeEventLoop loop(log);
    FakeClock clock;
    ExitProgramEnd programEnd;
    FakeUserInput input(log);
    RecordingNotices notices(log);

    MainWindow window({windows, keys, ini, clipboard, messages, loop, clock, programEnd, input, notices}, {folder, folder});
    // Exit code 4 means the window never loaded and 3 that the child outlived the end; the parent
    // accepts only 0.
    if (!window.Load())
        std::_Exit(4);
    // Left=3000 and Top=750 are what the close row expects in the file, in place of the initial
    // 1500 and 1200.
    window.move(TwipsToPixels(3000), TwipsToPixels(750));
    QTest::qWait(20);
    QTest::mouseClick(window.findChild<ClickLabel*>(QStringLiteral("Label30")), Qt::LeftButton);

    BrowserLink& link = window.Link();
    // Sent before the run, so the parent has one key line to show that the sender's output reaches
    // it.
    link.Send(QStringLiteral("{HOME}"));
    window.EnterRunningState();
    int settleYields = 0;
    loop.onYield = [&](int) {
        // Acts on the fiftieth yield alone. With fewer yields ENDING is never printed and the
        // parent's comparison fails.
        if (++settleYields != 50)
            return;
        Say("ENDING");
        if (mode == "close")
            window.close();
        else
            window.Context().QuitProgram();
    };
    if (link.LocateBrowser(SearchVariant::Pick)) {
        link.Send(QStringLiteral("{INSERT}"));
        link.Send(QStringLiteral("{DOWN}"));
    }
    window.LeaveRunningState();
    // A trap: if control gets this far, the extra After entry spoils the comparison of the
    // settings, even for quit.
    ini.WriteEntry(window.Context().SettingsPath(), QStringLiteral("Window"), QStringLiteral("After"),
                   QStringLiteral("1"));
    Say("CARRIED ON");
    std::_Exit(3);
}

// Both the file's starting content and, byte for byte, what quit must leave behind.
const QByteArray kSettings = "[Window]\nTop=1200\nLeft=1500\nAlwaysOnTop=NO\n\n[TeleMatic]\n"
                             "NumberOfLocations= 0\n";

} // namespace

// Ending the program in the middle of a run, with the real program end, in a child process.
class TestShellEnd final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray mode = qgetenv(kChildMode);
        // RunChild never returns, so the child doesn't reach the test function below and start a
        // child of its own.
        if (!mode.isEmpty())
            RunChild(mode, qEnvironmentVariable(kChildFolder));
    }

    void endInsideARunStopsEverything_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("settingsAfter");
        QTest::newRow("close writes the place and the switch")
            << QByteArray("close")
            << QByteArray("[Window]\nTop=750\nLeft=3000\nAlwaysOnTop=YES\n\n[TeleMatic]\nNumberOfLocations= 0\n");
        QTest::newRow("quit writes nothing") << QByteArray("quit") << kSettings;
    }
    void endInsideARunStopsEverything()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, settingsAfter);

        QTemporaryDir folder;
        const QString settingsPath = folder.filePath(QStringLiteral("varno.ini"));
        QFile settings(settingsPath);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(kSettings);
        settings.close();
        QFile objects(folder.filePath(QStringLiteral("rado.ini")));
        QVERIFY(objects.open(QIODevice::WriteOnly));
        objects.write("[ObjectList]\nNumberOfObjects=1\nOB 1=floor01.rwx\n");
        objects.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
        env.insert(QString::fromLatin1(kChildFolder), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));

        const QByteArray output = child.readAllStandardOutput();
        QStringList lines;
        // Lines end in CR LF on Windows.
        for (const QByteArray& untrimmed : output.split('\n')) {
            const QByteArray line = untrimmed.trimmed();
            // Keeps only the child's own reports; QtTest prints its banner to the same output.
            if (line.startsWith("KEY ") || line == "ENDING" || line == "CARRIED ON")
                lines << QString::fromUtf8(line);
        }
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(lines, (QStringList{QStringLiteral("KEY {HOME}"), QStringLiteral("ENDING")}));

        // Read only after the child has finished, so the content is final.
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), settingsAfter);
    }
};

QTEST_MAIN(TestShellEnd)
#include "test_shell_end.moc"
