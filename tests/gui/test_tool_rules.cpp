/*
 * Runs shared checks over several tool panels, with each data row naming the tool to open. A test
 * builds a fresh Tool for its row, drives the controls by name, then compares the panel's texts
 * and what the fixture's fakes recorded, such as keys and messages. The tool name is the link
 * between the parts: Tool's constructor picks the panel by it and ControlsOf gives that panel's
 * button and status names, so both must know it. Quitting is checked on five panels, the size box
 * and the refused restart on Straight Line and Floor Builder.
 */
#include "fakes/GuiFixture.h"
#include "fakes/ToolControls.h"
#include "navigation/ScriptPanel.h"
#include "navigation/TeleMaticPanel.h"
#include "tools/FloorBuilderPanel.h"
#include "tools/MoveToCoordsPanel.h"
#include "tools/StraightLinePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

const QString kBrowser = u"Active Worlds - AW at 1N 2E facing N"_s;

// The 20 in these lists is the size the rows type into StepSZsl and FBOBSize, so the two must
// change together.
const QStringList kCopy{u"{INSERT}"_s, u"{DOWN}"_s};
const QStringList kLineClosing{u"{INSERT}"_s, u"{DOWN}"_s, u"{DELETE}"_s};
const QStringList kFloorRight{u"{INSERT}"_s, u"{DOWN}"_s, u"{RIGHT 20}"_s};
const QStringList kFloorAdvance{u"{INSERT}"_s, u"{DOWN}"_s, u"{DOWN 20}"_s};
const QStringList kFloorDelete{u"{DELETE}"_s};

// The tool's name goes into the message unchanged, so a row's name must also match the wording
// shown to the user.
QString StillTyping(const QString& tool)
{
    return u"varno is still typing for "_s + tool + u". Wait until it has finished, then try again."_s;
}

/// One tool's panel opened on its own over the fakes, shown, with the browser behind an
/// unrelated window.
struct Tool : GuiFixture {
    explicit Tool(const QString& name)
    {
        desktop.windows.SetTitles({u"xterm"_s, kBrowser});
        if (name == u"Straight Line") {
            auto* panel = Open<StraightLinePanel>();
            sizeBox = panel->StepSizeBox();
        } else if (name == u"Floor Builder") {
            auto* panel = Open<FloorBuilderPanel>();
            sizeBox = panel->ObjectSizeBox();
        } else if (name == u"Move To Coords") {
            Open<MoveToCoordsPanel>();
        } else if (name == u"TeleMatic") {
            Open<TeleMaticPanel>();
        } else if (name == u"Script") {
            Open<ScriptPanel>();
        } else {
            // qFatal ends the whole test program, so a mistyped row name cannot pass with no panel
            // open.
            qFatal("no tool %s", qPrintable(name));
        }
        host.show();
    }

    /// Each step either "name=text" typed into a field or box, or the name of a button clicked.
    void Apply(const QStringList& steps) const
    {
        for (const QString& step : steps) {
            // Only the first equals sign splits a step: "Text1=10" types 10 into Text1, while
            // "MakeCopy" has none and is clicked.
            const qsizetype equals = step.indexOf(u'=');
            if (equals < 0)
                Get<QAbstractButton>(step)->click();
            else
                SetText(step.left(equals), step.mid(equals + 1));
        }
    }

    /// The box its accessor gives, which the object-list loading fills.
    QComboBox* sizeBox = nullptr;
};

} // namespace

