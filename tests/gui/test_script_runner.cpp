/*
 * Drives a ScriptPanel over a fake desktop and compares the ordered log of keys, pauses, clicks
 * and window activations with exact expected lists. A test loads script lines through the settings
 * file, sets a stop point or hook, then clicks Start. The whole run takes place inside that click,
 * on fake time, so the checks can follow it directly. Anything that must happen during a run
 * therefore goes into the hooks called at each yield or key send. Stop points and hooks are set
 * after loading, because loading yields through the same loop.
 */
#include "fakes/GuiFixture.h"
#include "navigation/ScriptPanel.h"
#include "widgets/Look.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

// The order of these constants matters: kActivate is built from kBrowser, and objects at namespace
// scope in one file are initialised from top to bottom.
const QString kBrowser = QStringLiteral("Active Worlds - AW at 1N 2E facing N");
const QString kActivate = QStringLiteral("activate ") + kBrowser;
const QString kStopClick = QStringLiteral("click Stop Script");
const QString kStartClick = QStringLiteral("click Start Script");
/// Far more yields than any test needs: a script that never ends is stopped and fails.
constexpr int kRunawayYields = 200000;

// Keys are numbered from 1 while list rows count from 0. For {"a", "b"} the result holds
// NumberOfLines=2, then "BSLine 1=a" and "BSLine 2=b". A line must not contain a newline, which
// would split its entry.
QByteArray ScriptSettings(const QStringList& lines)
{
    QByteArray text = "[BOTScript]\nNumberOfLines=" + QByteArray::number(lines.size()) + '\n';
    for (int n = 1; n <= lines.size(); ++n)
        text += "BSLine " + QByteArray::number(n) + '=' + lines[n - 1].toUtf8() + '\n';
    return text;
}

/// The script panel over the fakes, with a browser window listed and hooks that click Stop
/// at a chosen send or a chosen fake time. Every click the hooks make is logged.
struct ScriptRig : GuiFixture {
    ScriptRig() : panel(Open<ScriptPanel>())
    {
        // Two titles are listed, so a run has to pick the browser rather than take the first
        // window.
        desktop.windows.SetTitles({QStringLiteral("xterm"), kBrowser});
        list = panel->findChild<QListWidget*>(QStringLiteral("ScriptList"));
        scriptStatus = panel->findChild<QLabel*>(QStringLiteral("Label18"));
        focusHolder = panel->findChild<QPushButton*>(QStringLiteral("Command16"));
        scriptStart = panel->findChild<QPushButton*>(QStringLiteral("Command19"));
        scriptReset = panel->findChild<QPushButton*>(QStringLiteral("Command20"));
        scriptQuit = panel->findChild<QPushButton*>(QStringLiteral("Command21"));
        // The widgets must be visible: childAt() passes over hidden children, and the clicks and
        // focus checks need a shown panel.
        host.show();
        desktop.loop.onYield = [this](int yields) {
            // Fake time is a sum of doubles and may land a hair short of the chosen moment, hence
            // the small tolerance. A negative stopAtTime switches this stop off.
            if (stopAtTime >= 0 && desktop.log.now >= stopAtTime - 1e-9) {
                // Cleared before the click so that it fires once. A second click at a later yield
                // would find the button reading "Start Script" and ask for a new run.
                stopAtTime = -1;
                ClickStop();
            }
            // The caption check makes sure that the click is a Stop. The extra "runaway" entry
            // makes a comparison of the whole log fail, so an endless script does not hang the
            // test.
            if (yields > kRunawayYields && scriptStart->text() == u"Stop Script") {
                desktop.log.Add(QStringLiteral("runaway"));
                scriptStart->click();
            }
            if (onYield)
                onYield();
        };
        // Sends count from 1 over the life of the rig and are not reset by clearing the log. The
        // key is logged before this hook runs, so a Stop made here appears right behind its key.
        desktop.keys.onSend = [this](int sends) {
            if (sends == stopAtSend)
                ClickStop();
            if (onSend)
                onSend(sends);
        };
    }

