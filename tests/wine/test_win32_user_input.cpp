// The watch of the user's own input under Wine, which takes xdotool's keys and clicks as the
// hardware's and our SendInput as injected: the user's keys and clicks told from our own keys
// and from clicks on our own window, and Escape held for the length of a run.

#include "Win32Peer.h"
#include "browser_link/KeyNotation.h"
#include "platform/KeyTarget.h"
#include "platform/win32/Win32KeySender.h"
#include "platform/win32/Win32UserInput.h"
#include "platform/win32/Win32WindowService.h"

#include <QTest>
#include <QWidget>

#include <memory>

using namespace varno;
using namespace varno::wine;

Q_DECLARE_METATYPE(varno::UserAction)

namespace {

const QString kBrowserTitle = QStringLiteral("Active Worlds - Input at 1N 1E facing N");

// Text that ParseKeyString cannot read leaves the stroke list empty while the text is kept, so a
// mistyped notation shows up as no keys parsed, not as an exception.
KeyStrokes Keys(const QString& text)
{
    return {text, ParseKeyString(text).value_or(std::vector<KeyStroke>{})};
}

/// What the user (or we) do while the watch looks.
enum class Act { Key, OwnKeys, ClickBrowser, ClickOwn, Motion, Escape, EscapeHeld };

} // namespace

// Stands at global scope, after the unnamed namespace closes, because the macro specialises a Qt
// template. The Act column and QFETCH need it.
Q_DECLARE_METATYPE(Act)

class TestWin32UserInput final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Win32Peer> browser_;
    // Shared by the window service and the key sender, which take it when constructed, so it has
    // to be declared before both.
    KeyTarget target_;
    Win32WindowService windows_{target_};
    Win32KeySender keys_{target_};
    Win32UserInputWatch watch_;
    QWidget own_;

    // Polls Take until it gives something other than Nothing, or until waitMs has passed. An
    // expected action returns early; an expected Nothing costs the whole wait.
    UserAction Seen(int waitMs)
    {
        UserAction seen = UserAction::Nothing;
        Eventually([&] { return (seen = watch_.Take()) != UserAction::Nothing; }, waitMs);
        return seen;
    }
    // The peer's log keeps growing across rows, so callers compare two counts and never rely on
    // the total.
    int EscapesAtBrowser() const { return browser_->Log().filter(QStringLiteral("down 1b")).size(); }

    void Do(Act act)
    {
        switch (act) {
        case Act::Key:
            QVERIFY(KeysOver(browser_->Window(), QStringLiteral("key x")));
            break;
        case Act::OwnKeys:
            // The single {ESC} here is the one Escape that seenWhileWatched expects to find in the
            // browser's log for this row.
            QVERIFY(keys_.SendKeys(Keys(QStringLiteral("{DOWN 3}xy{ESC}")), true));
            break;
        case Act::ClickBrowser:
            QVERIFY(ClickAt(CentreOf(browser_->Window())));
            break;
        case Act::ClickOwn:
            QVERIFY(ClickAt(own_.mapToGlobal(own_.rect().center())));
            break;
        case Act::Motion:
            QVERIFY(Xdotool(QStringLiteral("mousemove 700 300 mousemove 720 320")));
            // Two positions, so the pointer still moves 20 pixels each way if it already stood at
            // the first.
            break;
        case Act::Escape:
            QVERIFY(KeysOver(browser_->Window(), QStringLiteral("key Escape")));
            break;
        case Act::EscapeHeld:
            QVERIFY(KeysOver(browser_->Window(), QStringLiteral("keydown Escape sleep 0.2 keyup Escape")));
            break;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        browser_ = std::make_unique<Win32Peer>(kBrowserTitle);
        QVERIFY(browser_->IsReady());
        SetWindowPos(browser_->Window(), nullptr, 500, 100, 300, 200, SWP_NOZORDER);
        // Spans 100 to 400 across, while the browser starts at 500: the windows stay apart and a
        // click at either centre hits the one meant.
        own_.setGeometry(100, 100, 300, 200);
        own_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own_));
        keys_.SetUserInput(&watch_);
    }

    // Runs before every data row, since a row such as the click on our own window can leave the
    // browser without the focus.
    void init()
    {
        QVERIFY(windows_.ActivateWindow(static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(browser_->Window()))));
    }

    void seenWhileWatched_data()
    {
        QTest::addColumn<Act>("act");
        QTest::addColumn<UserAction>("seen");

        QTest::newRow("a key") << Act::Key << UserAction::Key;
        QTest::newRow("our own keys, our own Escape among them") << Act::OwnKeys << UserAction::Nothing;
        QTest::newRow("a click into the browser") << Act::ClickBrowser << UserAction::Click;
        QTest::newRow("a click on our own window") << Act::ClickOwn << UserAction::Nothing;
        QTest::newRow("the pointer moved") << Act::Motion << UserAction::Nothing;
        QTest::newRow("Escape") << Act::Escape << UserAction::Escape;
        QTest::newRow("Escape held for 0.2 s") << Act::EscapeHeld << UserAction::Escape;
    }

    void seenWhileWatched()
    {
        QFETCH(Act, act);
        QFETCH(UserAction, seen);
        const int escapesBefore = EscapesAtBrowser();
        watch_.Begin();
        QVERIFY(watch_.EscapeHeld());
        Do(act);
        // Nothing has to be waited out in full, hence the short 400 ms; a real action ends the
        // wait as soon as it is seen, so 3000 ms is only its limit.
        QCOMPARE(Seen(seen == UserAction::Nothing ? 400 : 3000), seen);
        // One press is one action, however long it is held.
        QCOMPARE(Seen(200), UserAction::Nothing);
        // The action can be reported while the key is still down. Waiting for its release keeps a
        // held Escape from running over into End and the next row.
        QVERIFY(Eventually([&] { return !watch_.EscapeDown(); }, 3000));
        watch_.End();
        QVERIFY(!watch_.EscapeHeld());
        // The user's Escape never reaches the browser while it is held for a run; ours does.
        QCOMPARE(EscapesAtBrowser() - escapesBefore, act == Act::OwnKeys ? 1 : 0);
    }

    void nothingOutsideTheWatch()
    {
        QVERIFY(KeysOver(browser_->Window(), QStringLiteral("key x")));
        QTest::qWait(200);
        // The x was pressed and given 200 ms to pass before this, so Begin must not report input
        // from before it.
        watch_.Begin();
        QCOMPARE(Seen(300), UserAction::Nothing);
        watch_.End();
        QVERIFY(KeysOver(browser_->Window(), QStringLiteral("key y")));
        QCOMPARE(Seen(300), UserAction::Nothing);
        // Escape goes where it goes again.
        const int escapesBefore = EscapesAtBrowser();
        QVERIFY(KeysOver(browser_->Window(), QStringLiteral("key Escape")));
        QVERIFY(Eventually([&] { return EscapesAtBrowser() == escapesBefore + 1; }));
    }

    void cleanupTestCase()
    {
        // A failed check leaves a test function before its own End, so the watch is ended here as
        // well.
        watch_.End();
        browser_.reset();
    }
};

// Creates the application object before the test object, which the QWidget member own_ needs.
QTEST_MAIN(TestWin32UserInput)
#include "test_win32_user_input.moc"
