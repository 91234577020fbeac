#pragma once

#include "browser_link/BrowserLink.h"
#include "fakes/FakeDesktop.h"
#include "fakes/GuiFixture.h"
#include "PeerWindow.h"
#include "platform/files/FileIniStore.h"
#include "platform/KeySender.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/dbus/DBusNotices.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11UserInput.h"
#include "platform/x11/X11WindowService.h"
#include "run/AppContext.h"
#include "run/RunOwner.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace varno::e2e {

/// Whether the desktop has a window manager (run_on_xvfb.sh --wm openbox).
bool WithWindowManager();

/// Waits (handling events) until `predicate` holds or `timeoutMs` passed; whether it held.
template <typename Predicate>
bool Eventually(Predicate predicate, int timeoutMs = 3000)
{
    return QTest::qWaitFor(std::move(predicate), timeoutMs);
}

/// The real key sender with a look at what goes through it: every key string is passed on
/// unchanged; the count, the strings and the time the last one was taken are kept, and a hook
/// hears of each one.
class ObservedKeySender final : public KeySender {
public:
    explicit ObservedKeySender(KeySender& keys) : keys_(keys) {}

    SendOutcome SendKeys(const KeyStrokes& keys, bool wait) override;
    // As main() does: the pace of section "Keys" reaches the real key sender.
    void SetPacing(const KeyPacing& pacing) override { keys_.SetPacing(pacing); }
    // The fixture sets the real sender's own.
    void SetBetweenKeys(std::function<bool()>) override {}

    int sends = 0;
    QStringList sent;
    /// A string is being typed: the program's window gets passes of its event loop that handle
    /// no input, and a click of the fixture's waits for the next yield, as the user's would.
    bool typing = false;
    std::chrono::steady_clock::time_point lastSent{};
    /// Called after each key string has been taken, with the number of strings so far.
    std::function<void(int)> onSent;

    void Forget()
    {
        sends = 0;
        sent.clear();
    }

private:
    KeySender& keys_;
};

/// The one way an e2e test sets varno up on the real desktop: the program's services as main()
/// builds them, over an X11 connection of their own, with the Qt event loop and the real INI
/// files (in a temporary executable folder), recorded message boxes and a program end that only
/// counts; then either one panel on its own (`Open`) or the whole main window (`Start`).
class DesktopFixture final {
public:
    /// The clock the program sees: the real one, or the fake one, whose pauses take no time.
    enum Time { RealTime, FakeTime };
    /// Where desktop notices go: recorded, or to the session bus's notification service.
    enum Notifying { RecordNotices, NotifyOnBus };

    explicit DesktopFixture(Time time = RealTime, Notifying notifying = RecordNotices);
    ~DesktopFixture();
    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;

    /// Whether the display could be opened.
    bool IsReady() const { return connection_ != nullptr; }
    Services services();

    /// A panel of type `P` on a shown host window with the main window's caption (registered
    /// as the program's own), over a context of its own: the window list, the status line, the
    /// browser link and the run owner. A panel opened earlier goes with its host.
    template <typename P>
    P* Open()
    {
        PanelHost& h = OpenHost();
        return new P(h.context, &h.host);
    }
    /// What a panel opened on its own stands on.
    struct PanelHost {
        PanelHost(DesktopFixture& desktop, QSize size);

        QWidget host;
        QComboBox* windowList;
        QLabel* statusLine;
        WidgetLinkDisplay linkDisplay;
        test::RecordingRunningState running;
        PanelContext panelContext;
        BrowserLink& link = panelContext.link;
        RunOwner& runs = panelContext.runs;
        AppContext& context = panelContext.appContext;
    };
    /// A new host with no panel on it yet, in place of the one before.
    PanelHost& OpenHost(QSize size = QSize(400, 400))
    {
        host_.reset();
        host_ = std::make_unique<PanelHost>(*this, size);
        return *host_;
    }
    PanelHost& Host() { return *host_; }
    /// Closes the panel opened last and its host window.
    void ClosePanel() { host_.reset(); }

    /// Writes `settings` as varno.ini and a small rado.ini, runs the main window's start-up
    /// and waits until it is exposed.
    bool Start(const QByteArray& settings);

    X11Connection& Connection() { return *connection_; }
    MainWindow& Window() { return *window_; }
    WindowService& Windows() { return *windows_; }
    ObservedKeySender& Keys() { return *observed_; }
    /// The real key sender behind Keys(), for its pace.
    X11KeySender& Sender() { return *keys_; }
    test::RecordingMessageBoxes& Messages() { return messages_; }
    test::FakeProgramEnd& ProgramEnd() { return programEnd_; }
    X11UserInputWatch& Input() { return *input_; }
    test::RecordingNotices& Notices() { return notices_; }

    /// The control with this object name, or null.
    template <class T> T* Find(const QString& name) const { return window_->findChild<T*>(name); }
    /// The text a button, label, line edit or combo box shows.
    QString TextOf(const QString& name) const;
    void SetText(const QString& name, const QString& text);

