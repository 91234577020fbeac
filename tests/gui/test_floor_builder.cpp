/*
 * Tests a panel that lays a floor of copied objects by sending key strings to a browser window,
 * row by row in alternating directions, and draws its plan and progress. A test opens the panel
 * over a fake desktop, fills the fields and clicks the start button; the whole run happens inside
 * that click. What must happen midway is therefore hooked in beforehand, by a RunScript at a
 * chosen yield or by the fake keyboard's onSend. Afterwards the tests compare the key strings
 * sent, the status texts, the messages and the state of each cell in the picture. Each test makes
 * its own panel, so nothing carries over from one to the next.
 */
#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
#include "text/NumberText.h"
#include "tools/FloorBuilderPanel.h"
#include "widgets/CellPicture.h"
#include "widgets/Look.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSet>
#include <QTest>


using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - AW at 1N 2E facing N");
// These messages are compared whole with what the panel shows, so a change of a single character
// on either side fails the tests that use them.
const QString kSides = QStringLiteral("Floor Depth and Width MUST be between 0 and 100 !!");
const QString kSize = QStringLiteral("Object Size must be between 1 and 50!! Try again..");
const QString kNoBrowser = QStringLiteral("MUST have AW browser running!!");

// The three key strings of one copy. Key numbers elsewhere in these tests rest on this: after key
// 6 two copies are complete, after key 9 three.
QStringList Cell(const QString& run)
{
    return {QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), run};
}

const QStringList kRight = Cell(QStringLiteral("{RIGHT 20}"));
const QStringList kLeft = Cell(QStringLiteral("{LEFT 20}"));
// Ends every row, the last one too. A floor of d rows and w columns thus takes d * (w - 1) copies
// along the rows and d advances, d * w in all.
const QStringList kAdvance = Cell(QStringLiteral("{DOWN 20}"));
// The object the user starts from is already the first cell, so d * w copies make one too many:
// the advance after the last row lands outside the floor, and this takes it away.
const QStringList kDelete{QStringLiteral("{DELETE}")};

/// The cells of a picture's order as "column,row", from 1 as the fields count them.
QStringList OrderOf(const CellPlan& plan, std::size_t from, std::size_t count)
{
    QStringList cells;
    // The range is cut at the end of the plan, so asking for more cells than there are gives a
    // shorter list, and the comparison then fails instead of reading past the end.
    for (std::size_t i = from; i < std::min(plan.order.size(), from + count); ++i)
        cells << QStringLiteral("%1,%2").arg(plan.order[i].x() + 1).arg(plan.order[i].y() + 1);
    return cells;
}

/// The picture's state of every cell of its order: "L" laid, "F" in flight, "S" where it
/// stopped, "." still to lay.
QString StatesOf(const CellPicture& picture)
{
    QString states;
    // The letters follow the order of laying, not the columns. In a floor 3 wide the fourth letter
    // is the cell at 3,2, below the end of the first row, since the second row runs back to the
    // left.
    for (int i = 0; i < static_cast<int>(picture.Plan().order.size()); ++i) {
        switch (picture.StateOf(i)) {
        case CellState::Laid: states += u'L'; break;
        case CellState::InFlight: states += u'F'; break;
        case CellState::Stopped: states += u'S'; break;
        case CellState::Planned: states += u'.'; break;
        }
    }
    return states;
}

