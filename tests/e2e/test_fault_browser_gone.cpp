// The browser window closed in the middle of a Floor Builder run and of a teleport, over the
// real X11 layer: the run ends in bounded time and no key reaches the window that gets the
// focus next (a decoy the window manager focuses, or the one under the pointer without one).

#include "browser_link/SendKeyString.h"
#include "FaultDesktop.h"
#include "navigation/TeleMaticPanel.h"
#include "PeerWindow.h"
#include "tools/FloorBuilderPanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace varno;
using namespace varno::e2e;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Gone at 1N 2E facing N");
const QString kDecoy = QStringLiteral("Notes - not the browser");

/// Kills the browser from inside the run (a timer that fires in its yields and pauses) once
/// `when` holds.
class KillWhen final {
public:
    KillWhen(PeerWindow& browser, std::function<bool()> when) : browser_(browser), when_(std::move(when))
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (!killed_ && when_()) {
                killed_ = true;
                keysAtKill_ = static_cast<int>(browser_.Keys().size());
                browser_.Kill();
            }
        });
        timer_.start(2);
    }
    bool Killed() const { return killed_; }
    int KeysAtKill() const { return keysAtKill_; }

private:
    PeerWindow& browser_;
    std::function<bool()> when_;
    QTimer timer_;
    bool killed_ = false;
    int keysAtKill_ = -1;
};

} // namespace

