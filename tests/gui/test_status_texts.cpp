#include "fakes/GuiFixture.h"
#include "fakes/ToolControls.h"
#include "run/GoingOnMemory.h"
#include "run/RunTexts.h"
#include "widgets/Controls.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <utility>

using namespace varno;
using namespace varno::test;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Practice at 32034N 32485E facing N");
const QString kNotes = QStringLiteral("Notes");

struct Tool : ToolControls {
    std::vector<std::pair<QString, QString>> fields;
    /// The longest place a stop of the tool can tell, at the end of its longest run.
    QString longestPlace;
};

Tool ToolNamed(const QString& name)
{
    if (name == u"Straight Line")
        return {{ControlsOf(name)}, {{QStringLiteral("Text1"), QStringLiteral("100")}}, QStringLiteral("100 of 100 copies")};
    // Walks of 10000 steps along each axis (the font's digits are of one width: as wide as
    // the longest walk's, which a Cancel row shows) keep the rows quick under Wine.
    if (name == u"Move To Coords")
        return {{ControlsOf(name)},
                {{QStringLiteral("Text2"), QStringLiteral("22034N 22485E")}},
                QStringLiteral("10000 of 10000 steps south, 10000 of 10000 steps west")};
    return {{ControlsOf(u"Floor Builder")},
            {{QStringLiteral("FBDepth"), QStringLiteral("100")}, {QStringLiteral("FBWidth"), QStringLiteral("100")},
             {QStringLiteral("FBOBSize"), QStringLiteral("50")}},
            QStringLiteral("row 100 of 100, 10000 of 10000 copies")};
}

struct Rig : GuiFixture {
    Rig() : GuiFixture(TypicalFiles)
    {
        desktop.windows.SetTitles({kNotes, kBrowser});
        desktop.keys.betweenKeys = [this] { return window && window->Runs().LookAtUser(); };
    }
    void UserClicks(const QString& name)
    {
        desktop.windows.UserFocuses(desktop.windows.OwnHandle());
        Get<QAbstractButton>(name)->click();
    }
    void Open(const Tool& tool)
    {
        UserClicks(tool.panelButton);
        for (const auto& [name, text] : tool.fields)
            SetText(name, text);
    }
    QString PlaceFile() const { return folder.path() + QStringLiteral("/varno.place"); }
};

} // namespace

// Every status text a tool shows is there in full, at scale 1 and at 2 (this test runs at
// both): the place of every kind of stop at the end of each tool's longest run, and the
// working texts on the way there.
class TestStatusTexts final : public QObject {
    Q_OBJECT

private:
    static void StopRows()
    {
        QTest::addColumn<QString>("stop");
        for (const char* stop : {"key", "click", "escape", "stop click", "focus", "cancel"})
            QTest::newRow(stop) << QString::fromLatin1(stop);
    }

