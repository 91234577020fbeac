// The real program ended by a signal in the middle of a script run. A signal it can handle
// (SIGTERM, SIGINT, SIGHUP): whatever it had pressed or borrowed on the X server is given back
// first, so no key stays held (XQueryKeymap). SIGKILL, while Shift is down for a capital: no
// handler runs and the key stays held in the X server, and the next start of the program lets
// go of it, so the user's next key arrives unmodified. A handled signal, the window manager's
// close and the main window destroyed by another client all let the unit in flight end whole.

#include "DesktopFixture.h"
#include "FaultDesktop.h"
#include "PeerWindow.h"

#include <QRegularExpression>

#include <csignal>

using namespace varno;
using namespace varno::e2e;

namespace {

QStringList TeleportKeys(const QString& place)
{
    return QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")} + Characters(place) +
           QStringList{QStringLiteral("Return")};
}

const QString kScriptBrowser = QStringLiteral("Active Worlds - Script at 1N 2E facing N");
const QString kFloorBrowser = QStringLiteral("Active Worlds - Floor at 1N 2E facing N");

// The Floor Builder's controls on the main window, in twips from its top left corner inside:
// the panel button, Width, Depth and Start, each at its middle.
constexpr int kFloorPanelButton[2] = {1095 + 1215 / 2, 3720 + 375 / 2};
constexpr int kFloorWidth[2] = {360 + 1440 + 585 / 2, 480 + 720 + 285 / 2};
constexpr int kFloorDepth[2] = {360 + 1440 + 585 / 2, 480 + 1095 + 285 / 2};
constexpr int kFloorStart[2] = {360 + 2760 + 810 / 2, 480 + 1515 + 570 / 2};
const QString kCapitalsBrowser = QStringLiteral("Active Worlds - Capitals at 1N 2E facing N");

} // namespace

class TestFaultSignals final : public QObject {
    Q_OBJECT

private:
    XProbe probe_;

    /// Opens the Floor Builder, types a 3 x 3 floor into its fields and clicks Start, as the
    /// user's clicks and keys do.
    void StartFloor(FaultApp& app)
    {
        app.ClickTwips(kFloorPanelButton[0], kFloorPanelButton[1]);
        QTest::qWait(200);
        for (const int* field : {kFloorWidth, kFloorDepth}) {
            app.ClickTwips(field[0], field[1]);
            QTest::qWait(100);
            probe_.UserKey("3", true);
            probe_.UserKey("3", false);
            QTest::qWait(100);
        }
        app.ClickTwips(kFloorStart[0], kFloorStart[1]);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
    }

    void cleanup()
    {
        // A key left held would spoil every case after it.
        for (const QString& name : probe_.ModifiersDown())
            probe_.UserKey(qPrintable(name), false);
    }

    void signalInTheMiddleOfARunEndsTheLineAndHoldsNothing_data()
    {
        QTest::addColumn<QByteArray>("say");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("betweenStrings"); // in the pause after the line's {ENTER}
        const QByteArray shifted = "+(" + QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(5) + ")";
        const QByteArray borrowed = QByteArray("\xc3\xa9\xc3\xbc\xc3\xa7 ").repeated(30); // é ü ç
        QTest::newRow("Shift held through a group, SIGTERM") << shifted << SIGTERM << false;
        QTest::newRow("Ctrl and Alt on every key, SIGINT") << QByteArray("^(%(abcdefghij))").repeated(6) << SIGINT << false;
        QTest::newRow("borrowed keycodes, SIGHUP") << borrowed << SIGHUP << false;
        QTest::newRow("between two key strings, SIGTERM") << QByteArray("+(short)") << SIGTERM << true;
    }

