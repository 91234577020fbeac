#include "fakes/FakeDesktop.h"
#include "widgets/Look.h"
#include "widgets/WorkingNotice.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <optional>

using namespace varno;
using namespace varno::test;

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

const QString kKeys = QStringLiteral("keys");

} // namespace

// The working notice's progress: how far a run is and the time left, from the rate so far, read
// off the platform clock; shown only for runs longer than a second and at most ten times a second.
class TestWorkingNotice final : public QObject {
    Q_OBJECT

private:
    struct Notice {
        FakeClock clock;
        QWidget host;
        WorkingNotice* notice = new WorkingNotice(clock, &host);

        Notice()
        {
            host.resize(400, 100);
            host.show();
            notice->show();
        }
        void At(qint64 ms, qint64 done, qint64 total = 6000)
        {
            clock.now = start.addMSecs(ms);
            notice->ShowProgress(done, total, kKeys);
        }
        QLabel* Text() const { return notice->findChild<QLabel*>(QStringLiteral("NoticeProgress")); }
        QProgressBar* Bar() const { return notice->findChild<QProgressBar*>(QStringLiteral("NoticeBar")); }
        /// The line as one text, as the label's accessible name carries it.
        QString Line() const { return Text()->isVisible() ? Text()->accessibleName() : QString(); }

        const QDateTime start = clock.now;
    };

private Q_SLOTS:
    void progressText_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::optional<qint64>>("secondsLeft");
        QTest::addColumn<QString>("text");

