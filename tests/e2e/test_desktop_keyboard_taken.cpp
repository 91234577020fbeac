// The keys of a run on the real X server while something else wants the keyboard: another
// program that grabs it (on the root window as a switcher or a screen lock does, into a window
// of its own as a menu does, mid-string or between two strings), the window manager moving our
// own window, another window taking the focus mid-string, and the user's key at full speed.

#include "DesktopFixture.h"
#include "PeerWindow.h"
#include "SecondSeat.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace varno;
using namespace varno::e2e;

namespace {

/// Who takes the keyboard in a row of the grab table, and when.
enum class Grab {
    RootMidString,   ///< another client, on the root window, while a string types
    WindowMidString, ///< another client, into a window of its own, while a string types
    RootBetween,     ///< a grab on the root window made between two strings
};

QString Message(const QString& why, int sent, int planned, const QString& place)
{
    return QStringLiteral("%1: stopped after %2 of %3 keys (%4). Nothing more was typed.")
        .arg(why)
        .arg(sent)
        .arg(planned)
        .arg(place);
}

} // namespace

Q_DECLARE_METATYPE(Grab)

class TestDesktopKeyboardTaken final : public QObject {
    Q_OBJECT

private:
    DesktopCase case_;
    std::unique_ptr<PeerWindow> other_;
    std::unique_ptr<SecondSeat> seat_;

