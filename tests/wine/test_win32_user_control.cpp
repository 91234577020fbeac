// The real main window over the real Windows backend under Wine, the user played with xdotool
// (Wine takes its keys and clicks as the hardware's) and the session's end with wineboot: the
// user's key, click and Escape stop a run as on Linux, a click on Stop does what it always
// did, our own Escape stops nothing, and a session's end lets the unit in flight end whole.
// Each row checks the keys the peer got against the count varno reports.

#include "fakes/FakeDesktop.h"
#include "fakes/GuiFixture.h"
#include "platform/Backend.h"
#include "platform/files/FileIniStore.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtEventLoop.h"
#include "run/RunOwner.h"
#include "shell/MainWindow.h"
// After the program's own headers: windows.h makes a macro of Yield.
#include "Win32Peer.h"

#include <wtsapi32.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace varno;
using namespace varno::wine;

namespace {

const QString kBrowserTitle = QStringLiteral("Active Worlds - AW at 32034N 32485E facing NW");

// The peer's log lines of keys pressed ("down 2d S -") by virtual key.
constexpr const char* kF11 = "7a";     // the start-up search's own key
constexpr const char* kUserKey = "58"; // the user's x
constexpr const char* kEscape = "1b";

QString VkOf(const QString& line)
{
    return line.section(u' ', 1, 1);
}

/// Our own keys at the peer: every press but the start-up's and the user's.
QStringList OwnPresses(const QStringList& log)
{
    QStringList presses;
    for (const QString& line : log) {
        if (line.startsWith(QStringLiteral("down ")) && VkOf(line) != QLatin1String(kF11)
            && VkOf(line) != QLatin1String(kUserKey))
            presses << VkOf(line);
    }
    return presses;
}

/// The count a stop box reports: "... stopped after 312 of 2203 keys ...".
int ReportedCount(const QString& message)
{
    const QString after = QStringLiteral("stopped after ");
    const qsizetype at = message.indexOf(after);
    return at < 0 ? -1 : message.mid(at + after.size()).section(u' ', 0, 0).toInt();
}

/// Ends the Wine session as a logoff does: every program is asked first.
bool EndSession()
{
    std::wstring command = L"wineboot.exe --end-session";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

/// What the user does in the middle of a run.
enum class Act { Letter, Escape, EscapeHeld, ClickBrowser, ClickStop, SessionLocked };

/// The real program's parts, as main() puts them together, with message boxes that record and
/// an end of the program that is only logged.
struct Program {
    QTemporaryDir folder;
    QTemporaryDir second;
    std::unique_ptr<Backend> backend = Backend::Prepare();
    FileIniStore ini;
    QtClipboard clipboard;
    test::EventLog log;
    test::RecordingMessageBoxes messages{log};
    QtEventLoop loop;
    SystemClock clock;
    test::FakeProgramEnd end{log};
    NoDesktopNotices notices;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Backend::Watch> endWatch;
    qint64 lastDone = 0;

    bool Open(const QByteArray& settings)
    {
        if (!backend || !backend->Open() || !folder.isValid() || !second.isValid())
            return false;
        test::WriteWhole(folder.filePath(QStringLiteral("varno.ini")), "[Window]\r\nTop=100\r\nLeft=100\r\n" + settings);
        test::WriteWhole(folder.filePath(QStringLiteral("rado.ini")), "[ObjectList]\r\nNumberOfObjects=1\r\nOB 1=floor01.rwx\r\n");
        window = std::make_unique<MainWindow>(Services{backend->Windows(), backend->Keys(), ini, clipboard, messages,
                                                       loop, clock, end, backend->UserInput(), notices},
                                              SettingsFolders{folder.path(), second.path()});
        backend->Keys().SetBetweenKeys([this] {
            const bool inputWaits = loop.YieldHoldingInput();
            return window->Runs().LookAtUser() || inputWaits;
        });
        endWatch = backend->WatchEndRequests(
            [this](std::function<void()> ending) { window->Runs().EndAfterUnit(std::move(ending)); });
        QObject::connect(&window->Runs(), &RunOwner::Progress, window.get(),
                         [this](qint64 done, qint64, const QString& unit) {
                             if (unit == u"keys")
                                 lastDone = done;
                         });
        return window->Load() && QTest::qWaitForWindowExposed(window.get());
    }

    /// The Straight Line panel, Make Line to the right by steps of 20, `count` items.
    bool OpenLine(const QString& count)
    {
        if (!Click(QStringLiteral("SLButton")) || !Click(QStringLiteral("MakeLine")) || !Click(QStringLiteral("Command3")))
            return false;
        test::SetTextOf(Find<QWidget>(QStringLiteral("Text1")), count);
        test::SetTextOf(Find<QWidget>(QStringLiteral("StepSZsl")), QStringLiteral("20"));
        return true;
    }

    template <typename T>
    T* Find(const QString& name) const
    {
        return window->findChild<T*>(name);
    }

    /// Clicks the control from the event loop, as the user's mouse would: a run lives inside.
    bool Click(const QString& name)
    {
        if (Find<QAbstractButton>(name) == nullptr) {
            qWarning("no button %s", qPrintable(name));
            return false;
        }
        bool clicked = false;
        QTimer::singleShot(0, window.get(), [this, &clicked, name] {
            SetForegroundWindow(reinterpret_cast<HWND>(window->winId()));
            Find<QAbstractButton>(name)->click();
            clicked = true;
        });
        return Eventually([&] { return clicked; }, 120000);
    }
};

/// Does `act` on its own thread once the peer has logged `lines` lines.
class UserAt final {
public:
    UserAt(const Win32Peer& peer, int lines, std::function<bool()> act)
        : thread_([&peer, lines, act = std::move(act), this] {
              if (peer.WaitForLines(lines, 60000))
                  done_ = act();
          })
    {
    }
    ~UserAt() { thread_.join(); }
    bool Done() const { return done_; }

private:
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

} // namespace

Q_DECLARE_METATYPE(Act)

class TestWin32UserControl final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userStopsALine_data()
    {
        QTest::addColumn<Act>("act");
        QTest::newRow("a letter") << Act::Letter;
        QTest::newRow("Escape") << Act::Escape;
        QTest::newRow("Escape held for 0.2 s") << Act::EscapeHeld;
        QTest::newRow("a click into the browser") << Act::ClickBrowser;
        QTest::newRow("a click on Stop") << Act::ClickStop;
        // Wine has no lock screen: Windows' notice of the lock, as the watch's window gets it.
        QTest::newRow("the session locked") << Act::SessionLocked;
    }

    void userStopsALine()
    {
        QFETCH(Act, act);
        Win32Peer peer(kBrowserTitle);
        QVERIFY(peer.IsReady());
        SetWindowPos(peer.Window(), nullptr, 700, 100, 300, 300, SWP_NOZORDER);
        Program program;
        QVERIFY(program.Open({}));
        QVERIFY(program.OpenLine(QStringLiteral("100")));
        QAbstractButton* start = program.Find<QAbstractButton>(QStringLiteral("Command_Ok"));
        const QPoint stop = start->mapToGlobal(start->rect().center());
        const HWND browser = peer.Window();
        const int startUpLines = peer.Log().size();

        const std::function<bool()> acts[] = {
            [browser] { return KeysOver(browser, QStringLiteral("key x")); },
            [browser] { return KeysOver(browser, QStringLiteral("key Escape")); },
            [browser] { return KeysOver(browser, QStringLiteral("keydown Escape sleep 0.2 keyup Escape")); },
            [browser] { return ClickAt(CentreOf(browser)); },
            [stop] { return ClickAt(stop); },
            [] {
                const HWND watch = FindWindowW(L"varno session watch", nullptr);
                return watch != nullptr && SendMessageW(watch, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0) == 0;
            },
        };
        {
            const UserAt user(peer, startUpLines + 300, acts[static_cast<int>(act)]);
            QVERIFY(program.Click(QStringLiteral("Command_Ok")));
            QVERIFY(Eventually([&] { return user.Done(); }, 30000));
        }
        QTest::qWait(300);
        const QStringList presses = OwnPresses(peer.Log());
        QVERIFY2(!presses.contains(QLatin1String(kEscape)), qPrintable(presses.join(u' ')));
        QVERIFY2(presses.size() >= 300 && presses.size() < 2203, qPrintable(QString::number(presses.size())));
        QCOMPARE(program.lastDone, qint64(presses.size()));
        const QStringList& messages = program.messages.messages;
        if (act == Act::Letter || act == Act::ClickBrowser || act == Act::SessionLocked) {
            // Nothing more, not even the closing keys; the box tells why and the count.
            const QString why = act == Act::Letter         ? QStringLiteral("You pressed a key: stopped after ")
                                : act == Act::ClickBrowser ? QStringLiteral("You clicked")
                                                           : QStringLiteral("Another program took the keyboard (a menu, "
                                                                            "a window switcher or the screen lock): "
                                                                            "stopped after ");
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.front().startsWith(why), qPrintable(messages.front()));
            QCOMPARE(ReportedCount(messages.front()), int(presses.size()));
        } else {
            // A Stop: the item in flight ends whole, then the closing keys.
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
            QCOMPARE(presses.mid(presses.size() - 3), (QStringList{QStringLiteral("2d"), QStringLiteral("28"), QStringLiteral("2e")}));
            QCOMPARE((presses.size() - 3) % 22, 0);
        }
    }

