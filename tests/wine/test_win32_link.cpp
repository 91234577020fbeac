// The Win32 window service and key sender against real windows under Wine: the test peer
// (varno_peer_win32), which logs every key it gets.

#include "Win32Peer.h"
#include "browser_link/KeyNotation.h"
#include "browser_link/SendKeyString.h"
#include "fakes/KeyStringCases.h"
#include "platform/win32/Win32KeySender.h"
#include "platform/KeyTarget.h"
#include "platform/win32/Win32WindowService.h"

#include <QTest>

#include <chrono>
#include <thread>

using namespace varno;
using namespace varno::wine;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

// Lets KeyPacing travel as a column value in waitOutlastsTheReceiver_data. The macro has to stand
// at global scope, ahead of the first use of the type with QTest.
Q_DECLARE_METATYPE(varno::KeyPacing)

namespace {

// Handles cross from the system's HWND to the program's integer type here, so the tests can
// compare both worlds. A null HWND becomes 0, the value at which PlaceInWalk ends its walk.
WindowHandle HandleOf(HWND window)
{
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

// A string that does not parse keeps its text but gets an empty stroke list, with no error. Pass
// well-formed strings here; malformedStringsSendNothing hands its raw text to SendKeyString
// instead.
KeyStrokes Keys(const QString& text)
{
    const auto strokes = ParseKeyString(text);
    return {text, strokes.value_or(std::vector<KeyStroke>{})};
}

// Plays the user's keyboard: one key change injected with SendInput, past keys_ altogether. A
// press needs its own release call, or the key stays down for the whole system and cleanup reports
// a held modifier.
void UserKey(WORD vk, bool press)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = press ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
}

bool AnyModifierDown()
{
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        // The high bit says the key is down now. The low bit can be left over from an earlier
        // press, so it is masked out: 0x0001 & 0x8000 gives 0, not held.
        if (GetAsyncKeyState(vk) & 0x8000)
            return true;
    }
    return false;
}

// The place of each window in a walk of the stacking order, front first; -1 when missing.
int PlaceInWalk(WindowService& windows, HWND wanted)
{
    int place = 0;
    // The place counts the steps taken: a window met third gives 2. A missing window gives -1,
    // which sorts before every real place, so a caller must check for >= 0 before comparing two
    // places.
    for (WindowHandle window = windows.FirstWindow(0); window != 0; window = windows.NextWindow(window), ++place) {
        if (window == HandleOf(wanted))
            return place;
    }
    return -1;
}

// What becomes of the window before ActivateWindow is asked for it.
enum WindowState { Shown, Minimised, HiddenByProgram, Closed, NoHandle };

} // namespace

// Needed for the failure column of activateWindowRefusals_data, at global scope like the one
// above.
Q_DECLARE_METATYPE(varno::ActivationFailure)

class TestWin32Link final : public QObject {
    Q_OBJECT

private:
    // The link between the two services: both are built on this one object, and an activation
    // through windows_ decides where keys_ sends. It is declared first so that it exists before
    // them and outlives them. All three last for the whole run, so a target set by one test is
    // still there when the next begins.
    KeyTarget target_;
    Win32WindowService windows_{target_};
    Win32KeySender keys_{target_};

private Q_SLOTS:
    // Runs before each test and each data row. Some tests change the pace of the shared sender,
    // and this puts it back. It does not reset the between-keys callback, which a test that sets
    // it has to clear.
    void init() { keys_.SetPacing(kPacedKeys); }

    // The key state belongs to the whole system, so a modifier left down here would change what
    // the next test types.
    void cleanup() { QVERIFY2(!AnyModifierDown(), "a modifier stays held"); }

