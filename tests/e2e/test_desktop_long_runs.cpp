// The user in control of a long run, in the real main window against the test peer: Escape
// stops it, a click into the browser or a key of a second keyboard stops it at once, moving
// the mouse does not, a stopped floor goes on key for key, and the end of a long run reaches
// a notification service on the test's own session bus.

#include "DesktopFixture.h"
#include "PeerWindow.h"
#include "SecondSeat.h"
#include "SessionBus.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace varno;
using namespace varno::e2e;

namespace {

// Beside the main window (at 40, 40), so that a click into it lands on the browser.
const QString kPeerGeometry = QStringLiteral("300x200+500+100");

QStringList Copy(const QString& arrow, int size)
{
    return QStringList{QStringLiteral("Insert"), QStringLiteral("Down")} + Repeat(arrow, size);
}

/// A floor of two rows of `width` copies of size 2, as the peer logs it.
QStringList WholeFloor(int width)
{
    QStringList keys;
    for (int i = 1; i < width; ++i)
        keys << Copy(QStringLiteral("Right"), 2);
    keys << Copy(QStringLiteral("Down"), 2);
    for (int i = 1; i < width; ++i)
        keys << Copy(QStringLiteral("Left"), 2);
    keys << Copy(QStringLiteral("Down"), 2) << QStringLiteral("Delete");
    return keys;
}

} // namespace

class TestDesktopLongRuns final : public QObject {
    Q_OBJECT

public:
    explicit TestDesktopLongRuns(const SessionBus& bus) : bus_(bus) {}

private:
    const SessionBus& bus_;
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<PeerWindow> notes_;
    std::unique_ptr<DesktopFixture> desktop_;
    std::unique_ptr<SecondSeat> seat_;
    XProbe probe_;

    void OpenFloor(const QString& width)
    {
        desktop_->Click(QStringLiteral("FlButton"));
        QVERIFY(desktop_->WaitForClicks());
        desktop_->SetText(QStringLiteral("FBDepth"), QStringLiteral("2"));
        desktop_->SetText(QStringLiteral("FBWidth"), width);
        desktop_->SetText(QStringLiteral("FBOBSize"), QStringLiteral("2"));
    }
    void RunFloor()
    {
        desktop_->Click(QStringLiteral("Command7"));
        QVERIFY(desktop_->WaitForClicks(60000));
    }
    QPoint BrowserCentre()
    {
        const QStringList place = probe_.Geometry(browser_->Window()).split(u' ');
        const QStringList at = place.value(0).split(u',');
        const QStringList size = place.value(1).split(u'x');
        return {at.value(0).toInt() + size.value(0).toInt() / 2, at.value(1).toInt() + size.value(1).toInt() / 2};
    }
    /// Calls `touch` once, inside the run, after key string `sends`.
    void AfterSend(int sends, std::function<void()> touch)
    {
        auto armed = std::make_shared<bool>(true);
        desktop_->Keys().onSent = [sends, armed, touch = std::move(touch)](int sofar) {
            if (!*armed || sofar < sends)
                return;
            *armed = false;
            touch();
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (run under tests/e2e/run_on_xvfb.sh)");
        browser_ = std::make_unique<PeerWindow>(
            PeerWindow::Options{PracticeBrowserTitle(), QStringLiteral("both"), false, 0, kPeerGeometry});
        QVERIFY(browser_->IsReady());
        notes_ = std::make_unique<PeerWindow>(PeerWindow::Options{QStringLiteral("Notes")});
        QVERIFY(notes_->IsReady());
        desktop_ = std::make_unique<DesktopFixture>(DesktopFixture::RealTime, DesktopFixture::NotifyOnBus);
        QVERIFY(desktop_->Start(SettingsWith({})));
        seat_ = std::make_unique<SecondSeat>();
        QVERIFY(seat_->IsReady());
    }

    void init()
    {
        desktop_->Keys().onSent = nullptr;
        desktop_->Messages().nextAnswers.clear();
        browser_->ClearLog();
        desktop_->ClearRecords();
    }

    void cleanup()
    {
        desktop_->Keys().onSent = nullptr;
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
    }

    // Escape is the Stop button's click: the copy in flight ends, no further copy is made, and
    // no Escape reaches the browser; after a stop the last copy is a cell of the floor, so no
    // Delete either.
    void escapeStopsTheFloor()
    {
        OpenFloor(QStringLiteral("5"));
        AfterSend(4, [this] {
            probe_.UserKey("Escape", true);
            probe_.UserKey("Escape", false);
        });
        RunFloor();

        const QStringList keys = browser_->Keys();
        QVERIFY2(!keys.contains(QStringLiteral("Escape")), qPrintable(keys.join(u' ')));
        QVERIFY2(!keys.contains(QStringLiteral("Delete")), qPrintable(keys.join(u' ')));
        QVERIFY2(keys.size() < WholeFloor(5).size() && keys.size() % 4 == 0, qPrintable(keys.join(u' ')));
        QCOMPARE(keys, WholeFloor(5).mid(0, keys.size()));
        // The place it stopped at stays in view.
        QVERIFY2(desktop_->TextOf(QStringLiteral("Status1")).startsWith(QStringLiteral("Stopped at row ")),
                 qPrintable(desktop_->TextOf(QStringLiteral("Status1"))));
        QVERIFY(desktop_->Messages().messages.isEmpty());
        // The run is over: Escape goes where it goes again.
        QVERIFY(desktop_->Windows().ActivateByTitle(PracticeBrowserTitle()));
        probe_.UserKey("Escape", true);
        probe_.UserKey("Escape", false);
        QVERIFY(Eventually([&] { return browser_->Keys().contains(QStringLiteral("Escape")); }));
    }

    // A click into the browser, or a key of the user's on a second keyboard: the run stops at
    // once, with no closing key and a box that says so.
    void userTouchStopsTheFloor_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("a click into the browser") << true;
        QTest::newRow("a key of a second keyboard") << false;
    }

