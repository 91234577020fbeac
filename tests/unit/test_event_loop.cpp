/*
 * Checks the event loop against real clocks: pauses must last their time, handle queued calls and
 * timers meanwhile, and end early only through a wake-up whose predicate agrees. The tests queue
 * their events before they call the loop, since the call blocks until it is done. The upper time
 * limits lie far below the 10 s pauses, so a wake-up missed there shows as a failed check.
 */
#include "platform/qt/QtEventLoop.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <limits>

using namespace varno;

namespace {

// Processor time used by the whole process, not time passed: it hardly grows while the process
// sleeps, which lets the pause test tell sleeping from polling.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

class TestEventLoop final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pauseLastsAndHandlesEvents()
    {
        QtEventLoop loop;
        int handled = 0;
        QTimer::singleShot(50, this, [&] { ++handled; });
        QMetaObject::invokeMethod(this, [&] { ++handled; }, Qt::QueuedConnection);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = CpuSeconds();
        loop.Pause(0.2);
        const double cpu = CpuSeconds() - cpuBefore;
        QVERIFY2(wall.nsecsElapsed() >= 200'000'000, qPrintable(QString::number(wall.nsecsElapsed())));
        QVERIFY(wall.elapsed() < 1000);
        QCOMPARE(handled, 2);
        // 0.02 s is a tenth of the pause; a busy wait would use up nearly all of the 0.2 s.
        QVERIFY2(cpu < 0.02, qPrintable(QString::number(cpu))); // it sleeps, it does not spin
    }

    void wakeUpEndsPauseOnlyWhenAsked()
    {
        QtEventLoop loop;
        bool stop = false;
        // A wake-up whose predicate still says no changes nothing.
        QTimer::singleShot(30, this, [&] { loop.WakeUp(); });
        QTimer::singleShot(60, this, [&] {
            stop = true;
            loop.WakeUp();
        });
        QElapsedTimer wall;
        wall.start();
        loop.Pause(10.0, [&] { return stop; });
        QVERIFY(stop);
        // The wake-up at 30 ms must not end the pause, the one at 60 ms must. The timers are
        // started just before the clock, so it may read slightly under 60, hence 55.
        QVERIFY2(wall.elapsed() >= 55 && wall.elapsed() < 1000, qPrintable(QString::number(wall.elapsed())));

        wall.restart();
        QTimer::singleShot(30, this, [&] { loop.WakeUp(); });
        loop.Pause(0.2, [] { return false; });
        QVERIFY(wall.nsecsElapsed() >= 200'000'000);
    }

    void wakeUpReachesPausesNestedInAHandler()
    {
        QtEventLoop loop;
        bool stop = false;
        bool innerEnded = false;
        QTimer::singleShot(20, this, [&] {
            // A handler run inside the outer pause pauses again, then asks for the stop.
            QTimer::singleShot(20, this, [&] {
                stop = true;
                loop.WakeUp();
            });
            // Blocks this handler, and with it the outer pause, until the timer set above fires,
            // so that timer has to be started first. The single WakeUp() must end both pauses, the
            // inner one before the outer.
            loop.Pause(10.0, [&] { return stop; });
            innerEnded = true;
        });
        QElapsedTimer wall;
        wall.start();
        loop.Pause(10.0, [&] { return stop; });
        QVERIFY(innerEnded);
        QVERIFY(wall.elapsed() < 1000);
    }

    // With no time to wait, the loop must still handle a call already queued, and NaN must not
    // turn into a long wait.
    void shortAndOddPausesStillYield_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }
    void shortAndOddPausesStillYield()
    {
        QFETCH(double, seconds);
        QtEventLoop loop;
        int handled = 0;
        QMetaObject::invokeMethod(this, [&] { ++handled; }, Qt::QueuedConnection);
        QElapsedTimer wall;
        wall.start();
        loop.Pause(seconds);
        QCOMPARE(handled, 1);
        QVERIFY(wall.elapsed() < 100);
    }

    void endlessPauseCanBeStopped()
    {
        QtEventLoop loop;
        bool stop = false;
        QTimer::singleShot(30, this, [&] {
            stop = true;
            loop.WakeUp();
        });
        QElapsedTimer wall;
        wall.start();
        // No length of time ends this pause, so the predicate is the only way out.
        loop.Pause(std::numeric_limits<double>::infinity(), [&] { return stop; });
        QVERIFY(wall.elapsed() >= 25 && wall.elapsed() < 1000);
    }

    void yieldOnceHandlesPendingEvents()
    {
        QtEventLoop loop;
        int handled = 0;
        QMetaObject::invokeMethod(this, [&] { ++handled; }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, [&] { ++handled; }, Qt::QueuedConnection);
        loop.YieldOnce();
        QCOMPARE(handled, 2);
    }

    void delayOfYieldsTakesRealTime_data()
    {
        QTest::addColumn<int>("yields");
        QTest::newRow("4000") << 4000;
        QTest::newRow("2000") << 2000;
    }
    void delayOfYieldsTakesRealTime()
    {
        QFETCH(int, yields);
        QtEventLoop loop;
        int handled = 0;
        QTimer::singleShot(10, this, [&] { ++handled; });
        const double expected = std::chrono::duration<double>(kYieldDelay).count() * yields;
        QElapsedTimer wall;
        wall.start();
        loop.DelayYields(yields);
        const double took = double(wall.nsecsElapsed()) / 1e9;
        // At least the nominal time, and less than double plus 0.2 s: with 1 s expected, 2.2 s
        // already fails.
        QVERIFY2(took >= expected && took < expected * 2 + 0.2,
                 qPrintable(QStringLiteral("%1 s for %2 yields").arg(took).arg(yields)));
        QCOMPARE(handled, 1);
    }
};

QTEST_GUILESS_MAIN(TestEventLoop)
#include "test_event_loop.moc"