    // Wine runs every program at one level (it has no UAC): the browser's process is asked and
    // found level with ours, so the rule of an elevated browser lets the keys go.
    void integrityLevelsOfTheBrowserAndOurs()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Level"));
        QVERIFY(browser.IsReady());
        const std::optional<unsigned> ours = windows_.IntegrityLevel(0);
        // Checked before the comparison below, where two empty results would count as equal.
        QVERIFY(ours.has_value());
        QCOMPARE(windows_.IntegrityLevel(HandleOf(browser.Window())), ours);
        // A handle that belongs to no window has no level at all. That differs from the argument 0
        // above, which asks for our own process.
        QVERIFY(!windows_.IntegrityLevel(HandleOf(reinterpret_cast<HWND>(std::uintptr_t{0x7ffffff0}))).has_value());
    }

    void walkFollowsTheStackingOrderWithTitles()
    {
        Win32Peer back(QStringLiteral("Active Worlds - Back"));
        Win32Peer front(QStringLiteral("Active Worlds - Front at 1N 2E facing N"));
        QVERIFY(back.IsReady() && front.IsReady());

        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Front at 1N 2E facing N")));
        // Without this check a front window missing from the walk, at -1, would pass the
        // comparison that follows.
        QVERIFY(PlaceInWalk(windows_, front.Window()) >= 0);
        QVERIFY(PlaceInWalk(windows_, front.Window()) < PlaceInWalk(windows_, back.Window()));
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Back")));
        QVERIFY(PlaceInWalk(windows_, back.Window()) < PlaceInWalk(windows_, front.Window()));

        const WindowHandle handle = HandleOf(front.Window());
        // The title counted out: "Active Worlds" is 13 characters, " - " brings it to 16, "Front
        // at " to 25, "1N 2E " to 31 and "facing N" to 39.
        QCOMPARE(windows_.TitleLength(handle), 39);
        // A limit of 14 yields 13 characters: the blank that stands fourteenth in the title is not
        // returned. The limit of 100 below is past the end and yields the whole title.
        QCOMPARE(windows_.TitleText(handle, 14), QStringLiteral("Active Worlds"));
        QCOMPARE(windows_.TitleText(handle, 100), QStringLiteral("Active Worlds - Front at 1N 2E facing N"));
        QCOMPARE(windows_.TitleLength(0), 0);
    }

    void hiddenNamesakeNeverWins()
    {
        Win32Peer shown(QStringLiteral("Active Worlds - Twin"));
        Win32Peer hidden(QStringLiteral("Active Worlds - Twin"));
        QVERIFY(shown.IsReady() && hidden.IsReady());
        ShowWindow(hidden.Window(), SW_HIDE);
        // The hidden one on top of the stacking order, where a search meets it first.
        SetWindowPos(hidden.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

        // Hidden counts as withdrawn. A minimised window does not, as minimisedWindowIsRestored
        // checks, so a search may still pick that one.
        QVERIFY(windows_.Withdrawn(HandleOf(hidden.Window())));
        QVERIFY(!windows_.Withdrawn(HandleOf(shown.Window())));
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Twin")));
        // Compared by handle, since the two titles are the same and could not tell the windows
        // apart.
        QCOMPARE(GetForegroundWindow(), shown.Window());
        // Trailing blanks of the title the search trimmed still find the window.
        SetWindowTextW(shown.Window(), L"Active Worlds - Twin  ");
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Twin")));
    }

    void minimisedWindowIsRestored()
    {
        Win32Peer peer(QStringLiteral("Active Worlds - Minimised"));
        QVERIFY(peer.IsReady());
        ShowWindow(peer.Window(), SW_MINIMIZE);
        QVERIFY(!windows_.Withdrawn(HandleOf(peer.Window())));
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Minimised")));
        QVERIFY(!IsIconic(peer.Window()));
        QCOMPARE(GetForegroundWindow(), peer.Window());
    }

    // An earlier test may have left its window in target_. A failed search therefore has to clear
    // the target as well as return false, or the send below would still aim at the old window.
    void missingWindowIsNoSuchWindow()
    {
        QVERIFY(!windows_.ActivateByTitle(QStringLiteral("Active Worlds - Nobody")));
        QCOMPARE(windows_.LastActivationFailure(), ActivationFailure::NoSuchWindow);
        // No window may take keys after a failed activation.
        QCOMPARE(keys_.SendKeys(Keys(QStringLiteral("a")), true).result, SendOutcome::Result::WindowGone);
    }

    // By its handle, not its title: the namesake in front and a new title change nothing.
    void activateWindowTakesThatVeryWindow()
    {
        Win32Peer wanted(QStringLiteral("Active Worlds - Twin"));
        Win32Peer namesake(QStringLiteral("Active Worlds - Twin"));
        QVERIFY(wanted.IsReady() && namesake.IsReady());
        // Puts the wrong twin in front first, so that the later activation has to change the
        // foreground and cannot pass by finding it right already.
        QVERIFY(windows_.ActivateWindow(HandleOf(namesake.Window())));
        QCOMPARE(GetForegroundWindow(), namesake.Window());

        SetWindowTextW(wanted.Window(), L"Active Worlds - Renamed at 3N 4W facing S");
        QVERIFY(windows_.ActivateWindow(HandleOf(wanted.Window())));
        QCOMPARE(GetForegroundWindow(), wanted.Window());
        QVERIFY(keys_.SendKeys(Keys(QStringLiteral("ab")), true).Delivered());
        QVERIFY(wanted.WaitForLines(2));
        QVERIFY(namesake.Log().isEmpty());
    }

    void activateWindowRefusals_data()
    {
        // The state goes through the table as a plain int, which needs no metatype declaration for
        // the enum.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("activated");
        QTest::addColumn<ActivationFailure>("failure");
        // In the rows that activate, the failure column is only a filler: the test returns before
        // it reads it.
        QTest::newRow("shown") << int(Shown) << true << ActivationFailure::NoSuchWindow;
        QTest::newRow("minimised comes back") << int(Minimised) << true << ActivationFailure::NoSuchWindow;
        QTest::newRow("hidden") << int(HiddenByProgram) << false << ActivationFailure::Hidden;
        QTest::newRow("closed") << int(Closed) << false << ActivationFailure::NoSuchWindow;
        QTest::newRow("no handle") << int(NoHandle) << false << ActivationFailure::NoSuchWindow;
    }

    void activateWindowRefusals()
    {
        QFETCH(int, state);
        QFETCH(bool, activated);
        QFETCH(ActivationFailure, failure);
        Win32Peer browser(QStringLiteral("Active Worlds - Browser"));
        Win32Peer other(QStringLiteral("Some other window"));
        QVERIFY(browser.IsReady() && other.IsReady());
        // A window activated before must not keep taking keys after a refusal.
        QVERIFY(windows_.ActivateWindow(HandleOf(other.Window())));
        // Taken before the window changes state. The closed row thus passes a handle whose window
        // is gone, and the last row passes 0; both are to end as NoSuchWindow.
        WindowHandle handle = HandleOf(browser.Window());
        switch (state) {
        case Minimised: ShowWindow(browser.Window(), SW_MINIMIZE); break;
        case HiddenByProgram: ShowWindow(browser.Window(), SW_HIDE); break;
        case Closed:
            browser.Kill();
            // Kill may return before the system has removed the window, so the test waits until
            // the handle is dead.
            QVERIFY(Eventually([&] { return !IsWindow(browser.Window()); }));
            break;
        case NoHandle: handle = 0; break;
        default: break;
        }

        QCOMPARE(windows_.ActivateWindow(handle), activated);
        if (activated) {
            QCOMPARE(GetForegroundWindow(), browser.Window());
            QVERIFY(!IsIconic(browser.Window()));
            QVERIFY(keys_.SendKeys(Keys(QStringLiteral("a")), true).Delivered());
            QVERIFY(browser.WaitForLines(1));
            return;
        }
        QCOMPARE(windows_.LastActivationFailure(), failure);
        QCOMPARE(keys_.SendKeys(Keys(QStringLiteral("a")), true).result, SendOutcome::Result::WindowGone);
        // The other window was activated first, so a target that survived the refusal would show
        // up as keys in its log.
        QVERIFY(other.Log().isEmpty());
    }

    // Hidden or minimised after its activation, the window is reported as such, not as the
    // focus gone to whichever window came next; no key goes into it unseen.
    void hiddenTargetIsWindowHidden_data()
    {
        QTest::addColumn<int>("show");
        QTest::newRow("minimised") << int(SW_MINIMIZE);
        QTest::newRow("hidden") << int(SW_HIDE);
    }

    void hiddenTargetIsWindowHidden()
    {
        QFETCH(int, show);
        Win32Peer browser(QStringLiteral("Active Worlds - Browser"));
        QVERIFY(browser.IsReady());
        QVERIFY(windows_.ActivateWindow(HandleOf(browser.Window())));
        // Done behind the service's back: target_ still names this window, and the send has to
        // notice the change for itself.
        ShowWindow(browser.Window(), show);

        const SendOutcome outcome = keys_.SendKeys(Keys(QStringLiteral("abc")), true);
        QCOMPARE(outcome.result, SendOutcome::Result::WindowHidden);
        QCOMPARE(outcome.keysSent, 0);
        // Injected keys arrive a little after they are sent. An empty log proves something only
        // once a stray key has had time to land.
        QTest::qWait(100);
        QVERIFY(browser.Log().isEmpty());
    }

    // A waiting send gives the program's event loop its passes between keys; a press of the
    // user's waiting there makes the string give way, in our own program, before the next key.
    void waitingSendPassesTheEventLoopAndGivesWay()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Browser"));
        QVERIFY(browser.IsReady());
        QVERIFY(windows_.ActivateWindow(HandleOf(browser.Window())));
        // At 1 ms plus 10 ms a key, 100 keys take at least 1.1 s, so the string is still under way
        // when the callback stops it.
        keys_.SetPacing({1000us, 10000us});
        int passes = 0;
        // Returns true on its 20th call, which tells the sender to stop. The count checked below
        // is exactly 20, so the sender does not call again after that answer.
        keys_.SetBetweenKeys([&passes] { return ++passes >= 20; });
        const SendOutcome outcome = keys_.SendKeys(Keys(QStringLiteral("{RIGHT 100}")), true);
        // Cleared before the checks: the callback refers to a local variable, keys_ outlives this
        // method, and a failing check returns at once.
        keys_.SetBetweenKeys({});
        QCOMPARE(passes, 20);
        // Giving way is reported as the focus having gone to our own program, although the test
        // has brought no other window to the front.
        QCOMPARE(outcome.result, SendOutcome::Result::FocusLeft);
        QVERIFY(outcome.focusInOwnProgram);
        QVERIFY(outcome.keysSent > 0 && outcome.keysSent < 100);
        QVERIFY(browser.WaitForLines(outcome.keysSent));

        // Without the wait flag nothing is handed to the event loop.
        passes = 0;
        // Returns true at its first call, so a sender that used it here would both raise the count
        // and cut the string short.
        keys_.SetBetweenKeys([&passes] { return ++passes > 0; });
        QVERIFY(keys_.SendKeys(Keys(QStringLiteral("{RIGHT 5}")), false).Delivered());
        keys_.SetBetweenKeys({});
        QCOMPARE(passes, 0);
    }

    void topmostIsSetAndCleared()
    {
        Win32Peer peer(QStringLiteral("Active Worlds - Topmost"));
        QVERIFY(peer.IsReady());
        windows_.SetTopmost(HandleOf(peer.Window()), true);
        // Read back from the window itself, so the check covers what the system holds and not what
        // the service believes.
        QVERIFY(GetWindowLongPtrW(peer.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        windows_.SetTopmost(HandleOf(peer.Window()), false);
        QVERIFY(!(GetWindowLongPtrW(peer.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    }

    void keysLandAsTyped_data()
    {
        QTest::addColumn<QString>("keys");
        // A line of the peer's log is "down", the virtual key in hex, the modifier held (S, C or
        // A) and e for an extended key, with a dash where there is none. "char" gives the
        // character's code in hex. Key releases do not appear.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("letters and digits")
            << QStringLiteral("ab1") << QStringList{u"down 41 - -"_s, u"char 61"_s, u"down 42 - -"_s, u"char 62"_s, u"down 31 - -"_s, u"char 31"_s};
        // Shift (10) has a line of its own, and 41 arrives with S. The dash on 42 shows that Shift
        // was up again before the second letter.
        QTest::newRow("a capital holds Shift around itself alone")
            << QStringLiteral("Ab") << QStringList{u"down 10 S -"_s, u"down 41 S -"_s, u"char 41"_s, u"down 42 - -"_s, u"char 62"_s};
        QTest::newRow("named keys, extended where the keyboard has them twice")
            << QStringLiteral("{UP}{PGDN}{ENTER}~") << QStringList{u"down 26 - e"_s, u"down 22 - e"_s, u"down 0d - -"_s, u"char d"_s, u"down 0d - -"_s, u"char d"_s};
        QTest::newRow("a repeat count")
            << QStringLiteral("{LEFT 3}") << QStringList{u"down 25 - e"_s, u"down 25 - e"_s, u"down 25 - e"_s};
        // Ctrl turns c into the control character 3: 0x63 & 0x1f. Alt leaves f as 66.
        QTest::newRow("Ctrl and Alt")
            << QStringLiteral("^c%f") << QStringList{u"down 11 C -"_s, u"down 43 C -"_s, u"char 3"_s, u"down 12 A -"_s, u"down 46 A -"_s, u"char 66"_s};
        QTest::newRow("a function key")
            << QStringLiteral("{F2}") << QStringList{u"down 71 - -"_s};
        // e7 is VK_PACKET, the key Windows reports for a character injected as itself. The
        // character follows in the char line: e9 for é, 20ac for €.
        QTest::newRow("characters the layout lacks go as themselves")
            << QStringLiteral("é€") << QStringList{u"down e7 - -"_s, u"char e9"_s, u"down e7 - -"_s, u"char 20ac"_s};
    }

    void keysLandAsTyped()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        Win32Peer peer(QStringLiteral("Active Worlds - Keys"));
        QVERIFY(peer.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Keys")));

        const SendOutcome outcome = keys_.SendKeys(Keys(keys), true);
        QVERIFY(outcome.Delivered());
        // Compared with the strokes and not with the size of the log, where one plain letter
        // already takes two lines, down and char.
        QCOMPARE(outcome.keysSent, Keys(keys).Presses());
        // With wait, the peer has taken every key when the send returns.
        QCOMPARE(peer.Log(), expected);
    }

    void malformedStringsSendNothing_data() { cases::AddMalformedRows(); }

    void malformedStringsSendNothing()
    {
        QFETCH(QString, keys);
        Win32Peer peer(QStringLiteral("Active Worlds - Malformed"));
        QVERIFY(peer.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Malformed")));
        QVERIFY(!SendKeyString(keys_, keys, true));
        QTest::qWait(50);
        QCOMPARE(peer.Log(), QStringList());
    }

    // The receiver reads the keys as they come or trails them (slow: it takes that long over
    // each key down); a waiting send returns only once it has read the last.
    void waitOutlastsTheReceiver_data()
    {
        QTest::addColumn<int>("slowMs");
        QTest::addColumn<KeyPacing>("pacing");
        QTest::newRow("at the default pace") << 0 << kPacedKeys;
        QTest::newRow("unpaced") << 0 << kUnpacedKeys;
        // The line typed below has 48 characters. A receiver that takes 10 ms over each key down
        // needs 480 ms for those alone, so an unpaced send that returned early would leave the log
        // short.
        QTest::newRow("a receiver slower than the pace") << 8 << kPacedKeys;
        QTest::newRow("a slow receiver, unpaced") << 10 << kUnpacedKeys;
    }
    void waitOutlastsTheReceiver()
    {
        QFETCH(int, slowMs);
        QFETCH(KeyPacing, pacing);
        Win32Peer peer(QStringLiteral("Active Worlds - Slow"), slowMs);
        QVERIFY(peer.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Slow")));
        keys_.SetPacing(pacing);
        const QString line = QStringLiteral("The quick brown Fox jumps over the lazy Dog 0123");
        QVERIFY(keys_.SendKeys(Keys(line), true).Delivered());
        // Read once, with no waiting: the test is about the send not returning before the receiver
        // is done.
        const QStringList log = peer.Log();
        // Each of the 48 characters gives one char line. The Shift presses for T, F and D give
        // down lines only, which the filter drops.
        QCOMPARE(log.filter(QStringLiteral("char ")).size(), line.size());
        QCOMPARE(log.last(), QStringLiteral("char 33"));
    }

    void paceSpacesTheKeys()
    {
        Win32Peer peer(QStringLiteral("Active Worlds - Pace"));
        QVERIFY(peer.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Pace")));
        keys_.SetPacing({5000us, 10000us});
        const auto start = std::chrono::steady_clock::now();
        QVERIFY(keys_.SendKeys(Keys(QStringLiteral("{RIGHT 20}")), true).Delivered());
        // The two parts of the pace add up to 15 ms a key, so 20 keys take at least 300 ms. There
        // is no upper bound, since a busy machine may take longer.
        QVERIFY(std::chrono::steady_clock::now() - start >= 20 * 15ms);
        QCOMPARE(peer.Log().size(), 20);
    }

    void anotherWindowInFrontGetsNoKey()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Browser"));
        Win32Peer other(QStringLiteral("Some other window"));
        QVERIFY(browser.IsReady() && other.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Browser")));
        // The foreground is moved directly, not through windows_, so the sender still has the
        // browser as its target and must see that another window is in front.
        SetForegroundWindow(other.Window());

        const SendOutcome outcome = keys_.SendKeys(Keys(QStringLiteral("abc")), true);
        QCOMPARE(outcome.result, SendOutcome::Result::FocusLeft);
        QCOMPARE(outcome.keysSent, 0);
        QCOMPARE(outcome.focusTitle, QStringLiteral("Some other window"));
        QVERIFY(!outcome.focusInOwnProgram);
        QVERIFY(browser.Log().isEmpty());
        QVERIFY(other.Log().isEmpty());
    }

    void focusLeavingMidStringStopsBeforeTheNextKey()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Browser"));
        Win32Peer other(QStringLiteral("Some other window"));
        QVERIFY(browser.IsReady() && other.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Browser")));
        // 200 keys at 11 ms or more take at least 2.2 s, while the focus is stolen after 200 ms,
        // at about the 18th key. That leaves room for 0 < keysSent < 200 on a slow machine too.
        keys_.SetPacing({1000us, 10000us});
        const HWND steal = other.Window();
        std::thread user([steal] {
            std::this_thread::sleep_for(200ms);
            SetForegroundWindow(steal);
        });
        const SendOutcome outcome = keys_.SendKeys(Keys(QStringLiteral("{RIGHT 200}")), true);
        // Joined before any check: a failing check returns from the method, and destroying a
        // thread that is still joinable ends the program.
        user.join();
        QCOMPARE(outcome.result, SendOutcome::Result::FocusLeft);
        QVERIFY(outcome.keysSent > 0 && outcome.keysSent < 200);
        // Windows routes an injected key to the foreground window when it is read, not when it
        // is sent: the one key sent as the foreground changed may reach the new window. Every
        // key sent lands once, and no later key goes anywhere.
        QVERIFY(Eventually([&] { return browser.Log().size() + other.Log().size() >= outcome.keysSent; }, 5000));
        // The wait above ends as soon as enough keys are in. This one gives a surplus key time to
        // land, so that the exact count can catch it.
        QTest::qWait(100);
        QCOMPARE(browser.Log().size() + other.Log().size(), outcome.keysSent);
        QVERIFY2(other.Log().size() <= 1, qPrintable(other.Log().join(u',')));
    }

    void closedWindowIsWindowGone()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Closing"));
        QVERIFY(browser.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Closing")));
        // The target was set while the window lived. The send then has to find out that its handle
        // is dead.
        browser.Kill();
        QVERIFY(Eventually([&] { return !IsWindow(browser.Window()); }));
        QCOMPARE(keys_.SendKeys(Keys(QStringLiteral("a")), true).result, SendOutcome::Result::WindowGone);
        QVERIFY(!windows_.ActivateByTitle(QStringLiteral("Active Worlds - Closing")));
        QCOMPARE(windows_.LastActivationFailure(), ActivationFailure::NoSuchWindow);
    }

    void modifierTheUserHoldsIsWaitedOut()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Held"));
        QVERIFY(browser.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Held")));
        // Shift goes down before the send starts and comes up 300 ms later from the thread, while
        // SendKeys is blocked on this one.
        UserKey(VK_SHIFT, true);
        std::thread user([] {
            std::this_thread::sleep_for(300ms);
            UserKey(VK_SHIFT, false);
        });
        const SendOutcome outcome = keys_.SendKeys(Keys(QStringLiteral("a")), true);
        user.join();
        QVERIFY(outcome.Delivered());
        // The letter came after the user let go: unshifted.
        QVERIFY(browser.Log().contains(QStringLiteral("char 61")));
    }

    void modifierHeldTooLongSendsNothing()
    {
        Win32Peer browser(QStringLiteral("Active Worlds - Held"));
        QVERIFY(browser.IsReady());
        QVERIFY(windows_.ActivateByTitle(QStringLiteral("Active Worlds - Held")));
        UserKey(VK_CONTROL, true);
        // Nobody releases Ctrl during this call, so it returns only because the sender gives up
        // waiting by itself.
        const SendOutcome outcome = keys_.SendKeys(Keys(QStringLiteral("a")), true);
        // Released before the checks, since a failing one would return with Ctrl still down for
        // the whole system.
        UserKey(VK_CONTROL, false);
        QCOMPARE(outcome.result, SendOutcome::Result::ModifierHeld);
        QCOMPARE(outcome.keysSent, 0);
        QVERIFY(!browser.Log().contains(QStringLiteral("char 61")));
    }
};

QTEST_MAIN(TestWin32Link)
#include "test_win32_link.moc"
