/*
 * Drives the Straight Line panel through its own widgets on a fake desktop and checks what comes
 * out: the keys sent, the windows activated, the messages, the status texts and the line's
 * picture. A test usually sets the window titles, fills the boxes and clicks the start button; the
 * run then goes through inside that click, so its results can be checked on the next line. What
 * must happen in the middle of a run is hooked in beforehand, through a RunScript or the fake
 * keys' onSend. The same button starts and stops a run, so a click on it from such a hook is a
 * stop.
 */
#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
#include "tools/FloorBuilderPanel.h"
#include "tools/StraightLinePanel.h"
#include "widgets/CellPicture.h"
#include "widgets/Look.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>


using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

// Has a position in it, which the panel needs to take a window for the browser: titles that start
// alike but give no position are refused below. The activation log is compared with this same
// text.
const QString kBrowser = QStringLiteral("Active Worlds - AW at 1N 2E facing N");
const QString kRange = QStringLiteral("The range for this parameter is between 1 and 100 !!");
const QString kNoBrowser = QStringLiteral("MUST have AW browser running!!");

// Sent before each step in Make Line, but only once, before the first step, in Copy It!.
const QStringList kCopy{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}")};
// Ends a Make Line or Copy It! run, a stopped one included; Move It! sends none of it.
const QStringList kClosing{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{DELETE}")};

// Both ends count: 1 to 3 gives three texts, and a `to` below `from` gives an empty list.
QStringList WorkingTexts(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QStringLiteral("Working.....") + QString::number(i);
    return texts;
}

/// The places of a picture's order as "column,row" from 1.
QStringList OrderOf(const CellPlan& plan)
{
    // The plan's cells count from 0, so the cell (0, 2) reads "1,3" here.
    QStringList cells;
    for (const QPoint& cell : plan.order)
        cells << QStringLiteral("%1,%2").arg(cell.x() + 1).arg(cell.y() + 1);
    return cells;
}

/// "L" laid, "F" in flight, "S" where it stopped, "." still to come, for each place.
QString StatesOf(const CellPicture& picture)
{
    // One letter a place, in the plan's order and not by position on the screen. The first letter
    // is the selected object's own place, so a line of 10 items gives 11 letters, and item n is
    // the letter at index n.
    QString states;
    for (int i = 0; i < static_cast<int>(picture.Plan().order.size()); ++i) {
        const CellState state = picture.StateOf(i);
        states += state == CellState::Laid ? u'L' : state == CellState::InFlight ? u'F' : state == CellState::Stopped ? u'S' : u'.';
    }
    return states;
}

} // namespace

