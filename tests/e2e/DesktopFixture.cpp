/*
 * Drives the main window, or a bare panel host, on an X11 display and feeds it clicks as a user
 * would. The window sends its keys through ObservedKeySender, which tells the fixture whether a
 * string is being typed and how many have gone out. Queued clicks run from zero timers when the
 * code under test yields to the event loop, put off while a string is typing, and WaitForClicks
 * compares those queued with those returned. DesktopCase sets a peer browser window beside the
 * fixture, and DesktopTest ties both to Qt Test: start once, clear before each test, look for
 * leftovers after it.
 */
#include "DesktopFixture.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/MainWindowCaption.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>

namespace varno::e2e {

namespace {

constexpr int kPollMs = 5;

} // namespace

bool WithWindowManager()
{
    // An unset variable reads as an empty string, so the answer is then no.
    return qEnvironmentVariable("VARNO_E2E_WM") == u"openbox";
}

SendOutcome ObservedKeySender::SendKeys(const KeyStrokes& keys, bool wait)
{
    // Stays set for the whole call, because the pause between keys yields to the event loop:
    // AtYield and ClickWhen read it there to hold their clicks back.
    typing = true;
    const SendOutcome taken = keys_.SendKeys(keys, wait);
    typing = false;
    lastSent = std::chrono::steady_clock::now();
    // Counted and recorded before the hook runs, whatever the outcome was, so the hook's number
    // includes this string: the first one gives 1.
    ++sends;
    sent << keys.text;
    if (onSent)
        onSent(sends);
    return taken;
}

DesktopFixture::DesktopFixture(Time time, Notifying notifying) : time_(time), connection_(X11Connection::Open())
{
    if (notifying == NotifyOnBus)
        busNotices_ = std::make_unique<DBusNotices>(QStringLiteral("Tolvane's Mavrion"), QStringLiteral("org.tolvane.varno"));
    // Without a display the X11 services stay null. Start then returns false before it reaches
    // services(), which dereferences them.
    if (!connection_)
        return;
    windows_ = std::make_unique<X11WindowService>(*connection_);
    keys_ = std::make_unique<X11KeySender>(*connection_);
    observed_ = std::make_unique<ObservedKeySender>(*keys_);
    keys_->SetBetweenKeys([this] {
        // The yield has a line of its own and LookAtUser stands left of the ||, so neither answer
        // keeps the other from being asked. Until a window or host exists, the yield alone
        // decides.
        const bool inputWaits = loop_.YieldHoldingInput();
        RunOwner* runs = window_ ? &window_->Runs() : host_ ? &host_->runs : nullptr;
        return (runs && runs->LookAtUser()) || inputWaits;
    });
    input_ = std::make_unique<X11UserInputWatch>(*connection_);
    keys_->SetUserInput(input_.get());
}

DesktopFixture::~DesktopFixture()
{
    // The windows before the services they were given.
    window_.reset();
    host_.reset();
}

Services DesktopFixture::services()
{
    // The cast gives both branches of the conditional the common base Clock; the notices below are
    // chosen the same way.
    Clock& clock = time_ == FakeTime ? static_cast<Clock&>(fakeClock_) : systemClock_;
    DesktopNotices& notices = busNotices_ ? static_cast<DesktopNotices&>(*busNotices_) : notices_;
    return {*windows_, *observed_, ini_, clipboard_, messages_, loop_, clock, programEnd_, *input_, notices};
}

DesktopFixture::PanelHost::PanelHost(DesktopFixture& desktop, QSize size)
    : windowList(new QComboBox(&host)), statusLine(new QLabel(&host)), linkDisplay(windowList, statusLine),
      panelContext(desktop.services(), linkDisplay, running)
{
    windowList->setObjectName(QStringLiteral("Combo_ListItem"));
    statusLine->setObjectName(QStringLiteral("Label1"));
    windowList->hide();
    context.SetSettingsPath(desktop.SettingsPath());
    context.SetObjectListPath(desktop.executableFolder_.filePath(QStringLiteral("rado.ini")));
    host.setWindowTitle(MainWindowCaption());
    host.resize(size);
    host.show();
    if (QTest::qWaitForWindowExposed(&host))
        desktop.windows_->RegisterOwnWindow(host.winId());
}

bool DesktopFixture::Start(const QByteArray& settings)
{
    // Checked first, since the services handed to the window exist only with a connection.
    if (!connection_)
        return false;
    WriteSettings(settings);
    test::WriteWhole(executableFolder_.filePath(QStringLiteral("rado.ini")),
               "[ObjectList]\nNumberOfObjects=2\nOB 1=floor01.rwx\nOB 2=wall02.rwx\n");
    window_ = std::make_unique<MainWindow>(services(), SettingsFolders{executableFolder_.path(), userFolder_.path()});
    if (!window_->Load())
        return false;
    return QTest::qWaitForWindowExposed(window_.get());
}

QString DesktopFixture::TextOf(const QString& name) const
{
    return test::TextOf(window_->findChild<QWidget*>(name));
}

void DesktopFixture::SetText(const QString& name, const QString& text)
{
    test::SetTextOf(window_->findChild<QWidget*>(name), text);
}

QAbstractButton* DesktopFixture::Button(const QString& name) const
{
    return window_->findChild<QAbstractButton*>(name);
}

// Counts the click at once but runs it later. If its handler yields to the event loop, a click
// queued behind it can run inside it and return first: with two queued, the count reaches 1
// through the second and 2 only when the first handler ends.
void DesktopFixture::QueueClick(std::function<void()> click)
{
    ++clicksQueued_;
    AtYield([this, click = std::move(click)] {
        lastClick_ = std::chrono::steady_clock::now();
        // As a click of the user's mouse: the window manager gives our window the focus.
        windows_->ActivateByTitle(MainWindowCaption());
        click();
        lastReturn_ = std::chrono::steady_clock::now();
        ++clicksReturned_;
    });
}

void DesktopFixture::AtYield(std::function<void()> action)
{
    // The window is the timer's context, so an action still pending is dropped when the window
    // goes.
    QTimer::singleShot(0, window_.get(), [this, action = std::move(action)]() mutable {
        // Inside a string the window handles no input: the click comes at the next yield.
        if (observed_->typing)
            AtYield(std::move(action));
        else
            action();
    });
}

void DesktopFixture::Click(const QString& name)
{
    // Looked up at the click: an earlier click may have built the panel the button is on.
    QueueClick([this, name] {
        // A missing button is only noted here; WaitForClicks turns the note into a failure.
        if (QAbstractButton* button = Button(name))
            button->click();
        else
            missing_ << name;
    });
}

void DesktopFixture::DoubleClickRow(const QString& listName, int row)
{
    QueueClick([this, listName, row] {
        auto* list = window_->findChild<QListView*>(listName);
        const QModelIndex item = list ? list->model()->index(row, list->modelColumn()) : QModelIndex();
        // Covers both a list that is not there and a row outside its model.
        if (!item.isValid()) {
            missing_ << listName;
            return;
        }
        // As a mouse gives it: press, release, double-click, release.
        QWidget* viewport = list->viewport();
        const QPoint centre = list->visualRect(item).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    });
}

// Clicks at once and outside the queue's counts: WaitForClicks does not wait for it, though a
// missing button still makes that fail.
void DesktopFixture::ClickAsUser(const QString& name)
{
    lastClick_ = std::chrono::steady_clock::now();
    windows_->ActivateByTitle(MainWindowCaption());
    if (QAbstractButton* button = Button(name))
        button->click();
    else
        missing_ << name;
}

QPoint DesktopFixture::ScreenCentreOf(const QString& name) const
{
    const QWidget* widget = window_->findChild<QWidget*>(name);
    // A missing widget gives the point (0, 0).
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint();
}

void DesktopFixture::ClickAfterSend(int sends, const QString& button)
{
    // Shared by all copies of the hook, so it fires once although it stays installed. With `sends`
    // 3, strings 1 and 2 pass and the third fires; if 5 have already gone, the sixth does.
    auto armed = std::make_shared<bool>(true);
    observed_->onSent = [this, sends, button, armed](int sofar) {
        if (!*armed || sofar < sends)
            return;
        *armed = false;
        AtYield([this, button] { ClickAsUser(button); });
    };
}

void DesktopFixture::ClickWhen(std::function<bool()> ready, const QString& button)
{
    auto* poll = new QTimer(window_.get());
    poll->setInterval(kPollMs);
    QObject::connect(poll, &QTimer::timeout, window_.get(), [this, poll, ready = std::move(ready), button] {
        if (observed_->typing || !ready())
            return;
        // Stopped before the click, whose handler may run the event loop: a live timer would click
        // again from inside it.
        poll->stop();
        poll->deleteLater();
        ClickAsUser(button);
    });
    poll->start();
}

bool DesktopFixture::WaitForClicks(int timeoutMs)
{
    // Waiting also runs the event loop, which is what delivers the queued clicks.
    const bool returned = QTest::qWaitFor([this] { return clicksReturned_ == clicksQueued_; }, timeoutMs);
    if (!missing_.isEmpty())
        qWarning("clicked controls that are not there: %s", qPrintable(missing_.join(u' ')));
    return returned && missing_.isEmpty();
}

void DesktopFixture::ClearRecords()
{
    observed_->Forget();
    // Otherwise a ClickAfterSend that never fired could click in the next test.
    observed_->onSent = nullptr;
    messages_.messages.clear();
    messages_.questions.clear();
}

QString DesktopFixture::SettingsPath() const
{
    return executableFolder_.filePath(QStringLiteral("varno.ini"));
}

QByteArray DesktopFixture::ReadSettings() const
{
    return test::ReadWhole(SettingsPath());
}

void DesktopFixture::WriteSettings(const QByteArray& text)
{
    test::WriteWhole(SettingsPath(), text);
}

void DesktopCase::PointerClick(const QString& name)
{
    const QPoint centre = desktop->ScreenCentreOf(name);
    probe.UserClick(centre.x(), centre.y());
}

bool DesktopCase::RetitleBrowser(const QString& title)
{
    browser->Command(QStringLiteral("title ") + title);
    // The browser takes the command in its own time, so the title is read back until it matches.
    return Eventually([&] { return desktop->Windows().TitleText(browser->Window(), 200) == title; });
}

QByteArray SettingsWith(const QByteArray& sections)
{
    // `sections` must open with its own header, or its first keys would fall under [Window].
    return "[Window]\nTop=600\nLeft=600\nAlwaysOnTop=NO\n\n" + sections;
}

QStringList Characters(const QString& text)
{
    QStringList keys;
    // Goes by code point, not UTF-16 unit: U+1F600 fills two QChars but stays one entry.
    for (char32_t character : text.toUcs4())
        keys << QString::fromUcs4(&character, 1);
    return keys;
}

QString PracticeBrowserTitle()
{
    return QStringLiteral("Active Worlds - Practice at 32034N 32485E facing N");
}

bool DesktopCase::Start(const QString& title, const QByteArray& settings)
{
    return Start(PeerWindow::Options{title}, settings);
}

bool DesktopCase::Start(const PeerWindow::Options& peer, const QByteArray& settings)
{
    // The browser's window is ready before the main window loads.
    browser = std::make_unique<PeerWindow>(peer);
    if (!browser->IsReady())
        return false;
    desktop = std::make_unique<DesktopFixture>();
    return desktop->Start(settings);
}

void DesktopCase::Clear()
{
    browser->ClearLog();
    desktop->ClearRecords();
    // Each test starts as after a restart: no run of an earlier test offers to go on.
    desktop->Window().Runs().ForgetStoppedRun();
}

QString DesktopCase::Leftovers()
{
    // An empty result means no modifier is held and no message was shown; questions are not
    // listed.
    QStringList left;
    const QStringList held = probe.ModifiersDown();
    if (!held.isEmpty())
        left << QStringLiteral("held: ") + held.join(u' ');
    for (const QString& message : desktop->Messages().messages)
        left << QStringLiteral("message: ") + message;
    return left.join(u'\n');
}

DesktopTest::DesktopTest(QString title, QByteArray settings)
    : title_(std::move(title)), settings_(std::move(settings))
{
}

void DesktopTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server: run through run_on_xvfb.sh");
    QVERIFY(case_.Start(title_, settings_));
    // QVERIFY returns on failure, so this is reached only after a full start.
    started_ = true;
}

void DesktopTest::init()
{
    // Qt Test runs no test, and so no init, once initTestCase has skipped or failed; the browser
    // and desktop that Clear dereferences therefore exist.
    case_.Clear();
}

void DesktopTest::cleanup()
{
    // Compared with an empty string rather than tested for emptiness, so that a failure prints
    // what was left.
    QCOMPARE(case_.Leftovers(), QString());
}

} // namespace varno::e2e
