/*
 * Drives one table of counts through the four arrow-key runs and looks at what the fake desktop
 * received. Each row pairs a count with the text expected after the key name. The count is set on
 * the link before the run is called, since a run takes no argument, and a new fixture for each
 * direction keeps the sent keys of one run out of the next.
 */
#include "fakes/GuiFixture.h"

#include <QTest>

using namespace varno;
using namespace varno::test;

// The four runs through BrowserLink, which reads the shared KeyRunCount.
class TestKeyRuns final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsOneRunOrNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("suffix"); // after the key name; "-" for nothing sent

        QTest::newRow("1 has no count") << 1 << QString();
        QTest::newRow("2") << 2 << QStringLiteral(" 2");
        QTest::newRow("50") << 50 << QStringLiteral(" 50");
        QTest::newRow("60") << 60 << QStringLiteral(" 60");
        // 51, 55 and 59 are refused while 60 passes, so a single upper bound cannot describe the
        // accepted counts.
        for (const int refused : {0, -5, 51, 55, 59, 61, 100, 32767, -32768})
            QTest::addRow("%d refused", refused) << refused << QStringLiteral("-");
    }
    void sendsOneRunOrNothing()
    {
        QFETCH(int, count);
        QFETCH(QString, suffix);
        const struct {
            QString name;
            void (BrowserLink::*run)();
        } runs[] = {
            {QStringLiteral("UP"), &BrowserLink::SendUpRun},
            {QStringLiteral("DOWN"), &BrowserLink::SendDownRun},
            {QStringLiteral("LEFT"), &BrowserLink::SendLeftRun},
            {QStringLiteral("RIGHT"), &BrowserLink::SendRightRun},
        };
        for (const auto& run : runs) {
            GuiFixture h;
            h.link.SetKeyRunCount(static_cast<qint16>(count));
            (h.link.*run.run)();
            if (suffix == u"-") {
                QVERIFY2(h.desktop.keys.sent.empty(), qPrintable(run.name));
            } else {
                // The one-element list also proves that a single string went out: 50 with UP gives
                // "{UP 50}", and 1 gives "{UP}".
                QCOMPARE(h.desktop.keys.Keys(), QStringList{u'{' + run.name + suffix + u'}'});
                QVERIFY(h.desktop.keys.sent.front().wait);
            }
            QCOMPARE(h.link.KeyRunCount(), static_cast<qint16>(count)); // read, never changed
            QCOMPARE(h.desktop.loop.yields, 0); // the caller yields, not the run
        }
    }
};

QTEST_MAIN(TestKeyRuns)
#include "test_key_runs.moc"