    /// Writes the script to the settings file, opens the panel and forgets what that logged.
    void Load(const QStringList& lines)
    {
        // The order matters: the panel reads the file in Opened(), and the log is cleared last so
        // that expected lists begin with the first click of the test.
        WriteSettings(ScriptSettings(lines));
        panel->Opened();
        desktop.log.Clear();
    }
    void ClickStop()
    {
        // Logged before the click, because whatever the click causes is logged while mouseClick()
        // is still running.
        desktop.log.Add(kStopClick);
        QTest::mouseClick(scriptStart, Qt::LeftButton);
    }
    void ClickStart()
    {
        // The entry must come first here above all: the run happens inside mouseClick(), so
        // logging afterwards would put the Start behind every key and pause.
        desktop.log.Add(kStartClick);
        QTest::mouseClick(scriptStart, Qt::LeftButton);
    }
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    /// The time of the last event that is `what`.
    double TimeOf(const QString& what) const
    {
        // Searched from the end, so repeated events such as "keys {ENTER}" give their latest time.
        // The result is -1 when the event was not logged.
        for (auto it = desktop.log.events.rbegin(); it != desktop.log.events.rend(); ++it) {
            if (it->what == what)
                return it->time;
        }
        return -1;
    }

    ScriptPanel* panel;
    QListWidget* list;
    QLabel* scriptStatus;
    // Lies behind the Start button and takes the keyboard focus during a run.
    QPushButton* focusHolder;
    QPushButton* scriptStart;
    QPushButton* scriptReset;
    QPushButton* scriptQuit;
    // Number of the send at which Stop is clicked. 0 means no such stop, since the first send is
    // number 1.
    int stopAtSend = 0;
    double stopAtTime = -1;
    // Called at each yield, after the stop checks, and also while a script is being loaded. A test
    // that sets it must therefore filter for the moment it wants.
    std::function<void()> onYield;
    std::function<void(int)> onSend;
};

// Turns bare key texts into log entries: {"hi", "{ENTER}"} becomes "keys hi", "keys {ENTER}".
QStringList Keys(const QStringList& keys)
{
    QStringList events;
    for (const QString& key : keys)
        events << QStringLiteral("keys ") + key;
    return events;
}

// QString::number() drops trailing zeros, so 0.75 gives "pause 0.75" and 1.0 gives "pause 1". The
// text must match the logged entry exactly.
QString Pause(double seconds)
{
    return QStringLiteral("pause ") + QString::number(seconds);
}

// The fixed opening of every GOTO: three key sends, each followed by half a second. The place,
// another half second, Enter and a three second pause come after it.
const QStringList kTeleport = {QStringLiteral("keys {F10}"), Pause(0.5), QStringLiteral("keys t"), Pause(0.5),
                               QStringLiteral("keys t"), Pause(0.5)};

} // namespace