class TestFaultBrowserGone final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DesktopFixture> desktop_;
    std::unique_ptr<PeerWindow> decoy_;
    XProbe probe_;

    // The decoy is where the focus goes when the browser is gone: the window manager gives it
    // back to the window focused before, and without one the keys go to the window under the
    // pointer (the peers all open at the top left corner).
    bool Activated(const PeerWindow& browser) const
    {
        return desktop_->Connection().Target().Window() == browser.Window();
    }

    /// Kills the browser once it has received `keys` keys; with 0, once the run activated it.
    KillWhen KillAfterKeys(PeerWindow& browser, int keys)
    {
        return KillWhen(browser, [this, &browser, keys] {
            return keys == 0 ? Activated(browser) : browser.Keys().size() >= keys;
        });
    }

    void ArrangeDecoy()
    {
        QVERIFY(desktop_->Windows().ActivateByTitle(kDecoy));
        MovePointer(20, 20);
        decoy_->ClearLog();
        desktop_->Messages().messages.clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        desktop_ = std::make_unique<DesktopFixture>(DesktopFixture::FakeTime);
        QVERIFY(desktop_->IsReady());
        decoy_ = std::make_unique<PeerWindow>(PeerWindow::Options{kDecoy});
        QVERIFY(decoy_->IsReady());
    }

    void cleanup()
    {
        desktop_->ClosePanel();
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
    }

    void keysFollowTheFocusOnlyWithinTheBrowsersProgram_data()
    {
        QTest::addColumn<long>("focusedProcess"); // 0: the window names none
        QTest::addColumn<bool>("typed");
        QTest::newRow("a dialog of the browser's process") << 4242L << true;
        QTest::newRow("a window of another process") << 4343L << false;
        QTest::newRow("a window that names no process") << 0L << false;
    }

    void keysFollowTheFocusOnlyWithinTheBrowsersProgram()
    {
        // The browser's teleport prompt is a window of its own under Wine: the keys after
        // "{F10}tt" go there. Any other window that took the focus gets none.
        QFETCH(long, focusedProcess);
        QFETCH(bool, typed);
        PeerWindow browser({kBrowser});
        PeerWindow other({QStringLiteral("Teleport")});
        QVERIFY(browser.IsReady() && other.IsReady());
        SetWindowProcess(browser.Window(), 4242);
        if (focusedProcess != 0)
            SetWindowProcess(other.Window(), focusedProcess);
        QVERIFY(desktop_->Windows().ActivateByTitle(kBrowser));
        probe_.UserFocuses(other.Window());
        QVERIFY(Eventually([&] { return probe_.HasFocus(other.Window()); }));

        QCOMPARE(SendKeyString(desktop_->Keys(), QStringLiteral("1N 2E"), true).Delivered(), typed);
        QCOMPARE(other.Keys(), typed ? (QStringList{QStringLiteral("1"), QStringLiteral("N"), QStringLiteral(" "),
                                                   QStringLiteral("2"), QStringLiteral("E")})
                                     : QStringList());
        QCOMPARE(browser.Keys(), QStringList());
    }

    void floorBuilderRunEndsWhenTheBrowserCloses_data()
    {
        QTest::addColumn<int>("killAfterKeys"); // 0: once activated, in the settle that follows
        QTest::newRow("during the settle") << 0;
        QTest::newRow("inside the first row") << 25;
        QTest::newRow("inside a later row") << 70;
    }

    void floorBuilderRunEndsWhenTheBrowserCloses()
    {
        QFETCH(int, killAfterKeys);
        auto* panel = desktop_->Open<FloorBuilderPanel>();
        DesktopFixture::PanelHost& h = desktop_->Host();
        panel->show();
        ArrangeDecoy();
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());

        KillWhen kill = KillAfterKeys(browser, killAfterKeys);
        panel->findChild<QLineEdit*>(QStringLiteral("FBDepth"))->setText(QStringLiteral("6"));
        panel->findChild<QLineEdit*>(QStringLiteral("FBWidth"))->setText(QStringLiteral("6"));
        panel->findChild<QComboBox*>(QStringLiteral("FBOBSize"))->setEditText(QStringLiteral("20"));
        auto* start = panel->findChild<QPushButton*>(QStringLiteral("Command7"));
        QElapsedTimer clock;
        clock.start();
        start->click(); // the whole run happens inside the click
        const qint64 runMs = clock.elapsed();

        QVERIFY(kill.Killed());
        // 36 cells of 22 keys take about 5 s; the run must end, and a run that stopped typing
        // ends sooner.
        QVERIFY2(runMs < 8000, qPrintable(QString::number(runMs)));
        QCOMPARE(start->text(), QStringLiteral("Start"));
        QVERIFY(!h.running.running);
        QCOMPARE(h.running.leaves, 1);
        QTest::qWait(50);
        QCOMPARE(decoy_->Keys(), QStringList());
        // The run tells that it stopped and how far it got.
        QCOMPARE(desktop_->Messages().messages.size(), 1);
        QVERIFY2(desktop_->Messages().messages.front().startsWith(u"The browser window went away: stopped after "),
                 qPrintable(desktop_->Messages().messages.front()));
        QVERIFY(panel->findChild<QLabel*>(QStringLiteral("Status1"))->text().startsWith(QStringLiteral("Stopped")));
    }

    void teleportEndsWhenTheBrowserCloses_data()
    {
        QTest::addColumn<int>("killAfterKeys");
        QTest::newRow("before the first key") << 0;
        QTest::newRow("after {F10}") << 1;
        QTest::newRow("after {F10} t t") << 3;
    }

    void teleportEndsWhenTheBrowserCloses()
    {
        QFETCH(int, killAfterKeys);
        desktop_->WriteSettings("[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Pier\nLocation 1=5N 6E 90\n");
        auto* panel = desktop_->Open<TeleMaticPanel>();
        panel->show();
        panel->Opened();
        auto* list = panel->findChild<QListView*>(QStringLiteral("CoordsList"));
        QCOMPARE(list->model()->rowCount(), 1);
        ArrangeDecoy();
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());

        KillWhen kill = KillAfterKeys(browser, killAfterKeys);
        const QPoint entry = list->visualRect(list->model()->index(0, 0)).center();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry); // the teleport runs inside
        const qint64 runMs = clock.elapsed();

        QVERIFY(kill.Killed());
        QVERIFY2(runMs < 6000, qPrintable(QString::number(runMs)));
        QTest::qWait(50);
        QCOMPARE(decoy_->Keys(), QStringList());
        QVERIFY(browser.Keys().size() <= 5);
    }
};

QTEST_MAIN(TestFaultBrowserGone)
#include "test_fault_browser_gone.moc"