// QTest calls a test's `_data` function first and then the test once for each row. Each test
// builds its own Panel, so no box, mode or direction carries over from one row to the next.
class TestStraightLine final : public QObject {
    Q_OBJECT

private:
    // The fixture with the panel already open. The base is constructed before the member
    // initialiser runs, which Open relies on.
    struct Panel : GuiFixture {
        StraightLinePanel* panel = Open<StraightLinePanel>();
        QLabel* Status() { return Get<QLabel>("Status"); }
        // Puts another window ahead of the browser, so a run must pick its window by title and not
        // take the first one.
        void WithBrowser() { desktop.windows.SetTitles({QStringLiteral("xterm"), kBrowser}); }
        /// Sets up and starts one run.
        void Start(const char* mode, const char* directionButton, const QString& step, const QString& count)
        {
            // Mode, direction, step and count have to be in place before the last click, which
            // runs the whole line before it returns. Anything that watches the run or acts in it
            // must therefore be set up before Start is called.
            Click(mode);
            Click(directionButton);
            // Types into the combo box rather than choosing from its list, so that steps such as
            // "far" or "-5" can be tried as well.
            Get<QComboBox>("StepSZsl")->setEditText(step);
            Get<QLineEdit>("Text1")->setText(count);
            Click("Command_Ok");
        }
        QString Caption() { return Get<QPushButton>("Command_Ok")->text(); }
    };

private Q_SLOTS:
    void controlsStandAtTheirPlacesWithTheirLook_data()
    {
        // The place columns come first because AddPlaceRow fills them, and the colour and look are
        // streamed after it; the other order would put the values in the wrong columns.
        AddPlaceColumns();
        AddLookColumns();
        // A default QColor is invalid, which marks the rows that name no colour of their own.
        const QColor any;
        const QStringList plain;
        AddPlaceRow("Status", u"Status", {135, 225, 1215, 255}) << colours::kMediumRed << QStringList{u"filled"_s};
        AddPlaceRow("Command_Ok", u"&Start", {2880, 225, 735, 510}) << any << plain;
        AddPlaceRow("Label2", u"How many?", {60, 480, 1290, 255}) << colours::kBlue << QStringList{u"right-aligned"_s};
        AddPlaceRow("Text1", u"", {1350, 420, 600, 315}) << any << plain;
        AddPlaceRow("Increment", u"Inc", {1980, 315, 495, 255}) << any << plain;
        AddPlaceRow("Decrement", u"Dec", {1980, 555, 495, 255}) << any << plain;
        AddPlaceRow("Label4", u"How far apart?", {45, 855, 1320, 255}) << any << plain;
        AddPlaceRow("StepSZsl", u"20", {1350, 780, 615, 315}) << any << plain;
        AddPlaceRow("Label21", u"Object(s) MUST be selected FIRST!", {2655, 765, 1230, 510})
            << colours::kDarkRed << QStringList{u"see-through"_s, u"7.5 pt"_s};
        AddPlaceRow("CCW", u"CCW", {135, 1395, 540, 345}) << any << plain;
        AddPlaceRow("Label20", u"<-- 90 -->", {660, 1425, 855, 255}) << any << plain;
        AddPlaceRow("CW", u"CW", {1440, 1395, 495, 315}) << any << plain;
        AddPlaceRow("Shape3", u"", {2295, 1350, 1590, 1335}) << any << QStringList{u"click-through"_s};
        AddPlaceRow("Label13", u"Single-Select", {2475, 1395, 1140, 240}) << any << QStringList{u"see-through"_s};
        AddPlaceRow("MakeLine", u"Make Line", {2520, 1665, 1200, 240}) << colours::kRed << QStringList{u"checked"_s};
        AddPlaceRow("MakeCopy", u"Copy It!", {2520, 1890, 1050, 225}) << any << plain;
        AddPlaceRow("Label3", u"Multi-Select", {2610, 2160, 1095, 240}) << any << QStringList{u"see-through"_s};
        AddPlaceRow("MakeMove", u"Move It!", {2520, 2340, 1110, 285}) << colours::kBlue << plain;
        AddPlaceRow("Command4", u"Back", {660, 1815, 735, 255}) << any << plain;
        AddPlaceRow("Command2", u"Left", {135, 2175, 540, 255}) << any << plain;
        AddPlaceRow("Command3", u"Right", {1380, 2175, 570, 255}) << any << plain;
        AddPlaceRow("Command5", u"Forward", {660, 2535, 735, 255}) << any << plain;
        // The four arrows lie on the same place, so just one of them may be shown at a time;
        // directionButtonsShowOneArrow checks that.
        AddPlaceRow("RightArrow", u"", {765, 2025, 480, 480}) << any << plain;
        AddPlaceRow("LeftArrow", u"", {765, 2025, 480, 480}) << any << plain;
        AddPlaceRow("BackArrow", u"", {765, 2025, 480, 480}) << any << plain;
        AddPlaceRow("ForwardArrow", u"", {765, 2025, 480, 480}) << any << plain;
        AddPlaceRow("Command1", u"&Quit Program", {2520, 2745, 1140, 285}) << any << plain;
    }
    void controlsStandAtTheirPlacesWithTheirLook()
    {
        Panel p;
        ControlAtPlaceWithItsLook(p.panel, u"Straight Line"_s);
    }

