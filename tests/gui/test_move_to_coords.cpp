/*
 * Drives the Move To Coords panel through its own widgets, with the desktop, keyboard, messages
 * and clock replaced by fakes, and checks what it types, shows and logs. A run reads the current
 * position from the browser's title and the target from the text field, walks north-south and then
 * east-west one key send per unit, and ends with a teleport to the exact target. Tests set the
 * fake window titles first, then type a target and click Start, and read the recorded keys,
 * messages, status label and run state afterwards. Hooks on the fake keyboard act in the middle of
 * a run, to press Stop or take the browser away.
 */
#include "fakes/GuiFixture.h"
#include "tools/MoveToCoordsPanel.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the title the panel parses: the position sits between " at " and " facing ", so "5N 3E"
// gives "Active Worlds - AW at 5N 3E facing N".
QString BrowserAt(const QString& position, const QString& facing = QStringLiteral("N"))
{
    return QStringLiteral("Active Worlds - AW at ") + position + QStringLiteral(" facing ") + facing;
}

// The five sends that close a run, in order. The target must be given as the panel types it, in
// upper case and without trailing blanks, because the comparison is exact.
QStringList Teleport(const QString& target)
{
    return {QStringLiteral("{F10}"), QStringLiteral("t"), QStringLiteral("t"), target,
            QStringLiteral("{ENTER}")};
}

// One send of such a constant counts as one coordinate unit, so a walk from 32034N to 32040N is
// six sends of kUp.
const QString kUp = QStringLiteral("{UP 20}");
const QString kDown = QStringLiteral("{DOWN 20}");
const QString kLeft = QStringLiteral("{LEFT 20}");
const QString kRight = QStringLiteral("{RIGHT 20}");
// Title of the window a run activates last, which hands the focus back after the keys have gone to
// the browser.
const QString kOwnWindow = QStringLiteral("Tolvane's Mavrion");

// The panel over the fakes, with a browser standing at `position` behind an unrelated window.
struct Mover : GuiFixture {
    explicit Mover(const QString& position)
    {
        desktop.windows.SetTitles({QStringLiteral("xterm"), BrowserAt(position)});
        host.show();
    }

    // The click is delivered synchronously and the whole run happens inside it, so callers can
    // check the results as soon as this returns.
    void Run(const QString& typed)
    {
        targetCoords->setText(typed);
        ClickStartStop();
    }
    // The same button starts and stops. Clicked from an onSend hook, it re-enters the panel while
    // the outer click is still being handled.
    void ClickStartStop() { QTest::mouseClick(moverStart, Qt::LeftButton); }
    const QStringList& Messages() const { return desktop.messages.messages; }
    QStringList Keys() const { return desktop.keys.Keys(); }

    MoveToCoordsPanel& panel = *Open<MoveToCoordsPanel>();
    QPushButton* moverStart = panel.findChild<QPushButton*>(QStringLiteral("Command12"));
    QLineEdit* targetCoords = panel.findChild<QLineEdit*>(QStringLiteral("Text2"));
    QLabel* moverStatus = panel.findChild<QLabel*>(QStringLiteral("MVStatus"));
};

} // namespace