/// The picture as a screen of `dpi` shows it.
QImage Screenshot(CellPicture& picture, int dpi)
{
    // 96 dpi counts as a ratio of 1. At 192 the image has twice the pixels each way, while the
    // ratio set on it keeps the picture drawing in the same logical coordinates.
    const qreal ratio = dpi / 96.0;
    QImage image(picture.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it is filled before the picture is drawn into it.
    image.fill(colours::kLightGrey);
    picture.render(&image);
    return image;
}

/// The colour of each cell of the order in `image`, read near its upper left corner, clear of
/// the grid, the order's path and the marks: "L" grey (laid), "F" red (in flight), "." white.
QString ColoursOf(const CellPicture& picture, const QImage& image)
{
    QString seen;
    for (const QPoint& cell : picture.Plan().order) {
        const QRectF box = picture.CellRect(cell);
        // CellRect is in logical coordinates and pixelColor takes device pixels, hence the factor:
        // a point at 3,3 is read at 6,6 in a 192 dpi image.
        const QPointF at = (box.topLeft() + QPointF(box.width() * 0.3, box.height() * 0.3)) * image.devicePixelRatio();
        const QColor colour = image.pixelColor(at.toPoint());
        // The colours must match exactly. A blended or unexpected one gives "?", which no expected
        // string contains, so a sample that hits a line or a mark shows up as a failure.
        seen += colour == colours::kGrey ? u'L' : colour == colours::kRed ? u'F' : colour == colours::kWhite ? u'.' : u'?';
    }
    return seen;
}

} // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once per row of
// the table that partner fills.
class TestFloorBuilder final : public QObject {
    Q_OBJECT

private:
    // The base class is constructed before the members, so the fake desktop exists by the time the
    // panel is opened over it.
    struct Panel : GuiFixture {
        FloorBuilderPanel* panel = Open<FloorBuilderPanel>();
        QLabel* Status() { return Get<QLabel>("Status1"); }
        QString Caption() { return Get<QPushButton>("Command7")->text(); }
        // To be called before Start, or the run is refused for want of a browser. Another window
        // stands first in the list, so the search has to pass over one that does not match.
        void WithBrowser() { desktop.windows.SetTitles({QStringLiteral("xterm"), kBrowser}); }
        CellPicture* Picture() { return Get<CellPicture>("FloorPicture"); }
        // Takes the depth first, while the tables of the picture tests put the width first. It
        // returns only when the run has ended or been refused, so what follows a call sees the
        // final state.
        void Start(const QString& depth, const QString& width, const QString& size = QStringLiteral("20"))
        {
            Get<QLineEdit>("FBDepth")->setText(depth);
            Get<QLineEdit>("FBWidth")->setText(width);
            Get<QComboBox>("FBOBSize")->setEditText(size);
            Click("Command7");
        }
    };

private Q_SLOTS:
    void controlsStandAtTheirPlacesWithTheirLook_data()
    {
        // The order matters: AddPlaceRow fills the place columns and returns the row, and the
        // colour and the list streamed after it go into the look columns.
        AddPlaceColumns();
        AddLookColumns();
        const QColor any;
        const QStringList plain;
        AddPlaceRow("Label5", u"Object Size", {240, 360, 1095, 255}) << colours::kGreen << plain;
        AddPlaceRow("FBOBSize", u"20", {1440, 300, 600, 315}) << any << plain;
        AddPlaceRow("Label6", u"Floor Width", {240, 720, 1095, 255}) << colours::kBlue << plain;
        AddPlaceRow("FBWidth", u"", {1440, 720, 585, 285}) << any << plain;
        AddPlaceRow("Label7", u"Floor Depth", {240, 1080, 1095, 255}) << colours::kRed << plain;
        AddPlaceRow("FBDepth", u"", {1440, 1095, 585, 285}) << any << plain;
        AddPlaceRow("Status1", u"Status", {345, 1410, 1725, 255}) << colours::kGreen << plain;
        AddPlaceRow("Label10",
            u"Always start in upper left corner of floor/area.  Floor will be built to the RIGHT and "
            "TOWARDS you.  Best to 'fly' up and look down on to when building.", {150, 1665, 2325, 975})
            << colours::kDarkRed << plain;
        // The sketch runs from 2445 to 3780 across and 345 to 1440 down, the Pick button from 2835
        // to 3465 and 690 to 1065. The button lies wholly inside, so without click-through the
        // sketch could take its clicks.
        AddPlaceRow("Shape1", u"", {2445, 345, 1335, 1095}) << any << QStringList{u"click-through"_s};
        AddPlaceRow("Shape2", u"", {2445, 345, 255, 255}) << any << QStringList{u"click-through"_s};
        AddPlaceRow("Label8", u"Width", {2895, 240, 615, 255}) << any << plain;
        AddPlaceRow("Label9", u"Depth", {2190, 930, 585, 255}) << any << plain;
        AddPlaceRow("PickIt", u"Pick", {2835, 690, 630, 375}) << any << plain;
        AddPlaceRow("Command7", u"Start", {2760, 1515, 810, 570}) << any << plain;
        AddPlaceRow("Command8", u"Quit Program", {2730, 2745, 1095, 300}) << any << plain;
    }
    void controlsStandAtTheirPlacesWithTheirLook()
    {
        Panel p;
        ControlAtPlaceWithItsLook(p.panel, u"Floor Builder"_s);
    }