    void directionButtonsShowOneArrow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("word");
        QTest::newRow("Left") << "Command2" << "LeftArrow" << "left";
        QTest::newRow("Right") << "Command3" << "RightArrow" << "right";
        QTest::newRow("Back") << "Command4" << "BackArrow" << "back";
        QTest::newRow("Forward") << "Command5" << "ForwardArrow" << "forward";
    }
    void directionButtonsShowOneArrow()
    {
        QFETCH(QString, button);
        QFETCH(QString, arrow);
        QFETCH(QString, word);
        Panel p;
        const QStringList arrows{QStringLiteral("RightArrow"), QStringLiteral("LeftArrow"),
                                 QStringLiteral("BackArrow"), QStringLiteral("ForwardArrow")};
        // Asks isHidden() and not isVisible(): the host is not shown in this test, and a child of
        // a window that is not shown is never visible, whichever arrow the panel chose.
        const auto shown = [&p, &arrows] {
            QStringList visible;
            for (const QString& name : arrows) {
                if (!p.panel->findChild<QLabel*>(name)->isHidden())
                    visible << name;
            }
            return visible;
        };
        // A fresh panel points right before any button is clicked.
        QCOMPARE(shown(), QStringList{QStringLiteral("RightArrow")});
        p.Click("Command2"); // away from the start, so every button has something to change
        p.Click(button.toLatin1().constData());
        QCOMPARE(shown(), QStringList{arrow});
        // The direction is kept in the shared context as a word, and it has to change together
        // with the arrow. Choosing one sends no keys.
        QCOMPARE(p.context.MoveDirection(), word);
        QVERIFY(p.desktop.keys.Keys().isEmpty());

        // The centre pixel lies on the blue arrow, while the corner must be fully transparent so
        // that the panel shows through around it.
        const QImage picture = p.panel->findChild<QLabel*>(arrow)->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        QCOMPARE(picture.pixelColor(16, 16), colours::kBlue);
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    }

    // The three modes differ in where the copy keys go. For 3 items, Make Line sends copy and step
    // each time and then the closing keys, 3 x 3 + 3 = 12; Copy It! copies once, 2 + 3 + 3 = 8;
    // Move It! sends just its 3 steps. Back is {UP} and forward is {DOWN}.
    void runSendsTheModesKeys_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("keys");
        const QString right20 = QStringLiteral("{RIGHT 20}");
        QTest::newRow("Make Line right 20 x3")
            << "MakeLine" << "Command3" << "20" << "3" << 3 << Repeat(kCopy + QStringList{right20}, 3) + kClosing;
        QTest::newRow("Copy It! right 20 x3")
            << "MakeCopy" << "Command3" << "20" << "3" << 3 << kCopy + Repeat({right20}, 3) + kClosing;
        QTest::newRow("Move It! right 20 x3") << "MakeMove" << "Command3" << "20" << "3" << 3 << Repeat({right20}, 3);
        // Forward uses the same key as the end of the copy keys, so each item sends {DOWN} and
        // then {DOWN 5}; the two are separate entries and must not be merged.
        QTest::newRow("Make Line forward 5 x2")
            << "MakeLine" << "Command5" << "5" << "2" << 2
            << Repeat(kCopy + QStringList{QStringLiteral("{DOWN 5}")}, 2) + kClosing;
        QTest::newRow("Move It! back 20 x3")
            << "MakeMove" << "Command4" << "20" << "3" << 3 << Repeat({QStringLiteral("{UP 20}")}, 3);
        // A step of 1 is written as the bare key, {LEFT}, without a number.
        QTest::newRow("Copy It! left step 1 x2")
            << "MakeCopy" << "Command2" << "1" << "2" << 2 << kCopy + Repeat({QStringLiteral("{LEFT}")}, 2) + kClosing;
        // The one step above 50 that is taken; its neighbours 59 and 61 are refused below.
        QTest::newRow("step 60") << "MakeMove" << "Command3" << "60" << "2" << 2 << Repeat({QStringLiteral("{RIGHT 60}")}, 2);
        QTest::newRow("count 2.5 makes 2") << "MakeMove" << "Command3" << "20" << "2.5" << 2 << Repeat({right20}, 2);
        // Both upper limits that a plain run may reach: the count 100 with the step 50.
        QTest::newRow("count 100") << "MakeMove" << "Command3" << "50" << "100" << 100
                                   << Repeat({QStringLiteral("{RIGHT 50}")}, 100);
    }
    // Values on both sides of what is allowed: 51 is just past the range, 59 and 61 stand around
    // the permitted 60, and the rest are zero, negative, far too large, not a number or empty.
    // QTest pairs this with its test by name, so the function in between does not matter.
    void refusesAStepThatMovesNothing_data()
    {
        QTest::addColumn<QString>("step");
        // The empty step gets a tag in words, since its own text would leave the row without a
        // name.
        for (const char* step : {"0", "-5", "51", "55", "59", "61", "70000", "far", ""})
            QTest::newRow(*step ? step : "empty") << QString::fromLatin1(step);
    }
    void refusesAStepThatMovesNothing()
    {
        QFETCH(QString, step);
        Panel p;
        p.WithBrowser();
        p.Start("MakeLine", "Command3", step, QStringLiteral("3"));

        // The refusal comes before anything else happens: no key, no window activated and no run
        // entered.
        QVERIFY(p.desktop.keys.Keys().isEmpty());
        QCOMPARE(p.desktop.messages.messages,
                 QStringList{QStringLiteral("How far apart? must be a step from 1 to 50, or 60: the key "
                                            "runs take no other. Nothing was sent.")});
        QVERIFY(p.desktop.log.Only(QStringLiteral("activate ")).isEmpty());
        QCOMPARE(p.running.enters, 0);
        // The ampersand is still there, which shows that no run began: after a run, even one that
        // found no browser, the caption is "Start" without it.
        QCOMPARE(p.Caption(), QStringLiteral("&Start"));
        QCOMPARE(p.Status()->text(), QStringLiteral("Status"));
    }

    void runSendsTheModesKeys()
    {
        QFETCH(QString, mode);
        QFETCH(QString, direction);
        QFETCH(QString, step);
        QFETCH(QString, count);
        QFETCH(int, items);
        QFETCH(QStringList, keys);
        Panel p;
        p.WithBrowser();
        // Made before the start so that it sees the texts from the beginning; the untouched
        // "Status" is therefore the first one it lists.
        RunScript script(p, p.Status());
        p.Start(mode.toLatin1().constData(), direction.toLatin1().constData(), step, count);

        QCOMPARE(p.desktop.keys.Keys(), keys);
        // Each send has to wait for the keys to be taken, not just the last one.
        for (const auto& sent : p.desktop.keys.sent)
            QVERIFY(sent.wait);
        // For 3 items this is Status, Working.....1, Working.....2, Working.....3, Done: one text
        // an item, with none skipped or repeated.
        QCOMPARE(script.StatusTexts(), QStringList{QStringLiteral("Status")} + WorkingTexts(1, items) +
                                           QStringList{QStringLiteral("Done")});
        QCOMPARE(TextColour(p.Status()), colours::kGreen);
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        QCOMPARE(p.running.enters, 1);
        QVERIFY(!p.running.running);
        // The browser is activated once, before the keys, and the main window comes back at the
        // end. A second activation of the browser between items would fail here.
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")), (QStringList{kBrowser, MainWindowCaption()}));
        QVERIFY(p.desktop.messages.messages.isEmpty());
    }

    void statusIsRedWhileWorking()
    {
        Panel p;
        p.WithBrowser();
        QColor during;
        // The colour has to be read while a key is being sent, because by the time Start returns
        // the label has turned green. Capturing `during` by reference is fine, as the run ends
        // before this function does.
        p.desktop.keys.onSend = [&](int) { during = TextColour(p.Status()); };
        p.Start("MakeMove", "Command3", QStringLiteral("20"), QStringLiteral("1"));
        QCOMPARE(during, colours::kRed);
        // A run is entered exactly once but may be left more than once, so the leaves have only a
        // lower bound.
        QVERIFY(p.running.enters == 1 && p.running.leaves >= 1);
    }

    // The allowed counts are 1 to 100. 65537 cut to 16 bits would be 1 and pass, so the range must
    // be tested on the full value; 1e999 is too large for a double and must be refused as well,
    // not fail the conversion unnoticed.
    void countOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("empty") << "";
        QTest::newRow("0.4") << "0.4";
        QTest::newRow("0") << "0";
        QTest::newRow("101") << "101";
        QTest::newRow("negative") << "-3";
        QTest::newRow("letters") << "many";
        QTest::newRow("beyond 16 bits") << "65537";
        QTest::newRow("huge exponent") << "1e999";
    }
    void countOutOfRangeIsRefused()
    {
        QFETCH(QString, count);
        Panel p;
        p.WithBrowser();
        p.Start("MakeLine", "Command3", QStringLiteral("20"), count);
        QCOMPARE(p.desktop.messages.messages, QStringList{kRange});
        // A refused count is also cleared from its box, so the user starts from an empty one.
        QCOMPARE(p.Get<QLineEdit>("Text1")->text(), QString());
        QVERIFY(p.desktop.keys.Keys().isEmpty());
        QVERIFY(p.desktop.log.Only(QStringLiteral("activate ")).isEmpty());
        QCOMPARE(p.running.enters, 0);
        QCOMPARE(p.Caption(), QStringLiteral("&Start"));
        QCOMPARE(p.Status()->text(), QStringLiteral("Status"));
    }

    void noBrowserEndsTheRunBeforeItStarts()
    {
        Panel p;
        // Starts like the browser's title but holds no position, so it does not count as a running
        // browser.
        p.desktop.windows.SetTitles({QStringLiteral("Active Worlds - no position here")});
        p.Start("MakeCopy", "Command3", QStringLiteral("20"), QStringLiteral("5"));
        QCOMPARE(p.desktop.messages.messages, QStringList{kNoBrowser});
        QVERIFY(p.desktop.keys.Keys().isEmpty());
        // Unlike a refused step or count, this run is entered and then ended through the stop
        // request. That is why `enters` is 1 and the caption has lost its ampersand, although no
        // key was sent and the status text never changed.
        QVERIFY(p.runs.StopRequested());
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        QCOMPARE(p.running.enters, 1);
        QVERIFY(!p.running.running);
        QCOMPARE(p.Status()->text(), QStringLiteral("Status"));
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")), QStringList());
    }

    // The line's picture beneath the direction buttons: the selected object's place and one
    // for each item, in the chosen direction (back is up); nothing for a count out of range.
    void linePictureShowsThePlaces_data()
    {
        // The order starts at the selected object, so n items give n + 1 places. To the left the
        // start is the rightmost column: 2 items go 3, 2, 1. Back starts in the lowest row and
        // goes up in the same way.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("directionButton");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("3 to the right") << "3" << "Command3" << QStringList{u"1,1"_s, u"2,1"_s, u"3,1"_s, u"4,1"_s};
        QTest::newRow("2 to the left") << "2" << "Command2" << QStringList{u"3,1"_s, u"2,1"_s, u"1,1"_s};
        QTest::newRow("2 back") << "2" << "Command4" << QStringList{u"1,3"_s, u"1,2"_s, u"1,1"_s};
        QTest::newRow("1 forward") << "1" << "Command5" << QStringList{u"1,1"_s, u"1,2"_s};
        QTest::newRow("0: nothing") << "0" << "Command3" << QStringList();
        QTest::newRow("empty: nothing") << "" << "Command3" << QStringList();
    }
    void linePictureShowsThePlaces()
    {
        QFETCH(QString, count);
        QFETCH(QString, directionButton);
        QFETCH(QStringList, order);
        Panel p;
        // isVisible() is true only when the parents are shown too, so without this the picture
        // would count as invisible in every row.
        p.host.show();
        p.Click(directionButton.toLatin1().constData());
        p.SetText(QStringLiteral("Text1"), count);
        auto* picture = p.Get<CellPicture>("LinePicture");
        QCOMPARE(picture->isVisible(), !order.isEmpty());
        if (!order.isEmpty())
            QCOMPARE(OrderOf(picture->Plan()), order);
        // At most 100 items still show along the room the panel has.
        p.SetText(QStringLiteral("Text1"), QStringLiteral("100"));
        // 101 places now share the room, in a row or in a column depending on the direction. The
        // grid must neither shrink to nothing nor run past the picture's right edge.
        QVERIFY(picture->GridRect().width() >= 4 && picture->GridRect().height() >= 4);
        QVERIFY(picture->GridRect().right() <= picture->width());
    }

    void linePictureShowsWhereARunStopped()
    {
        Panel p;
        p.host.show();
        p.WithBrowser();
        RunScript script(p, p.Status());
        auto* picture = p.Get<CellPicture>("LinePicture");
        QString during;
        // Nine keys are three Make Line items of three keys each. The states are read before the
        // stop click, as the click may already change them.
        script.At(9, 1, [&] {
            during = StatesOf(*picture);
            p.Click("Command_Ok");
        });
        p.Start("MakeLine", "Command3", QStringLiteral("20"), QStringLiteral("10"));
        // The selected object's place and items 1 to 3 are laid; nothing is in flight between two
        // items.
        QCOMPARE(during, QStringLiteral("LLLL......."));
        // The mark goes on the fifth place, item 4: the first one that was not made.
        QCOMPARE(StatesOf(*picture), QStringLiteral("LLLLS......"));
        // Another direction is another plan: no stopped place in it.
        p.Click("Command2");
        // 10 items and the selected object make 11 places, all of them open again.
        QCOMPARE(StatesOf(*picture), QString(11, u'.'));
    }

    void stopDuringItem3Of10_data()
    {
        // `keysOfThreeItems` is the moment of the stop, counted in keys: 3 x 3 = 9 for Make Line,
        // 2 + 3 = 5 for Copy It! and 3 for Move It!. The closing keys are still expected after a
        // stop in the first two modes.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("keysOfThreeItems");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("place");
        const QString right = QStringLiteral("{RIGHT 20}");
        QTest::newRow("Make Line") << "MakeLine" << 9 << Repeat(kCopy + QStringList{right}, 3) + kClosing
                                   << QStringLiteral("3 of 10 copies");
        QTest::newRow("Copy It!") << "MakeCopy" << 5 << kCopy + Repeat({right}, 3) + kClosing
                                  << QStringLiteral("item 3 of 10");
        QTest::newRow("Move It!") << "MakeMove" << 3 << Repeat({right}, 3) << QStringLiteral("item 3 of 10");
    }
    void stopDuringItem3Of10()
    {
        QFETCH(QString, mode);
        QFETCH(int, keysOfThreeItems);
        QFETCH(QStringList, keys);
        QFETCH(QString, place);
        Panel p;
        p.WithBrowser();
        RunScript script(p, p.Status());
        bool idleAtOnce = false;
        // Inside the yield after item 3's key run, with the count box emptied first.
        script.At(keysOfThreeItems, 1, [&] {
            // With an empty count, a click taken for a start would bring up the range message. The
            // check further down that there are no messages shows that a stop does not look at the
            // boxes.
            p.Get<QLineEdit>("Text1")->clear();
            p.Click("Command_Ok");
            // Read inside the click's own hook: the caption and the running flag must change at
            // once, while the stopped run is still winding down beneath it.
            idleAtOnce = p.Caption() == QStringLiteral("Start") && !p.running.running;
        });
        p.Start(mode.toLatin1().constData(), "Command3", QStringLiteral("20"), QStringLiteral("10"));

        QVERIFY(idleAtOnce);
        QCOMPARE(p.desktop.keys.Keys(), keys);
        // The text for item 4 still appears, though no key of that item is sent, and the place
        // told is the last finished item, 3.
        QCOMPARE(script.StatusTextsAfterKey(keysOfThreeItems),
                 (QStringList{QStringLiteral("Working.....4"), QStringLiteral("Stopped at ") + place}));
        // A stopped run stays red; green is for one that went through.
        QCOMPARE(TextColour(p.Status()), colours::kRed);
        QVERIFY(p.desktop.messages.messages.isEmpty());
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")).last(), MainWindowCaption());
    }

    void stopDuringTheSettleDelayMakesNoItem()
    {
        Panel p;
        p.WithBrowser();
        RunScript script(p, p.Status());
        // No key has been sent yet at this point, so the stop falls before the copy keys and the
        // first item.
        script.At(0, 1000, [&] { p.Click("Command_Ok"); });
        p.Start("MakeCopy", "Command3", QStringLiteral("20"), QStringLiteral("10"));
        // Only the three closing keys: with the copy keys sent as well there would be five. The
        // final text is "Done" here, as no item was begun that a place could name.
        QCOMPARE(p.desktop.keys.Keys(), kClosing);
        QCOMPARE(script.StatusTexts(), (QStringList{QStringLiteral("Status"), QStringLiteral("Working.....1"),
                                                    QStringLiteral("Done")}));
    }

    void anotherToolWaitsForAStoppedRunToWindDown()
    {
        // The stopped run winds down; a Floor Builder Start inside its last yield would clear
        // the shared stop request and mix its keys in, so it is ignored until the run ends.
        Panel p;
        p.WithBrowser();
        // Shares the context, and with it the run state, with the Straight Line panel. The host is
        // its parent and deletes it.
        auto* floor = new FloorBuilderPanel(p.context, &p.host);
        floor->findChild<QLineEdit*>(QStringLiteral("FBDepth"))->setText(QStringLiteral("1"));
        floor->findChild<QLineEdit*>(QStringLiteral("FBWidth"))->setText(QStringLiteral("1"));
        auto* floorStart = floor->findChild<QPushButton*>(QStringLiteral("Command7"));
        RunScript script(p, p.Status());
        // Both clicks fall after the same first key: this one stops the run, and the next comes
        // while that run is still winding down. Swapped, the second tool would be clicked during a
        // run that nobody had stopped.
        script.At(1, 1, [&] { p.Click("Command_Ok"); });
        script.At(1, 2, [&] { floorStart->click(); });
        p.Start("MakeMove", "Command3", QStringLiteral("20"), QStringLiteral("10"));

        QCOMPARE(p.desktop.keys.Keys(), (QStringList{QStringLiteral("{RIGHT 20}")}));
        QCOMPARE(p.Status()->text(), QStringLiteral("Stopped at item 1 of 10"));
        QCOMPARE(floorStart->text(), QStringLiteral("Start"));

        // Once the run has ended, the other tool starts as usual.
        floorStart->click();
        // Skips the one key of the stopped run; what follows belongs to the floor of a single
        // object alone.
        QCOMPARE(p.desktop.keys.Keys().mid(1),
                 (QStringList{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{DOWN 20}"),
                              QStringLiteral("{DELETE}")}));
    }

    // The mode is read anew at each point where it matters: before the first item for the single
    // copy, in each item for Make Line's copy, and at the end for the closing keys. Going from
    // Move It! to Copy It! after item 1 thus comes too late for the copy but in time for the
    // closing keys: 4 steps + 3 = 7 keys.
    void modeClickedDuringARunCountsAtTheNextTest_data()
    {
        QTest::addColumn<QString>("startMode");
        QTest::addColumn<QString>("laterMode");
        QTest::addColumn<int>("afterKey");
        QTest::addColumn<QStringList>("keys");
        const QString right = QStringLiteral("{RIGHT 20}");
        // Two items of three keys make the 6; items 3 and 4 then send just their step, and the end
        // finds Move It! and sends no closing keys.
        QTest::newRow("Make Line, then Move It! after item 2")
            << "MakeLine" << "MakeMove" << 6 << Repeat(kCopy + QStringList{right}, 2) + Repeat({right}, 2);
        QTest::newRow("Move It!, then Copy It! after item 1: no copy, but the closing keys")
            << "MakeMove" << "MakeCopy" << 1 << Repeat({right}, 4) + kClosing;
        QTest::newRow("Copy It!, then Make Line after item 2")
            << "MakeCopy" << "MakeLine" << 4 << kCopy + Repeat({right}, 2) + Repeat(kCopy + QStringList{right}, 2) + kClosing;
    }
    void modeClickedDuringARunCountsAtTheNextTest()
    {
        QFETCH(QString, startMode);
        QFETCH(QString, laterMode);
        QFETCH(int, afterKey);
        QFETCH(QStringList, keys);
        Panel p;
        p.WithBrowser();
        RunScript script(p, p.Status());
        script.At(afterKey, 1, [&] { p.Click(laterMode.toLatin1().constData()); });
        p.Start(startMode.toLatin1().constData(), "Command3", QStringLiteral("20"), QStringLiteral("4"));
        QCOMPARE(p.desktop.keys.Keys(), keys);
    }

    // In contrast to the mode, the direction is fixed when a run starts. The arrow and the shared
    // word still change at once, so the panel may show left while the keys go right.
    void directionClickedDuringARunCountsFromTheNextRun()
    {
        Panel p;
        p.WithBrowser();
        RunScript script(p, p.Status());
        bool arrowAtOnce = false;
        script.At(1, 1, [&] {
            p.Click("Command2");
            arrowAtOnce = !p.Get("LeftArrow")->isHidden() && p.Get("RightArrow")->isHidden();
        });
        p.Start("MakeMove", "Command3", QStringLiteral("20"), QStringLiteral("3"));
        QVERIFY(arrowAtOnce);
        QCOMPARE(p.desktop.keys.Keys(), Repeat({QStringLiteral("{RIGHT 20}")}, 3));
        QCOMPARE(p.context.MoveDirection(), QStringLiteral("left"));

        // Nothing was retyped, so the second run has the same mode, step and count and differs
        // only in direction; mid(3) skips the keys of the first.
        p.Click("Command_Ok");
        QCOMPARE(p.desktop.keys.Keys().mid(3), Repeat({QStringLiteral("{LEFT 20}")}, 3));
    }

    void rotateButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("CCW") << "CCW" << true << QStringList{QStringLiteral("{PGUP 6}")};
        QTest::newRow("CW") << "CW" << true << QStringList{QStringLiteral("{PGDN 6}")};
        QTest::newRow("CCW without a browser") << "CCW" << false << QStringList();
        QTest::newRow("CW without a browser") << "CW" << false << QStringList();
    }
    void rotateButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, browser);
        QFETCH(QStringList, keys);
        Panel p;
        if (browser)
            p.WithBrowser();
        else
            p.desktop.windows.SetTitles({QStringLiteral("Active Worlds - no position")});
        p.Click(button.toLatin1().constData());
        QCOMPARE(p.desktop.keys.Keys(), keys);
        QVERIFY(p.desktop.messages.messages.isEmpty());
        // Turning an object is not a run: the run state is neither entered nor left, and a missing
        // browser is passed over without a message.
        QCOMPARE(p.running.enters + p.running.leaves, 0);
        QCOMPARE(p.Status()->text(), QStringLiteral("Status"));
        // The browser keeps the focus: nothing brings the main window back.
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")),
                 browser ? QStringList{kBrowser} : QStringList());
    }

    void rotateDuringARunSendsBetweenItsKeys()
    {
        Panel p;
        p.WithBrowser();
        RunScript script(p, p.Status());
        // Unlike another tool's start, a turn is let through during a run. Its key goes between
        // two items, and the run carries on to its end.
        script.At(1, 1, [&] { p.Click("CW"); });
        p.Start("MakeMove", "Command3", QStringLiteral("20"), QStringLiteral("2"));
        QCOMPARE(p.desktop.keys.Keys(), (QStringList{QStringLiteral("{RIGHT 20}"), QStringLiteral("{PGDN 6}"),
                                                       QStringLiteral("{RIGHT 20}")}));
        QCOMPARE(p.Status()->text(), QStringLiteral("Done"));
    }

    // Inc adds 1 and caps the result at 100; Dec takes 1 away and stops at 1. Neither checks the
    // other end, so -5 becomes -4 and 500 becomes 499. Empty or unreadable text counts as 0, which
    // gives 1 both ways: 0 + 1 for Inc, and -1 raised to 1 for Dec.
    void incrementAndDecrement_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Inc empty") << "Increment" << "" << "1";
        QTest::newRow("Inc letters") << "Increment" << "abc" << "1";
        QTest::newRow("Inc 7") << "Increment" << " 7" << "8";
        QTest::newRow("Inc 99") << "Increment" << "99" << "100";
        QTest::newRow("Inc 100") << "Increment" << "100" << "100";
        QTest::newRow("Inc 500") << "Increment" << "500" << "100";
        QTest::newRow("Inc keeps decimals") << "Increment" << "2.5" << "3.5";
        QTest::newRow("Inc has no lower bound") << "Increment" << "-5" << "-4";
        QTest::newRow("Inc infinity") << "Increment" << "1e999" << "100";
        QTest::newRow("Inc minus infinity") << "Increment" << "-1e999" << "1";
        // The sum is not exactly 0.00001 in binary, and a default number format would write it as
        // 1e-05; the box must show the short plain decimal.
        QTest::newRow("Inc small fraction") << "Increment" << "-0.99999" << "0.00001";
        // Doubles of this size are 2 apart, so adding 1 changes nothing; the result is written out
        // in full, without an exponent.
        QTest::newRow("Inc huge negative") << "Increment" << "-1e16" << "-10000000000000000";
        // No double is exactly 1e23. The text must be the shortest one that stands for the value,
        // filled up with zeros, and not the digits of the binary neighbour.
        QTest::newRow("Inc huge negative, inexact") << "Increment" << "-1e23" << "-100000000000000000000000";
        QTest::newRow("Inc large negative fraction") << "Increment" << "-123456789012.5" << "-123456789011.5";
        QTest::newRow("Inc binary noise") << "Increment" << "0.1" << "1.1";
        QTest::newRow("Dec empty") << "Decrement" << "" << "1";
        QTest::newRow("Dec 1") << "Decrement" << "1" << "1";
        QTest::newRow("Dec 50") << "Decrement" << "50" << "49";
        // 1.5 - 1 = 0.5 lies below the lower limit and is raised to 1.
        QTest::newRow("Dec 1.5") << "Decrement" << "1.5" << "1";
        QTest::newRow("Dec keeps decimals") << "Decrement" << "3.25" << "2.25";
        QTest::newRow("Dec has no upper bound") << "Decrement" << "500" << "499";
    }
    void incrementAndDecrement()
    {
        QFETCH(QString, button);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Panel p;
        p.Get<QLineEdit>("Text1")->setText(before);
        p.Click(button.toLatin1().constData());
        QCOMPARE(p.Get<QLineEdit>("Text1")->text(), after);
    }

    void openingSelectsMakeLineAndFocusesTheCount()
    {
        Panel p;
        p.host.show();
        // Moves the mode and the focus away from what opening should set, so the checks cannot
        // pass on the panel's first state.
        p.Click("MakeMove");
        p.Get("StepSZsl")->setFocus();
        p.panel->Opened();
        QVERIFY(p.Get<QRadioButton>("MakeLine")->isChecked());
        // focusWidget() gives the focus within the host even when its window is not the active
        // one, so the check does not depend on the window system.
        QCOMPARE(p.host.focusWidget(), p.Get("Text1"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestStraightLine)
#include "test_straight_line.moc"