    void userTouchStopsTheFloor()
    {
        QFETCH(bool, click);
        OpenFloor(QStringLiteral("5"));
        // The floor the row before stopped starts afresh.
        desktop_->Messages().nextAnswers.push_back(Answer::No);
        AfterSend(4, [this, click] {
            if (click) {
                const QPoint centre = BrowserCentre();
                probe_.UserClick(centre.x(), centre.y());
            } else {
                seat_->TapKey("x");
            }
        });
        RunFloor();

        QStringList keys = browser_->Keys();
        keys.removeAll(QStringLiteral("x")); // the user's own key, where it went
        QVERIFY2(!keys.contains(QStringLiteral("Delete")), qPrintable(keys.join(u' ')));
        QVERIFY2(keys.size() < WholeFloor(5).size(), qPrintable(keys.join(u' ')));
        QCOMPARE(keys, WholeFloor(5).mid(0, keys.size()));
        QCOMPARE(desktop_->Messages().messages.size(), 1);
        const QString reason = click ? QStringLiteral("You clicked the mouse: stopped after ")
                                     : QStringLiteral("You pressed a key: stopped after ");
        QVERIFY2(desktop_->Messages().messages.front().startsWith(reason), qPrintable(desktop_->Messages().messages.front()));
        QVERIFY2(desktop_->TextOf(QStringLiteral("Status1")).startsWith(QStringLiteral("Stopped at row 1 of 2, ")),
                 qPrintable(desktop_->TextOf(QStringLiteral("Status1"))));
        desktop_->ClearRecords();
    }

    // Moving the mouse over the browser and our window without a click changes nothing.
    void mouseMotionLeavesTheRunWhole()
    {
        OpenFloor(QStringLiteral("3"));
        AfterSend(3, [this] {
            const QPoint centre = BrowserCentre();
            seat_->MovePointer(centre.x(), centre.y());
            const QPoint own = desktop_->ScreenCentreOf(QStringLiteral("Command7"));
            seat_->MovePointer(own.x(), own.y());
        });
        RunFloor();

        QCOMPARE(browser_->Keys(), WholeFloor(3));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Status1")), QStringLiteral("Ready...."));
        QVERIFY(desktop_->Messages().messages.isEmpty());
    }