    // A key of the user's held down at Start: nothing is typed until it is let go, then the
    // whole line, and nothing is told.
    void keyHeldAtStartIsWaitedFor()
    {
        Win32Peer peer(kBrowserTitle);
        QVERIFY(peer.IsReady());
        SetWindowPos(peer.Window(), nullptr, 700, 100, 300, 300, SWP_NOZORDER);
        Program program;
        QVERIFY(program.Open({}));
        QVERIFY(program.OpenLine(QStringLiteral("3")));
        const HWND browser = peer.Window();
        std::thread user([browser] { KeysOver(browser, QStringLiteral("keydown x sleep 1.5 keyup x")); });
        const bool held = Eventually([] { return (GetAsyncKeyState('X') & 0x8000) != 0; }, 10000);
        QElapsedTimer run;
        run.start();
        const bool clicked = program.Click(QStringLiteral("Command_Ok"));
        const qint64 ms = run.elapsed();
        user.join();
        QVERIFY(held);
        QVERIFY(clicked);
        QTest::qWait(300);

        // Make Line of three: 22 keys an item, and the closing Insert, Down and Delete.
        QCOMPARE(OwnPresses(peer.Log()).size(), qsizetype(3 * 22 + 3));
        QVERIFY2(ms >= 1000, qPrintable(QString::number(ms)));
        QVERIFY2(program.messages.messages.isEmpty(), qPrintable(program.messages.messages.join(u'\n')));
    }

