#include "platform/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace varno {

namespace {

constexpr double kLongestPause = 1e7; // seconds

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool IsPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress
           || type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

} // namespace

/// Holds the user's input back while a string of keys is typed. Qt's own flag for that
/// (ExcludeUserInputEvents) leaves the events unseen in the platform's queue, so a click
/// could not make a string give way; held here, the click is known at once and handled at
/// the next yield, as it came.
class QtEventLoop::InputHold final : public QObject {
public:
    bool holding = false;
    bool pressWaiting = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!holding || !(receiver->isWindowType() || receiver->isWidgetType()))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // no accelerator inside a string; its key press is held
            return true;
        }
        if (!IsUserInput(event->type()))
            return false;
        if (IsPress(event->type()))
            pressWaiting = true;
        held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }
};

QtEventLoop::QtEventLoop() : hold_(std::make_unique<InputHold>()) {}

QtEventLoop::~QtEventLoop() = default;

bool QtEventLoop::YieldHoldingInput()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || hold_->holding)
        return false;
    hold_->pressWaiting = false;
    app->installEventFilter(hold_.get());
    hold_->holding = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    hold_->holding = false;
    app->removeEventFilter(hold_.get());
    if (!hold_->held.empty()) {
        // Should no yield come before the main loop does (the run ends with this string),
        // the held input is handed on from there.
        QMetaObject::invokeMethod(
            hold_.get(), [this] {
                if (!hold_->holding)
                    DeliverHeldInput();
            },
            Qt::QueuedConnection);
    }
    return hold_->pressWaiting;
}

void QtEventLoop::DeliverHeldInput()
{
    auto held = std::exchange(hold_->held, {});
    for (auto& [receiver, event] : held) {
        if (receiver)
            QCoreApplication::sendEvent(receiver, event.get());
    }
}

void QtEventLoop::YieldOnce()
{
    DeliverHeldInput();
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
