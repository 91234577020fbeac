/*
 * Drives the Pick button of the Floor Builder panel against a fake desktop that records key
 * strings, window activations and messages. A test names the open windows, may set the object
 * size, clicks, and then compares the records; the click returns only after the keys are out, so
 * nothing has to be waited for. Tests that act in mid-run hook the fake loop's yields, which come
 * while the outer click or run is still on the stack. Where no size is set, the expected keys rest
 * on the panel starting at 20.
 */
#include "fakes/GuiFixture.h"
#include "run/KeyUnit.h"
#include "tools/FloorBuilderPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace varno;
using namespace varno::test;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - AW at 1N 2E facing N");

} // namespace

class TestPick final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickCopiesAndMovesTowardsTheViewer_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("keys");
        const QString insert = QStringLiteral("{INSERT}");
        const QString down = QStringLiteral("{DOWN}");
        // The single {DOWN} comes before the sized run, so size 20 moves the copy 21 presses. Size
        // 1 gives a plain {DOWN} with no count, hence the same string twice.
        QTest::newRow("20") << "20" << QStringList{insert, down, QStringLiteral("{DOWN 20}")};
        QTest::newRow("1") << "1" << QStringList{insert, down, down};
        QTest::newRow("60") << "60" << QStringList{insert, down, QStringLiteral("{DOWN 60}")};
    }
    // A size the key runs do not take would leave the copy one press from its original.
    void refusesASizeThatMovesNothing_data()
    {
        QTest::addColumn<QString>("size");
        // 0 and 61 lie just outside the limits and 55 in the gap between 50 and 60. 65556 is 65536
        // + 20, so a size cut to 16 bits would pass as 20.
        for (const char* size : {"0", "55", "61", "wide", "65556"})
            QTest::newRow(size) << QString::fromLatin1(size);
    }
    void refusesASizeThatMovesNothing()
    {
        QFETCH(QString, size);
        GuiFixture h;
        auto* panel = h.Open<FloorBuilderPanel>();
        h.desktop.windows.SetTitles({kBrowser});
        panel->ObjectSizeBox()->setEditText(size);
        h.Click("PickIt");

        QVERIFY(h.desktop.keys.Keys().isEmpty());
        // The refusal comes before the browser is brought to the front, so the focus stays where
        // it was.
        QVERIFY(h.desktop.log.Only(QStringLiteral("activate ")).isEmpty());
        QCOMPARE(h.desktop.messages.messages,
                 QStringList{QStringLiteral("Object Size must be from 1 to 50, or 60: Pick moves its copy "
                                            "by no other size. Nothing was sent.")});
    }

    void pickCopiesAndMovesTowardsTheViewer()
    {
        QFETCH(QString, size);
        QFETCH(QStringList, keys);
        GuiFixture h;
        auto* panel = h.Open<FloorBuilderPanel>();
        // The other window is listed first, so taking the first window instead of matching the
        // title would fail here.
        h.desktop.windows.SetTitles({QStringLiteral("xterm"), kBrowser});
        panel->ObjectSizeBox()->setEditText(size);
        h.Click("PickIt");

        QCOMPARE(h.desktop.keys.Keys(), keys);
        QVERIFY(h.desktop.messages.messages.isEmpty());
        // The browser keeps the focus, and Pick has no running state and no status.
        QCOMPARE(h.desktop.log.Only(QStringLiteral("activate ")), QStringList{kBrowser});
        QCOMPARE(h.running.enters, 0);
        QCOMPARE(h.Get<QLabel>("Status1")->text(),
                 QStringLiteral("Status"));
    }

    void pickWithoutBrowserOnlyTellsSo()
    {
        GuiFixture h;
        h.Open<FloorBuilderPanel>();
        h.desktop.windows.SetTitles({QStringLiteral("xterm")});
        h.Click("PickIt");
        QCOMPARE(h.desktop.messages.messages, QStringList{QStringLiteral("MUST have AW browser running!!")});
        QVERIFY(h.desktop.keys.Keys().isEmpty());
    }

    void sizeIsReadAfterTheBrowserSettled()
    {
        GuiFixture h;
        auto* panel = h.Open<FloorBuilderPanel>();
        h.desktop.windows.SetTitles({kBrowser});
        // Yield 1000 falls after the click but before the sized run is built. A size read at the
        // click would still send {DOWN 20}.
        h.desktop.loop.onYield = [&](int yields) {
            if (yields == 1000)
                panel->ObjectSizeBox()->setEditText(QStringLiteral("7"));
        };
        h.Click("PickIt");
        QCOMPARE(h.desktop.keys.Keys().last(), QStringLiteral("{DOWN 7}"));
        QCOMPARE(h.link.KeyRunCount(), qint16(7));
    }

    // Inside another run (a stopped one winding down included) its keys would land in the
    // middle of that run's: Pick waits until the run's unit has ended.
    void pickDuringAnotherRunWaitsForIt()
    {
        GuiFixture h;
        h.Open<FloorBuilderPanel>();
        h.desktop.windows.SetTitles({kBrowser});
        bool clicked = false;
        h.desktop.loop.onYield = [&](int) {
            // One string sent means "a" is out and the run is in its pause before "b". The flag is
            // set before the click because yields inside the click call this hook again.
            if (!clicked && h.desktop.keys.sent.size() == 1) {
                clicked = true;
                h.Click("PickIt");
            }
        };
        h.runs.RunAlone(QStringLiteral("the teleport"), [](Run& run) {
            run.Send(KeyUnit().Keys(QStringLiteral("a")).Pause(0.5).Keys(QStringLiteral("b")));
        });
        QVERIFY(clicked);
        QCOMPARE(h.desktop.keys.Keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                     QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"),
                                                     QStringLiteral("{DOWN 20}")}));
    }

    void pickDuringAFloorBuilderRunSendsBetweenItsKeys()
    {
        GuiFixture h;
        h.Open<FloorBuilderPanel>();
        h.desktop.windows.SetTitles({kBrowser});
        bool pending = false;
        // The third string ends the first cell. The hook only marks the moment, and the click
        // follows at the next yield, outside the send itself.
        h.desktop.keys.onSend = [&](int sent) { pending = sent == 3; };
        h.desktop.loop.onYield = [&](int) {
            if (pending) {
                // Cleared first, or a yield during Pick would click it again.
                pending = false;
                h.Click("PickIt");
            }
        };
        h.SetText(QStringLiteral("FBDepth"), QStringLiteral("1"));
        h.SetText(QStringLiteral("FBWidth"), QStringLiteral("3"));
        h.Click("Command7");

        const QStringList cell{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{RIGHT 20}")};
        // Pick's keys and the Floor Builder's advance are the same three.
        const QStringList towardsViewer{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"),
                                        QStringLiteral("{DOWN 20}")};
        // The first towardsViewer is Pick's, the second the Floor Builder's own: width 3 takes two
        // cells to the right and then the advance.
        QCOMPARE(h.desktop.keys.Keys(),
                 cell + towardsViewer + cell + towardsViewer + QStringList{QStringLiteral("{DELETE}")});
        // Only the Floor Builder's run counts as running; the Pick inside it adds no second entry.
        QCOMPARE(h.running.enters, 1);
    }
};

QTEST_MAIN(TestPick)
#include "test_pick.moc"