        // Plain digits, as the panels' boxes show numbers.
        QTest::newRow("the floor of the example") << qint64(1240) << qint64(6000) << kKeys << std::optional<qint64>(26)
                                                  << QStringLiteral("1240 / 6000 keys \u00b7 0:26 left");
        QTest::newRow("no estimate yet") << qint64(0) << qint64(6000) << kKeys << std::optional<qint64>()
                                         << QStringLiteral("0 / 6000 keys");
        QTest::newRow("script lines, under a thousand") << qint64(3) << qint64(999) << QStringLiteral("lines")
                                                        << std::optional<qint64>(5) << QStringLiteral("3 / 999 lines \u00b7 0:05 left");
        QTest::newRow("a full floor of 100 by 100") << qint64(1000) << qint64(220001) << kKeys << std::optional<qint64>(21 * 60)
                                                    << QStringLiteral("1000 / 220001 keys \u00b7 21:00 left");
        QTest::newRow("over an hour") << qint64(12) << qint64(1234567) << kKeys << std::optional<qint64>(3909)
                                      << QStringLiteral("12 / 1234567 keys \u00b7 1:05:09 left");
    }
    void progressText()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, unit);
        QFETCH(std::optional<qint64>, secondsLeft);
        QFETCH(QString, text);
        QCOMPARE(ProgressText(done, total, unit, secondsLeft), text);
    }

    void aLongRunShowsHowFarItIsAndTheTimeLeft()
    {
        Notice n;
        n.At(0, 0);
        QVERIFY(!n.Text()->isVisible());
        QVERIFY(!n.Bar()->isVisible());
        n.At(900, 180); // a run of a moment keeps the plain notice
        QVERIFY(!n.Text()->isVisible());

        // 200 keys in the first second: 5 ms a key, 5 800 keys to go.
        n.At(1000, 200);
        QVERIFY(n.Text()->isVisible());
        QVERIFY(n.Bar()->isVisible());
        QCOMPARE(n.Line(), ProgressText(200, 6000, kKeys, 29));
        // The count in the bar, the time left beneath it.
        QCOMPARE(n.Bar()->text(), ProgressText(200, 6000, kKeys, {}));
        QCOMPARE(n.Text()->text(), QStringLiteral("0:29 left"));
        QCOMPARE(n.Bar()->value(), n.Bar()->maximum() / 30);
        // The warning stays as it was.
        QCOMPARE(n.notice->findChild<QLabel*>(QStringLiteral("Label22"))->text(), QStringLiteral("DO NOT TOUCH THE KEYBOARD!"));

        // The rate slows: the estimate follows the whole run so far, rounded up.
        n.At(4000, 300);
        QCOMPARE(n.Line(), ProgressText(300, 6000, kKeys, 76));
        // Done: no time left to tell, the bar full.
        n.At(4010, 6000);
        QCOMPARE(n.Line(), ProgressText(6000, 6000, kKeys, {}));
        QCOMPARE(n.Bar()->value(), n.Bar()->maximum());
    }

    // A run that makes copies: the bar counts them, and the keys go beneath it with the time
    // left, shortened to the keys done where the whole count would not fit.
    void copiesInTheBarKeysBeneath_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("copies");
        QTest::addColumn<QString>("line");
        QTest::newRow("10 x 10") << qint64{2201} << qint64{100} << "200 / 2201 keys \u00b7 0:11 left";
        QTest::newRow("100 x 100: too long for the line") << qint64{220001} << qint64{10000} << "200 keys \u00b7 18:20 left";
    }
    void copiesInTheBarKeysBeneath()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, copies);
        QFETCH(QString, line);
        Notice n;
        n.notice->resize(TwipsToPixels(4845), TwipsToPixels(930));
        n.At(0, 0, total);
        n.notice->ShowCopies(9, copies);
        n.At(1000, 200, total);
        QCOMPARE(n.Bar()->text(), QStringLiteral("9 / %1 copies").arg(copies));
        QCOMPARE(n.Text()->text(), line);
        QVERIFY(n.Text()->fontMetrics().horizontalAdvance(n.Text()->text()) <= n.Text()->width());
        QVERIFY2(n.Line().startsWith(QStringLiteral("9 / %1 copies \u00b7 200 / %2 keys").arg(copies).arg(total)), qPrintable(n.Line()));
        n.notice->ShowPace(QStringLiteral("Pace: Careful"));
        QCOMPARE(n.notice->findChild<QLabel*>(QStringLiteral("NoticePace"))->text(), QStringLiteral("Pace: Careful"));
        // The next run counts keys only until it tells copies.
        n.notice->ClearProgress();
        n.At(2000, 0, total);
        n.At(3000, 200, total);
        QCOMPARE(n.Bar()->text(), ProgressText(200, total, kKeys, {}));
    }

    void atMostTenChangesASecond()
    {
        Notice n;
        n.At(0, 0);
        n.At(1000, 100);
        const QString first = n.Line();
        n.At(1099, 150);
        QCOMPARE(n.Line(), first);
        n.At(1100, 160);
        QCOMPARE(n.Line(), ProgressText(160, 6000, kKeys, 41)); // 6.875 ms a key

        // A run of 6 000 keys over 20 s, a key string every 3 ms: the text changes at most
        // ten times a second.
        Notice run;
        int changes = 0;
        QString shown;
        for (qint64 key = 0; key <= 6000; ++key) {
            run.At(key * 20000 / 6000, key);
            changes += run.Line() != shown ? 1 : 0;
            shown = run.Line();
        }
        QVERIFY2(changes <= 19 * 10 + 2, qPrintable(QString::number(changes)));
        QVERIFY2(changes >= 19 * 10 - 2, qPrintable(QString::number(changes)));
        QCOMPARE(shown, ProgressText(6000, 6000, kKeys, {}));
    }

    void aNewRunStartsAfresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the notice hidden and shown again") << QStringLiteral("hide");
        QTest::newRow("cleared") << QStringLiteral("clear");
        QTest::newRow("the count going back") << QStringLiteral("back");
        QTest::newRow("the clock set back") << QStringLiteral("clock");
    }
    void aNewRunStartsAfresh()
    {
        QFETCH(QString, how);
        Notice n;
        n.At(0, 0);
        n.At(2000, 1000);
        QVERIFY(n.Text()->isVisible());
        if (how == u"hide") {
            n.notice->hide();
            n.notice->show();
        } else if (how == u"clear") {
            n.notice->ClearProgress();
        }
        QVERIFY(how == u"back" || how == u"clock" || !n.Text()->isVisible());
        const qint64 restart = how == u"clock" ? -60000 : 3000;
        n.At(restart, how == u"clock" ? 1200 : 10);
        QVERIFY(!n.Text()->isVisible());
        // The estimate rests on the new run alone: 100 keys in its first second.
        n.At(restart + 1000, how == u"clock" ? 1300 : 110);
        QCOMPARE(n.Line(), how == u"clock" ? ProgressText(1300, 6000, kKeys, 47) : ProgressText(110, 6000, kKeys, 59));
    }
};

QTEST_MAIN(TestWorkingNotice)
#include "test_working_notice.moc"