    // The Pick button lies inside the floor sketch and still takes its clicks.
    void pickTakesItsClicksInsideTheSketch()
    {
        Panel p;
        const QPoint onPick = p.Get("PickIt")->geometry().center();
        // childAt passes over widgets that are transparent for the mouse, so it finds the widget a
        // real click at that point would reach.
        QCOMPARE(p.panel->childAt(onPick), p.Get("PickIt"));
    }

    // The status counts only copies along a row, as "row,copy", and from 1 again in each row
    // whichever way it runs. With depth 2 and width 2 it shows 1,1 and 2,1, and nothing for the
    // two advances; a floor of width 1 shows no count at all.
    void floorsAreBuiltInRows_data()
    {
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("working");
        QTest::newRow("depth 1 width 3") << "1" << "3" << "20" << Repeat(kRight, 2) + kAdvance + kDelete
                                         << QStringList{QStringLiteral("Working.....1,1  "),
                                                        QStringLiteral("Working.....1,2  ")};
        QTest::newRow("depth 2 width 2") << "2" << "2" << "20" << kRight + kAdvance + kLeft + kAdvance + kDelete
                                         << QStringList{QStringLiteral("Working.....1,1  "),
                                                        QStringLiteral("Working.....2,1  ")};
        QTest::newRow("depth 3 width 3 turns twice")
            << "3" << "3" << "20"
            << Repeat(kRight, 2) + kAdvance + Repeat(kLeft, 2) + kAdvance + Repeat(kRight, 2) + kAdvance + kDelete
            << QStringList{QStringLiteral("Working.....1,1  "), QStringLiteral("Working.....1,2  "),
                           QStringLiteral("Working.....2,1  "), QStringLiteral("Working.....2,2  "),
                           QStringLiteral("Working.....3,1  "), QStringLiteral("Working.....3,2  ")};
        QTest::newRow("width 1 is a column") << "3" << "1" << "20" << Repeat(kAdvance, 3) + kDelete << QStringList();
        QTest::newRow("depth 1 width 1") << "1" << "1" << "20" << kAdvance + kDelete << QStringList();
        // A half goes to the even neighbour: 2.5 is taken as 2 here, and 3.5 as 4 in the picture's
        // table.
        QTest::newRow("depth 2.5 reads as 2") << "2.5" << "2" << "20" << kRight + kAdvance + kLeft + kAdvance + kDelete
                                              << QStringList{QStringLiteral("Working.....1,1  "),
                                                             QStringLiteral("Working.....2,1  ")};
        // A distance of 1 is sent without a number, "{RIGHT}" and not "{RIGHT 1}".
        QTest::newRow("size 1") << "1" << "2" << "1"
                                << Cell(QStringLiteral("{RIGHT}")) + Cell(QStringLiteral("{DOWN}")) + kDelete
                                << QStringList{QStringLiteral("Working.....1,1  ")};
        QTest::newRow("size 50") << "1" << "2" << "50"
                                 << Cell(QStringLiteral("{RIGHT 50}")) + Cell(QStringLiteral("{DOWN 50}")) + kDelete
                                 << QStringList{QStringLiteral("Working.....1,1  ")};
    }
    void floorsAreBuiltInRows()
    {
        QFETCH(QString, depth);
        QFETCH(QString, width);
        QFETCH(QString, size);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, working);
        Panel p;
        p.WithBrowser();
        // Made before the start, because it gathers the status texts at the yields of the run and
        // the run is over when Start returns.
        RunScript script(p, p.Status());
        p.Start(depth, width, size);

