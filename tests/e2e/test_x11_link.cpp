// The browser link over the real X11 layer, on an Xvfb of its own (run_on_xvfb.sh), with the
// test peer standing in for the browser among decoy windows.

#include "browser_link/BrowserLink.h"
#include "browser_link/MainWindowCaption.h"
#include "browser_link/SendKeyString.h"
#include "DesktopFixture.h"
#include "PeerWindow.h"
#include "fakes/KeyStringCases.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <memory>

using namespace varno;
using namespace varno::e2e;

namespace {

// The window the key tests type into and the one LocateBrowser is expected to end on. Walk results
// are looked up by title, so every peer open at the same time needs a title of its own.
const QString kBrowser = QStringLiteral("Active Worlds - Practice at 32034N 32485E facing NW");
const QString kFrontBrowser = QStringLiteral("Active Worlds - Front at 1N 2E facing S");
// Differs from the browser titles in the case of its first words. The walk has to list it, and the
// searches still have to end on kBrowser.
const QString kLowerCase = QStringLiteral("active worlds - lower case");
// Belongs to a peer that is started without being shown: the walk lists it, but activating it has
// to fail.
const QString kHidden = QStringLiteral("Hidden Notes");

} // namespace

// The cases share one desktop and a set of long-lived peers, and leave focus and stacking as they
// happen to end. A case that depends on either therefore starts with ArrangeBrowsers or
// FocusBrowser instead of relying on the case before it.
class TestX11Link final : public QObject {
    Q_OBJECT

private:
    // Declared first, so it is destroyed last, after the peers and the probe. The raw pointers
    // below are filled from it in initTestCase and are not owned here.
    std::unique_ptr<DesktopFixture> desktop_;
    // Our own window (registered as the main window) and the link's window list and status
    // line on it.
    QWidget* own_ = nullptr;
    QComboBox* windowList_ = nullptr;
    QLabel* statusLine_ = nullptr;
    BrowserLink* link_ = nullptr;
    WindowService* windows_ = nullptr;
    KeySender* keys_ = nullptr;
    // Kept open for the whole run, as are frontBrowser_ and decoys_. Cases that change a title,
    // minimise or kill a window start a peer of their own, so these stay as initTestCase made
    // them.
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<PeerWindow> frontBrowser_;
    std::vector<std::unique_ptr<PeerWindow>> decoys_;
    XProbe probe_;

    // Returns the titles in the order the link lists them, which the callers read as front to
    // back. The link writes into the combo box, so the result is read back from there.
    QStringList Walk()
    {
        // Emptied first, so that the titles returned come from this walk alone.
        windowList_->clear();
        link_->ListTopLevelWindows();
        QStringList titles;
        for (int i = 0; i < windowList_->count(); ++i)
            titles << windowList_->itemText(i);
        return titles;
    }

    // Puts the second browser window in front of the first again (an activation raised it).
    bool ArrangeBrowsers()
    {
        // mutter keeps a window from raising itself over the focused one: there it takes an
        // activation to bring it up.
        if (qEnvironmentVariable("VARNO_E2E_WM") == u"mutter") {
            // This moves the focus to the second browser as well as raising it, so callers can't
            // assume that the focus is where it was.
            if (!windows_->ActivateByTitle(kFrontBrowser))
                return false;
        } else {
            frontBrowser_->Command(QStringLiteral("raise"));
        }
        // The raise is carried out by another process, so the order is polled. indexOf gives -1
        // for a missing title: the first test catches a missing front browser, and a missing
        // kBrowser fails the comparison, as no index from 0 up is below -1.
        return Eventually([&] {
            const QStringList titles = Walk();
            return titles.indexOf(kFrontBrowser) >= 0 && titles.indexOf(kFrontBrowser) < titles.indexOf(kBrowser);
        });
    }