    void signalInTheMiddleOfARunEndsTheLineAndHoldsNothing()
    {
        QFETCH(QByteArray, say);
        QFETCH(int, signal);
        QFETCH(bool, betweenStrings);
        PeerWindow browser({kScriptBrowser});
        QVERIFY(browser.IsReady());
        FaultApp app(AppSettingsWithScript(say));
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        app.StartScript();

        const auto inTheMiddle = [&] {
            return betweenStrings ? browser.Keys().contains(QStringLiteral("Return")) : browser.Keys().size() >= 5;
        };
        QVERIFY2(Eventually(inTheMiddle, 8000), qPrintable(browser.Keys().join(u' ') + app.Errors()));
        ::kill(static_cast<pid_t>(app.Process().processId()), signal);
        // The rest of a line of 130 capitals first: a second on a quiet machine, more on a busy one.
        QVERIFY(app.Process().waitForFinished(10000));
        QCOMPARE(app.Process().exitStatus(), QProcess::CrashExit); // ended by the signal itself

        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
        QVERIFY(!probe_.KeyboardMapHas("eacute"));
        const auto received = browser.Keys().size();
        // The chat line in flight ends whole, with its Enter, before the signal ends the program;
        // the next line never starts.
        QCOMPARE(browser.Keys().constLast(), QStringLiteral("Return"));
        QCOMPARE(browser.Keys().count(QStringLiteral("Return")), 1);
        QTest::qWait(50);
        QCOMPARE(browser.Keys().size(), received);
        // What arrived carried the modifiers the string asked for: none went missing midway.
        if (say.startsWith("+(")) {
            for (const QString& key : browser.Keys()) {
                if (key != u"Return")
                    QVERIFY2(key == key.toUpper(), qPrintable(key));
            }
        }
    }