    void LongestTextsFit(const QString& tool)
    {
        QFETCH(QString, stop);

        const Tool t = ToolNamed(tool);

        // The tool's plan as the run owner keeps it, from a run stopped at once.
        std::optional<StoppedPlace> plan;
        {
            Rig rig;
            QVERIFY(rig.Start());
            rig.Open(t);
            rig.desktop.keys.onPress = [&](int presses) {
                if (presses == 1)
                    rig.desktop.input.UserPressesKey();
            };
            rig.desktop.messages.nextAnswers.push_back(Answer::Yes); // a long run asks first
            rig.UserClicks(t.start);
            plan = rig.window->Runs().StoppedRun();
            QVERIFY(plan);
        }
        // Kept a few keys short of the end of the plan's last unit, at its longest place.
        StoppedPlace nearTheEnd = *plan;
        nearTheEnd.unit = -1;
        nearTheEnd.keysSent = plan->plan.keys - (tool == u"Move To Coords" ? 28 : 10);
        // A Cancel shows the kept place as it is: there, the longest walk's.
        nearTheEnd.place = stop == u"cancel" && tool == u"Move To Coords"
                               ? QStringLiteral("32767 of 32767 steps south, 32767 of 32767 steps west")
                               : t.longestPlace;

        Rig rig;
        {
            QFile file(rig.PlaceFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(GoingOnMemory::Encode(nearTheEnd, nearTheEnd.keysSent - 1, nearTheEnd.place));
        }
        QVERIFY(rig.Start());
        rig.Open(t);
        auto* label = rig.Get<QLabel>(t.status);
        QStringList cut;
        rig.desktop.loop.onYield = [&](int) {
            if (!ShowsWholeText(label))
                cut << label->text();
        };
        bool stopped = false;
        rig.desktop.keys.onPress = [&](int) {
            if (std::exchange(stopped, true))
                return;
            if (stop == u"key")
                rig.desktop.input.UserPressesKey();
            else if (stop == u"click")
                rig.desktop.input.UserClicks();
            else if (stop == u"escape")
                rig.desktop.input.UserPressesKey(true);
            else if (stop == u"stop click")
                rig.UserClicks(t.start);
            else if (stop == u"focus")
                rig.desktop.windows.UserFocuses(rig.desktop.windows.HandleOf(kNotes));
        };
        rig.desktop.messages.nextAnswers.push_back(stop == u"cancel" ? Answer::Cancel : Answer::Yes);
        rig.UserClicks(t.start);

        QCOMPARE(rig.desktop.messages.questions.size(), 1);
        QCOMPARE(label->text(), QStringLiteral("Stopped at ") + nearTheEnd.place);
        QVERIFY2(ShowsWholeText(label), qPrintable(QStringLiteral("%1 in %2 x %3").arg(label->text()).arg(label->width()).arg(label->height())));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" | ")));
        // The box tells the same place.
        if (stop == u"key" || stop == u"click" || stop == u"focus") {
            QCOMPARE(rig.desktop.messages.messages.size(), 1);
            QVERIFY2(rig.desktop.messages.messages.front().contains(QStringLiteral("(%1)").arg(nearTheEnd.place)),
                     qPrintable(rig.desktop.messages.messages.front()));
        }
    }


private Q_SLOTS:
    // One function a tool, each row a kind of stop: key, click, escape, stop click, focus, cancel.
    void floorBuilder_data() { StopRows(); }
    void floorBuilder() { LongestTextsFit(QStringLiteral("Floor Builder")); }
    void straightLine_data() { StopRows(); }
    void straightLine() { LongestTextsFit(QStringLiteral("Straight Line")); }
    void moveToCoords_data() { StopRows(); }
    void moveToCoords() { LongestTextsFit(QStringLiteral("Move To Coords")); }

    // The main window's status line says in one line why a click did not start a run.
    void statusLineTextsFit_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* tool : {"Floor Builder", "Straight Line", "Move To Coords", "the script", "the start-up"})
            QTest::addRow("busy with %s", tool) << BusyStatus(QString::fromLatin1(tool));
        QTest::newRow("a key held") << KeyHeldStatus();
    }
    void statusLineTextsFit()
    {
        QFETCH(QString, text);
        Rig rig;
        QVERIFY(rig.Start());
        auto* line = rig.Get<QLabel>(QStringLiteral("Label1"));
        QVERIFY(QFontMetricsF(line->font()).horizontalAdvance(text) <= line->width());
    }

    // A grown label goes back to its own height when a short text comes.
    void grownLabelShrinksBack()
    {
        QWidget host;
        auto* label = AddLabel(&host, QStringLiteral("Status"), QStringLiteral("Status"), {135, 225, 1215, 255}, {});
        const int own = label->height();
        ShowStatusText(label, QStringLiteral("Stopped at 32767 of 32767 steps south, 32767 of 32767 steps west"));
        QVERIFY(label->height() > own);
        QVERIFY(ShowsWholeText(label));
        ShowStatusText(label, QStringLiteral("Done"));
        QCOMPARE(label->height(), own);
    }
};

QTEST_MAIN(TestStatusTexts)
#include "test_status_texts.moc"