    // Leaves kBrowser active with an empty key log, so a case can compare the whole log with what
    // it sent. The log is cleared only after the activation has succeeded.
    bool FocusBrowser()
    {
        if (!windows_->ActivateByTitle(kBrowser))
            return false;
        browser_->ClearLog();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every case of the class, so none of them runs with the
        // pointers above still null.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        desktop_ = std::make_unique<DesktopFixture>();
        QVERIFY(desktop_->IsReady());
        DesktopFixture::PanelHost& host = desktop_->OpenHost(QSize(200, 100));
        // The host window has to be on the screen before the peers open, since later cases list it
        // and give it the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&host.host));
        own_ = &host.host;
        windowList_ = host.windowList;
        statusLine_ = host.statusLine;
        link_ = &host.link;
        windows_ = &desktop_->Windows();
        keys_ = &desktop_->Keys();

        // The browser first, so that the second browser window opens in front of it.
        browser_ = std::make_unique<PeerWindow>(PeerWindow::Options{kBrowser});
        QVERIFY(browser_->IsReady());
        decoys_.push_back(std::make_unique<PeerWindow>(PeerWindow::Options{kLowerCase}));
        decoys_.push_back(std::make_unique<PeerWindow>(PeerWindow::Options{kHidden, QStringLiteral("both"), true}));
        // A window with no title at all. The walk must leave it out, which
        // walkListsEveryTitledWindowFrontToBack checks by looking for an empty string.
        decoys_.push_back(std::make_unique<PeerWindow>(PeerWindow::Options{{}, QStringLiteral("none")}));
        for (const auto& decoy : decoys_)
            QVERIFY(decoy->IsReady());
        // Opened last, so that it starts in front of kBrowser and the decoys.
        frontBrowser_ = std::make_unique<PeerWindow>(PeerWindow::Options{kFrontBrowser});
        QVERIFY(frontBrowser_->IsReady());
    }

    // Runs after every case and every data row, so a modifier left down is reported against the
    // row that left it. It only checks and doesn't release the key.
    void cleanup()
    {
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
    }

    void walkListsEveryTitledWindowFrontToBack()
    {
        QVERIFY(ArrangeBrowsers());
        const QStringList titles = Walk();
        // Exactly one, not at least one: a window listed twice is as wrong as one left out. Our
        // own window is expected in the list too.
        for (const QString& title : {kBrowser, kFrontBrowser, kLowerCase, kHidden, MainWindowCaption()})
            QVERIFY2(titles.count(title) == 1, qPrintable(title + QStringLiteral(" in: ") + titles.join(u'|')));
        QVERIFY(!titles.contains(QString()));
    }

    void locateBrowserFindsTheWindowFurtherBack_data()
    {
        QTest::addColumn<SearchVariant>("variant");
        QTest::newRow("name test (Pick)") << SearchVariant::Pick;
        QTest::newRow("position test (Move To Coords)") << SearchVariant::MoveToCoordsStart;
        QTest::newRow("name test with a yield per match (Floor Builder)") << SearchVariant::FloorBuilderStart;
    }

    // Both browser titles have the same form, and the one further back is the expected result.
    // Without ArrangeBrowsers kBrowser could be in front, and a search that stopped at its first
    // match would pass as well.
    void locateBrowserFindsTheWindowFurtherBack()
    {
        QFETCH(SearchVariant, variant);
        QVERIFY(ArrangeBrowsers());
        QVERIFY(link_->LocateBrowser(variant));
        QCOMPARE(link_->BrowserTitle(), kBrowser);
        QCOMPARE(statusLine_->text(), QStringLiteral("Found: ") + kBrowser);
        QVERIFY(probe_.HasFocus(browser_->Window()));
        // A successful search must not have put up a message for the user.
        QVERIFY(desktop_->Messages().messages.isEmpty());
    }

    void mainWindowComesBackByItsCaption()
    {
        // Moves the focus away first; otherwise our window might already have it and the case
        // would pass without any activation.
        QVERIFY(FocusBrowser());
        link_->ActivateMainWindow();
        QVERIFY(probe_.HasFocus(own_->winId()));
    }

