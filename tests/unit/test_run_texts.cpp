/*
 * Compares the sentences built for the user with their full wording, so a change of text or
 * rounding must be made here too. The inputs are fixed plans, stopped places and durations; no run
 * is started and no clock is read.
 */
#include "run/RunTexts.h"

#include <QTest>

using namespace varno;
using namespace std::chrono_literals;

// What the user reads before, after and about a long run.
class TestRunTexts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void longRunQuestion()
    {
        const PlanSummary floor{QStringLiteral("Lay 10000 copies"), 220001, {}};
        // 1100005000 microseconds are about 1100 seconds or 18.3 minutes, shown as 18.
        QCOMPARE(LongRunQuestion(floor, 1100005000us),
                 QStringLiteral("Lay 10000 copies: 220001 keys, about 18 minutes. Start now?"));
    }

    void goOnQuestion()
    {
        // The members are set by position. The 40 and the 3 go into neither text; the place is
        // shown from its own string, and the empty time leaves out the sentence about the cut.
        StoppedPlace stopped{QStringLiteral("Floor Builder"), {QStringLiteral("Lay 100 copies"), 6000, {}}, 40, 3, 1240,
                             QStringLiteral("row 3, copy 7"), {}, {}};
        // The first duration is for the rest, 6000 - 1240 = 4760 keys, the second for the whole
        // plan. 23.8 seconds are rounded to 24, not cut to 23.
        QCOMPARE(GoOnQuestion(stopped, 23800000us, 30000000us),
                 QStringLiteral("The last Floor Builder run stopped after 1240 of 6000 keys (row 3, copy 7).\n\n"
                                "Yes: go on from there (4760 keys, about 24 seconds).\n"
                                "No: start from the beginning (6000 keys, about 30 seconds).\n"
                                "Cancel: type nothing."));
        // A place kept across a restart says when the run was cut.
        stopped.cutAt = QDateTime(QDate(2027, 1, 3), QTime(21, 40));
        QVERIFY(GoOnQuestion(stopped, 23800000us, 30000000us)
                    .startsWith(QStringLiteral("The last Floor Builder run stopped after 1240 of 6000 keys (row 3, copy 7). "
                                               "It was cut on 3 Jan 2027 at 21:40; go on only while the browser's "
                                               "selection is as it was then.\n\nYes: ")));
    }

    void endNotice_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("planned");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // 1264 seconds are 21 * 60 + 4, hence 21:04.
        QTest::newRow("done") << true << 220001 << 220001 << 1264.0 << QStringLiteral("Floor Builder done: 220001 keys in 21:04");
        QTest::newRow("stopped") << false << 1240 << 6000 << 25.2 << QStringLiteral("Floor Builder stopped: 1240 of 6000 keys in 0:25");
        // A planned count of 0 stands for an unknown length, so the "of N" part is dropped instead
        // of reading "12 of 0".
        QTest::newRow("stopped, length unknown") << false << 12 << 0 << 10.0 << QStringLiteral("Floor Builder stopped: 12 keys in 0:10");
    }
    void endNotice()
    {
        QFETCH(bool, done);
        QFETCH(int, sent);
        QFETCH(int, planned);
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(EndNotice(QStringLiteral("Floor Builder"), done, sent, planned, seconds), text);
    }

    void reasonsAndPlaces()
    {
        QCOMPARE(TouchReason(UserAction::Key), QStringLiteral("You pressed a key"));
        QCOMPARE(TouchReason(UserAction::Click), QStringLiteral("You clicked the mouse"));
        QCOMPARE(PlaceSuffix(QStringLiteral("item 3 of 10")), QStringLiteral(" (item 3 of 10)"));
        // The suffix brings its own blank and brackets, so an empty place must give nothing at
        // all, or a sentence would end in " ()".
        QCOMPARE(PlaceSuffix(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestRunTexts)
#include "test_run_texts.moc"
