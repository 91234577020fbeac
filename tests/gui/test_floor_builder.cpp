#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
#include "text/NumberText.h"
#include "tools/FloorBuilderPanel.h"
#include "widgets/Look.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>


using namespace varno;
using namespace varno::test;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - AW at 1N 2E facing N");
const QString kSides = QStringLiteral("Floor Depth and Width MUST be between 0 and 100 !!");
const QString kSize = QStringLiteral("Object Size must be between 1 and 50!! Try again..");
const QString kNoBrowser = QStringLiteral("MUST have AW browser running!!");

QStringList Cell(const QString& run)
{
    return {QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), run};
}

const QStringList kRight = Cell(QStringLiteral("{RIGHT 20}"));
const QStringList kLeft = Cell(QStringLiteral("{LEFT 20}"));
const QStringList kAdvance = Cell(QStringLiteral("{DOWN 20}"));
const QStringList kDelete{QStringLiteral("{DELETE}")};

} // namespace

class TestFloorBuilder final : public QObject {
    Q_OBJECT

private:
    struct Panel : GuiFixture {
        FloorBuilderPanel* panel = Open<FloorBuilderPanel>();
        QLabel* Status() { return Get<QLabel>("Status1"); }
        QString Caption() { return Get<QPushButton>("Command7")->text(); }
        void WithBrowser() { desktop.windows.SetTitles({QStringLiteral("xterm"), kBrowser}); }
        void Start(const QString& depth, const QString& width, const QString& size = QStringLiteral("20"))
        {
            Get<QLineEdit>("FBDepth")->setText(depth);
            Get<QLineEdit>("FBWidth")->setText(width);
            Get<QComboBox>("FBOBSize")->setEditText(size);
            Click("Command7");
        }
    };

private Q_SLOTS:
    void controlsStandAtTheirPlaces_data()
    {
        AddPlaceColumns();
        AddPlaceRow("Label5", u"Object Size", {240, 360, 1095, 255});
        AddPlaceRow("FBOBSize", u"20", {1440, 300, 600, 315});
        AddPlaceRow("Label6", u"Floor Width", {240, 720, 1095, 255});
        AddPlaceRow("FBWidth", u"", {1440, 720, 585, 285});
        AddPlaceRow("Label7", u"Floor Depth", {240, 1080, 1095, 255});
        AddPlaceRow("FBDepth", u"", {1440, 1095, 585, 285});
        AddPlaceRow("Status1", u"Status", {345, 1410, 1725, 255});
        AddPlaceRow("Label10",
            u"Always start in upper left corner of floor/area.  Floor will be built to the RIGHT and "
            "TOWARDS you.  Best to 'fly' up and look down on to when building.", {150, 1665, 2325, 975});
        AddPlaceRow("Shape1", u"", {2445, 345, 1335, 1095});
        AddPlaceRow("Shape2", u"", {2445, 345, 255, 255});
        AddPlaceRow("Label8", u"Width", {2895, 240, 615, 255});
        AddPlaceRow("Label9", u"Depth", {2190, 930, 585, 255});
        AddPlaceRow("PickIt", u"Pick", {2835, 690, 630, 375});
        AddPlaceRow("Command7", u"Start", {2760, 1515, 810, 570});
        AddPlaceRow("Command8", u"Quit Program", {2730, 2745, 1095, 300});
    }
    void controlsStandAtTheirPlaces()
    {
        Panel p;
        QCOMPARE(p.panel->title(), QStringLiteral("Floor Builder"));
        ControlAtPlace(p.panel);
    }

    void controlsHaveTheirLook()
    {
        Panel p;
        QCOMPARE(TextColour(p.Status()), colours::kGreen);
        QCOMPARE(TextColour(p.Get("Label5")), colours::kGreen);
        QCOMPARE(TextColour(p.Get("Label6")), colours::kBlue);
        QCOMPARE(TextColour(p.Get("Label7")), colours::kRed);
        QCOMPARE(TextColour(p.Get("Label10")), colours::kDarkRed);
        for (const char* shape : {"Shape1", "Shape2"})
            QVERIFY2(p.Get(shape)->testAttribute(Qt::WA_TransparentForMouseEvents), shape);
        // The Pick button lies inside the floor sketch and still takes its clicks.
        const QPoint onPick = p.Get("PickIt")->geometry().center();
        QCOMPARE(p.panel->childAt(onPick), p.Get("PickIt"));
    }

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
        QTest::newRow("depth 2.5 reads as 2") << "2.5" << "2" << "20" << kRight + kAdvance + kLeft + kAdvance + kDelete
                                              << QStringList{QStringLiteral("Working.....1,1  "),
                                                             QStringLiteral("Working.....2,1  ")};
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
        RunScript script(p, p.Status());
        p.Start(depth, width, size);