    // Two ways for the peer to set its title times three kinds of text make six rows.
    void titlesInEveryEncoding_data()
    {
        QTest::addColumn<QString>("titleAs");
        QTest::addColumn<QString>("title");
        for (const char* as : {"both", "wm"}) {
            const QString titleAs = QString::fromLatin1(as);
            QTest::addRow("%s, ASCII", as) << titleAs << QStringLiteral("Plain title at 1N 1E facing N");
            QTest::addRow("%s, Latin-1", as) << titleAs << QStringLiteral("Caf\u00e9 \u00fcber Stra\u00dfe");
            QTest::addRow("%s, beyond Latin-1", as) << titleAs << QStringLiteral("Preis 5 \u20ac \u0141\u00f3d\u017a");
        }
    }

    void titlesInEveryEncoding()
    {
        QFETCH(QString, titleAs);
        QFETCH(QString, title);
        PeerWindow peer({title, titleAs});
        QVERIFY(peer.IsReady());
        // The length counts QString characters, not bytes: "Café über Straße" has to give 16,
        // though its UTF-8 form takes 19 bytes.
        QCOMPARE(windows_->TitleLength(peer.Window()), title.size());
        QCOMPARE(windows_->TitleText(peer.Window(), static_cast<int>(title.size()) + 1), title);
        // The second argument counts a place for a terminator, as in a C buffer: 5 returns four
        // characters, "Plai" for the ASCII title, and the call above needs size + 1 to get the
        // whole title.
        QCOMPARE(windows_->TitleText(peer.Window(), 5), title.left(4));
        QVERIFY(Walk().contains(title));
    }

    void titleChangesAreSeen()
    {
        const QString first = QStringLiteral("Active Worlds - Old at 1N 1E facing N");
        const QString second = QStringLiteral("Active Worlds - New at 5S 7W facing E");
        PeerWindow peer({first});
        QVERIFY(peer.IsReady());
        peer.Command(QStringLiteral("title ") + second);
        // The peer changes its title in its own process, so the new one may take a moment to be
        // seen.
        QVERIFY(Eventually([&] { return windows_->TitleText(peer.Window(), 100) == second; }));
        // The old title must stop matching at once; a lookup that remembered titles from before
        // the change would fail here.
        QVERIFY(!windows_->ActivateByTitle(first));
        QVERIFY(windows_->ActivateByTitle(second));
        QVERIFY(probe_.HasFocus(peer.Window()));
    }

    void titleEndingInBlanksIsActivatedWithoutThem()
    {
        PeerWindow peer({QStringLiteral("Active Worlds - Blanks at 1N 1E facing N   ")});
        QVERIFY(peer.IsReady());
        // The window's title ends in three blanks and the one asked for has none, so an exact
        // comparison would not find it.
        QVERIFY(windows_->ActivateByTitle(QStringLiteral("Active Worlds - Blanks at 1N 1E facing N")));
        QVERIFY(probe_.HasFocus(peer.Window()));
    }

