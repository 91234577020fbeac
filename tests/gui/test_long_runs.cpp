#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
#include "fakes/ToolControls.h"
#include "run/GoingOnMemory.h"
#include "text/DurationText.h"
#include "text/NumberText.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace varno;
using namespace varno::test;

namespace {

// Move To Coords starts from the position in this title: from 32034N to the 32036N of its field is
// two steps north, and the equal 32485E leaves no step east or west.
const QString kBrowser = QStringLiteral("Active Worlds - Practice at 32034N 32485E facing N");
const QString kNotes = QStringLiteral("Notes");

/// A tool with a Start button, as the tests drive it: its controls and its fields.
struct Tool : ToolControls {
    /// Field name and text, in the order they are typed.
    std::vector<std::pair<QString, QString>> fields;
};

Tool ToolNamed(const QString& name)
{
    Tool tool{{ControlsOf(name)}, {}};
    if (name == u"Straight Line")
        tool.fields = {{QStringLiteral("Text1"), QStringLiteral("3")}};
    else if (name == u"Move To Coords")
        tool.fields = {{QStringLiteral("Text2"), QStringLiteral("32036N 32485E")}};
    else if (name == u"Floor Builder")
        tool.fields = {{QStringLiteral("FBDepth"), QStringLiteral("2")}, {QStringLiteral("FBWidth"), QStringLiteral("3")}};
    return tool;
}

/// The main window over the fakes with a browser, a second program's window, and a short
/// script; the key sender asks the run owner between keys, as the real one does.
struct Rig : GuiFixture {
    // The settings are written here because start-up reads them; a test that wants another script
    // writes them again before it calls Start. The END line types nothing, so the three script
    // lines give two chat lines.
    explicit Rig(const QByteArray& keysSection = {}) : GuiFixture(TypicalFiles)
    {
        QByteArray settings = kTypicalSettings + "\n[BOTScript]\nNumberOfLines=3\nBSLine 1=SAY hello\n"
                                                 "BSLine 2=SAY again\nBSLine 3=END now\n";
        if (!keysSection.isEmpty())
            settings += "\n[Keys]\n" + keysSection;
        WriteSettings(settings);
        // The browser goes last, which lets a test make it vanish with pop_back on the window
        // list.
        desktop.windows.SetTitles({kNotes, kBrowser});
        // The hook keeps this, so a Rig must stay where it was built. The window is tested first:
        // without one the answer is false and Runs is not called.
        desktop.keys.betweenKeys = [this] { return window && window->Runs().LookAtUser(); };
    }

    /// A click of the user's mouse on our window: it takes the focus first.
    void UserClicks(const QString& name)
    {
        desktop.windows.UserFocuses(desktop.windows.OwnHandle());
        Get<QAbstractButton>(name)->click();
    }
    // The fields are passed apart from the tool, so that a test can type other sizes than those in
    // ToolNamed.
    void Open(const Tool& tool, const std::vector<std::pair<QString, QString>>& fields)
    {
        UserClicks(tool.panelButton);
        for (const auto& [name, text] : fields)
            SetText(name, text);
    }
    void Open(const Tool& tool) { Open(tool, tool.fields); }
    /// Starts the tool and returns once its run has ended.
    void Run(const Tool& tool)
    {
        // The click returns after the handler has, and the run happens inside the handler, so Busy
        // must be false here. Whatever is to happen during a run has to be hung on a fake's hook
        // beforehand.
        UserClicks(tool.start);
        QVERIFY(!window->Runs().Busy());
    }
    QLabel* Status(const Tool& tool) { return Get<QLabel>(tool.status); }
    // Empties what the fakes recorded while the tool was opened, so that later comparisons see the
    // run alone. Hooks, queued answers, the press count, the log and the notices stay as they are.
    void Forget()
    {
        desktop.keys.sent.clear();
        desktop.keys.typed.clear();
        desktop.keys.cut.clear();
        desktop.messages.messages.clear();
        desktop.messages.questions.clear();
    }
};

/// What the user does in the middle of a run.
enum class Touch { Escape, Key, Click, ClickOnOurWindow, Motion };

void Do(Rig& rig, Touch touch)
{
    FakeUserInput& input = rig.desktop.input;
    switch (touch) {
    case Touch::Escape:
        // The argument true makes the key an Escape. For UserClicks below, true puts the click on
        // our own window.
        input.UserPressesKey(true);
        break;
    case Touch::Key:
        input.UserPressesKey();
        break;
    case Touch::Click:
        input.UserClicks();
        break;
    case Touch::ClickOnOurWindow:
        input.UserClicks(true);
        break;
    case Touch::Motion:
        input.UserMovesPointer();
        break;
    }
}

QString TouchMessage(const char* reason, const char* howFar)
{
    // Gives, for example, "You pressed a key: stopped after 1 of 69 keys (item 1 of 3). Nothing
    // more was typed." The tests compare the whole text, so the punctuation counts as well.
    return QString::fromLatin1(reason) + QStringLiteral(": stopped after ") + QString::fromLatin1(howFar) +
           QStringLiteral(". Nothing more was typed.");
}

} // namespace

Q_DECLARE_METATYPE(Touch)