    // The real program: closed by the window manager inside a teleport, and its window
    // destroyed by another client; either way the unit in flight ends whole, and nothing more
    // is typed.
    void theProgramEndsAfterTheUnit_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("the window manager's close") << false;
        QTest::newRow("the main window destroyed") << true;
    }
    void theProgramEndsAfterTheUnit()
    {
        QFETCH(bool, destroyed);
        PeerWindow browser({kScriptBrowser});
        QVERIFY(browser.IsReady());
        FaultApp app("[Window]\nTop=300\nLeft=300\nAlwaysOnTop=NO\n\n[BOTScript]\nNumberOfLines=2\n"
                     "BSLine 1=GOTO 10N 20W\nBSLine 2=WAIT 30\n");
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        app.StartScript();
        QVERIFY2(Eventually([&] { return browser.Keys().contains(QStringLiteral("F10")); }, 8000),
                 qPrintable(browser.Keys().join(u' ') + app.Errors()));
        if (destroyed)
            app.DestroyWindow(app.MainWindow());
        else
            app.CloseWindow(app.MainWindow());
        QVERIFY2(app.Process().waitForFinished(8000), qPrintable(browser.Keys().join(u' ')));
        QCOMPARE(app.Process().exitStatus(), QProcess::NormalExit);
        QTest::qWait(100);
        QCOMPARE(browser.Keys(), TeleportKeys(QStringLiteral("10N 20W")));
    }

    // The real program ended in the middle of a floor, by its window's close, SIGTERM or
    // SIGKILL: started again with the same fields it offers to go on, and both runs together
    // type the whole floor key for key, whatever the end cut.
    void goingOnAfterTheProgramEnded_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("closed") << "close";
        QTest::newRow("SIGTERM") << "term";
        QTest::newRow("SIGKILL") << "kill";
    }
    void goingOnAfterTheProgramEnded()
    {
        QFETCH(QString, end);
        PeerWindow browser({kFloorBrowser});
        QVERIFY(browser.IsReady());
        // Slow enough that the end comes in the middle of the floor.
        const QByteArray settings = "[Window]\nTop=300\nLeft=300\nAlwaysOnTop=NO\n\n[Keys]\nHoldMs=2\nGapMs=8\n";
        QStringList whole;
        {
            FaultApp app(settings);
            QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
            StartFloor(app);
            QVERIFY2(Eventually([&] { return browser.Keys().contains(QStringLiteral("Delete")); }, 10000),
                     qPrintable(browser.Keys().join(u' ') + app.Errors()));
            whole = browser.Keys();
            app.CloseWindow(app.MainWindow());
            QVERIFY(app.Process().waitForFinished(5000));
        }
        browser.ClearLog();

        FaultApp first(settings);
        QVERIFY2(first.WaitForMainWindow(), qPrintable(first.Errors()));
        StartFloor(first);
        QVERIFY2(Eventually([&] { return browser.Keys().size() >= 60; }, 8000), qPrintable(browser.Keys().join(u' ')));
        const auto pid = static_cast<pid_t>(first.Process().processId());
        if (end == u"close")
            first.CloseWindow(first.MainWindow());
        else
            ::kill(pid, end == u"term" ? SIGTERM : SIGKILL);
        QVERIFY(first.Process().waitForFinished(5000));
        QTest::qWait(200);
        const QStringList cut = browser.Keys();
        QVERIFY2(cut.size() < whole.size(), qPrintable(cut.join(u' ')));
        browser.ClearLog();

        FaultApp again(first);
        QVERIFY2(again.WaitForMainWindow(), qPrintable(again.Errors()));
        StartFloor(again);
        const WindowHandle question = again.WaitForMessageBox();
        QVERIFY2(question != 0, qPrintable(again.Errors()));
        // A click into the box's text makes it the active window also without a window manager.
        const QStringList place = probe_.Geometry(question).split(QRegularExpression(QStringLiteral("[ ,x]")));
        QCOMPARE(place.size(), 4);
        ClickAt(place[0].toInt() + place[2].toInt() / 2, place[1].toInt() + 12);
        QVERIFY(Eventually([&] { return probe_.HasFocus(question); }));
        probe_.UserKey("Return", true); // Yes: go on
        probe_.UserKey("Return", false);
        QVERIFY2(Eventually([&] { return cut.size() + browser.Keys().size() >= whole.size(); }, 10000),
                 qPrintable(browser.Keys().join(u' ') + again.Errors()));
        QTest::qWait(200);
        QCOMPARE(cut + browser.Keys(), whole);
        again.CloseWindow(again.MainWindow());
        QVERIFY(again.Process().waitForFinished(5000));
    }

    // What the README says of xkill: the window's connection killed inside a teleport, Qt ends
    // the program at its next pass with status 1 and its line on stderr; the teleport is cut
    // there, and nothing comes after it.
    void xkillEndsTheProgramAtItsNextPass()
    {
        PeerWindow browser({kScriptBrowser});
        QVERIFY(browser.IsReady());
        FaultApp app("[Window]\nTop=300\nLeft=300\nAlwaysOnTop=NO\n\n[BOTScript]\nNumberOfLines=2\n"
                     "BSLine 1=GOTO 10N 20W\nBSLine 2=WAIT 30\n");
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        app.StartScript();
        QVERIFY2(Eventually([&] { return browser.Keys().contains(QStringLiteral("F10")); }, 8000),
                 qPrintable(browser.Keys().join(u' ') + app.Errors()));
        app.KillClient(app.MainWindow());
        QVERIFY2(app.Process().waitForFinished(8000), qPrintable(browser.Keys().join(u' ')));
        QCOMPARE(app.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.Process().exitCode(), 1);
        QVERIFY2(app.Errors().contains(QStringLiteral("The X11 connection broke")), qPrintable(app.Errors()));
        QTest::qWait(100);
        const QStringList keys = browser.Keys();
        const QStringList teleport = TeleportKeys(QStringLiteral("10N 20W"));
        QVERIFY2(!keys.isEmpty() && keys == teleport.mid(0, keys.size()), qPrintable(keys.join(u' ')));
    }

    void nextStartReleasesTheShiftOfAKilledRun()
    {
        PeerWindow browser({kCapitalsBrowser});
        QVERIFY(browser.IsReady());
        // Held long, so that Shift is down at nearly every moment of the string.
        const QByteArray settings = AppSettingsWithScript(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(2))
                                    + "\n[Keys]\nHoldMs=150\nGapMs=0\n";
        for (int attempt = 0; attempt < 3 && !probe_.ModifiersDown().contains(QStringLiteral("Shift_L")); ++attempt) {
            browser.ClearLog();
            FaultApp app(settings);
            QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
            app.StartScript();
            QVERIFY2(Eventually([&] { return browser.Keys().size() >= 2; }, 8000),
                     qPrintable(browser.Keys().join(u' ') + app.Errors()));
            ::kill(static_cast<pid_t>(app.Process().processId()), SIGKILL);
            QVERIFY(app.Process().waitForFinished(3000));
            const QStringList received = browser.Keys();
            QVERIFY2(received.size() < 52, qPrintable(received.join(u' '))); // cut short, not finished
            for (const QString& key : received)
                QVERIFY2(key == key.toUpper(), qPrintable(key));
        }
        QVERIFY2(probe_.ModifiersDown().contains(QStringLiteral("Shift_L")), qPrintable(probe_.ModifiersDown().join(u' ')));

        FaultApp again(AppSettingsWithScript("x"));
        QVERIFY2(again.WaitForMainWindow(), qPrintable(again.Errors()));
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
        QVERIFY2(again.Errors().contains(QStringLiteral("left held")), qPrintable(again.Errors()));

        browser.ClearLog();
        probe_.UserFocuses(browser.Window());
        QVERIFY(Eventually([&] { return probe_.HasFocus(browser.Window()); }));
        probe_.UserKey("a", true);
        probe_.UserKey("a", false);
        QCOMPARE(browser.WaitForKeys(1), QStringList{QStringLiteral("a")});
    }
};

QTEST_MAIN(TestFaultSignals)
#include "test_fault_signals.moc"
