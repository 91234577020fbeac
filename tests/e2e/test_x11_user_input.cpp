// The watch of the user's own input on the real X server: keys and clicks of the user's on any
// keyboard and pointer, told from our own keys and from clicks on our own window, and Escape
// held for the length of a run.

#include "DesktopFixture.h"
#include "PeerWindow.h"
#include "SecondSeat.h"

#include <QTest>

#include <memory>

using namespace varno;
using namespace varno::e2e;

Q_DECLARE_METATYPE(varno::UserAction)

namespace {

const QString kBrowserTitle = QStringLiteral("Active Worlds - Input at 1N 1E facing N");

/// What the user (or we) do while the watch looks.
enum class Act {
    SeatKey,       ///< a key on the second seat's keyboard
    OwnKeys,       ///< keys of our own key sender into the browser
    ClickBrowser,  ///< a click of the core pointer into the browser
    SeatClick,     ///< a click of the second seat's pointer into the browser
    ClickOwn,      ///< a click on our own window
    Motion,        ///< the pointer moved over the browser
    Escape,        ///< Escape on the core keyboard
    SeatEscape,    ///< Escape on the second seat's keyboard
};

} // namespace

Q_DECLARE_METATYPE(Act)

class TestX11UserInput final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<DesktopFixture> desktop_;
    std::unique_ptr<SecondSeat> seat_;
    XProbe probe_;

    QPoint BrowserCentre()
    {
        const QStringList place = probe_.Geometry(browser_->Window()).split(u' ');
        const QStringList at = place.value(0).split(u',');
        const QStringList size = place.value(1).split(u'x');
        return {at.value(0).toInt() + size.value(0).toInt() / 2, at.value(1).toInt() + size.value(1).toInt() / 2};
    }
    QPoint OwnCentre()
    {
        QWidget& host = desktop_->Host().host;
        return host.mapToGlobal(host.rect().center());
    }
    void Do(Act act)
    {
        const QPoint browser = BrowserCentre();
        switch (act) {
        case Act::SeatKey:
            seat_->TapKey("x");
            break;
        case Act::OwnKeys:
            QVERIFY(desktop_->Host().link.Send(QStringLiteral("{DOWN 3}xy")));
            break;
        case Act::ClickBrowser:
            probe_.UserClick(browser.x(), browser.y());
            break;
        case Act::SeatClick:
            seat_->Click(browser.x(), browser.y());
            break;
        case Act::ClickOwn: {
            const QPoint own = OwnCentre();
            probe_.UserClick(own.x(), own.y());
            break;
        }
        case Act::Motion:
            seat_->MovePointer(browser.x() + 5, browser.y() + 5);
            seat_->MovePointer(browser.x() - 5, browser.y() - 5);
            break;
        case Act::Escape:
            probe_.UserKey("Escape", true);
            probe_.UserKey("Escape", false);
            break;
        case Act::SeatEscape:
            seat_->TapKey("Escape");
            break;
        }
    }
    /// The first action the watch tells within a while, Nothing when none comes.
    UserAction Seen(int waitMs)
    {
        UserAction seen = UserAction::Nothing;
        Eventually([&] { return (seen = desktop_->Input().Take()) != UserAction::Nothing; }, waitMs);
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (run under tests/e2e/run_on_xvfb.sh)");
        browser_ = std::make_unique<PeerWindow>(
            PeerWindow::Options{kBrowserTitle, QStringLiteral("both"), false, 0, QStringLiteral("300x200+600+100")});
        QVERIFY(browser_->IsReady());
        desktop_ = std::make_unique<DesktopFixture>();
        QVERIFY(desktop_->IsReady());
        desktop_->OpenHost(QSize(300, 200));
        desktop_->Host().host.move(100, 100);
        QVERIFY(desktop_->Input().Available());
        seat_ = std::make_unique<SecondSeat>();
        QVERIFY(seat_->IsReady());
    }

    void init()
    {
        QVERIFY(desktop_->Windows().ActivateByTitle(kBrowserTitle));
        browser_->ClearLog();
    }

    void seenWhileWatched_data()
    {
        QTest::addColumn<Act>("act");
        QTest::addColumn<UserAction>("seen");

        QTest::newRow("a key of a second keyboard") << Act::SeatKey << UserAction::Key;
        QTest::newRow("our own keys") << Act::OwnKeys << UserAction::Nothing;
        QTest::newRow("a click into the browser") << Act::ClickBrowser << UserAction::Click;
        QTest::newRow("a click of a second pointer") << Act::SeatClick << UserAction::Click;
        QTest::newRow("a click on our own window") << Act::ClickOwn << UserAction::Nothing;
        QTest::newRow("the pointer moved") << Act::Motion << UserAction::Nothing;
        QTest::newRow("Escape") << Act::Escape << UserAction::Escape;
        QTest::newRow("Escape of a second keyboard") << Act::SeatEscape << UserAction::Escape;
    }

    void seenWhileWatched()
    {
        QFETCH(Act, act);
        QFETCH(UserAction, seen);
        UserInputWatch& watch = desktop_->Input();
        watch.Begin();
        QVERIFY(watch.EscapeHeld());
        Do(act);
        QCOMPARE(Seen(seen == UserAction::Nothing ? 400 : 3000), seen);
        // One press is one action.
        QCOMPARE(Seen(200), UserAction::Nothing);
        watch.End();
        QVERIFY(!watch.EscapeHeld());
        // Escape held for the run never reaches the browser.
        QVERIFY2(!browser_->Keys().contains(QStringLiteral("Escape")), qPrintable(browser_->Keys().join(u' ')));
    }

    void nothingOutsideTheWatch()
    {
        UserInputWatch& watch = desktop_->Input();
        seat_->TapKey("x");
        QTest::qWait(200);
        watch.Begin();
        QCOMPARE(Seen(300), UserAction::Nothing);
        watch.End();
        seat_->TapKey("y");
        QCOMPARE(Seen(300), UserAction::Nothing);
        // Escape goes where it goes again.
        probe_.UserKey("Escape", true);
        probe_.UserKey("Escape", false);
        QVERIFY(Eventually([&] { return browser_->Keys().contains(QStringLiteral("Escape")); }));
    }

    void ownEscapeLetThrough()
    {
        UserInputWatch& watch = desktop_->Input();
        watch.Begin();
        watch.HoldEscape(false);
        QVERIFY(!watch.EscapeHeld());
        QVERIFY(desktop_->Host().link.Send(QStringLiteral("{ESC}")));
        QCOMPARE(browser_->Keys(), QStringList{QStringLiteral("Escape")});
        QCOMPARE(Seen(300), UserAction::Nothing);
        watch.HoldEscape(true);
        QVERIFY(watch.EscapeHeld());
        watch.End();
    }

    void cleanupTestCase()
    {
        seat_.reset();
        desktop_.reset();
        browser_.reset();
    }
};

QTEST_MAIN(TestX11UserInput)
#include "test_x11_user_input.moc"