// The builder stays in control of a run: Escape stops it from anywhere, a key or click of the
// user's own stops it at once, a stopped run goes on exactly, a long run asks first, and the
// end of a long one is told on the desktop.
class TestLongRuns final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The user's hands after the first key string of each tool's run: Escape is the tool's Stop
    // (its unit ends, then its own ending); a key or a click elsewhere stops it before the next
    // key, with no closing key; a click on our own window and a move of the pointer change
    // nothing.
    void userInTheMiddleOfARun_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<Touch>("touch");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");

        const QString ins = QStringLiteral("{INSERT}");
        const QString down = QStringLiteral("{DOWN}");
        const QStringList item{ins, down, QStringLiteral("{RIGHT 20}")};
        const QStringList closing{ins, down, QStringLiteral("{DELETE}")};
        const QStringList line = item + item + item + closing;
        QTest::newRow("Straight Line, Escape") << "Straight Line" << Touch::Escape << item + closing << "Stopped at 1 of 3 copies" << "";
        QTest::newRow("Straight Line, a key")
            << "Straight Line" << Touch::Key << QStringList{ins} << "Stopped at 1 of 3 copies"
            << TouchMessage("You pressed a key", "1 of 69 keys (1 of 3 copies)");
        QTest::newRow("Straight Line, a click")
            << "Straight Line" << Touch::Click << QStringList{ins} << "Stopped at 1 of 3 copies"
            << TouchMessage("You clicked the mouse", "1 of 69 keys (1 of 3 copies)");
        QTest::newRow("Straight Line, a click on our window") << "Straight Line" << Touch::ClickOnOurWindow << line << "Done" << "";
        QTest::newRow("Straight Line, the pointer moved") << "Straight Line" << Touch::Motion << line << "Done" << "";

        const QString up = QStringLiteral("{UP 20}");
        const QStringList teleport{QStringLiteral("{F10}"), QStringLiteral("t"), QStringLiteral("t"),
                                   QStringLiteral("32036N 32485E"), QStringLiteral("{ENTER}")};
        QTest::newRow("Move To Coords, Escape: the walk ends, the teleport follows")
            << "Move To Coords" << Touch::Escape << QStringList{up} + teleport << "Stopped at 1 of 2 steps north" << "";
        QTest::newRow("Move To Coords, a key: no teleport")
            << "Move To Coords" << Touch::Key << QStringList{up} << "Stopped at 1 of 2 steps north"
            << TouchMessage("You pressed a key", "20 of 57 keys (1 of 2 steps north)");
        QTest::newRow("Move To Coords, a click")
            << "Move To Coords" << Touch::Click << QStringList{up} << "Stopped at 1 of 2 steps north"
            << TouchMessage("You clicked the mouse", "20 of 57 keys (1 of 2 steps north)");
        QTest::newRow("Move To Coords, the pointer moved")
            << "Move To Coords" << Touch::Motion << QStringList{up, up} + teleport << "Done" << "";

        const QStringList cell{ins, down, QStringLiteral("{RIGHT 20}")};
        const QStringList back{ins, down, QStringLiteral("{LEFT 20}")};
        const QStringList advance{ins, down, QStringLiteral("{DOWN 20}")};
        const QStringList floor = cell + cell + advance + back + back + advance + QStringList{QStringLiteral("{DELETE}")};
        QTest::newRow("Floor Builder, Escape: no delete after a stop")
            << "Floor Builder" << Touch::Escape << cell << "Stopped at row 1 of 2, 1 of 6 copies" << "";
        QTest::newRow("Floor Builder, a key")
            << "Floor Builder" << Touch::Key << QStringList{ins} << "Stopped at row 1 of 2, 1 of 6 copies"
            << TouchMessage("You pressed a key", "1 of 133 keys (row 1 of 2, 1 of 6 copies)");
        QTest::newRow("Floor Builder, a click")
            << "Floor Builder" << Touch::Click << QStringList{ins} << "Stopped at row 1 of 2, 1 of 6 copies"
            << TouchMessage("You clicked the mouse", "1 of 133 keys (row 1 of 2, 1 of 6 copies)");
        QTest::newRow("Floor Builder, a click on our window") << "Floor Builder" << Touch::ClickOnOurWindow << floor << "Ready...." << "";
        QTest::newRow("Floor Builder, the pointer moved") << "Floor Builder" << Touch::Motion << floor << "Ready...." << "";

        const QString enter = QStringLiteral("{ENTER}");
        const QStringList script{QStringLiteral("hello"), enter, QStringLiteral("again"), enter};
        QTest::newRow("Script, Escape: the chat line ends")
            << "Script" << Touch::Escape << QStringList{QStringLiteral("hello"), enter} << "Ready......" << "";
        QTest::newRow("Script, a key: no Enter")
            << "Script" << Touch::Key << QStringList{QStringLiteral("hello")} << "Stopped at line 1"
            << TouchMessage("You pressed a key", "5 keys (line 1)");
        QTest::newRow("Script, a click")
            << "Script" << Touch::Click << QStringList{QStringLiteral("hello")} << "Stopped at line 1"
            << TouchMessage("You clicked the mouse", "5 keys (line 1)");
        QTest::newRow("Script, the pointer moved") << "Script" << Touch::Motion << script << "Ready......" << "";
    }

    void userInTheMiddleOfARun()
    {
        QFETCH(QString, tool);
        QFETCH(Touch, touch);
        QFETCH(QStringList, keys);
        QFETCH(QString, status);
        QFETCH(QString, message);

        Rig rig;
        QVERIFY(rig.Start());
        const Tool t = ToolNamed(tool);
        rig.Open(t);
        rig.Forget();
        bool escapeHeldInRun = false;
        rig.desktop.keys.onSend = [&](int sends) {
            escapeHeldInRun = rig.desktop.input.escapeHeld;
            if (sends == 1)
                Do(rig, touch);
        };
        rig.Run(t);

        QVERIFY(escapeHeldInRun);
        QVERIFY2(!rig.desktop.input.escapeHeld && !rig.desktop.input.watching, "Escape held after the run");
        QCOMPARE(rig.desktop.keys.Keys(), keys);
        QCOMPARE(rig.desktop.messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(rig.Status(t)->text(), status);
        QCOMPARE(TextColour(rig.Status(t)), status.startsWith(u"Stopped") ? colours::kRed : colours::kGreen);
        QCOMPARE(rig.Get<QAbstractButton>(t.start)->text(), tool == u"Script" ? QStringLiteral("Start Script") : QStringLiteral("Start"));
        QVERIFY(!rig.running.running);
        // A run the user took over leaves the focus where the user put it; Escape is a Stop.
        if (!message.isEmpty())
            QVERIFY(!rig.desktop.log.All().contains(QStringLiteral("activate ") + MainWindowCaption()));
    }

    // A key of the user's in the middle of a long string is felt before the next key.
    void keyInsideALongString()
    {
        Rig rig;
        QVERIFY(rig.Start());
        const Tool line = ToolNamed(QStringLiteral("Straight Line"));
        rig.Open(line, {{QStringLiteral("Text1"), QStringLiteral("100")}, {QStringLiteral("StepSZsl"), QStringLiteral("60")}});
        // With MakeMove clicked an item is the bare move of 60 keys, so 100 items make 6000. Press
        // 1240 is 20 * 60 + 40, that is key 40 of 60 in item 21, and the string must be cut there.
        rig.Click("MakeMove");
        rig.Forget();
        // onPress fires for single keys, unlike onSend, and so lets the user break in within one
        // string.
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses == 1240)
                rig.desktop.input.UserPressesKey();
        };
        rig.Run(line);

        QCOMPARE(rig.desktop.keys.presses, 1240);
        QCOMPARE(rig.desktop.keys.cut, QStringList{QStringLiteral("{RIGHT 60} 40 of 60")});
        QCOMPARE(rig.desktop.messages.messages,
                 QStringList{TouchMessage("You pressed a key", "1240 of 6000 keys (item 21 of 100)")});
        QCOMPARE(rig.Status(line)->text(), QStringLiteral("Stopped at item 21 of 100"));
    }

    // A box the run itself shows while it types (a script line that cannot be typed): the keys
    // that answer it, Escape too, belong to the box and stop nothing.
    void boxDuringARunIsAnsweredFreely()
    {
        Rig rig;
        rig.WriteSettings(GuiFixture::kTypicalSettings + "\n[BOTScript]\nNumberOfLines=2\nBSLine 1=SAY hello\n"
                                                         "BSLine 2=SAY {NOSUCHKEY}\n");
        QVERIFY(rig.Start());
        const Tool script = ToolNamed(QStringLiteral("Script"));
        rig.Open(script);
        rig.Forget();
        // Starts true, so that the test also fails when the box does not appear.
        bool heldDuringBox = true;
        rig.desktop.messages.onMessage = [&](const QString&) {
            heldDuringBox = rig.desktop.input.escapeHeld;
            // Both presses come while the box is open and Escape is not held. If the plain key
            // counted as a touch, a second message and a "Stopped" status would follow.
            rig.desktop.input.UserPressesKey(true);
            rig.desktop.input.UserPressesKey();
        };
        rig.Run(script);

        QVERIFY(!heldDuringBox);
        QCOMPARE(rig.desktop.keys.Keys(), (QStringList{QStringLiteral("hello"), QStringLiteral("{ENTER}")}));
        QCOMPARE(rig.desktop.messages.messages.size(), 1);
        QVERIFY2(rig.desktop.messages.messages.front().startsWith(QStringLiteral("Script line 2 cannot be typed")),
                 qPrintable(rig.desktop.messages.messages.front()));
        QCOMPARE(rig.Status(script)->text(), QStringLiteral("Ready......"));
    }

    // A run stopped part-way and started again with the same fields goes on from where it
    // stopped: both runs together type what one whole run types, key for key. A Stop ending
    // (Escape, a Stop click) sends the tool's closing keys after its unit, which go again at
    // the true end. Escape held down over several keys sends none while it is down, and the
    // count varno tells is the keys that went out.
    void goingOnTypesTheRest_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("stop"); // focus, key, click, escape, held escape, stop click, gone
        QTest::addColumn<int>("atPress");  // the presses sent before the stop
        QTest::addColumn<bool>("titleAtTarget"); // the browser's title shows the target after the stop

        QTest::newRow("Floor Builder, focus taken between copies") << "Floor Builder" << "focus" << 44 << false;
        QTest::newRow("Floor Builder, focus taken inside a copy's move") << "Floor Builder" << "focus" << 50 << false;
        QTest::newRow("Floor Builder, a key inside the advance") << "Floor Builder" << "key" << 67 << false;
        QTest::newRow("Floor Builder, a click after the copy keys") << "Floor Builder" << "click" << 90 << false;
        QTest::newRow("Floor Builder, Escape") << "Floor Builder" << "escape" << 30 << false;
        QTest::newRow("Floor Builder, the browser gone") << "Floor Builder" << "gone" << 100 << false;
        QTest::newRow("Floor Builder, a Stop click inside a copy") << "Floor Builder" << "stop click" << 25 << false;
        QTest::newRow("Floor Builder, Escape held inside a copy") << "Floor Builder" << "held escape" << 30 << false;
        QTest::newRow("Floor Builder, Escape held inside a row's last copy") << "Floor Builder" << "held escape" << 50 << false;
        QTest::newRow("Floor Builder, Escape held inside the last copy") << "Floor Builder" << "held escape" << 120 << false;
        QTest::newRow("Straight Line, a key inside the second item") << "Straight Line" << "key" << 30 << false;
        QTest::newRow("Straight Line, focus taken before the last item") << "Straight Line" << "focus" << 44 << false;
        QTest::newRow("Straight Line, a Stop click inside the first item") << "Straight Line" << "stop click" << 10 << false;
        QTest::newRow("Straight Line, Escape held inside the last item") << "Straight Line" << "held escape" << 60 << false;
        QTest::newRow("Straight Line, Escape held inside the closing keys") << "Straight Line" << "held escape" << 67 << false;
        QTest::newRow("Move To Coords, a key inside the walk") << "Move To Coords" << "key" << 25 << false;
        QTest::newRow("Move To Coords, focus taken inside the teleport") << "Move To Coords" << "focus" << 44 << false;
        QTest::newRow("Move To Coords, a Stop click, the title unchanged") << "Move To Coords" << "stop click" << 5 << false;
        QTest::newRow("Move To Coords, a Stop click, the title at the target") << "Move To Coords" << "stop click" << 5 << true;
        QTest::newRow("Move To Coords, Escape held, the title unchanged") << "Move To Coords" << "held escape" << 12 << false;
        QTest::newRow("Move To Coords, Escape held, the title at the target") << "Move To Coords" << "held escape" << 12 << true;
        QTest::newRow("Move To Coords, Escape held inside the teleport") << "Move To Coords" << "held escape" << 43 << false;
    }

    void goingOnTypesTheRest()
    {
        QFETCH(QString, tool);
        QFETCH(QString, stop);
        QFETCH(int, atPress);
        QFETCH(bool, titleAtTarget);
        const Tool t = ToolNamed(tool);

        QStringList whole;
        {
            Rig rig;
            QVERIFY(rig.Start());
            rig.Open(t);
            rig.Forget();
            rig.Run(t);
            whole = rig.desktop.keys.typed;
            QVERIFY(rig.desktop.messages.messages.isEmpty());
        }

        Rig rig;
        QVERIFY(rig.Start());
        rig.Open(t);
        rig.Forget();
        qint64 told = -1;
        QObject::connect(&rig.window->Runs(), &RunOwner::Progress, this, [&](qint64 done, qint64, const QString&) { told = done; });
        bool stopped = false;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses != atPress || std::exchange(stopped, true))
                return;
            if (stop == u"focus")
                rig.desktop.windows.UserFocuses(rig.desktop.windows.HandleOf(kNotes));
            else if (stop == u"gone")
                rig.desktop.windows.windows.pop_back();
            else if (stop == u"key")
                rig.desktop.input.UserPressesKey();
            else if (stop == u"click")
                rig.desktop.input.UserClicks();
            else if (stop == u"held escape")
                rig.desktop.input.UserHoldsKey(true, 8);
            else if (stop == u"stop click")
                rig.UserClicks(t.start);
        };
        rig.desktop.keys.onSend = [&](int) {
            if (stop == u"escape" && rig.desktop.keys.presses >= atPress)
                rig.desktop.input.UserPressesKey(true);
        };
        rig.Run(t);
        const QStringList first = rig.desktop.keys.typed;
        QCOMPARE(told, first.size());
        // While Escape is down the string gave way once, and the run waited for it to come up.
        if (stop == u"held escape")
            QCOMPARE(rig.desktop.keys.cut.size(), 1);

        rig.desktop.keys.onPress = nullptr;
        rig.desktop.keys.onSend = nullptr;
        if (stop == u"gone")
            rig.desktop.windows.SetTitles({kNotes, kBrowser});
        if (titleAtTarget)
            rig.desktop.windows.SetTitles({kNotes, QStringLiteral("Active Worlds - Practice at 32036N 32485E facing N")});
        rig.Forget();
        if (!rig.window->Runs().StoppedRun()) {
            // Stopped in the closing keys: the plan went out whole, and nothing is left to go on with.
            QCOMPARE(first, whole);
            return;
        }
        const int kept = rig.window->Runs().StoppedRun()->keysSent;
        rig.desktop.messages.nextAnswers.push_back(Answer::Yes);
        rig.Run(t);

        QCOMPARE(rig.desktop.messages.questions.size(), 1);
        QVERIFY2(rig.desktop.messages.questions.front().startsWith(QStringLiteral("VARNO: The last %1 run stopped after %2 of ")
                                                                       .arg(tool, QString::number(kept))),
                 qPrintable(rig.desktop.messages.questions.front()));
        // What the first run sent after its plan's keys are closing keys, which end the whole run too.
        const QStringList closing = first.mid(kept);
        QCOMPARE(whole.mid(whole.size() - closing.size()), closing);
        QCOMPARE(first.first(kept) + rig.desktop.keys.typed, whole);
        QVERIFY(rig.desktop.messages.messages.isEmpty());
        QVERIFY(!rig.window->Runs().StoppedRun());
    }

    // A key of the user's already down at Start makes no press the watch could see, only
    // repeats: the run waits for it to come up, saying so in the status line, before the
    // browser gets any key; a Stop click while it waits types nothing.
    void keyHeldAtStart_data()
    {
        QTest::addColumn<bool>("stopWhileWaiting");
        QTest::newRow("let go") << false;
        QTest::newRow("Stop clicked while it waits") << true;
    }

    void keyHeldAtStart()
    {
        QFETCH(bool, stopWhileWaiting);
        Rig rig;
        QVERIFY(rig.Start());
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        rig.Open(floor);
        rig.Forget();
        rig.desktop.log.Clear();
        rig.desktop.input.keyDownLooks = 30;
        QStringList statusWhileHeld;
        qsizetype typedWhileHeld = 0;
        rig.desktop.loop.onYield = [&](int) {
            if (rig.desktop.input.keyDownLooks == 0)
                return;
            statusWhileHeld << rig.Get<QLabel>(QStringLiteral("Label1"))->text();
            typedWhileHeld += rig.desktop.keys.typed.size();
            if (stopWhileWaiting && rig.desktop.input.keyDownLooks == 15)
                rig.UserClicks(floor.start);
        };
        rig.Run(floor);

        QVERIFY(statusWhileHeld.contains(QStringLiteral("A key is held down: varno types once it is let go.")));
        QCOMPARE(typedWhileHeld, 0);
        // Nor was the browser brought to the front while the key was down.
        QVERIFY(!rig.desktop.log.All().join(u'\n').contains(QStringLiteral("activate Active Worlds")) || !stopWhileWaiting);
        QCOMPARE(rig.desktop.keys.typed.size(), stopWhileWaiting ? 0 : 133);
        QVERIFY(rig.desktop.messages.messages.isEmpty());
        QVERIFY(!rig.running.running);
    }

    // A key held down once the run types, seen only as a key down (another program's key on
    // our own keyboard): the user's touch, the run ends at once with nothing more typed.
    void keyHeldMidRunStops()
    {
        Rig rig;
        QVERIFY(rig.Start());
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        rig.Open(floor);
        rig.Forget();
        qsizetype typedAtTheKey = -1;
        rig.desktop.loop.onYield = [&](int) {
            if (typedAtTheKey < 0 && rig.desktop.keys.sent.size() >= 4) {
                typedAtTheKey = rig.desktop.keys.typed.size();
                rig.desktop.input.keyDownLooks = 5;
            }
        };
        rig.Run(floor);

        QVERIFY(typedAtTheKey > 0);
        QCOMPARE(rig.desktop.keys.typed.size(), typedAtTheKey);
        QCOMPARE(rig.desktop.messages.messages.size(), 1);
        QVERIFY2(rig.desktop.messages.messages.front().startsWith(QStringLiteral("You pressed a key: stopped after ")),
                 qPrintable(rig.desktop.messages.messages.front()));
        QVERIFY(!rig.running.running);
    }

    // The place outlives the program: the state file beside the settings, as a kill leaves it
    // in the middle of a copy or between two, or as a stop and a close leave it, lets varno
    // started again go on, and both runs type the whole floor key for key. A file of other
    // fields, a truncated one and one of random bytes offer nothing.
    void placeOutlivesTheProgram_data()
    {
        QTest::addColumn<QString>("end"); // of the first program: kill, stop
        QTest::addColumn<int>("atPress");
        QTest::addColumn<QString>("spoil"); // what happens to the file or the fields meanwhile
        QTest::addColumn<bool>("asked");

        QTest::newRow("killed in the middle of a copy") << "kill" << 30 << "" << true;
        QTest::newRow("killed between two copies") << "kill" << 44 << "" << true;
        QTest::newRow("killed in a row's advance") << "kill" << 70 << "" << true;
        QTest::newRow("stopped by a key, then closed") << "stop" << 50 << "" << true;
        QTest::newRow("other fields") << "kill" << 30 << "fields" << false;
        QTest::newRow("a truncated file") << "kill" << 30 << "truncate" << false;
        QTest::newRow("random bytes") << "kill" << 30 << "random" << false;
    }

    void placeOutlivesTheProgram()
    {
        QFETCH(QString, end);
        QFETCH(int, atPress);
        QFETCH(QString, spoil);
        QFETCH(bool, asked);
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        const QString name = QStringLiteral("/varno.place");

        QStringList whole;
        QStringList first;
        QByteArray left;
        {
            Rig rig;
            QVERIFY(rig.Start());
            rig.Open(floor);
            rig.Forget();
            rig.Run(floor);
            whole = rig.desktop.keys.typed;
            QVERIFY(!QFile::exists(rig.folder.path() + name)); // a whole run leaves none
        }
        {
            Rig rig;
            QVERIFY(rig.Start());
            rig.Open(floor);
            rig.Forget();
            rig.desktop.keys.onPress = [&](int presses) {
                if (presses != atPress || !left.isEmpty())
                    return;
                if (end == u"kill") {
                    QFile file(rig.folder.path() + name);
                    QVERIFY(file.open(QIODevice::ReadOnly));
                    left = file.readAll();
                    first = rig.desktop.keys.typed;
                } else {
                    rig.desktop.input.UserPressesKey();
                }
            };
            rig.Run(floor);
            if (end == u"stop") {
                first = rig.desktop.keys.typed;
                rig.window->close();
                QFile file(rig.folder.path() + name);
                QVERIFY(file.open(QIODevice::ReadOnly));
                left = file.readAll();
            }
        }
        QCOMPARE(first.size(), atPress);
        if (spoil == u"truncate")
            left.truncate(left.size() / 2);
        if (spoil == u"random") {
            QRandomGenerator generator(7);
            for (char& byte : left)
                byte = static_cast<char>(generator.bounded(256));
        }

        Rig rig;
        {
            QFile file(rig.folder.path() + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(left);
        }
        QVERIFY(rig.Start());
        rig.Open(floor);
        if (spoil == u"fields")
            rig.SetText(QStringLiteral("FBWidth"), QStringLiteral("4"));
        rig.Forget();
        rig.desktop.messages.nextAnswers.push_back(Answer::Yes);
        rig.Run(floor);

        QCOMPARE(rig.desktop.messages.questions.size(), asked ? 1 : 0);
        QVERIFY(rig.desktop.messages.messages.isEmpty());
        if (!asked) {
            QCOMPARE(rig.desktop.keys.typed.size(), spoil == u"fields" ? 177 : 133);
            return;
        }
        const QString question = rig.desktop.messages.questions.front();
        QVERIFY2(question.startsWith(QStringLiteral("VARNO: The last Floor Builder run stopped after %1 of 133 keys").arg(atPress)),
                 qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("It was cut on ")), qPrintable(question));
        QCOMPARE(first + rig.desktop.keys.typed, whole);
        QVERIFY(!QFile::exists(rig.folder.path() + name));
    }

    // A question between finding the browser and the first key takes the focus, and its close
    // leaves it where the desktop likes (here a second program's window): the run brings the
    // browser back before its first key.
    void browserBackAfterAQuestion()
    {
        Rig rig("ConfirmLongerThanS=1\n");
        QVERIFY(rig.Start());
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        rig.Open(floor, {{QStringLiteral("FBDepth"), QStringLiteral("10")}, {QStringLiteral("FBWidth"), QStringLiteral("10")}});
        rig.Forget();
        rig.desktop.messages.onQuestion = [&](const QString&) {
            rig.desktop.windows.UserFocuses(rig.desktop.windows.HandleOf(kNotes));
        };
        rig.desktop.messages.nextAnswers.push_back(Answer::Yes);
        rig.Run(floor);

        QCOMPARE(rig.desktop.messages.questions.size(), 1);
        QVERIFY(rig.desktop.messages.messages.isEmpty());
        QCOMPARE(rig.desktop.keys.typed.size(), 2201);
    }

    // Escape held down inside a chat line: nothing goes out while it is down, then the line
    // ends whole with its Enter and the script stops, every key counted.
    void escapeHeldInAChatLine()
    {
        Rig rig;
        QVERIFY(rig.Start());
        const Tool script = ToolNamed(QStringLiteral("Script"));
        rig.Open(script);
        rig.Forget();
        bool held = false;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses == 2 && !std::exchange(held, true))
                rig.desktop.input.UserHoldsKey(true, 8);
        };
        rig.Run(script);

        QCOMPARE(rig.desktop.keys.typed, (QStringList{QStringLiteral("{h}"), QStringLiteral("{e}"), QStringLiteral("{l}"),
                                                   QStringLiteral("{l}"), QStringLiteral("{o}"), QStringLiteral("{ENTER}")}));
        QCOMPARE(rig.desktop.keys.cut.size(), 1); // gave way once, then waited for the release
        QCOMPARE(rig.desktop.input.keyDownLooks, 0);
        QVERIFY(rig.desktop.messages.messages.isEmpty());
        QCOMPARE(rig.Status(script)->text(), QStringLiteral("Ready......"));
    }

    // The window closed while a run waits for a key of the user's to come up (one that may
    // never come up): the program ends without waiting for it, and the place is kept.
    void closeWhileAKeyIsHeld()
    {
        Rig rig;
        QVERIFY(rig.Start());
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        rig.Open(floor);
        rig.Forget();
        bool held = false;
        bool closed = false;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses == 30 && !std::exchange(held, true))
                rig.desktop.input.UserHoldsKey(true, 1'000'000);
        };
        rig.desktop.loop.onYield = [&](int) {
            if (held && !std::exchange(closed, true))
                rig.window->close();
        };
        rig.Run(floor);

        QVERIFY(closed);
        QVERIFY(rig.desktop.input.keyDownLooks > 0); // it did not wait for the release
        QCOMPARE(rig.desktop.keys.typed.size(), 30);
        QFile file(rig.folder.path() + QStringLiteral("/varno.place"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<StoppedPlace> kept = GoingOnMemory::Decode(file.readAll());
        QVERIFY(kept);
        QCOMPARE(kept->keysSent, 30);
    }

    // No starts afresh, Cancel types nothing and keeps the place; changed fields, another
    // tool's run forget it.
    void goOnAnswersAndForgetting_data()
    {
        QTest::addColumn<QString>("between"); // what happens between the two runs
        QTest::addColumn<int>("answer");      // to the question, when one comes
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("secondKeys"); // presses the second run types
        QTest::addColumn<bool>("kept");      // the stopped place is still known after it

        // A whole floor is 2 * 3 * 22 + 1 = 133 keys, and with the width changed to 4 it is 2 * 4
        // * 22 + 1 = 177. Going on after key 50 would type 83, so the count tells a fresh start
        // from a continued one.
        QTest::newRow("No: from the beginning") << "" << int(Answer::No) << true << 133 << false;
        QTest::newRow("Cancel: nothing") << "" << int(Answer::Cancel) << true << 0 << true;
        QTest::newRow("a field changed") << "field" << int(Answer::Yes) << false << 177 << false;
        QTest::newRow("another tool ran") << "other" << int(Answer::Yes) << false << 133 << false;
    }

    void goOnAnswersAndForgetting()
    {
        QFETCH(QString, between);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, secondKeys);
        QFETCH(bool, kept);

        Rig rig;
        QVERIFY(rig.Start());
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        rig.Open(floor);
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses == 50)
                rig.desktop.input.UserPressesKey();
        };
        rig.Run(floor);
        rig.desktop.keys.onPress = nullptr;
        QVERIFY(rig.window->Runs().StoppedRun());

        if (between == u"field") {
            rig.SetText(QStringLiteral("FBWidth"), QStringLiteral("4"));
        } else if (between == u"other") {
            const Tool line = ToolNamed(QStringLiteral("Straight Line"));
            rig.Open(line);
            rig.Run(line);
            rig.Open(floor);
        }
        rig.Forget();
        rig.desktop.messages.nextAnswers.push_back(Answer(answer));
        rig.Run(floor);

        QCOMPARE(rig.desktop.messages.questions.size(), asked ? 1 : 0);
        QCOMPARE(rig.desktop.keys.typed.size(), secondKeys);
        QCOMPARE(bool(rig.window->Runs().StoppedRun()), kept);
        if (answer == int(Answer::Cancel)) {
            QCOMPARE(rig.Status(floor)->text(), QStringLiteral("Stopped at row 1 of 2, 3 of 6 copies"));
            QVERIFY(!rig.running.running);
        }
    }

    // The question before a long run, at the pace of section [Keys]: keys planned times hold
    // plus gap against ConfirmLongerThanS.
    void longRunAsksFirst_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("size"); // depth = width
        QTest::addColumn<bool>("asks");

        // A 10 x 10 floor is 2 201 keys: 13.2 s at the default pace of 5 ms and a first guess
        // of 1 ms a key beyond it.
        QTest::newRow("short at the default pace") << QByteArray() << "10" << false;
        QTest::newRow("just over a lower limit") << QByteArray("ConfirmLongerThanS=13.2\n") << "10" << true;
        QTest::newRow("just under it") << QByteArray("ConfirmLongerThanS=13.21\n") << "10" << false;
        QTest::newRow("long at a slow pace") << QByteArray("HoldMs=20\nGapMs=20\n") << "10" << true;
        QTest::newRow("never asks") << QByteArray("HoldMs=20\nGapMs=20\nConfirmLongerThanS=0\n") << "10" << false;
        QTest::newRow("the largest floor") << QByteArray() << "100" << true;
    }

    void longRunAsksFirst()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, size);
        QFETCH(bool, asks);

        // Both answers are tried on each row, with a fresh Rig so that the first pass leaves
        // nothing behind. Where no question comes, the queued answer goes unused and both passes
        // must type the full floor.
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            Rig rig(keys);
            QVERIFY(rig.Start());
            const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
            rig.Open(floor, {{QStringLiteral("FBDepth"), size}, {QStringLiteral("FBWidth"), size}});
            rig.Forget();
            rig.desktop.messages.nextAnswers.push_back(answer);
            rig.Run(floor);

            QCOMPARE(rig.desktop.messages.questions.size(), asks ? 1 : 0);
            if (asks)
                QVERIFY2(rig.desktop.messages.questions.front().startsWith(
                             QStringLiteral("VARNO: Lay %1 copies: ").arg(QString::number(size.toInt() * size.toInt()))),
                         qPrintable(rig.desktop.messages.questions.front()));
            const bool typed = !asks || answer == Answer::Yes;
            QCOMPARE(rig.desktop.keys.typed.size(), typed ? size.toInt() * size.toInt() * 22 + 1 : 0);
            QCOMPARE(rig.Status(floor)->text(), typed ? QStringLiteral("Ready....") : QStringLiteral("Ready..."));
            QVERIFY(!rig.running.running);
            QVERIFY(rig.desktop.messages.messages.isEmpty());
        }
    }

    // One estimate for a run: the question before it rests on the rate this machine's keys
    // really go at (here 2.5 ms a key beyond the pace), learned from the run before, and agrees
    // with the time the run then takes within 10 %, at two paces; the desktop notice tells the
    // typing time, not the time the question sat open.
    void estimateAgreesWithTheRun_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("pace");
        QTest::addColumn<double>("msPerKey"); // as this machine's keys go
        for (const char* tool : {"Floor Builder", "Straight Line", "Move To Coords"}) {
            QTest::addRow("%s, the default pace", tool) << QString::fromLatin1(tool) << QByteArray() << 5.0 + 2.5;
            QTest::addRow("%s, a slow pace", tool) << QString::fromLatin1(tool) << QByteArray("HoldMs=20\nGapMs=20\n") << 40.0 + 2.5;
        }
    }

    void estimateAgreesWithTheRun()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, pace);
        QFETCH(double, msPerKey);
        Rig rig(pace + "ConfirmLongerThanS=1\n");
        QVERIFY(rig.Start());
        Tool t = ToolNamed(tool);
        if (tool == u"Floor Builder")
            t.fields = {{QStringLiteral("FBDepth"), QStringLiteral("10")}, {QStringLiteral("FBWidth"), QStringLiteral("10")}};
        else if (tool == u"Straight Line")
            t.fields = {{QStringLiteral("Text1"), QStringLiteral("100")}};
        else
            t.fields = {{QStringLiteral("Text2"), QStringLiteral("32134N 32485E")}};
        rig.Open(t);
        const QDateTime start = rig.desktop.clock.now;
        double ms = 0;
        rig.desktop.keys.onPress = [&](int) {
            ms += msPerKey;
            rig.desktop.clock.now = start.addMSecs(qRound64(ms));
        };
        // The question sits open for a minute each time.
        rig.desktop.messages.onQuestion = [&](const QString&) {
            ms += 60'000;
            rig.desktop.clock.now = start.addMSecs(qRound64(ms));
        };
        rig.desktop.messages.nextAnswers = {Answer::Yes, Answer::Yes};
        rig.Run(t); // the machine's rate is learned here
        const int keys = static_cast<int>(rig.desktop.keys.typed.size());
        QVERIFY(keys > 1000);

        const double estimate = std::chrono::duration<double>(rig.window->Runs().EstimateOf(keys)).count();
        rig.Forget();
        rig.desktop.notices.notices.clear();
        const double before = ms;
        rig.Run(t);
        const double typingS = (ms - before - 60'000) / 1000.0;

        QCOMPARE(rig.desktop.messages.questions.size(), 1);
        QVERIFY2(std::abs(estimate - typingS) <= 0.1 * typingS, qPrintable(QStringLiteral("%1 s against %2 s").arg(estimate).arg(typingS)));
        QCOMPARE(rig.desktop.notices.notices.size(), 1);
        QVERIFY2(rig.desktop.notices.notices.front().contains(QStringLiteral(" keys in %1").arg(ClockText(typingS))),
                 qPrintable(rig.desktop.notices.notices.front()));
    }

    // A run of 10 s or more tells its end on the desktop, done or stopped; a shorter one does not.
    void endOfALongRunIsNoticed_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("notice");
        QTest::newRow("short") << 9 << false << "";
        QTest::newRow("done") << 25 << false << "Floor Builder done: 133 keys in 0:25 | ";
        QTest::newRow("stopped by a key")
            << 25 << true
            << "Floor Builder stopped: 50 of 133 keys in 0:25 | You pressed a key: stopped after 50 of 133 keys "
               "(row 1 of 2, 3 of 6 copies). Nothing more was typed.";
    }

    void endOfALongRunIsNoticed()
    {
        QFETCH(int, seconds);
        QFETCH(bool, stopped);
        QFETCH(QString, notice);

        Rig rig;
        QVERIFY(rig.Start());
        const Tool floor = ToolNamed(QStringLiteral("Floor Builder"));
        rig.Open(floor);
        const QDateTime start = rig.desktop.clock.now;
        // The first key moves the fake clock on by the whole length, and later keys set the same
        // time again. The run thus lasts 9 or 25 s by that clock, however many keys it types.
        rig.desktop.keys.onPress = [&](int presses) {
            rig.desktop.clock.now = start.addSecs(seconds);
            if (stopped && presses == 50)
                rig.desktop.input.UserPressesKey();
        };
        rig.Run(floor);

        QStringList notices = rig.desktop.notices.notices;
        // Narrow no-break spaces (U+202F) in a notice become plain ones, so that the expected
        // texts can be written with ordinary blanks.
        notices.replaceInStrings(QChar(0x202f), QStringLiteral(" "));
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
    }
};

QTEST_MAIN(TestLongRuns)
#include "test_long_runs.moc"