    void ownEscapeInASayStopsNothing()
    {
        Win32Peer peer(kBrowserTitle);
        QVERIFY(peer.IsReady());
        Program program;
        QVERIFY(program.Open("[BOTScript]\r\nNumberOfLines=3\r\nBSLine 1=SAY ab{ESC}cd\r\nBSLine 2=SAY ef\r\nBSLine 3=END \r\n"));
        QVERIFY(program.Click(QStringLiteral("Command22")));
        QVERIFY(program.Click(QStringLiteral("Command19")));
        QVERIFY2(program.messages.messages.isEmpty(), qPrintable(program.messages.messages.join(u'\n')));
        QVERIFY(peer.WaitForLines(1));
        QTest::qWait(300);
        const QStringList presses = OwnPresses(peer.Log());
        QCOMPARE(presses, (QStringList{QStringLiteral("41"), QStringLiteral("42"), QLatin1String(kEscape), QStringLiteral("43"),
                                       QStringLiteral("44"), QStringLiteral("0d"), QStringLiteral("45"), QStringLiteral("46"),
                                       QStringLiteral("0d")}));
    }

    void sessionEndLetsTheLineEndWhole()
    {
        Win32Peer peer(kBrowserTitle);
        QVERIFY(peer.IsReady());
        Program program;
        const QByteArray a(150, 'a');
        const QByteArray b(150, 'b');
        QVERIFY(program.Open("[BOTScript]\r\nNumberOfLines=3\r\nBSLine 1=SAY " + a + "\r\nBSLine 2=SAY " + b
                             + "\r\nBSLine 3=END \r\n"));
        QVERIFY(program.Click(QStringLiteral("Command22")));
        const int startUpLines = peer.Log().size();
        {
            const UserAt session(peer, startUpLines + 40, EndSession);
            QVERIFY(program.Click(QStringLiteral("Command19")));
            QVERIFY(Eventually([&] { return session.Done(); }, 30000));
        }
        QVERIFY(Eventually([&] { return program.end.ends > 0; }, 10000));
        QTest::qWait(500);
        const QStringList presses = OwnPresses(peer.Log());
        QCOMPARE(presses, QStringList(150, QStringLiteral("41")) << QStringLiteral("0d"));
        // It ended as a close does: the window's place saved.
        QCOMPARE(program.end.ends, 1);
        QVERIFY(!program.window->isVisible());
    }
};

QTEST_MAIN(TestWin32UserControl)
#include "test_win32_user_control.moc"