        QCOMPARE(p.desktop.keys.Keys(), keys);
        for (const auto& sent : p.desktop.keys.sent)
            QVERIFY(sent.wait);
        QCOMPARE(script.StatusTexts(),
                 QStringList{QStringLiteral("Status")} + working + QStringList{QStringLiteral("Ready....")});
        QCOMPARE(TextColour(p.Status()), colours::kGreen);
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        QCOMPARE(p.running.enters, 1);
        QVERIFY(!p.running.running);
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")), (QStringList{kBrowser, MainWindowCaption()}));
        QVERIFY(p.desktop.messages.messages.isEmpty());
    }

    void statusIsRedWhileWorking()
    {
        Panel p;
        p.WithBrowser();
        QColor during;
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
        QCOMPARE(p.desktop.messages.questions,
                 QStringList{QStringLiteral("VARNO: Lay %1 copies: %2 keys, about 22 minutes. Start now?")
                                 .arg(QString::number(10000), QString::number(220001))});
        const QStringList keys = p.desktop.keys.Keys();
        // 99 cells and one advance per row, three keys each, and the closing delete.
        QCOMPARE(keys.size(), 100 * 100 * 3 + 1);
        QCOMPARE(keys.mid(keys.size() - 7), kLeft + kAdvance + kDelete);
        QCOMPARE(p.Status()->text(), QStringLiteral("Ready...."));
    }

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
        QVERIFY(p.runs.StopRequested());
        QCOMPARE(p.running.enters, 1);
        QVERIFY(!p.running.running);
    }

    void noBrowserRefusesTheStart()
    {
        Panel p;
        p.desktop.windows.SetTitles({QStringLiteral("active worlds - lower case")});
        p.Start(QStringLiteral("2"), QStringLiteral("2"));
        QCOMPARE(p.desktop.messages.messages, QStringList{kNoBrowser});
        QVERIFY(p.desktop.keys.Keys().isEmpty());
        QCOMPARE(p.Status()->text(), QStringLiteral("Ready..."));
        QCOMPARE(p.Caption(), QStringLiteral("Start"));
        QVERIFY(p.runs.StopRequested());
        QVERIFY(!p.running.running);
    }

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
            << QStringList{QStringLiteral("Working.....1,3  "), ready3, QStringLiteral("Stopped at row 1, copy 2")};
        QTest::newRow("third cell of a right pass, after its copy")
            << "2" << "5" << 9 << 1 << Repeat(kRight, 3)
            << QStringList{ready3, QStringLiteral("Working.....1,4  "), QStringLiteral("Stopped at row 1, copy 3")};
        QTest::newRow("after the last cell of a pass: no advance")
            << "2" << "3" << 6 << 2 << Repeat(kRight, 2) << QStringList{ready3, QStringLiteral("Stopped at row 1, copy 2")};
        QTest::newRow("first cell of a left pass")
            << "3" << "3" << 12 << 1 << Repeat(kRight, 2) + kAdvance + kLeft
            << QStringList{ready3, QStringLiteral("Working.....2,2  "), QStringLiteral("Stopped at row 2, copy 1")};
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
        QCOMPARE(p.desktop.log.Only(QStringLiteral("activate ")).last(), MainWindowCaption());
    }

    void openingFocusesTheWidth()
    {
        Panel p;
        p.host.show();
        p.Get("FBDepth")->setFocus();
        p.panel->Opened();
        QCOMPARE(p.host.focusWidget(), p.Get("FBWidth"));
    }
};

QTEST_MAIN(TestFloorBuilder)
#include "test_floor_builder.moc"