/// The rules every tool panel shares, one row a tool.
class TestToolRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quitProgramEndsAtOnce_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("statusText");

        QTest::newRow("Straight Line") << u"Straight Line"_s << u"Status"_s;
        QTest::newRow("Move To Coords") << u"Move To Coords"_s << u"Status"_s;
        QTest::newRow("Floor Builder") << u"Floor Builder"_s << u"Status"_s;
        QTest::newRow("TeleMatic") << u"TeleMatic"_s << QString();
        QTest::newRow("Script") << u"Script"_s << u"Stopped...."_s;
    }
    void quitProgramEndsAtOnce()
    {
        QFETCH(QString, tool);
        QFETCH(QString, statusText);
        const QString quit = ControlsOf(tool).quit;
        const QString status = ControlsOf(tool).status;

        Tool t(tool);
        // Read after the panel has opened, so the comparison below covers only what the quit click
        // writes.
        const QByteArray settingsBefore = t.ReadSettings();
        QTest::mouseClick(t.Get<QPushButton>(quit), Qt::LeftButton);

        QCOMPARE(t.desktop.programEnd.ends, 1);
        QVERIFY(t.desktop.keys.Keys().isEmpty());
        QVERIFY(t.desktop.messages.messages.isEmpty());
        QCOMPARE(t.ReadSettings(), settingsBefore);
        // TeleMatic's row has an empty expected text; where ControlsOf names no status label, the
        // text is not compared at all.
        if (!status.isEmpty())
            QCOMPARE(t.Get<QLabel>(status)->text(), statusText);
    }

    void sizeBoxOffersOneToFiftyAndShowsTwenty_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("box");

        QTest::newRow("Straight Line's step") << u"Straight Line"_s << u"StepSZsl"_s;
        QTest::newRow("Floor Builder's object size") << u"Floor Builder"_s << u"FBOBSize"_s;
    }
    void sizeBoxOffersOneToFiftyAndShowsTwenty()
    {
        QFETCH(QString, tool);
        QFETCH(QString, box);

        Tool t(tool);
        QComboBox* sizeBox = t.Get<QComboBox>(box);
        // The accessor and the lookup by name must lead to the same widget, not just to two boxes
        // with equal contents.
        QCOMPARE(t.sizeBox, sizeBox);
        QVERIFY(sizeBox->isEditable());
        QCOMPARE(sizeBox->currentText(), u"20"_s);
        QCOMPARE(sizeBox->count(), 50);
        QCOMPARE(sizeBox->itemText(0), u"1"_s);
        QCOMPARE(sizeBox->itemText(49), u"50"_s);
        // Entries count from 1 and indexes from 0, so index 4 shows 5.
        sizeBox->setCurrentIndex(4);
        QCOMPARE(sizeBox->currentText(), u"5"_s);
        sizeBox->setCurrentIndex(0);
        QCOMPARE(sizeBox->currentText(), u"1"_s);
    }

    void startWhileAStoppedRunWindsDownIsRefused_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("setUp");
        // Straight Line: 2 copy keys and 3 moves make 5. Floor Builder: 3 cells of 3 keys make 9.
        QTest::addColumn<int>("stopAfterKey");
        // A stopped line still sends its three closing keys, 8 in all, while a stopped floor ends
        // at its ninth key without the final delete.
        QTest::addColumn<QStringList>("stoppedKeys");
        QTest::addColumn<QString>("stoppedStatus");
        // Applied to the same open panel, so fields not named here keep their values, among them
        // the size of 20.
        QTest::addColumn<QStringList>("nextSetUp");
        QTest::addColumn<QStringList>("nextKeys");

        // Stopped after the third item, Start clicked again as the fourth begins.
        QTest::newRow("Straight Line")
            << u"Straight Line"_s << QStringList{u"MakeCopy"_s, u"Command3"_s, u"StepSZsl=20"_s, u"Text1=10"_s} << 5
            << kCopy + Repeat(u"{RIGHT 20}"_s, 3) + kLineClosing << u"Stopped at item 3 of 10"_s << QStringList{u"Text1=2"_s}
            << kCopy + Repeat(u"{RIGHT 20}"_s, 2) + kLineClosing;
        // Stopped after the third cell's copy, Start clicked again before the run has ended.
        QTest::newRow("Floor Builder")
            << u"Floor Builder"_s << QStringList{u"FBDepth=2"_s, u"FBWidth=5"_s, u"FBOBSize=20"_s} << 9 << Repeat(kFloorRight, 3)
            << u"Stopped at row 1 of 2, 3 of 10 copies"_s << QStringList{u"FBDepth=1"_s, u"FBWidth=2"_s}
            << kFloorRight + kFloorAdvance + kFloorDelete;
    }
    void startWhileAStoppedRunWindsDownIsRefused()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, setUp);
        QFETCH(int, stopAfterKey);
        QFETCH(QStringList, stoppedKeys);
        QFETCH(QString, stoppedStatus);
        QFETCH(QStringList, nextSetUp);
        QFETCH(QStringList, nextKeys);

        const QString status = ControlsOf(tool).status;
        Tool t(tool);
        auto* button = t.Get<QPushButton>(ControlsOf(tool).start);
        RunScript script(t, t.Get<QLabel>(status));
        // One button both starts and stops, so the same click means Stop here and Start in the
        // next step. Both are registered before the run begins, because they must happen during
        // it.
        script.At(stopAfterKey, 1, [&] { button->click(); }); // Stop
        script.At(stopAfterKey, 2, [&] { button->click(); }); // Start, while the run winds down
        t.Apply(setUp);
        // The checks follow with no wait, so they rely on this click returning only when the run
        // is over.
        button->click();

        QCOMPARE(t.desktop.keys.Keys(), stoppedKeys);
        QCOMPARE(t.desktop.messages.messages, QStringList{StillTyping(tool)});
        // Still one: the refused click gave its message without entering a second run.
        QCOMPARE(t.running.enters, 1);
        QCOMPARE(button->text(), u"Start"_s);
        QCOMPARE(t.Get<QLabel>(status)->text(), stoppedStatus);

        // Once the old run has ended, Start works again.
        t.Apply(nextSetUp);
        button->click();
        // The key record is not cleared between runs, so the second run's keys are expected after
        // the first's.
        QCOMPARE(t.desktop.keys.Keys(), stoppedKeys + nextKeys);
        // The one message is the earlier refusal; the second run adds none.
        QCOMPARE(t.desktop.messages.messages.size(), 1);
        QCOMPARE(t.running.enters, 2);
    }
};

// Supplies main with the application object that widgets need. The .moc include below is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestToolRules)
#include "test_tool_rules.moc"
