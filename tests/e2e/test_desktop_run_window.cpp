// One window a run, on a real X server with the user's pointer: a namesake raised mid-run and a
// click into varno, a retitled browser and CW, the walked window renamed before the closing
// teleport, a Stop seen while a slow chat line is typed, and Quit Program inside a teleport.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

using namespace varno;
using namespace varno::e2e;
using namespace std::chrono_literals;

namespace {

using Steady = std::chrono::steady_clock;

// About 10 keys a second: slow enough that a click lands inside a string.
const QByteArray kSlowKeys = "\n[Keys]\nHoldMs=20\nGapMs=80\n";
const QString kLongLine = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcd");

QStringList TeleportKeys(const QString& place)
{
    return QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")} + Characters(place) +
           QStringList{QStringLiteral("Return")};
}

} // namespace

class TestDesktopRunWindow final : public QObject {
    Q_OBJECT

private:
    DesktopCase case_;

    void OpenStraightLine()
    {
        case_.desktop->Click(QStringLiteral("SLButton"));
        case_.desktop->Click(QStringLiteral("MakeMove"));
        case_.desktop->Click(QStringLiteral("Command3"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text1"), QStringLiteral("5"));
        case_.desktop->SetText(QStringLiteral("StepSZsl"), QStringLiteral("4"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        QVERIFY(case_.Start(PeerWindow::Options{PracticeBrowserTitle(), QStringLiteral("both"), false, 0,
                                                QStringLiteral("300x200+600+40")},
                            SettingsWith("[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Ground Zero\nLocation 1=0N 0W\n\n"
                                         "[BOTScript]\nNumberOfLines=2\nBSLine 1=SAY "
                                         + kLongLine.toLatin1() + "\nBSLine 2=END now\n" + kSlowKeys)));
    }

    void init()
    {
        case_.Clear();
        QVERIFY(case_.RetitleBrowser(PracticeBrowserTitle()));
    }

    void cleanup()
    {
        case_.desktop->Keys().onSent = nullptr;
        QCOMPARE(case_.Leftovers(), QString());
    }

    // A second window of the browser's very title in front, then a click into varno: the focus
    // goes back to the window the run activated, by its id, and no key reaches the namesake.
    void aNamesakeInFrontGetsNoKey()
    {
        PeerWindow namesake({PracticeBrowserTitle(), QStringLiteral("both"), false, 0, QStringLiteral("300x200+600+300")});
        QVERIFY(namesake.IsReady());
        OpenStraightLine();
        case_.desktop->Keys().onSent = [&](int sends) {
            if (sends != 2)
                return;
            namesake.Command(QStringLiteral("raise"));
            case_.PointerClick(QStringLiteral("Status"));
        };
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());

        QCOMPARE(case_.browser->WaitForKeys(20), Repeat(QStringLiteral("Right"), 20));
        QVERIFY(namesake.Keys().isEmpty());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
    }

    // The browser retitles itself as the avatar moves; CW clicked after it turns in the same
    // window and the run goes on.
    void aRetitledBrowserAndCwGoOn()
    {
        OpenStraightLine();
        case_.desktop->Keys().onSent = [this](int sends) {
            if (sends != 2)
                return;
            case_.browser->Command(QStringLiteral("title Active Worlds - Practice at 32040N 32485E facing E"));
            QTest::qWait(50);
            case_.PointerClick(QStringLiteral("CW"));
        };
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());
        QVERIFY(Eventually([this] { return case_.browser->Keys().size() >= 26; }, 8000));

        const QStringList keys = case_.browser->Keys();
        QCOMPARE(keys.count(QStringLiteral("Right")), 20);
        QCOMPARE(keys.count(QStringLiteral("Next")), 6);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
    }

    // The walked window renamed (loading) and another window with the browser's name: no
    // teleport into either, and the status says so.
    void theClosingTeleportGoesOnlyToTheWalkedWindow()
    {
        PeerWindow loading({QStringLiteral("Active Worlds - Loading"), QStringLiteral("both"), false, 0,
                            QStringLiteral("300x200+600+300")});
        QVERIFY(loading.IsReady());
        case_.desktop->Click(QStringLiteral("Command6"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text2"), QStringLiteral("32036N 32485E"));
        case_.desktop->Keys().onSent = [this](int sends) {
            if (sends == 1)
                case_.browser->Command(QStringLiteral("title Loading"));
        };
        case_.desktop->Click(QStringLiteral("Command12"));
        QVERIFY(case_.desktop->WaitForClicks());

        QCOMPARE(case_.browser->Keys(), Repeat(QStringLiteral("Up"), 40));
        QVERIFY(loading.Keys().isEmpty());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("MVStatus")), QStringLiteral("No browser: teleport skipped"));
    }

    // Stop clicked with the pointer a few keys into a slow chat line: the window answers the
    // window manager's ping meanwhile, the click is handled within a key or two, the line ends
    // whole with its Enter, and no line follows.
    void aStopIsSeenInsideAStringAndTheLineEndsWhole()
    {
        case_.desktop->Click(QStringLiteral("Command22"));
        QVERIFY(case_.desktop->WaitForClicks());
        auto* start = case_.desktop->Find<QAbstractButton>(QStringLiteral("Command19"));
        QVERIFY(start);
        Steady::time_point handled{};
        qsizetype keysWhenHandled = -1;
        const auto connection = connect(start, &QAbstractButton::clicked, this, [&] {
            if (handled == Steady::time_point{}) {
                handled = Steady::now();
                keysWhenHandled = case_.browser->Keys().size();
            }
        });
        const QPoint stop = case_.desktop->ScreenCentreOf(QStringLiteral("Command19"));
        PeerWindow* browser = case_.browser.get();
        const WindowHandle window = case_.desktop->Window().winId();
        Steady::time_point clicked{};
        int pingMs = -1;
        // The window manager's ping and the user's click come from outside, while the line is
        // being typed.
        std::thread user([browser, window, stop, &clicked, &pingMs] {
            const auto deadline = Steady::now() + 8s;
            while (browser->Keys().size() < 5 && Steady::now() < deadline)
                std::this_thread::sleep_for(20ms);
            XProbe probe;
            pingMs = probe.PingAnswerMs(window, 2000);
            clicked = Steady::now();
            probe.UserClick(stop.x(), stop.y());
        });
        QTimer::singleShot(0, start, [start] { start->click(); });
        const bool ended = QTest::qWaitFor([&] { return case_.browser->Keys().contains(QStringLiteral("Return")); }, 10000);
        user.join();
        disconnect(connection);
        QVERIFY(ended);
        QTRY_COMPARE_WITH_TIMEOUT(case_.desktop->TextOf(QStringLiteral("Label18")), QStringLiteral("Ready......"), 5000);

        // Held until the string had ended, the ping would wait for most of the 3 s line.
        QVERIFY2(pingMs >= 0 && pingMs < 1500, qPrintable(QString::number(pingMs)));
        QVERIFY(handled != Steady::time_point{});
        const auto seenAfter = std::chrono::duration_cast<std::chrono::milliseconds>(handled - clicked);
        // A key takes 100 ms here; the whole line, 3 s. The keys are typed on the same thread
        // as the click is handled, so counting them holds on a loaded machine where a time
        // bound would not: a click held until the string's end would see every letter typed.
        QVERIFY2(keysWhenHandled >= 0 && keysWhenHandled < kLongLine.size() - 10,
                 qPrintable(QStringLiteral("%1 keys typed when the click was handled, %2 ms after it")
                                .arg(keysWhenHandled)
                                .arg(seenAfter.count())));
        QCOMPARE(case_.browser->Keys(), Characters(kLongLine) + QStringList{QStringLiteral("Return")});
    }

    // The browser unmapped in the middle of a run: the stop says so, not that the focus went
    // to whichever window got it next (ours, under a window manager).
    void theBrowserUnmappedMidRunIsSaidSo()
    {
        OpenStraightLine();
        case_.desktop->Keys().onSent = [this](int sends) {
            if (sends == 2)
                case_.browser->Command(QStringLiteral("unmap"));
        };
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.browser->Command(QStringLiteral("map"));
        QVERIFY(Eventually([this] { return case_.probe.Viewable(case_.browser->Window()); }));

        QVERIFY(case_.desktop->TextOf(QStringLiteral("Status")).startsWith(QStringLiteral("Stopped")));
        const QStringList messages = case_.desktop->Messages().messages;
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(u"The browser window was minimised or hidden: stopped after "),
                 qPrintable(messages.first()));
        case_.desktop->Messages().messages.clear();
    }

    // Last: the program ends here, and the fixture's run owner types nothing more after it.
    void quitProgramInsideATeleportWaitsForItsEnter()
    {
        case_.desktop->Click(QStringLiteral("Command9"));
        QVERIFY(case_.desktop->WaitForClicks());
        auto clicked = std::make_shared<bool>(false);
        case_.desktop->Keys().onSent = [this, clicked](int) {
            if (!*clicked && case_.desktop->Keys().sent.last() == u"{F10}") {
                *clicked = true;
                case_.PointerClick(QStringLiteral("Command10"));
            }
        };
        case_.desktop->DoubleClickRow(QStringLiteral("CoordsList"), 0);
        QVERIFY(case_.desktop->WaitForClicks());

        QVERIFY(*clicked);
        QCOMPARE(case_.browser->WaitForKeys(11), TeleportKeys(QStringLiteral("0N 0W")));
        QCOMPARE(case_.desktop->ProgramEnd().ends, 1);
    }
};

QTEST_MAIN(TestDesktopRunWindow)
#include "test_desktop_run_window.moc"