    // Escape held down a fifth of a second, as a person holds it: nothing varno sends while it
    // is down goes to its hold instead of the browser; the copy in flight ends once it is up,
    // and going on gives the browser the rest, key for key.
    void escapeHeldLosesNoKey()
    {
        OpenFloor(QStringLiteral("5"));
        AfterSend(4, [this] {
            probe_.UserKey("Escape", true);
            QTimer::singleShot(200, [this] { probe_.UserKey("Escape", false); });
        });
        RunFloor();
        const QStringList first = browser_->Keys();
        QVERIFY2(!first.contains(QStringLiteral("Escape")), qPrintable(first.join(u' ')));
        QVERIFY2(first.size() < WholeFloor(5).size() && first.size() % 4 == 0, qPrintable(first.join(u' ')));
        QCOMPARE(first, WholeFloor(5).mid(0, first.size()));
        QVERIFY(desktop_->Messages().messages.isEmpty());

        desktop_->ClearRecords();
        browser_->ClearLog();
        desktop_->Messages().nextAnswers.push_back(Answer::Yes);
        RunFloor();
        QCOMPARE(desktop_->Messages().questions.size(), 1);
        QCOMPARE(first + browser_->Keys(), WholeFloor(5));
    }

    // A floor stopped by another window taking the focus, and continued: both runs together
    // give the browser the whole floor, key for key.
    void stoppedFloorGoesOnKeyForKey()
    {
        OpenFloor(QStringLiteral("4"));
        AfterSend(7, [this] { probe_.UserFocuses(notes_->Window()); });
        RunFloor();
        const QStringList first = browser_->Keys();
        QCOMPARE(desktop_->Messages().messages.size(), 1);
        QVERIFY2(desktop_->Messages().messages.front().startsWith(QStringLiteral("The keyboard focus went to \"Notes\"")),
                 qPrintable(desktop_->Messages().messages.front()));
        QVERIFY(first.size() < WholeFloor(4).size());

        desktop_->ClearRecords();
        browser_->ClearLog();
        desktop_->Messages().nextAnswers.push_back(Answer::Yes);
        RunFloor();

        QCOMPARE(desktop_->Messages().questions.size(), 1);
        QVERIFY(desktop_->Messages().messages.isEmpty());
        QCOMPARE(first + browser_->Keys(), WholeFloor(4));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Status1")), QStringLiteral("Ready...."));
    }

    // A run of 10 s or more notifies its end through the session bus's notification service.
    void longRunIsNoticed()
    {
        QVERIFY(bus_.IsReady());
        NoticeService service;
        QVERIFY(service.IsReady());
        // A slow pace, as [Keys] would give it: 41 keys of 300 ms, about 12 s.
        const KeyPacing slow{std::chrono::milliseconds(100), std::chrono::milliseconds(200)};
        desktop_->Sender().SetPacing(slow);
        desktop_->Window().Runs().SetKeyPace(slow, 0);
        OpenFloor(QStringLiteral("5"));
        desktop_->Messages().nextAnswers.push_back(Answer::No);
        RunFloor();
        desktop_->Sender().SetPacing(kPacedKeys);

        QVERIFY(QTest::qWaitFor([&] { return !service.Notices().isEmpty(); }, 5000));
        const QString notice = service.Notices().front();
        QVERIFY2(notice.startsWith(QStringLiteral("Tolvane's Mavrion|org.tolvane.varno|Floor Builder done: ")), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral(" keys in 0:")), qPrintable(notice));
    }
};

int main(int argc, char* argv[])
{
    SessionBus bus;
    QApplication app(argc, argv);
    TestDesktopLongRuns test(bus);
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_long_runs.moc"