// Each row and each test builds its own Mover, so keys, log and messages start empty and no order
// between the tests is needed.
class TestMoveToCoords final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        AddPlaceColumns();
        // Added after the shared place columns because each row streams its colour last. Controls
        // that aren't labels carry an invalid QColor that layout() doesn't compare.
        QTest::addColumn<QColor>("colour"); // labels only

        AddPlaceRow("MVStatus", u"Status"_s, {405, 270, 2940, 255}) << colours::kGreen;
        AddPlaceRow("Text2", u""_s, {1890, 585, 1965, 285}) << QColor();
        AddPlaceRow("Label14", u"Move To Coords"_s, {165, 630, 1800, 360}) << colours::kBlack;
        AddPlaceRow("Label15", u"example:  32034n 32485e"_s, {1590, 945, 2280, 270}) << colours::kBlue;
        AddPlaceRow("Label16",
                    u"The Object you use MUST be STRAIGHT with reference to North/South!!   "
                    u"Use small moves at first till you know you have a good object!!"_s,
                    {75, 1275, 2880, 930})
            << colours::kBlue;
        AddPlaceRow("Command12", u"Start"_s, {3015, 1275, 735, 510}) << QColor();
        AddPlaceRow("Label19",
                    u"Always face exactly NORTH, before starting this routine.  And have your "
                    u"object Pre-Selected....."_s,
                    {150, 2220, 3720, 555})
            << colours::kRed;
        AddPlaceRow("Command13", u"Quit Program"_s, {2775, 2760, 1080, 270}) << QColor();
    }

    void layout()
    {
        QFETCH(QColor, colour);

        Mover m(QStringLiteral("0N 0E"));
        QCOMPARE(m.panel.title(), QStringLiteral("Object Mover"));
        const QWidget* control = ControlAtPlace(&m.panel);
        if (!control)
            return;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            QCOMPARE(TextColour(label), colour);
    }

    // Keys are worked out from signed differences, north and east positive. From 100N 200E to 150N
    // 200W that is +50 and -400, so 50 sends up and then 400 left; from 100S to 120S it is -20, so
    // 20 down.
    void walks_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("north then west in the east")
            << u"32034N 32485E"_s << u"32040n 32480e"_s << Repeat(kUp, 6) + Repeat(kLeft, 5) + Teleport(u"32040N 32480E"_s);
        QTest::newRow("larger south is further south")
            << u"100S 5W"_s << u"120S 5W"_s << Repeat(kDown, 20) + Teleport(u"120S 5W"_s);
        QTest::newRow("smaller south goes north")
            << u"100S 5W"_s << u"90S 5W"_s << Repeat(kUp, 10) + Teleport(u"90S 5W"_s);
        QTest::newRow("smaller north goes south")
            << u"100N 5E"_s << u"90N 5E"_s << Repeat(kDown, 10) + Teleport(u"90N 5E"_s);
        QTest::newRow("smaller west goes east")
            << u"0N 10W"_s << u"0N 4W"_s << Repeat(kRight, 6) + Teleport(u"0N 4W"_s);
        QTest::newRow("larger east goes east")
            << u"0N 10E"_s << u"0N 13E"_s << Repeat(kRight, 3) + Teleport(u"0N 13E"_s);
        QTest::newRow("same place walks nothing")
            << u"32034N 32485E"_s << u"32034N 32485E"_s << Teleport(u"32034N 32485E"_s);
        QTest::newRow("across the meridian")
            << u"100N 200E"_s << u"150N 200W"_s << Repeat(kUp, 50) + Repeat(kLeft, 400) + Teleport(u"150N 200W"_s);
        QTest::newRow("across the equator") << u"5S 10W"_s << u"5N 10W"_s << Repeat(kUp, 10) + Teleport(u"5N 10W"_s);
        QTest::newRow("across both zero lines")
            << u"10N 5E"_s << u"12N 5W"_s << Repeat(kUp, 2) + Repeat(kLeft, 10) + Teleport(u"12N 5W"_s);
        // GROUND ZERO in the title stands for 0N 0E, in either case, so 3S 4E is three down and
        // four right.
        QTest::newRow("south and east of GROUND")
            << u"GROUND ZERO"_s << u"3S 4E"_s << Repeat(kDown, 3) + Repeat(kRight, 4) + Teleport(u"3S 4E"_s);
        QTest::newRow("origin GROUND") << u"GROUND ZERO"_s << u"3N 4W"_s << Repeat(kUp, 3) + Repeat(kLeft, 4) + Teleport(u"3N 4W"_s);
        QTest::newRow("origin ground lower case") << u"ground zero"_s << u"0n 2w"_s << Repeat(kLeft, 2) + Teleport(u"0N 2W"_s);
        // Halves round to the even neighbour: a difference of 2.5 walks 2 and 3.5 walks 4. The
        // teleport still types the unrounded target, so the fraction left over by the walk is made
        // up there.
        QTest::newRow("2.5 walks 2") << u"10N 0E"_s << u"12.5N 0E"_s << Repeat(kUp, 2) + Teleport(u"12.5N 0E"_s);
        QTest::newRow("3.5 walks 4") << u"10N 0E"_s << u"13.5N 0E"_s << Repeat(kUp, 4) + Teleport(u"13.5N 0E"_s);
        QTest::newRow("fractional current") << u"10.5N 0E"_s << u"13N 0E"_s << Repeat(kUp, 2) + Teleport(u"13N 0E"_s);
        QTest::newRow("0N 0W accepted") << u"0N 0W"_s << u"0N 0W"_s << Teleport(u"0N 0W"_s);
        QTest::newRow("lower case typed") << u"0N 0E"_s << u"5n 3e"_s << Repeat(kUp, 5) + Repeat(kRight, 3) + Teleport(u"5N 3E"_s);
        // The gap between the tokens is typed exactly as entered, whereas trailing blanks are
        // removed before typing.
        QTest::newRow("two blanks between the tokens")
            << u"0N 0E"_s << u"5N  3E"_s << Repeat(kUp, 5) + Repeat(kRight, 3) + Teleport(u"5N  3E"_s);
        QTest::newRow("trailing blanks dropped") << u"0N 0E"_s << u"1N 1E   "_s << Repeat(kUp, 1) + Repeat(kRight, 1) + Teleport(u"1N 1E"_s);
        // 32766.5 rounds to the even 32766, which stays within the limit of 32767; refused_data()
        // has the next half up, which does not.
        QTest::newRow("largest walk") << u"0N 0E"_s << u"32766.5N 0E"_s << Repeat(kUp, 32766) + Teleport(u"32766.5N 0E"_s);
    }

    void walks()
    {
        QFETCH(QString, position);
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);

        Mover m(position);
        // The largest walk takes about an hour at the default pace: it asks first.
        m.desktop.messages.nextAnswers.push_back(Answer::Yes);
        m.Run(typed);

        QCOMPARE(m.Keys(), keys);
        // The limit only needs to separate the rows: the largest walk makes 32766 + 5 = 32771
        // sends, and the next longest 50 + 400 + 5 = 455. In the short rows the queued Yes is left
        // unused.
        QCOMPARE(m.desktop.messages.questions.size(), keys.size() > 1000 ? 1 : 0);
        QVERIFY(m.Messages().isEmpty());
        QCOMPARE(m.moverStatus->text(), QStringLiteral("Done"));
        QCOMPARE(TextColour(m.moverStatus), colours::kGreen);
        QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
        // The run state must be entered once and left again, and a run that finishes by itself
        // must not leave a stop request behind.
        QCOMPARE(m.running.enters, 1);
        QVERIFY(!m.running.running);
        QVERIFY(!m.runs.StopRequested());
        QCOMPARE(m.desktop.log.All().last(), QStringLiteral("activate ") + kOwnWindow);
        for (const auto& sent : m.desktop.keys.sent)
            QVERIFY(sent.wait);
    }

    void statusCountsDown()
    {
        Mover m(QStringLiteral("32034N 32485E"));
        QStringList shown;
        // The hook reads the label at the moment of each send, when it already shows the steps
        // left after that send. Six steps north therefore count from 5 down to 0, not from 6.
        m.desktop.keys.onSend = [&](int) { shown << m.moverStatus->text(); };
        m.Run(QStringLiteral("32040n 32480e"));

        QStringList expected;
        for (int left = 5; left >= 0; --left)
            expected << QStringLiteral("Going North.....%1").arg(left);
        for (int left = 4; left >= 0; --left)
            expected << QStringLiteral("Going West.....%1").arg(left);
        // Only the 6 + 5 walking sends are compared; the five teleport sends that follow are cut
        // off.
        QCOMPARE(shown.mid(0, 11), expected);
    }

    // A title whose position cannot be read: no keys, and a word that says so.
    void endsWithoutPosition_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");

        // Letters in the title must be upper case, although the target field accepts lower case
        // and GROUND ZERO is read in both.
        QTest::newRow("lower-case letters in the title") << BrowserAt(u"5n 10w"_s) << u"6N 10W"_s;
        QTest::newRow("no east-west letter in the title") << BrowserAt(u"5N 10"_s) << u"6N 10W"_s;
        QTest::newRow("single word GROUND") << BrowserAt(u"GROUND"_s) << u"0N 0W"_s;
        QTest::newRow("no readout") << u"Beatrice facing the sea - Active Worlds -"_s << u"5N 10W"_s;
    }

    void endsWithoutPosition()
    {
        QFETCH(QString, title);
        QFETCH(QString, typed);

        Mover m(QStringLiteral("0N 0E"));
        // Replaces the readable title set by the constructor, so the only window is a browser
        // without a usable position. The target is valid in each row, which leaves the title as
        // the sole reason to end.
        m.desktop.windows.SetTitles({title});
        m.Run(typed);

        QVERIFY(m.Keys().isEmpty());
        QCOMPARE(m.Messages(), QStringList{u"The browser's title shows no position to walk from, so nothing was typed."_s});
        QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
        QVERIFY(!m.running.running);
        QCOMPARE(m.moverStatus->text(), QStringLiteral("Status"));
        QCOMPARE(TextColour(m.moverStatus), colours::kRed);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");

        // Both tokens need at least two characters, a number and its letter, with north-south
        // first. A leading blank is refused, unlike a trailing one.
        const QString format = QStringLiteral("Incorrect Format of Coords");
        QTest::newRow("no blank") << u"0N 0E"_s << u"12N"_s << format;
        QTest::newRow("one character before the blank") << u"0N 0E"_s << u"N 5W"_s << format;
        QTest::newRow("one character after the blank") << u"0N 0E"_s << u"12N W"_s << format;
        QTest::newRow("leading blank") << u"0N 0E"_s << u" 5N 3E"_s << format;
        QTest::newRow("empty") << u"0N 0E"_s << u""_s << format;
        // Braces delimit named keys such as {F10} in the key notation, so a target containing one
        // can't be sent as plain text.
        QTest::newRow("cannot be typed") << u"0N 0E"_s << u"5N {3E"_s << format;
        QTest::newRow("no north-south letter") << u"0N 0E"_s << u"5X 10W"_s << format;
        QTest::newRow("no east-west letter") << u"0N 0E"_s << u"2N 3X"_s << format;
        QTest::newRow("axes swapped") << u"0N 0E"_s << u"3E 2N"_s << format;

        const QString far = u"These coords are too far away: one run walks at most 32767 units "
                               u"north-south and 32767 east-west."_s;
        QTest::newRow("too far north") << u"0N 0E"_s << u"40000N 0E"_s << far;
        QTest::newRow("too far east") << u"0N 0E"_s << u"0N 40000E"_s << far;
        // The limit applies after rounding: 32767.5 goes to the even 32768, one more than a run
        // may walk.
        QTest::newRow("rounds beyond the range") << u"0N 0E"_s << u"32767.5N 0E"_s << far;
        // The limit is on the distance, not the coordinate. Both ends are in range, but the
        // difference is 65534.
        QTest::newRow("too far across the equator") << u"32767S 0E"_s << u"32767N 0E"_s << far;
        // 1e999 overflows a double, and the result must be reported as too far and not as a format
        // error.
        QTest::newRow("infinite") << u"0N 0E"_s << u"1e999N 0E"_s << far;
    }

    void refused()
    {
        QFETCH(QString, position);
        QFETCH(QString, typed);
        QFETCH(QString, message);

        Mover m(position);
        m.Run(typed);

        QVERIFY(m.Keys().isEmpty());
        QCOMPARE(m.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
        QVERIFY(!m.running.running);
        QCOMPARE(TextColour(m.moverStatus), colours::kRed);
    }

    void noBrowser()
    {
        Mover m(QStringLiteral("0N 0E"));
        // This title has neither a position nor the word "facing", and it counts as no browser at
        // all. That gives a different message from an unreadable position, leaves a stop request
        // set and keeps the status green.
        m.desktop.windows.SetTitles({QStringLiteral("xterm"), QStringLiteral("Active Worlds - AW")});
        m.Run(QStringLiteral("5N 3E"));

        QVERIFY(m.Keys().isEmpty());
        QCOMPARE(m.Messages(), QStringList{QStringLiteral("MUST have AW browser running!!")});
        QVERIFY(m.runs.StopRequested());
        QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
        QVERIFY(!m.running.running);
        QCOMPARE(TextColour(m.moverStatus), colours::kGreen);
    }

    void closingTeleportKeysAndPauses()
    {
        const QString browser = BrowserAt(QStringLiteral("5N 3E"));
        // Target and position are equal, so no step is walked and the log holds nothing but the
        // two browser activations, the teleport and the return to the own window.
        Mover m(QStringLiteral("5N 3E"));
        m.Run(QStringLiteral("5n 3e"));

        const QStringList expected = {
            u"activate "_s + browser, // the start search
            u"activate "_s + browser, // the search before the teleport
            u"pause 0.5"_s, u"keys {F10}"_s, u"pause 0.5"_s, u"keys t"_s, u"pause 0.5"_s, u"keys t"_s,
            u"pause 0.5"_s, u"keys 5N 3E"_s, u"pause 0.5"_s, u"keys {ENTER}"_s,
            u"activate "_s + kOwnWindow,
        };
        QCOMPARE(m.desktop.log.All(), expected);

        // Each key comes half a second after the one before, on the fake clock.
        double previous = 0.0;
        for (const Event& event : m.desktop.log.events) {
            if (!event.what.startsWith(QStringLiteral("keys ")))
                continue;
            // The small allowance below absorbs floating-point error, and the two clock steps
            // above allow for the fake loop advancing in steps of kStep. The first key is measured
            // from time zero.
            QVERIFY2(event.time - previous >= 0.5 - 1e-6, qPrintable(event.what));
            QVERIFY2(event.time - previous < 0.5 + 2 * FakeEventLoop::kStep, qPrintable(event.what));
            previous = event.time;
        }
    }

    void stopDuringNorthSouthWalk()
    {
        Mover m(QStringLiteral("32034N 32485E"));
        m.desktop.keys.onSend = [&](int sends) {
            // Stop arrives during the third send, which still counts. The three remaining steps
            // north and the whole walk west are dropped, but the teleport is typed, so the run
            // still ends at the full target.
            if (sends == 3)
                m.ClickStartStop();
        };
        QStringList westStatus;
        m.desktop.log.Clear();
        m.Run(QStringLiteral("32040n 32480e"));

        QCOMPARE(m.Keys(), Repeat(kUp, 3) + Teleport(u"32040N 32480E"_s));
        QVERIFY(m.runs.StopRequested());
        QCOMPARE(m.moverStatus->text(), QStringLiteral("Stopped at 3 of 6 steps north"));
        QCOMPARE(TextColour(m.moverStatus), colours::kRed);
        QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
        QCOMPARE(m.running.enters, 1);
        QCOMPARE(m.running.leaves, 1); // left by the Stop click, not left twice
        QCOMPARE(m.desktop.log.All().last(), QStringLiteral("activate ") + kOwnWindow);
    }

    // A Start click while a stopped run still types its teleport is refused; once it has
    // ended, Start runs again.
    void startWhileStoppedRunTeleports()
    {
        Mover m(QStringLiteral("0N 0E"));
        m.desktop.keys.onSend = [&](int sends) {
            if (sends == 2)
                m.ClickStartStop(); // Stop
            // The sent key is already recorded when the hook runs, so {F10} marks the start of the
            // teleport. By then the button reads Start again although the stopped run hasn't
            // returned.
            if (m.desktop.keys.sent.back().keys == u"{F10}") {
                m.ClickStartStop(); // Start, refused
                QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
            }
        };
        m.Run(QStringLiteral("9N 0E"));

        QCOMPARE(m.Keys(), Repeat(kUp, 2) + Teleport(u"9N 0E"_s));
        QCOMPARE(m.Messages(), QStringList{u"varno is still typing for Move To Coords. Wait until it has "
                                           u"finished, then try again."_s});
        QCOMPARE(m.running.enters, 1);
        QCOMPARE(m.moverStatus->text(), QStringLiteral("Stopped at 2 of 9 steps north"));

        // The hook has to go before the second run, or it would press Stop and Start again.
        // Clearing the sent keys lets the next comparison see that run alone.
        m.desktop.keys.onSend = nullptr;
        m.desktop.keys.sent.clear();
        // The same walk from the same place offers to go on; No walks it all again.
        m.desktop.messages.nextAnswers.push_back(Answer::No);
        // The fake title still says 0N 0E and the field still holds 9N 0E, which makes this the
        // same walk. Answering No gives all 9 steps instead of the 7 left over.
        m.ClickStartStop();
        QCOMPARE(m.desktop.messages.questions.size(), 1);
        QCOMPARE(m.Keys(), Repeat(kUp, 9) + Teleport(u"9N 0E"_s));
        QCOMPARE(m.running.enters, 2);
    }

    // The browser gone before the teleport: its keys would go to another window, so none is
    // typed and the status says so instead of u"Done"_s.
    void browserGoneAtTeleport_data()
    {
        QTest::addColumn<bool>("windowClosed");
        QTest::newRow("window closed") << true;
        QTest::newRow("window cannot be activated") << false;
    }

    void browserGoneAtTeleport()
    {
        QFETCH(bool, windowClosed);

        const QString browser = BrowserAt(QStringLiteral("0N 0E"));
        Mover m(QStringLiteral("0N 0E"));
        m.desktop.keys.onSend = [&](int sends) {
            // From 0N 0E to 1N 1E the walk is two sends, so the browser disappears after the last
            // step and before the search that precedes the teleport.
            if (sends != 2)
                return;
            if (windowClosed)
                m.desktop.windows.SetTitles({QStringLiteral("xterm")});
            else
                m.desktop.windows.refuseActivation << browser;
        };
        m.Run(QStringLiteral("1N 1E"));

        QCOMPARE(m.Keys(), (QStringList{kUp, kRight}));
        QVERIFY(m.Messages().isEmpty());
        QCOMPARE(m.moverStatus->text(), QStringLiteral("No browser: teleport skipped"));
        QCOMPARE(TextColour(m.moverStatus), colours::kRed);
        QCOMPARE(m.moverStart->text(), QStringLiteral("Start"));
        QVERIFY(!m.running.running);
        QCOMPARE(m.desktop.log.All().last(), QStringLiteral("activate ") + kOwnWindow);
    }

    void openedFocusesTarget()
    {
        Mover m(QStringLiteral("0N 0E"));
        // A widget reports focus only while its window is active, so the host is activated and
        // waited for before Opened() is called. The check then polls, as the focus may arrive
        // through a later event.
        QApplication::setActiveWindow(&m.host);
        QVERIFY(QTest::qWaitForWindowActive(&m.host));
        m.panel.Opened();
        QTRY_VERIFY(m.targetCoords->hasFocus());
    }
};

QTEST_MAIN(TestMoveToCoords)
#include "test_move_to_coords.moc"