// Each test slot builds its own rig, so no state passes from one test to the next. A slot whose
// name ends in _data supplies the rows for the slot of the same name without that ending.
class TestScriptRunner final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsStandWhereTheyBelong()
    {
        ScriptRig rig;
        QCOMPARE(rig.panel->objectName(), QStringLiteral("Frame3D6"));
        QCOMPARE(rig.panel->title(), QStringLiteral("ZuzozevOre"));
        QCOMPARE(rig.scriptStatus->text(), QStringLiteral("Stopped...."));
        QCOMPARE(TextColour(rig.scriptStatus), colours::kGreen);
        QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
        QCOMPARE(rig.scriptReset->text(), QStringLiteral("Reset Script"));
        QCOMPARE(rig.scriptQuit->text(), QStringLiteral("Quit Program"));
        auto* scriptName = rig.panel->findChild<QLabel*>(QStringLiteral("Label27"));
        QVERIFY(scriptName);
        QCOMPARE(scriptName->text(), QStringLiteral("Mavrion Default Script"));
        QCOMPARE(TextColour(scriptName), colours::kBlue);
        QCOMPARE(rig.scriptStart->geometry().topLeft(), QPoint(TwipsToPixels(240), TwipsToPixels(2400)));
        // Command16 lies wholly behind Command19: a click anywhere on it reaches Command19.
        QVERIFY(rig.scriptStart->geometry().contains(rig.focusHolder->geometry()));
        // The centre and the top left corner are both probed, so the stacking order is tested as
        // well as the geometry.
        QCOMPARE(rig.panel->childAt(rig.focusHolder->geometry().center()), rig.scriptStart);
        QCOMPARE(rig.panel->childAt(rig.focusHolder->geometry().topLeft()), rig.scriptStart);
    }

    void loadsScript_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("items");

        QTest::newRow("two lines") << QByteArray("[BOTScript]\nNumberOfLines=2\nBSLine 1=SAY hi\nBSLine 2=WAIT 5\n")
                                   << QStringList{u"SAY hi"_s, u"WAIT 5"_s};
        // Section and key names match in any case, and the blank after "=" is skipped. The blank
        // behind END must survive, because "END " ends a run while a bare "END" does not.
        QTest::newRow("one line") << QByteArray("[botscript]\nnumberoflines= 1\nbsline 1=END \n")
                                  << QStringList{u"END "_s};
        // A fractional count is rounded with halves going to the even number: 2.5 gives 2 here,
        // and 3.5 gives 4 in the next row.
        QTest::newRow("count 2.5 is 2")
            << QByteArray("[BOTScript]\nNumberOfLines=2.5\nBSLine 1=a\nBSLine 2=b\nBSLine 3=c\n")
            << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("count 3.5 is 4, missing lines empty")
            << QByteArray("[BOTScript]\nNumberOfLines=3.5\nBSLine 1=a\nBSLine1=x\nBSLine 3=c\n")
            << QStringList{u"a"_s, u""_s, u"c"_s, u""_s};
    }
    void loadsScript()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, items);
        ScriptRig rig;
        rig.WriteSettings(settings);
        rig.panel->Opened();
        QCOMPARE(rig.Items(), items);
        // Loading selects the first line, which is where a run will start.
        QCOMPARE(rig.list->currentRow(), 0);
        QVERIFY(rig.desktop.messages.messages.isEmpty());
    }

    void noScriptLeavesListAsItWas_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no section") << QByteArray("[Window]\nTop=0\n");
        QTest::newRow("count 0") << QByteArray("[BOTScript]\nNumberOfLines=0\nBSLine 1=SAY hi\n");
        QTest::newRow("count negative") << QByteArray("[BOTScript]\nNumberOfLines=-3\n");
    }
    void noScriptLeavesListAsItWas()
    {
        QFETCH(QByteArray, settings);
        ScriptRig rig;
        // An old script is loaded first, so the test can tell a list left alone from one that was
        // emptied.
        rig.Load({QStringLiteral("SAY old")});
        rig.WriteSettings(settings);
        rig.panel->Opened();
        QCOMPARE(rig.Items(), QStringList{QStringLiteral("SAY old")});
        QVERIFY(rig.desktop.messages.messages.isEmpty());
    }

    // A count above what varno holds loads nothing and says so; it is never cut to a shorter script.
    void tooLongScriptIsRefused()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY old")});
        rig.WriteSettings("[BOTScript]\nNumberOfLines=1e9\nBSLine 1=SAY hi\n");
        rig.panel->Opened();
        QCOMPARE(rig.Items(), QStringList{QStringLiteral("SAY old")});
        QCOMPARE(rig.desktop.messages.messages.size(), 1);
        QVERIFY(rig.desktop.messages.messages.front().startsWith(QStringLiteral("The script in ")));
    }

    void panelButtonDoesNothingWhileLoading()
    {
        ScriptRig rig;
        rig.WriteSettings(ScriptSettings({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        int loadingYields = 0;
        // The nested Opened() must return without touching the list. If it loaded as well, lines
        // would show up twice or the outer load would go on in a changed list.
        rig.onYield = [&] {
            if (!rig.panel->Loading())
                return;
            ++loadingYields;
            rig.panel->Opened(); // the panel button again, in the middle of the load
        };
        rig.panel->Opened();
        // Proves that the hook really fired during the load, at least once per line. Without this
        // the test would pass even if the load never yielded.
        QVERIFY(loadingYields >= 3);
        QVERIFY(!rig.panel->Loading());
        QCOMPARE(rig.Items(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    }

    void otherPanelDuringLoadLeavesListEmpty()
    {
        ScriptRig rig;
        rig.WriteSettings(ScriptSettings({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        rig.onYield = [&] {
            // Strikes after two of the three lines. The load has to notice that the list was
            // emptied and give up, or "c" would be left behind as the only item.
            if (rig.panel->Loading() && rig.list->count() == 2)
                rig.panel->EmptyList();
        };
        rig.panel->Opened();
        QVERIFY(!rig.panel->Loading());
        QCOMPARE(rig.list->count(), 0);
    }

    void runsScript_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("stopAtSend");
        QTest::addColumn<double>("stopAtTime");
        QTest::addColumn<QStringList>("events");

        // 18 alphabets make 468 characters, cut to 450. The text has no repeat at the 200 mark, so
        // a piece cut at the wrong place shows up in the comparison.
        const QString text450 = QString(QStringLiteral("abcdefghijklmnopqrstuvwxyz")).repeated(18).left(450);

        // Commands are recognised in any case. SAY sends its text, then Enter, then pauses 0.75
        // seconds. The blank in "eNd " is what makes it end the run.
        QTest::newRow("words in any case, fractions")
            << QStringList{u"wait 2.5"_s, u"Say hi"_s, u"eNd "_s} << 0 << 0 << -1.0
            << QStringList{Pause(2.5)} + Keys({u"hi"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)};
        // Just one blank separates the command from its text; the second blank belongs to the text
        // and is typed.
        QTest::newRow("SAY with two blanks keeps one")
            << QStringList{u"SAY  hello"_s, u"END "_s} << 0 << 0 << -1.0
            << Keys({u" hello"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)};
        // A bare END is no command, so the script starts over. Send 4 is the Enter of the second
        // "hi", and the Stop there still leaves the closing pause of that SAY to run.
        QTest::newRow("bare END repeats, Stop lets SAY finish")
            << QStringList{u"SAY hi"_s, u"END"_s} << 0 << 4 << -1.0
            << Keys({u"hi"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)} + Keys({u"hi"_s, u"{ENTER}"_s})
                   + QStringList{kStopClick, Pause(0.75)};
        // Only the word and its blank count; what follows them is not looked at.
        QTest::newRow("END with text stops")
            << QStringList{u"END now"_s, u"SAY never"_s} << 0 << 0 << -1.0 << QStringList{};
        // The first piece has 200 characters and the second takes all the remaining 250, so the
        // text is split once and not every 200 characters. Each piece gets its own Enter, with one
        // second between them.
        QTest::newRow("450 characters in two pieces")
            << QStringList{u"SAY "_s + text450, u"END "_s} << 0 << 0 << -1.0
            << Keys({text450.left(200), u"{ENTER}"_s}) + QStringList{Pause(1)}
                   + Keys({text450.mid(200), u"{ENTER}"_s}) + QStringList{Pause(0.75)};
        // A cut at 200 would leave "{" at the end of the first piece and a broken key name in the
        // second. The cut moves back to 199, so the name stays whole and is followed by the usual
        // Enter.
        QTest::newRow("brace name across the 200th character")
            << QStringList{u"SAY "_s + text450.left(199) + u"{ENTER}"_s, u"END "_s} << 0 << 0 << -1.0
            << Keys({text450.left(199), u"{ENTER}"_s}) + QStringList{Pause(1)}
                   + Keys({u"{ENTER}"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)};
        // The boundary belongs to the short case: 200 characters are not split, and no empty
        // second piece is sent.
        QTest::newRow("exactly 200 characters in one")
            << QStringList{u"SAY "_s + text450.left(200), u"END "_s} << 0 << 0 << -1.0
            << Keys({text450.left(200), u"{ENTER}"_s}) + QStringList{Pause(0.75)};
        QTest::newRow("reserved characters keep their meaning")
            << QStringList{u"SAY %a+b{ENTER}"_s, u"END "_s} << 0 << 0 << -1.0
            << Keys({u"%a+b{ENTER}"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)};
        // The list opens on the first avatar, so number n needs n - 1 presses: none for 1, two for
        // 3.
        QTest::newRow("AVATAR 1 presses no Down")
            << QStringList{u"AVATAR 1"_s, u"END "_s} << 0 << 0 << -1.0
            << QStringList{u"keys %a"_s, Pause(0.5), u"keys {ENTER}"_s};
        QTest::newRow("AVATAR 3 presses Down twice")
            << QStringList{u"avatar 3"_s, u"END "_s} << 0 << 0 << -1.0
            << QStringList{u"keys %a"_s, Pause(0.5), u"keys {Down}"_s, u"keys {Down}"_s, u"keys {ENTER}"_s};
        // Zero is accepted and is not treated like 1: it gives one press.
        QTest::newRow("AVATAR 0 presses Down once")
            << QStringList{u"AVATAR 0"_s, u"END "_s} << 0 << 0 << -1.0
            << QStringList{u"keys %a"_s, Pause(0.5), u"keys {Down}"_s, u"keys {ENTER}"_s};
        // 39 is the highest number accepted, with 39 - 1 = 38 presses.
        QTest::newRow("AVATAR 39 presses Down 38 times")
            << QStringList{u"AVATAR 39"_s, u"END "_s} << 0 << 0 << -1.0
            << QStringList{u"keys %a"_s, Pause(0.5)} + Keys(QStringList(38, u"{Down}"_s)) + QStringList{u"keys {ENTER}"_s};
        // Numbers out of range and a missing number are passed over without any keys, not even the
        // one that opens the menu. The run goes on to END.
        QTest::newRow("AVATAR 40 and -1 send nothing")
            << QStringList{u"AVATAR 40"_s, u"AVATAR -1"_s, u"AVATAR"_s, u"END "_s} << 0 << 0 << -1.0 << QStringList{};
        QTest::newRow("GOTO")
            << QStringList{u"GOTO 100N 200E"_s, u"END "_s} << 0 << 0 << -1.0
            << kTeleport + QStringList{u"keys 100N 200E"_s, Pause(0.5), u"keys {ENTER}"_s, Pause(3)};
        QTest::newRow("start on line 2 never says hi")
            << QStringList{u"SAY hi"_s, u"WAIT 5"_s} << 1 << 0 << 12.0
            << QStringList{Pause(5), Pause(5), Pause(5), kStopClick};
        QTest::newRow("one-line script repeats")
            << QStringList{u"SAY solo"_s} << 0 << 4 << -1.0
            << Keys({u"solo"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)} + Keys({u"solo"_s, u"{ENTER}"_s})
                   + QStringList{kStopClick, Pause(0.75)};
        // A pass without any command rests 0.03 seconds, so it neither spins nor locks out the
        // Stop button. Rests begin at 0, 0.03, 0.06 and 0.09, and the Stop at 0.095 falls into the
        // fourth.
        QTest::newRow("no command: idle passes rest and see Stop")
            << QStringList{u"hello"_s, u""_s, u"END"_s, u"AVATAR 40"_s} << 0 << 0 << 0.095
            << QStringList{Pause(0.03), Pause(0.03), Pause(0.03), Pause(0.03), kStopClick};
        // Waits of zero or less take no time, so the pass still needs its rest. The first pass
        // ends at 0.03, and the Stop at 0.045 interrupts the rest of the second.
        QTest::newRow("WAIT 0 and less still yields, then the pass rests")
            << QStringList{u"WAIT 0"_s, u"WAIT -2"_s} << 0 << 0 << 0.045
            << QStringList{Pause(0), Pause(-2), Pause(0.03), Pause(0), Pause(-2), Pause(0.03), kStopClick};
    }
    void runsScript()
    {
        QFETCH(QStringList, script);
        QFETCH(int, startRow);
        QFETCH(int, stopAtSend);
        QFETCH(double, stopAtTime);
        QFETCH(QStringList, events);
        ScriptRig rig;
        rig.Load(script);
        QCOMPARE(rig.Items(), script);
        // The selected row is the starting line of the run.
        rig.list->setCurrentRow(startRow);
        rig.stopAtSend = stopAtSend;
        rig.stopAtTime = stopAtTime;
        rig.ClickStart();
        // The whole log is compared, so an extra key or pause fails the test just as a missing one
        // does.
        QCOMPARE(rig.desktop.log.All(), (QStringList{kStartClick, kActivate} + events));
        QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
        QCOMPARE(rig.scriptStatus->text(), QStringLiteral("Ready......"));
        // The stop request is set after every kind of ending, also when the script reached END and
        // nobody clicked Stop.
        QVERIFY(rig.runs.StopRequested());
        QVERIFY(!rig.running.running);
    }

    void lineWithLeadingBlankIsSkipped()
    {
        ScriptRig rig;
        // The settings file cannot hold a leading blank (its reader skips blanks after "="),
        // so the line is put into the list as another reader might give it.
        rig.Load({QStringLiteral("x"), QStringLiteral("SAY ok"), QStringLiteral("END ")});
        rig.list->item(0)->setText(QStringLiteral(" SAY hi"));
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.All(),
                 (QStringList{kStartClick, kActivate} + Keys({u"ok"_s, u"{ENTER}"_s}) + QStringList{Pause(0.75)}));
    }

    void runStateWhileRunning()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("WAIT 1"), QStringLiteral("END ")});
        bool seen = false;
        rig.onYield = [&] {
            // Looks once, halfway through the one second WAIT. The state before that may still
            // belong to the start of the run.
            if (seen || rig.desktop.log.now < 0.5)
                return;
            // A failing QCOMPARE only leaves the lambda, though the failure is recorded. Setting
            // the flag first keeps the checks from repeating at each later yield.
            seen = true;
            QCOMPARE(rig.scriptStatus->text(), QStringLiteral("Working......"));
            QCOMPARE(TextColour(rig.scriptStatus), colours::kRed);
            QCOMPARE(rig.scriptStart->text(), QStringLiteral("Stop Script"));
            QVERIFY(rig.running.running);
            QVERIFY(!rig.runs.StopRequested());
            // The focus is on the button behind Start, not on the Start button itself.
            QCOMPARE(rig.panel->focusWidget(), rig.focusHolder);
        };
        rig.ClickStart();
        // Without this the test would pass if the hook had never reached its checks.
        QVERIFY(seen);
        QCOMPARE(rig.scriptStatus->text(), QStringLiteral("Ready......"));
        QCOMPARE(TextColour(rig.scriptStatus), colours::kGreen);
        QCOMPARE(rig.running.enters, 1);
        QVERIFY(!rig.running.running);
    }

    void stopDuringWaitEndsItAtOnceAndResumesThere()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY 1"), QStringLiteral("SAY 2"), QStringLiteral("SAY 3"),
                  QStringLiteral("WAIT 5"), QStringLiteral("SAY 5")});
        rig.stopAtTime = 3.0; // the WAIT starts at 3 x 0.75 = 2.25
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"1"_s, u"{ENTER}"_s, u"2"_s, u"{ENTER}"_s, u"3"_s, u"{ENTER}"_s}));
        QCOMPARE(rig.desktop.log.All().mid(rig.desktop.log.All().size() - 2), (QStringList{Pause(5), kStopClick}));
        // The run ends at the Stop, not at the end of the five seconds.
        QVERIFY(rig.desktop.log.now - rig.TimeOf(kStopClick) < 0.02);
        // The selection stays on the interrupted WAIT, row 3, so the next Start resumes there.
        QCOMPARE(rig.list->currentRow(), 3);

        rig.desktop.log.Clear();
        // Send numbers carry on from the first run: six keys were sent, so this is send 8, the
        // Enter after "5".
        rig.stopAtSend = static_cast<int>(rig.desktop.keys.sent.size()) + 2;
        rig.ClickStart();
        // The interrupted WAIT is run again in full; the part already waited is not taken off.
        QCOMPARE(rig.desktop.log.All(), (QStringList{kStartClick, kActivate, Pause(5)} + Keys({u"5"_s, u"{ENTER}"_s})
                                           + QStringList{kStopClick, Pause(0.75)}));

        rig.desktop.log.Clear();
        QTest::mouseClick(rig.scriptReset, Qt::LeftButton);
        QCOMPARE(rig.list->currentRow(), 0);
        // Counted from the total once more: eight keys so far, so the Stop comes at send 10, the
        // Enter after "1".
        rig.stopAtSend = static_cast<int>(rig.desktop.keys.sent.size()) + 2;
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"1"_s, u"{ENTER}"_s}));
    }

    void resetDuringRunChangesOnlyTheSelection()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY a"), QStringLiteral("WAIT 1"), QStringLiteral("SAY b"), QStringLiteral("END ")});
        bool reset = false;
        rig.onYield = [&] {
            // "SAY a" takes 0.75 seconds, so 1.0 lies inside the WAIT, which lasts until 1.75.
            if (!reset && rig.desktop.log.now >= 1.0) {
                reset = true;
                QTest::mouseClick(rig.scriptReset, Qt::LeftButton);
                QCOMPARE(rig.list->currentRow(), 0);
            }
        };
        rig.ClickStart();
        QVERIFY(reset);
        // The run keeps its own position apart from the selection. If it read the selection back,
        // "a" would be typed a second time.
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"a"_s, u"{ENTER}"_s, u"b"_s, u"{ENTER}"_s}));
        // The selection follows the run again with the next line and ends on the END row.
        QCOMPARE(rig.list->currentRow(), 3);
    }

    void stopDuringGotoLetsTeleportFinish()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("GOTO 5N 5E"), QStringLiteral("SAY after")});
        rig.stopAtSend = 1; // at the "{F10}"
        rig.ClickStart();
        // A line once begun is completed after a Stop, but "SAY after" is not started. The Stop
        // click stands between "{F10}" and its pause, so the first entry of kTeleport is written
        // out and mid(1) supplies the rest.
        QCOMPARE(rig.desktop.log.All(),
                 (QStringList{kStartClick, kActivate, u"keys {F10}"_s, kStopClick} + kTeleport.mid(1)
                  + QStringList{u"keys 5N 5E"_s, Pause(0.5), u"keys {ENTER}"_s, Pause(3)}));
        // The teleport's settling pause also runs out, so a new run cannot type into a
        // browser that is still loading the new place.
        QVERIFY(rig.desktop.log.now - rig.TimeOf(u"keys {ENTER}"_s) > 3 - 0.005);
    }

    void startRefusedUntilStoppedRunHasWoundDown()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("GOTO 5N 5E"), QStringLiteral("SAY after")});
        rig.stopAtSend = 1;
        bool clickedStart = false;
        rig.onSend = [&](int sends) {
            if (sends == 2) { // the first "t": the stopped run is still teleporting
                clickedStart = true;
                QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
                // The caption and the running flag change at the Stop click, while keys are still
                // being sent. They cannot tell whether a new run may start, so the panel has to
                // refuse the click by other means.
                QVERIFY(!rig.running.running);
                rig.ClickStart();
                QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
            }
        };
        rig.ClickStart();
        QVERIFY(clickedStart);
        const QStringList all = rig.desktop.log.All();
        // The refused Start was clicked but did not activate the browser, and the old teleport ran
        // on without a gap or a repeated key.
        QCOMPARE(all.count(kActivate), 1);
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"{F10}"_s, u"t"_s, u"t"_s, u"5N 5E"_s, u"{ENTER}"_s}));
        QCOMPARE(rig.desktop.messages.messages,
                 QStringList{u"varno is still typing for the script. Wait until it has finished, then try again."_s});
        // The refused Start did not enter the running state either.
        QCOMPARE(rig.running.enters, 1);
        QVERIFY(!rig.running.running);

        // Once wound down, Start runs again, from the line where the old run stopped.
        rig.desktop.log.Clear();
        rig.onSend = {};
        // Stops at the very next send, "{F10}", which proves that the GOTO is begun again from its
        // start. Only the first three entries are compared.
        rig.stopAtSend = static_cast<int>(rig.desktop.keys.sent.size()) + 1;
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.All().mid(0, 3), (QStringList{kStartClick, kActivate, u"keys {F10}"_s}));
    }

    void endThenStartStopsAtOnceUntilReset()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY a"), QStringLiteral("END "), QStringLiteral("SAY b")});
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"a"_s, u"{ENTER}"_s}));
        // END leaves the selection on its own row and does not move past it.
        QCOMPARE(rig.list->currentRow(), 1);

        rig.desktop.log.Clear();
        rig.ClickStart();
        // The new run starts on END and finishes there, so the browser is activated but nothing is
        // typed.
        QCOMPARE(rig.desktop.log.All(), (QStringList{kStartClick, kActivate}));

        rig.desktop.log.Clear();
        QTest::mouseClick(rig.scriptReset, Qt::LeftButton);
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"a"_s, u"{ENTER}"_s}));
    }

    void stopDuringSettleSendsNothing()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY hi"), QStringLiteral("END ")});
        rig.onYield = [&] {
            // Activation as the last entry marks the yields between bringing up the browser and
            // the first line. The click logs its own entry, so the condition is false afterwards
            // and Stop is clicked once. The log is not empty here, since ClickStart() writes to it
            // first.
            if (rig.desktop.log.All().constLast() == kActivate)
                rig.ClickStop();
        };
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.All(), (QStringList{kStartClick, kActivate, kStopClick}));
        // No line was run, so the next Start still begins with the first one.
        QCOMPARE(rig.list->currentRow(), 0);
    }

    void noBrowserShowsMessageAndSendsNothing()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY hi"), QStringLiteral("END ")});
        // A window titled just "Active Worlds" does not count as a browser.
        rig.desktop.windows.SetTitles({QStringLiteral("xterm"), QStringLiteral("Active Worlds")});
        rig.ClickStart();
        QCOMPARE(rig.desktop.messages.messages, QStringList{QStringLiteral("MUST have Active Worlds browser running!!")});
        QVERIFY(rig.desktop.keys.sent.empty());
        QCOMPARE(rig.scriptStatus->text(), QStringLiteral("Ready......"));
        QCOMPARE(TextColour(rig.scriptStatus), colours::kGreen);
        QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
        // A failed start has to undo everything a run sets up: the caption, status, stop request
        // and running flag end up as after a normal run.
        QVERIFY(rig.runs.StopRequested());
        QCOMPARE(rig.running.enters, 1);
        QVERIFY(!rig.running.running);
    }

    void untypeableLineStopsWithMessage_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("SAY unclosed brace") << QStringLiteral("SAY hello {world");
        QTest::newRow("GOTO unknown key") << QStringLiteral("GOTO {NOWHERE}");
        // The text has 301 characters and would be sent in pieces. It must be checked as a whole
        // before the first piece goes out, or half of it would be typed before the error is found.
        QTest::newRow("long SAY with an unclosed brace")
            << QStringLiteral("SAY ") + QString(150, u'x') + QStringLiteral("{") + QString(150, u'y');
    }
    void untypeableLineStopsWithMessage()
    {
        QFETCH(QString, line);
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY first"), line, QStringLiteral("SAY never")});
        rig.ClickStart();
        // Nothing of the bad line is typed, and the run does not go on to the line after it.
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"first"_s, u"{ENTER}"_s}));
        QCOMPARE(rig.desktop.messages.messages.size(), 1);
        QVERIFY(rig.desktop.messages.messages[0].startsWith(QStringLiteral("Script line 2 ")));
        QVERIFY(rig.desktop.messages.messages[0].endsWith(line));
        QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
        QVERIFY(!rig.running.running);
    }

    void quitDuringRunStopsAndEndsProgram()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("WAIT 5"), QStringLiteral("SAY never")});
        rig.onYield = [&] {
            // The check on the number of ends keeps later yields from clicking Quit again while
            // the run winds down.
            if (rig.desktop.log.now >= 1.0 && rig.desktop.programEnd.ends == 0)
                QTest::mouseClick(rig.scriptQuit, Qt::LeftButton);
        };
        rig.ClickStart();
        QCOMPARE(rig.desktop.programEnd.ends, 1);
        QVERIFY(rig.runs.StopRequested());
        // The WAIT is cut short and "end" is the last entry, so nothing is typed once the program
        // has been told to end.
        QCOMPARE(rig.desktop.log.All(), (QStringList{kStartClick, kActivate, Pause(5), QStringLiteral("end")}));
    }

    void emptiedListEndsPassesSafely()
    {
        ScriptRig rig;
        rig.Load({QStringLiteral("SAY a"), QStringLiteral("SAY b")});
        // After a Stop click the panel buttons work again, and another panel may empty the
        // list while the stopped run still finishes its line.
        rig.onSend = [&](int sends) {
            // "a" has just been typed and its Enter is still due. The run must finish from the
            // text it already has and must not look for the current or next row in the empty list.
            if (sends == 1) {
                rig.ClickStop();
                rig.panel->EmptyList();
            }
        };
        rig.ClickStart();
        QCOMPARE(rig.desktop.log.Only(QStringLiteral("keys ")), (QStringList{u"a"_s, u"{ENTER}"_s}));
        QCOMPARE(rig.list->count(), 0);
        QCOMPARE(rig.scriptStart->text(), QStringLiteral("Start Script"));
    }
};

// Supplies main() and runs the test slots. The moc file must be included below the class, because
// a class with Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestScriptRunner)
#include "test_script_runner.moc"