    /// Clicks the button from the event loop, so that the caller's wait (and the yields of a
    /// run the click starts) keep the window going. Every click is made as the user's mouse
    /// makes it: our window takes the focus first.
    void Click(const QString& name);
    /// Double-clicks `row` of the list box from the event loop.
    void DoubleClickRow(const QString& listName, int row);
    /// Clicks the button at once, our window taking the focus first: keys that a stopped tool
    /// still sends go there, not into the browser.
    void ClickAsUser(const QString& name);
    /// Where the control's centre lies on the screen, for a pointer click.
    QPoint ScreenCentreOf(const QString& name) const;
    /// Clicks `button` as the user at the first yield after the key string number `sends`.
    void ClickAfterSend(int sends, const QString& button);
    /// Clicks `button` as the user once `ready` holds, looked at every few milliseconds from
    /// the event loop (and so from inside a run's yields).
    void ClickWhen(std::function<bool()> ready, const QString& button);

    /// Runs `action` from the event loop at its next pass outside a string of keys.
    void AtYield(std::function<void()> action);
    /// Waits until every click queued so far has returned: the handler, and with it the run
    /// it started, has ended. False after `timeoutMs`.
    bool WaitForClicks(int timeoutMs = 30000);
    /// When the last click began (queued or as the user) and when the last queued one returned.
    std::chrono::steady_clock::time_point LastClickTime() const { return lastClick_; }
    std::chrono::steady_clock::time_point LastReturnTime() const { return lastReturn_; }

    /// Forgets the key strings sent and the messages shown so far.
    void ClearRecords();

    QString SettingsPath() const;
    QByteArray ReadSettings() const;
    /// Replaces varno.ini; the panels read it again when they open (a panel opened on its own
    /// reads this file too).
    void WriteSettings(const QByteArray& text);

private:
    QAbstractButton* Button(const QString& name) const;
    void QueueClick(std::function<void()> click);

    QTemporaryDir executableFolder_;
    QTemporaryDir userFolder_;
    Time time_;
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11WindowService> windows_;
    std::unique_ptr<X11KeySender> keys_;
    std::unique_ptr<ObservedKeySender> observed_;
    FileIniStore ini_;
    test::FakeClipboard clipboard_;
    test::EventLog log_;
    test::RecordingMessageBoxes messages_{log_};
    QtEventLoop loop_;
    SystemClock systemClock_;
    test::FakeClock fakeClock_;
    test::FakeProgramEnd programEnd_{log_};
    std::unique_ptr<X11UserInputWatch> input_;
    test::RecordingNotices notices_{log_};
    std::unique_ptr<DBusNotices> busNotices_;
    std::unique_ptr<PanelHost> host_;
    std::unique_ptr<MainWindow> window_;
    int clicksQueued_ = 0;
    int clicksReturned_ = 0;
    // Controls a click looked for and did not find; WaitForClicks fails on them.
    QStringList missing_;
    std::chrono::steady_clock::time_point lastClick_{};
    std::chrono::steady_clock::time_point lastReturn_{};
};

/// What most desktop test cases share: a browser peer and the real main window, made once in
/// initTestCase; each test starts with an empty key log and ends with no modifier held and no
/// message shown.
struct DesktopCase {
    /// Starts a peer titled `title` and the main window over `settings`; false when either did
    /// not come up.
    bool Start(const QString& title, const QByteArray& settings);
    /// The same with a peer of those options.
    bool Start(const PeerWindow::Options& peer, const QByteArray& settings);
    /// Empties the peer's key log and the window's records.
    void Clear();
    /// A pointer click on the main window's control, as the user's mouse makes it.
    void PointerClick(const QString& name);
    /// Gives the peer that title and waits until the server shows it: the peer takes its
    /// commands in its own time, and a run must not read the title before. False on time out.
    bool RetitleBrowser(const QString& title);
    /// What a test left behind that it must not: held modifiers and shown messages, as text;
    /// empty when there is nothing.
    QString Leftovers();

    std::unique_ptr<PeerWindow> browser;
    std::unique_ptr<DesktopFixture> desktop;
    XProbe probe;
};

/// The browser title most desktop tests give the peer.
QString PracticeBrowserTitle();

/// The settings file of a desktop test: the window's place, off top, and the given sections.
QByteArray SettingsWith(const QByteArray& sections);

/// The test class of the desktop tests of one tool: a peer titled `title` and the real main
/// window over `settings`, made once (skipped without an X server); each test starts with an
/// empty key log and ends with no modifier held and no message shown.
class DesktopTest : public QObject {
    Q_OBJECT

public:
    explicit DesktopTest(QString title = PracticeBrowserTitle(), QByteArray settings = SettingsWith({}));

protected:
    /// Whether initTestCase brought the peer and the window up.
    bool Started() const { return started_; }

    DesktopCase case_;

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

private:
    QString title_;
    QByteArray settings_;
    bool started_ = false;
};

using test::Repeat;
/// Each character of `text` as a key token of the peer's log.
QStringList Characters(const QString& text);

} // namespace varno::e2e