        QCOMPARE(p.desktop.keys.Keys(), keys);
        for (const auto& sent : p.desktop.keys.sent)
            QVERIFY(sent.wait);
        // The dots tell the endings apart: a run that goes through to its end leaves four, while a
        // refused start and the click on Stop write three.
        QCOMPARE(script.StatusTexts(),
                 QStringList{QStringLiteral("Status")} + working + QStringList{QStringLiteral("Ready....")});
        QCOMPARE(TextColour(p.Status()), colours::kGreen);
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        QCOMPARE(p.running.enters, 1);
        QVERIFY(!p.running.running);
        // Two activations and no more: the browser before the keys are typed, and the program's
        // own window once the run is over.
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")), (QStringList{kBrowser, MainWindowCaption()}));
        QVERIFY(p.desktop.messages.messages.isEmpty());
    }

    void statusIsRedWhileWorking()
    {
        Panel p;
        p.WithBrowser();
        QColor during;
        // Overwritten at each key string, so the check below sees the colour at the last one, the
        // closing delete: the label has to stay red to the end of the run.
        p.desktop.keys.onSend = [&](int) { during = TextColour(p.Status()); };
        p.Start(QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(during, colours::kRed);
    }

    void largestFloorIsAccepted()
    {
        Panel p;
        p.WithBrowser();
        // Long at the default pace: it asks first, and Yes starts it.
        p.desktop.messages.nextAnswers.push_back(Answer::Yes);
        p.Start(QStringLiteral("100"), QStringLiteral("100"));
        // The question counts key presses, not key strings. A copy at size 20 is one insert, one
        // step down and 20 moves, 22 presses; 10000 copies make 220000, and the closing delete is
        // the last one.
        QCOMPARE(p.desktop.messages.questions,
                 QStringList{QStringLiteral("VARNO: Lay %1 copies: %2 keys, about 22 minutes. Start now?")
                                 .arg(QString::number(10000), QString::number(220001))});
        const QStringList keys = p.desktop.keys.Keys();
        // 99 cells and one advance per row, three keys each, and the closing delete.
        QCOMPARE(keys.size(), 100 * 100 * 3 + 1);
        // Row 100 is an even one and runs to the left, so the last seven strings are a copy to the
        // left, the advance and the delete.
        QCOMPARE(keys.mid(keys.size() - 7), kLeft + kAdvance + kDelete);
        QCOMPARE(p.Status()->text(), QStringLiteral("Ready...."));
    }

    // A side may be 1 to 100 and the size 1 to 50, after rounding: 0.4 becomes 0 and is refused.
    // The sides are checked before the size, and one message covers both sides. With both wrong
    // the focus goes to the width. Empty fields, letters and numbers beyond 16 bits are refused in
    // the same way.
    void badFieldsRefuseTheStart_data()
    {
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("depth 0") << "0" << "5" << "20" << kSides << "FBDepth";
        QTest::newRow("depth 101") << "101" << "5" << "20" << kSides << "FBDepth";
        QTest::newRow("width 0") << "5" << "0" << "20" << kSides << "FBWidth";
        QTest::newRow("width 101") << "5" << "101" << "20" << kSides << "FBWidth";
        QTest::newRow("both wrong: width keeps the focus") << "0" << "101" << "20" << kSides << "FBWidth";
        QTest::newRow("both empty") << "" << "" << "20" << kSides << "FBWidth";
        QTest::newRow("depth 0.4") << "0.4" << "5" << "20" << kSides << "FBDepth";
        QTest::newRow("depth beyond 16 bits") << "65536" << "5" << "20" << kSides << "FBDepth";
        QTest::newRow("sides before size") << "0" << "5" << "60" << kSides << "FBDepth";
        QTest::newRow("size 60") << "5" << "5" << "60" << kSize << "FBOBSize";
        QTest::newRow("size 51") << "5" << "5" << "51" << kSize << "FBOBSize";
        QTest::newRow("size 0") << "5" << "5" << "0" << kSize << "FBOBSize";
        QTest::newRow("size letters") << "5" << "5" << "big" << kSize << "FBOBSize";
        QTest::newRow("size beyond 16 bits") << "5" << "5" << "99999" << kSize << "FBOBSize";
    }
    void badFieldsRefuseTheStart()
    {
        QFETCH(QString, depth);
        QFETCH(QString, width);
        QFETCH(QString, size);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Panel p;
        // A hidden widget does not receive the keyboard focus until it is shown, and the test asks
        // where the focus went.
        p.host.show();
        p.WithBrowser();
        p.Get("Command7")->setFocus(); // where a real click leaves it
        p.Start(depth, width, size);

        QCOMPARE(p.desktop.messages.messages, QStringList{message});
        QCOMPARE(p.host.focusWidget()->objectName(), focus);
        QVERIFY(p.desktop.keys.Keys().isEmpty());
        QVERIFY(p.desktop.log.Only(QStringLiteral("activate ")).isEmpty());
        QCOMPARE(p.Status()->text(), QStringLiteral("Ready..."));
        QCOMPARE(TextColour(p.Status()), colours::kGreen);
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        // A refused start still goes into the running state once and comes out again, and it
        // leaves the stop request set.
        QVERIFY(p.runs.StopRequested());
        QCOMPARE(p.running.enters, 1);
        QVERIFY(!p.running.running);
    }

    void noBrowserRefusesTheStart()
    {
        Panel p;
        // The title search heeds case: the browser's name in small letters does not count as a
        // browser.
        p.desktop.windows.SetTitles({QStringLiteral("active worlds - lower case")});
        p.Start(QStringLiteral("2"), QStringLiteral("2"));
        QCOMPARE(p.desktop.messages.messages, QStringList{kNoBrowser});
        QVERIFY(p.desktop.keys.Keys().isEmpty());
        QCOMPARE(p.Status()->text(), QStringLiteral("Ready..."));
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        QVERIFY(p.runs.StopRequested());
        QVERIFY(!p.running.running);
    }

    // afterKey counts key strings, so 12 means four copies done; atYield picks the yield after
    // that one. The run goes on to its next check after the click, so a "Working" text may still
    // follow "Ready...", but no further key may. The total in "Stopped at" is depth times width,
    // the advances included: with 3 by 3, two copies to the right, the advance and one to the left
    // are 4 of 9.
    void stopEndsTheRunAtItsNextCheck_data()
    {
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("afterKey");
        QTest::addColumn<int>("atYield");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("statusAfter");
        const QString ready3 = QStringLiteral("Ready...");
        const QString ready4 = QStringLiteral("Ready....");
        QTest::newRow("third cell of a right pass, before its copy")
            << "2" << "5" << 6 << 3 << Repeat(kRight, 2)
            << QStringList{QStringLiteral("Working.....1,3  "), ready3, QStringLiteral("Stopped at row 1 of 2, 2 of 10 copies")};
        QTest::newRow("third cell of a right pass, after its copy")
            << "2" << "5" << 9 << 1 << Repeat(kRight, 3)
            << QStringList{ready3, QStringLiteral("Working.....1,4  "), QStringLiteral("Stopped at row 1 of 2, 3 of 10 copies")};
        // The row's two copies are done, so there is no third "Working" text, and the stop is
        // noticed before the advance is typed.
        QTest::newRow("after the last cell of a pass: no advance")
            << "2" << "3" << 6 << 2 << Repeat(kRight, 2) << QStringList{ready3, QStringLiteral("Stopped at row 1 of 2, 2 of 6 copies")};
        QTest::newRow("first cell of a left pass")
            << "3" << "3" << 12 << 1 << Repeat(kRight, 2) + kAdvance + kLeft
            << QStringList{ready3, QStringLiteral("Working.....2,2  "), QStringLiteral("Stopped at row 2 of 3, 4 of 9 copies")};
        // No closing delete after a stop: the last copy is a cell of the floor, not one too many.
        QTest::newRow("during the settle delay: nothing to take back")
            << "2" << "5" << 0 << 500 << QStringList{}
            << QStringList{QStringLiteral("Status"), ready3, QStringLiteral("Working.....1,1  "), ready4};
    }
    void stopEndsTheRunAtItsNextCheck()
    {
        QFETCH(QString, depth);
        QFETCH(QString, width);
        QFETCH(int, afterKey);
        QFETCH(int, atYield);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, statusAfter);
        Panel p;
        p.WithBrowser();
        RunScript script(p, p.Status());
        bool idleAtOnce = false;
        script.At(afterKey, atYield, [&] {
            p.Click("Command7");
            // Read inside the yield, while the run is still on the stack: the panel must look idle
            // at the click itself, not only after the run has unwound.
            idleAtOnce = p.Caption() == QStringLiteral("Start") && !p.running.running &&
                         p.Status()->text() == QStringLiteral("Ready...") && TextColour(p.Status()) == colours::kGreen;
        });
        p.Start(depth, width);

        QVERIFY(idleAtOnce);
        QCOMPARE(p.desktop.keys.Keys(), keys);
        QCOMPARE(script.StatusTextsAfterKey(afterKey), statusAfter);
        // The place stays in view once the run has ended; a run stopped before its first key has none.
        QCOMPARE(p.Status()->text().startsWith(QStringLiteral("Stopped at row ")), !keys.isEmpty());
        QCOMPARE(TextColour(p.Status()), keys.isEmpty() ? colours::kGreen : colours::kRed);
        // The program's own window comes back to the front after a stop too, even one before the
        // first key.
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")).last(), MainWindowCaption());
    }

    // The picture of the floor the fields plan: its cells in proportion and their order, the
    // first row to the right and the next towards the viewer to the left; no floor, the plain
    // sketch.
    void pictureShowsThePlan_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("last");
        QTest::newRow("1 x 1") << "1" << "1" << 1 << QStringList{u"1,1"_s} << QStringList{u"1,1"_s};
        QTest::newRow("3 x 3") << "3" << "3" << 9 << QStringList{u"1,1"_s, u"2,1"_s, u"3,1"_s, u"3,2"_s, u"2,2"_s}
                               << QStringList{u"1,2"_s, u"1,3"_s, u"2,3"_s, u"3,3"_s};
        QTest::newRow("10 x 10") << "10" << "10" << 100 << QStringList{u"1,1"_s, u"2,1"_s}
                                 << QStringList{u"2,10"_s, u"1,10"_s};
        QTest::newRow("100 x 100") << "100" << "100" << 10000 << QStringList{u"1,1"_s, u"2,1"_s}
                                   << QStringList{u"2,100"_s, u"1,100"_s};
        QTest::newRow("1 x 100: a column") << "1" << "100" << 100 << QStringList{u"1,1"_s, u"1,2"_s, u"1,3"_s}
                                           << QStringList{u"1,100"_s};
        QTest::newRow("100 x 1: a row") << "100" << "1" << 100 << QStringList{u"1,1"_s} << QStringList{u"100,1"_s};
        QTest::newRow("2.5 x 3.5 reads as 2 x 4") << "2.5" << "3.5" << 8 << QStringList{u"1,1"_s, u"2,1"_s, u"2,2"_s}
                                                  << QStringList{u"2,4"_s, u"1,4"_s};
        QTest::newRow("invalid: depth 0") << "5" << "0" << 0 << QStringList() << QStringList();
        QTest::newRow("invalid: width 101") << "101" << "5" << 0 << QStringList() << QStringList();
        QTest::newRow("invalid: empty") << "" << "" << 0 << QStringList() << QStringList();
        QTest::newRow("invalid: letters") << "wide" << "3" << 0 << QStringList() << QStringList();
    }
    void pictureShowsThePlan()
    {
        QFETCH(QString, width);
        QFETCH(QString, depth);
        QFETCH(int, cells);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        Panel p;
        p.host.show();
        // Filling the fields is enough to draw the plan; no run is started in this test.
        p.SetText(QStringLiteral("FBWidth"), width);
        p.SetText(QStringLiteral("FBDepth"), depth);

        CellPicture* picture = p.Picture();
        const CellPlan& plan = picture->Plan();
        QCOMPARE(static_cast<int>(plan.order.size()), cells);
        // The picture and the two sketch shapes take turns: one of them shows, never both, and
        // fields that give no floor bring the sketch back.
        QCOMPARE(picture->isVisible(), cells > 0);
        for (const char* sketch : {"Shape1", "Shape2"})
            QCOMPARE(p.Get(sketch)->isVisible(), cells == 0);
        if (cells == 0)
            return;
        QCOMPARE(OrderOf(plan, 0, static_cast<std::size_t>(first.size())), first);
        QCOMPARE(OrderOf(plan, plan.order.size() - static_cast<std::size_t>(last.size()), static_cast<std::size_t>(last.size())), last);
        // The first row to the right, the second from its right end to the left.
        if (plan.rows > 1 && plan.columns > 1) {
            // In a floor 3 wide, the cells at index 2 and 3 are 3,1 and 3,2, where the order
            // turns, and the one at index 5 is 1,2, the left end of the second row.
            const auto w = static_cast<std::size_t>(plan.columns);
            QCOMPARE(OrderOf(plan, w - 1, 2), (QStringList{QStringLiteral("%1,1").arg(w), QStringLiteral("%1,2").arg(w)}));
            QCOMPARE(OrderOf(plan, 2 * w - 1, 1), QStringList{u"1,2"_s});
        }
        // Each cell once.
        QSet<QPair<int, int>> distinct;
        for (const QPoint& cell : plan.order)
            distinct.insert({cell.x(), cell.y()});
        QCOMPARE(distinct.size(), cells);
        // In proportion: square cells, unless a side would be thinner than a few pixels; the
        // starting corner in the picture's upper left corner.
        const QRectF grid = picture->GridRect();
        QCOMPARE(grid.topLeft(), QPointF(0, 0));
        QVERIFY(grid.width() <= picture->width() && grid.height() <= picture->height());
        const QRectF cell = picture->CellRect({0, 0});
        if (grid.width() > 4 && grid.height() > 4)
            QVERIFY2(qAbs(cell.width() - cell.height()) < 0.01, qPrintable(QStringLiteral("%1 x %2").arg(cell.width()).arg(cell.height())));
        // Keeps a tiny grid from passing the checks above: its longer side must reach the
        // picture's shorter side, give or take a pixel.
        QVERIFY(qMax(grid.width(), grid.height()) >= qMin(picture->width(), picture->height()) - 1);
        QCOMPARE(StatesOf(*picture), QString(cells, u'.'));
    }

    // A run stopped after some copies: the picture shows exactly those laid, the starting
    // cell with them, and marks the next one as where it stopped; at 96 and 192 dpi alike.
    void stoppedRunShowsTheCellsLaid_data()
    {
        // The cell the user starts from counts as laid, so n copies give n + 1 laid cells and the
        // mark on the next. For 4 x 3, key 15 ends the fifth copy: six laid, the seventh marked,
        // five to go. For 10 x 10, 37 copies give 38 laid. Stopped before its first copy, a run
        // leaves neither a laid cell nor a mark.
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<int>("afterKey");
        QTest::addColumn<int>("atYield");
        QTest::addColumn<QString>("states");
        QTest::addColumn<bool>("screenshot");
        // Nothing to go on from: the plan alone.
        QTest::newRow("3 x 3, before the first copy") << "3" << "3" << 0 << 500 << "........." << true;
        QTest::newRow("3 x 3, two copies: stopped before the advance") << "3" << "3" << 6 << 1 << "LLLS....." << true;
        QTest::newRow("4 x 3, in the second row") << "4" << "3" << 15 << 1 << "LLLLLLS....." << true;
        QTest::newRow("10 x 10, in the fourth row") << "10" << "10" << 3 * 37 << 1 << QString(38, u'L') + u'S' + QString(61, u'.') << false;
        QTest::newRow("100 x 100, the third row begun") << "100" << "100" << 3 * 201 << 1
                                                       << QString(202, u'L') + u'S' + QString(10000 - 203, u'.') << false;
    }
    void stoppedRunShowsTheCellsLaid()
    {
        QFETCH(QString, width);
        QFETCH(QString, depth);
        QFETCH(int, afterKey);
        QFETCH(int, atYield);
        QFETCH(QString, states);
        QFETCH(bool, screenshot);
        Panel p;
        p.host.show();
        p.WithBrowser();
        p.desktop.messages.nextAnswers.push_back(Answer::Yes); // a long floor asks first
        RunScript script(p, p.Status());
        QString during;
        script.At(afterKey, atYield, [&] {
            // Taken before the click, so it shows the run in progress. The stopping mark is set
            // only afterwards, which is why the comparison below turns it back into a cell still
            // to lay.
            during = StatesOf(*p.Picture());
            p.Click("Command7");
        });
        p.Start(depth, width);

        CellPicture* picture = p.Picture();
        QCOMPARE(StatesOf(*picture), states);
        // As many cells as copies were typed, the starting one besides.
        if (states.contains(u'S'))
            QCOMPARE(states.count(u'L'), 1 + static_cast<int>(p.desktop.keys.Keys().count(QStringLiteral("{INSERT}"))));
        // During the run, at the click, the same cells were laid.
        if (afterKey > 0)
            QCOMPARE(during, QString(states).replace(u'S', u'.'));
        if (!screenshot)
            return;
        // A stopped cell keeps the white ground of one still to lay; its mark lies outside the
        // spot ColoursOf reads.
        QString shown = states;
        shown.replace(u'S', u'.');
        for (int dpi : {96, 192})
            QCOMPARE(ColoursOf(*picture, Screenshot(*picture, dpi)), shown);
    }

    // Going on from a stopped floor continues its picture from the cells laid, and a finished
    // floor shows every cell laid; forgetting the stopped place leaves the plan alone.
    void goingOnContinuesThePicture()
    {
        Panel p;
        p.host.show();
        p.WithBrowser();
        RunScript script(p, p.Status());
        // Key 9 ends the third copy: four cells laid with the starting one, and the fifth marked
        // as the place to go on from.
        script.At(9, 1, [&] { p.Click("Command7"); });
        p.Start(QStringLiteral("3"), QStringLiteral("3"));
        CellPicture* picture = p.Picture();
        QCOMPARE(StatesOf(*picture), QStringLiteral("LLLLS...."));

        // Another plan shows no stopped place; the same fields again show it.
        p.SetText(QStringLiteral("FBWidth"), QStringLiteral("4"));
        // The stopped place belongs to the floor it was made on. At width 4 the plan has 12 cells
        // and none is laid, but the place is only hidden, and width 3 brings it back.
        QCOMPARE(StatesOf(*picture), QString(12, u'.'));
        p.SetText(QStringLiteral("FBWidth"), QStringLiteral("3"));
        QCOMPARE(StatesOf(*picture), QStringLiteral("LLLLS...."));

        QString atFirstKey;
        p.desktop.keys.onSend = [&](int) {
            // Keeps the state at the first key string alone. The run goes on with the fifth cell,
            // in flight there, and does not lay the first four again.
            if (atFirstKey.isEmpty())
                atFirstKey = StatesOf(*picture);
        };
        p.desktop.messages.nextAnswers.push_back(Answer::Yes); // go on from there
        p.Click("Command7");
        QCOMPARE(p.desktop.messages.questions.size(), 1);
        QCOMPARE(atFirstKey, QStringLiteral("LLLLF...."));
        QCOMPARE(StatesOf(*picture), QString(9, u'L'));
        QCOMPARE(p.Status()->text(), QStringLiteral("Ready...."));

        // Stopped again, then forgotten (another tool's run): the plan alone.
        p.desktop.keys.onSend = {};
        RunScript again(p, p.Status());
        // The fake keyboard's list still holds the strings of the earlier runs, and key numbers
        // count from its beginning. Three past its present length is the end of the new run's
        // first copy, hence two cells laid and the third marked.
        again.At(static_cast<int>(p.desktop.keys.sent.size()) + 3, 1, [&] { p.Click("Command7"); });
        p.desktop.messages.nextAnswers.clear();
        p.Click("Command7");
        QCOMPARE(StatesOf(*picture), QStringLiteral("LLS......"));
        p.runs.ForgetStoppedRun();
        // Hiding and showing the panel stands for turning to another tool and back; the forgotten
        // place must be gone from the picture when the panel is seen again.
        p.panel->hide();
        p.panel->show();
        QCOMPARE(StatesOf(*picture), QString(9, u'.'));
    }

    // The picture repaints at most a few times a second, however many copies a run makes.
    void pictureRepaintsAFewTimesASecond()
    {
        Panel p;
        p.host.show();
        p.SetText(QStringLiteral("FBWidth"), QStringLiteral("10"));
        p.SetText(QStringLiteral("FBDepth"), QStringLiteral("10"));
        CellPicture* picture = p.Picture();
        // The window's first painting has to be over before the counter goes in, or it would be
        // counted with the repaints.
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QCoreApplication::processEvents();
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints;
                // False passes the event on, so the picture still paints itself while being
                // counted.
                return false;
            }
        } counter;
        picture->installEventFilter(&counter);
        QElapsedTimer clock;
        clock.start();
        // Reports progress as fast as the loop can for 600 ms, with counts from 1 to 99 and then
        // from 1 again, since 99 % 99 + 1 is 1. However many reports that makes, only two to five
        // paintings may come of them.
        for (int laid = 1; clock.elapsed() < 600; laid = laid % 99 + 1) {
            picture->SetProgress({laid, true, false});
            QCoreApplication::processEvents();
        }
        // Waits for a repaint that is still due when the loop ends. The lower bound matters as
        // much as the upper: a picture that never repainted would pass the latter.
        QTRY_VERIFY(counter.paints >= 2);
        QVERIFY2(counter.paints <= 5, qPrintable(QString::number(counter.paints)));
    }

    void tabGoesFromDepthToStart()
    {
        Panel p;
        p.host.show();
        p.Get("FBDepth")->setFocus();
        // The key goes to whichever widget has the focus at that moment, so the second Tab also
        // depends on the first having reached the start button.
        QTest::keyClick(p.host.focusWidget(), Qt::Key_Tab);
        QCOMPARE(p.host.focusWidget(), p.Get("Command7"));
        QTest::keyClick(p.host.focusWidget(), Qt::Key_Tab);
        QCOMPARE(p.host.focusWidget(), p.Get("PickIt"));
    }

    void openingFocusesTheWidth()
    {
        Panel p;
        p.host.show();
        // Puts the focus elsewhere first, so that finding it on the width can only be the work of
        // Opened.
        p.Get("FBDepth")->setFocus();
        p.panel->Opened();
        QCOMPARE(p.host.focusWidget(), p.Get("FBWidth"));
    }
};

// Makes the QApplication that widgets need and runs the tests. The .moc file is included below
// because the class with Q_OBJECT is defined in a .cpp file, not in a header.
QTEST_MAIN(TestFloorBuilder)
#include "test_floor_builder.moc"