    void OpenStraightLine(const QString& count)
    {
        case_.desktop->Click(QStringLiteral("SLButton"));
        case_.desktop->Click(QStringLiteral("MakeMove"));
        case_.desktop->Click(QStringLiteral("Command3"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text1"), count);
        case_.desktop->SetText(QStringLiteral("StepSZsl"), QStringLiteral("20"));
    }
    void RunStraightLine()
    {
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks(60000));
    }
    /// Calls `touch` once, inside the run, after key string `sends`.
    void AfterSend(int sends, std::function<void()> touch)
    {
        auto armed = std::make_shared<bool>(true);
        case_.desktop->Keys().onSent = [sends, armed, touch = std::move(touch)](int sofar) {
            if (!*armed || sofar < sends)
                return;
            *armed = false;
            touch();
        };
    }
    /// The item of the stopped Straight Line, from its status label.
    QString StoppedPlace()
    {
        const QString status = case_.desktop->TextOf(QStringLiteral("Status"));
        return status.startsWith(u"Stopped at ") ? status.mid(11) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        QVERIFY(case_.Start(PeerWindow::Options{PracticeBrowserTitle(), QStringLiteral("both"), false, 0,
                                                QStringLiteral("300x200+600+40")},
                            SettingsWith({})));
        other_ = std::make_unique<PeerWindow>(
            PeerWindow::Options{QStringLiteral("Notes"), QStringLiteral("both"), false, 0, QStringLiteral("300x200+600+400")});
        QVERIFY(other_->IsReady());
        seat_ = std::make_unique<SecondSeat>();
        QVERIFY(seat_->IsReady());
    }

    void init()
    {
        case_.Clear();
        other_->ClearLog();
        case_.desktop->Sender().SetPacing(kPacedKeys);
        QVERIFY(case_.RetitleBrowser(PracticeBrowserTitle()));
    }

    void cleanup()
    {
        case_.desktop->Keys().onSent = nullptr;
        case_.desktop->Sender().SetPacing(kPacedKeys);
        QCOMPARE(case_.Leftovers(), QString());
    }

    // At most the key in flight reaches the grabbing program; the run stops before another,
    // with the grab's reason and the count of what reached the browser.
    void grabStopsTheRun_data()
    {
        QTest::addColumn<Grab>("grab");
        QTest::newRow("on the root window, mid-string") << Grab::RootMidString;
        QTest::newRow("into another client's window, mid-string") << Grab::WindowMidString;
        QTest::newRow("on the root window, between two strings") << Grab::RootBetween;
    }
    void grabStopsTheRun()
    {
        QFETCH(Grab, grab);
        OpenStraightLine(QStringLiteral("10"));
        AfterSend(3, [this, grab] {
            if (grab == Grab::RootBetween)
                QVERIFY(case_.probe.GrabKeyboard());
            else
                other_->Command(grab == Grab::RootMidString ? QStringLiteral("grab root") : QStringLiteral("grab"));
        });
        RunStraightLine();

        int grabbed = 0;
        if (grab == Grab::RootBetween) {
            grabbed = case_.probe.UngrabKeyboard();
        } else {
            other_->Command(QStringLiteral("ungrab"));
            grabbed = static_cast<int>(other_->WaitForKeys(0).size());
        }
        const QStringList keys = case_.browser->WaitForKeys(0);
        QVERIFY2(grabbed <= 1, qPrintable(QString::number(grabbed)));
        QVERIFY2(keys.size() >= 60 && keys.size() < 200, qPrintable(QString::number(keys.size())));
        QCOMPARE(keys, Repeat(QStringLiteral("Right"), static_cast<int>(keys.size())));
        if (grab == Grab::RootBetween)
            QCOMPARE(keys.size(), 60);
        QVERIFY(!StoppedPlace().isEmpty());
        QCOMPARE(case_.desktop->Messages().messages,
                 QStringList{Message(QStringLiteral("Another program took the keyboard (a menu, a window switcher or "
                                                    "the screen lock)"),
                                     static_cast<int>(keys.size()) + grabbed, 200, StoppedPlace())});
        case_.desktop->Messages().messages.clear();
    }

    // Another window that takes the focus while a string types gets none of its keys.
    void focusTakenMidStringGetsNoKey()
    {
        OpenStraightLine(QStringLiteral("10"));
        AfterSend(3, [this] { other_->Command(QStringLiteral("focus")); });
        RunStraightLine();

        const QStringList keys = case_.browser->WaitForKeys(0);
        QVERIFY(other_->Keys().isEmpty());
        QVERIFY2(keys.size() >= 60 && keys.size() < 200, qPrintable(QString::number(keys.size())));
        QCOMPARE(case_.desktop->Messages().messages,
                 QStringList{Message(QStringLiteral("The keyboard focus went to \"Notes\""),
                                     static_cast<int>(keys.size()), 200, StoppedPlace())});
        case_.desktop->Messages().messages.clear();
    }

    // The window manager holds the keyboard while the user drags our window by its title bar:
    // the keys wait for it and go on, every one into the browser.
    void draggingOurOwnWindowLosesNoKey()
    {
        if (qgetenv("VARNO_E2E_WM") != "openbox")
            QSKIP("needs openbox, which holds the keyboard while it moves a window");
        OpenStraightLine(QStringLiteral("20"));
        const QRect place = case_.desktop->Window().geometry();
        const QPoint titleBar(place.center().x(), place.top() - 8);
        std::thread drag;
        AfterSend(3, [&drag, titleBar] {
            drag = std::thread([titleBar] { XProbe().UserDrag(titleBar.x(), titleBar.y(), 60, 40, 600); });
        });
        RunStraightLine();
        if (drag.joinable())
            drag.join();

        QCOMPARE(case_.browser->WaitForKeys(400), Repeat(QStringLiteral("Right"), 400));
        QVERIFY2(case_.desktop->Messages().messages.isEmpty(), qPrintable(case_.desktop->Messages().messages.join(u'\n')));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
        QVERIFY(case_.desktop->Window().geometry().topLeft() != place.topLeft());
        case_.desktop->Window().move(place.topLeft());
    }

    // Unpaced, the user's key pressed at any moment of a string is followed by at most the key
    // in flight: on another keyboard (the watch sees it), and on the keyboard varno types
    // through (the key held down tells it).
    void userKeyAtFullSpeedStopsWithinAKey_data()
    {
        QTest::addColumn<bool>("otherKeyboard");
        QTest::newRow("another keyboard") << true;
        QTest::newRow("the keyboard varno types through") << false;
    }
    void userKeyAtFullSpeedStopsWithinAKey()
    {
        QFETCH(bool, otherKeyboard);
        case_.desktop->Sender().SetPacing(kUnpacedKeys);
        seat_->FocusOn(case_.browser->Window());
        OpenStraightLine(QStringLiteral("100"));
        // From another thread or process, so that the key comes at any moment of a string.
        std::thread tap;
        AfterSend(3, [this, &tap, otherKeyboard] {
            if (!otherKeyboard) {
                other_->Command(QStringLiteral("key x"));
                return;
            }
            tap = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                seat_->TapKey("x");
            });
        });
        RunStraightLine();
        if (tap.joinable())
            tap.join();

        // The user's x reaches the browser too, on a busy machine after the run has ended.
        QVERIFY(Eventually([&] { return case_.browser->Keys().contains(QStringLiteral("x")); }));
        const QStringList keys = case_.browser->Keys();
        const qsizetype user = keys.indexOf(QStringLiteral("x"));
        QVERIFY2(user >= 0, qPrintable(keys.join(u' ')));
        QVERIFY2(keys.size() - user - 1 <= 1, qPrintable(QString::number(keys.size() - user - 1)));
        QCOMPARE(case_.desktop->Messages().messages.size(), 1);
        const QString message = case_.desktop->Messages().messages.front();
        QVERIFY2(message.startsWith(QStringLiteral("You pressed a key")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral(": stopped after %1 of 2000 keys").arg(keys.size() - 1)), qPrintable(message));
        case_.desktop->Messages().messages.clear();
    }
};

QTEST_MAIN(TestDesktopKeyboardTaken)
#include "test_desktop_keyboard_taken.moc"
