/*
 * Checks the two texts made from a number of seconds: ClockText rounds to the nearest second and
 * shows it as a clock, AboutText gives a rough length in words. Each test runs once per row of its
 * _data method, which pairs the seconds with the exact text expected.
 */
#include "text/DurationText.h"

#include <QTest>

using namespace varno;

// How long a run took ("in 21:04") and how long it will take ("about 21 minutes").
class TestDurationText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void asAClock_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("0:00");
        QTest::newRow("rounded to the second") << 7.4 << QStringLiteral("0:07");
        // Rounding comes before the split into minutes: 59.5 becomes 60, so 1:00 and not 0:60.
        QTest::newRow("a half rounds up") << 59.5 << QStringLiteral("1:00");
        QTest::newRow("a long floor") << 1264.0 << QStringLiteral("21:04");
        QTest::newRow("hours in front") << 7805.0 << QStringLiteral("2:10:05");
        QTest::newRow("not a length") << std::nan("") << QStringLiteral("0:00");
    }
    void asAClock()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(ClockText(seconds), text);
    }

    void inWords_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a second") << 0.2 << QStringLiteral("about a second");
        QTest::newRow("seconds") << 40.0 << QStringLiteral("about 40 seconds");
        QTest::newRow("a minute") << 75.0 << QStringLiteral("about a minute");
        QTest::newRow("the default floor of 100 x 100") << 1100.0 << QStringLiteral("about 18 minutes");
        // 3590 / 60 is 59.8, which rounds to 60 minutes and must then turn into an hour, not
        // "about 60 minutes".
        QTest::newRow("just under an hour rounds to it") << 3590.0 << QStringLiteral("about an hour");
        // 130 minutes and 5 seconds: the 5 seconds are dropped, leaving 2 hours 10 minutes.
        QTest::newRow("hours and minutes") << 7805.0 << QStringLiteral("about 2 hours 10 minutes");
        QTest::newRow("whole hours") << 7200.0 << QStringLiteral("about 2 hours");
    }
    void inWords()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(AboutText(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestDurationText)
#include "test_duration_text.moc"
