#include "platform/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {
constexpr double kLongestPause = 1e7; // seconds
} // namespace

void QtEventLoop::YieldOnce()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::DelayYields(int yields)
{
    if (yields <= 0)
        return;
    YieldOnce();
    Pause(std::chrono::duration<double>(kYieldDelay * yields).count());
}

void QtEventLoop::Pause(double seconds, const std::function<bool()>& interrupted)
{
    QElapsedTimer clock; // monotonic, so a pause across midnight or a clock change still ends
    clock.start();
    YieldOnce();
    // Longer pauses (an endless one included) are cut to about four months, so the
    // nanosecond count stays exact; NaN counts as no pause at all.
    const double limitNs = std::isnan(seconds) ? 0.0 : std::min(seconds, kLongestPause) * 1e9;
    for (;;) {
        if (interrupted && interrupted())
            return;
        const double left = limitNs - static_cast<double>(clock.nsecsElapsed());
        if (left <= 0)
            return;
        WaitAtMost(std::chrono::nanoseconds(static_cast<long long>(left)));
    }
}

void QtEventLoop::WakeUp()
{
    for (QEventLoop* wait : waits_)
        wait->quit();
}

void QtEventLoop::WaitAtMost(std::chrono::nanoseconds wait)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Timers count in whole milliseconds; a shorter rest is rounded up so the wait never spins.
    const auto ms = std::max<long long>(1, (wait.count() + 999'999) / 1'000'000);
    timer.start(static_cast<int>(std::min<long long>(ms, 1'000'000'000)));
    waits_.push_back(&loop);
    loop.exec();
    waits_.erase(std::find(waits_.begin(), waits_.end(), &loop));
}

} // namespace varno