    void windowsThatCannotTakeTheFocus()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!windows_->ActivateByTitle(kHidden));
        QVERIFY(!windows_->ActivateByTitle(QStringLiteral("No window has this title")));
        // The limit covers both failing calls together. Neither may sit out a long wait for a
        // focus that can't arrive.
        QVERIFY(clock.elapsed() < 500);
    }

    void minimisedWindowComesBack()
    {
        if (!WithWindowManager())
            QSKIP("only a window manager minimises windows");
        PeerWindow peer({QStringLiteral("Active Worlds - Minimised at 1N 1E facing N")});
        QVERIFY(peer.IsReady());
        peer.Command(QStringLiteral("iconify"));
        // Waits until the window is really gone from the screen; activated any earlier, it might
        // never have been minimised and the case would prove nothing.
        QVERIFY(Eventually([&] { return !probe_.Viewable(peer.Window()); }));
        QVERIFY(windows_->ActivateByTitle(QStringLiteral("Active Worlds - Minimised at 1N 1E facing N")));
        QVERIFY(probe_.Viewable(peer.Window()));
        QVERIFY(probe_.HasFocus(peer.Window()));
    }

    void windowOnAnotherDesktopComesBack()
    {
        if (!WithWindowManager())
            QSKIP("only a window manager has virtual desktops");
        const QString title = QStringLiteral("Active Worlds - Elsewhere at 1N 1E facing N");
        PeerWindow peer({title});
        QVERIFY(peer.IsReady());
        // The activation shows the other desktop; the browser's activation shows its own again.
        const auto back = qScopeGuard([&] { windows_->ActivateByTitle(kBrowser); });
        peer.Command(QStringLiteral("desktop 1"));
        QVERIFY(Eventually([&] { return !probe_.Viewable(peer.Window()); }));
        QVERIFY(windows_->ActivateByTitle(title));
        QVERIFY(probe_.Viewable(peer.Window()));
        QVERIFY(probe_.HasFocus(peer.Window()));
        // Having the focus is not the whole aim: a key sent now must also reach the window on the
        // other desktop.
        QVERIFY(SendKeyString(*keys_, QStringLiteral("{UP}"), true));
        QCOMPARE(peer.Keys(), QStringList{QStringLiteral("Up")});
        // Going back to the browser has to switch desktops again, which shows in the peer no
        // longer being viewable.
        QVERIFY(FocusBrowser());
        QVERIFY(!probe_.Viewable(peer.Window()));
    }

    // Xlib's default error handler ends the process on a request for a window that no longer
    // exists. The calls here must instead report an empty title or do nothing.
    void vanishedWindowsAreNoCrash()
    {
        const QString title = QStringLiteral("Active Worlds - Short-lived at 1N 1E facing N");
        auto peer = std::make_unique<PeerWindow>(PeerWindow::Options{title});
        QVERIFY(peer->IsReady());
        const WindowHandle gone = peer->Window();
        peer->Kill();
        QVERIFY(Eventually([&] { return windows_->TitleLength(gone) == 0; }));
        QCOMPARE(windows_->TitleText(gone, 100), QString());
        QVERIFY(!windows_->ActivateByTitle(title));
        // There is no result to check: the case passes this step by still running afterwards.
        windows_->SetTopmost(gone, true);
        const WindowHandle neverWas = 0x7ffff00;
        QCOMPARE(windows_->TitleLength(neverWas), 0);
        windows_->SetTopmost(neverWas, true);
        QVERIFY(!Walk().contains(title));
    }

    void topmostKeepsPlaceAndSize_data()
    {
        QTest::addColumn<bool>("mapped");
        QTest::newRow("shown window") << true;
        QTest::newRow("window not shown yet") << false;
    }

    // The on-top state must be taken on and given up without moving or resizing the window. For a
    // window not shown yet, the state must also survive being mapped, and its geometry is not
    // compared.
    void topmostKeepsPlaceAndSize()
    {
        QFETCH(bool, mapped);
        // The third option starts the peer without showing it, hence the negation.
        PeerWindow peer({QStringLiteral("On top"), QStringLiteral("both"), !mapped});
        QVERIFY(peer.IsReady());
        const QString before = probe_.Geometry(peer.Window());
        windows_->SetTopmost(peer.Window(), true);
        QVERIFY(Eventually([&] { return probe_.StateAbove(peer.Window()); }));
        if (!mapped) {
            peer.Command(QStringLiteral("map"));
            QVERIFY(Eventually([&] { return probe_.Viewable(peer.Window()); }));
            QVERIFY(Eventually([&] { return probe_.StateAbove(peer.Window()); }));
        } else {
            // Gives a late move or resize time to happen before the geometry is compared.
            QTest::qWait(50);
            QCOMPARE(probe_.Geometry(peer.Window()), before);
        }
        windows_->SetTopmost(peer.Window(), false);
        QVERIFY(Eventually([&] { return !probe_.StateAbove(peer.Window()); }));
        if (mapped)
            QCOMPARE(probe_.Geometry(peer.Window()), before);
    }

    void qtWindowPutOnTopBeforeItIsShownStaysOnTop()
    {
        // The main window's start-up order: its native window exists, is put on top, then shown.
        QWidget window;
        window.setWindowTitle(QStringLiteral("On top from the start"));
        window.resize(160, 90);
        // winId() makes Qt create the native window now, before show(), so there is a handle to
        // put on top.
        const WindowHandle handle = window.winId();
        windows_->SetTopmost(handle, true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(Eventually([&] { return probe_.StateAbove(handle); }));
        // Had Qt created a new native window while showing it, the state set on the old handle
        // would be lost and this handle would be stale.
        QCOMPARE(window.winId(), handle);
        windows_->SetTopmost(handle, false);
        QVERIFY(Eventually([&] { return !probe_.StateAbove(handle); }));
        QVERIFY(window.isVisible());
    }

    void sendsEveryKeyString_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("wait");
        QTest::addColumn<QStringList>("expected");
        // The name used in a key string on the left, the name the peer logs for it on the right.
        const std::pair<const char*, const char*> arrows[] = {
            {"UP", "Up"}, {"DOWN", "Down"}, {"LEFT", "Left"}, {"RIGHT", "Right"}};
        for (const auto& [name, keysym] : arrows) {
            for (int count : {1, 2, 20, 50, 60}) {
                // A single press uses the plain form, the others the repeat form: 1 gives {UP}, 20
                // gives {UP 20}. Four arrows with five counts make 20 rows.
                const QString keys = count == 1 ? QStringLiteral("{%1}").arg(QLatin1String(name))
                                                : QStringLiteral("{%1 %2}").arg(QLatin1String(name)).arg(count);
                QTest::addRow("%s", qPrintable(keys)) << keys << true << Repeat(QLatin1String(keysym), count);
            }
        }
        QTest::newRow("{PGUP 6}") << QStringLiteral("{PGUP 6}") << true << Repeat(QStringLiteral("Prior"), 6);
        QTest::newRow("{PGDN 6}") << QStringLiteral("{PGDN 6}") << true << Repeat(QStringLiteral("Next"), 6);
        QTest::newRow("{INSERT} then {DOWN}") << QStringLiteral("{INSERT}{DOWN}") << true
                                             << QStringList{QStringLiteral("Insert"), QStringLiteral("Down")};
        QTest::newRow("{DELETE}") << QStringLiteral("{DELETE}") << true << QStringList{QStringLiteral("Delete")};
        // Expects 17 entries: F10, the 15 characters of "tt32034N 32485E" with its blank, and
        // Return. The capital N and E also need Shift from the sender.
        QTest::newRow("teleport: {F10} t t place {ENTER}")
            << QStringLiteral("{F10}tt32034N 32485E{ENTER}") << true
            << QStringList{QStringLiteral("F10")} + Characters(QStringLiteral("tt32034N 32485E"))
                   + QStringList{QStringLiteral("Return")};
        // Alt applies to the a alone, so it is logged as Alt+a and the two Down keys after it are
        // plain.
        QTest::newRow("avatar: %a {Down} {Down} {ENTER}")
            << QStringLiteral("%a{Down}{Down}{ENTER}") << true
            << QStringList{QStringLiteral("Alt+a"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")};
        QTest::newRow("{F11} without wait") << QStringLiteral("{F11}") << false << QStringList{QStringLiteral("F11")};
        QTest::newRow("every other key name")
            << QStringLiteral("{HOME}{END}{TAB}{ESC}{BACKSPACE}{INS}{DEL}{enter}{F1}{F2}{F3}{F4}{F5}{F6}"
                              "{F7}{F8}{F9}{F12}{F13}{F14}{F15}{F16}")
            << true
            << QStringList{QStringLiteral("Home"), QStringLiteral("End"), QStringLiteral("Tab"),
                           QStringLiteral("Escape"), QStringLiteral("BackSpace"), QStringLiteral("Insert"),
                           QStringLiteral("Delete"), QStringLiteral("Return"), QStringLiteral("F1"),
                           QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"),
                           QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"),
                           QStringLiteral("F8"), QStringLiteral("F9"), QStringLiteral("F12"),
                           QStringLiteral("F13"), QStringLiteral("F14"), QStringLiteral("F15"),
                           QStringLiteral("F16")};
        // Not {PRTSC}: window managers bind Print (openbox's default configuration does).
        QTest::newRow("lock, keypad and other keys, aliases in any case")
            << QStringLiteral("{BREAK}{Help}{ADD}{subtract 2}{MULTIPLY}{DIVIDE}{bs}{BKSP}{ScrollLock 2}"
                              "{NUMLOCK 2}{CAPSLOCK 2}")
            << true
            << QStringList{QStringLiteral("Break"), QStringLiteral("Help"),
                           QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("-"),
                           QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("BackSpace"),
                           QStringLiteral("BackSpace")}
                   + Repeat(QStringLiteral("Scroll_Lock"), 2) + Repeat(QStringLiteral("Num_Lock"), 2)
                   + Repeat(QStringLiteral("Caps_Lock"), 2);
        // Outside braces % + ^ and ~ mean Alt, Shift, Ctrl and Enter; inside braces they are typed
        // as characters. So +b arrives as B and {+}1 as +1, while {{}{}}{(}{)} arrives as {}().
        QTest::newRow("chat with modifiers, Enter and escaped specials")
            << QStringLiteral("Hi all %a+b^c~ 50{%} {+}1 x{^}2 {~}{{}{}}{(}{)}") << true
            << Characters(QStringLiteral("Hi all ")) + QStringList{QStringLiteral("Alt+a"), QStringLiteral("B"),
                                                                   QStringLiteral("Ctrl+c"), QStringLiteral("Return")}
                   + Characters(QStringLiteral(" 50% +1 x^2 ~{}()"));
        // Shift on a character shows as the shifted character, so the group +(xyz) is expected as
        // X, Y, Z and not with a "Shift+" prefix.
        QTest::newRow("upper case, shifted punctuation and a group")
            << QStringLiteral("Upper CASE!? \"quotes\" <a|b> @#&*_: +(xyz)") << true
            << Characters(QStringLiteral("Upper CASE!? \"quotes\" <a|b> @#&*_: XYZ"));
        QTest::newRow("letters the keyboard map lacks")
            << QStringLiteral("Caf\u00e9 Stra\u00dfe 5\u20ac \u00fcber \u00e9\u00e9 \u0141\u00f3d\u017a") << true
            << Characters(QStringLiteral("Caf\u00e9 Stra\u00dfe 5\u20ac \u00fcber \u00e9\u00e9 \u0141\u00f3d\u017a"));
        // Named keys have no shifted character, so here the modifier appears in the logged name.
        QTest::newRow("Alt and Shift on named keys") << QStringLiteral("+{UP}%{F10}^{HOME}") << true
            << QStringList{QStringLiteral("Shift+Up"), QStringLiteral("Alt+F10"), QStringLiteral("Ctrl+Home")};
    }

    void sendsEveryKeyString()
    {
        QFETCH(QString, keys);
        QFETCH(bool, wait);
        QFETCH(QStringList, expected);
        QVERIFY(FocusBrowser());
        QVERIFY(SendKeyString(*keys_, keys, wait));
        // A waiting send returns once the peer has read every key, so its log is complete now.
        const QStringList received = wait ? browser_->Keys() : browser_->WaitForKeys(static_cast<int>(expected.size()));
        QCOMPARE(received, expected);
        // Time for a surplus key to arrive; the second comparison then fails if anything followed
        // the expected keys.
        QTest::qWait(20);
        QCOMPARE(browser_->Keys(), expected);
    }

    void lettersKeepTheirCaseWhateverCapsLockSays_data() { cases::AddCapsLockRows(); }

    void lettersKeepTheirCaseWhateverCapsLockSays()
    {
        const cases::CapsLockRow row = cases::FetchCapsLockRow();
        // Caps Lock is state of the X server and outlives the case. The guard also runs when a
        // failed check returns early, so later cases don't start with it on.
        const auto unlock = qScopeGuard([&] { probe_.LockCaps(false); });
        QVERIFY(FocusBrowser());
        // Sent once unlocked first, so that the sender has seen the keyboard before the change.
        QVERIFY(SendKeyString(*keys_, QStringLiteral("x"), true));
        browser_->ClearLog();
        probe_.LockCaps(row.lockedBefore);
        QCOMPARE(probe_.CapsLocked(), row.lockedBefore);
        QVERIFY(SendKeyString(*keys_, row.keys, true));
        QCOMPARE(browser_->Keys(), row.typed);
        // The row states the lock afterwards separately from the lock before, so a string that is
        // meant to change it can be checked as well.
        QCOMPARE(probe_.CapsLocked(), row.lockedAfter);
    }

    void malformedStringsSendNothing_data() { cases::AddMalformedRows(); }

    void malformedStringsSendNothing()
    {
        QFETCH(QString, keys);
        QVERIFY(FocusBrowser());
        // The string must be refused as a whole: the log stays empty, so no keys ahead of the
        // malformed part may have been sent either.
        QVERIFY(!SendKeyString(*keys_, keys, true));
        QTest::qWait(50);
        QCOMPARE(browser_->Keys(), QStringList());
    }

    void waitingSendKeepsUpWithASlowReceiver()
    {
        const QString title = QStringLiteral("Active Worlds - Slow at 1N 1E facing N");
        PeerWindow slow({title, QStringLiteral("both"), false, 5});
        QVERIFY(slow.IsReady());
        QVERIFY(windows_->ActivateByTitle(title));
        QVERIFY(SendKeyString(*keys_, QStringLiteral("{RIGHT 60}abc"), true));
        // Read straight after the send, without polling: all 63 keys must already be in the log,
        // however slowly the peer takes them.
        QCOMPARE(slow.Keys(), Repeat(QStringLiteral("Right"), 60) + Characters(QStringLiteral("abc")));
    }

    void modifierTheUserHoldsIsWaitedOut()
    {
        QVERIFY(FocusBrowser());
        probe_.UserKey("Shift_L", true);
        // A process of its own does the sending, because it has to wait for Shift to come up and
        // this function is the one that releases it.
        QProcess sender;
        sender.start(SendProgram(), {QStringLiteral("abc")});
        QVERIFY(sender.waitForStarted());
        QTest::qWait(300);
        // Only stored here and compared after the release: a failing QCOMPARE returns at once and
        // would leave Shift down for the following cases.
        const QStringList whileHeld = browser_->Keys();
        probe_.UserKey("Shift_L", false);
        QVERIFY(sender.waitForFinished(5000));
        QCOMPARE(whileHeld, QStringList());
        QCOMPARE(sender.exitCode(), 0);
        // Lower case shows that none of the keys went out while the user's Shift was still down.
        QCOMPARE(browser_->Keys(), Characters(QStringLiteral("abc")));
    }

    void terminatingSignalMidStringReleasesEverything()
    {
        QVERIFY(FocusBrowser());
        QProcess sender;
        // Shift held through the group, and a keycode borrowed for a letter the map lacks.
        sender.start(SendProgram(), {QStringLiteral("+({\u00e9 1000})")});
        QVERIFY(sender.waitForStarted());
        // With five keys received the sender is well inside the group, with Shift pressed and the
        // keycode borrowed, so there is something to give back.
        QVERIFY(Eventually([&] { return browser_->Keys().size() >= 5; }));
        ::kill(static_cast<pid_t>(sender.processId()), SIGTERM);
        QVERIFY(sender.waitForFinished(5000));
        // QProcess reports CrashExit when a signal ended the process. The sender must therefore
        // clean up and still die of the signal, not exit normally.
        QCOMPARE(sender.exitStatus(), QProcess::CrashExit);
        QTest::qWait(50);
        const auto received = browser_->Keys().size();
        // Fewer than the 1000 keys asked for proves that the signal arrived in the middle of the
        // string and not after it.
        QVERIFY2(received < 1000, qPrintable(QString::number(received)));
        QVERIFY(probe_.ModifiersDown().isEmpty());
        QVERIFY(!probe_.KeyboardMapHas("eacute"));
        QTest::qWait(50);
        // The count must not grow any more once the sender is gone.
        QCOMPARE(browser_->Keys().size(), received);
    }
};

// Runs the slots in the order they are declared, with initTestCase before them all. The moc file
// has to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestX11Link)
#include "test_x11_link.moc"
