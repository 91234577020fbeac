#pragma once

#include "platform/EventLoop.h"

#include <chrono>
#include <memory>
#include <vector>

class QEventLoop;

namespace varno {

/// How long one counted yield lasts. One idle pass of the event loop takes only a microsecond
/// or two, so 4000 bare passes would be over in a few milliseconds, long before a browser
/// brought to the front has settled there. Counted delays therefore wait kYieldDelay per yield
/// on a timer: the 4000-yield settle lasts about 1 s and the 2000-yield one about 0.5 s, and
/// the wait sleeps in a nested event loop, so it costs no CPU and stays responsive.
inline constexpr std::chrono::microseconds kYieldDelay{250};

/// The event loop of the running Qt application.
class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;

    /// A pass inside a string of keys: the windows repaint and answer the window manager (its
    /// pings), but no user input, timer or socket notifier is handled; the user's input waits
    /// for the next yield. True when a key or button press of the user's is waiting.
    bool YieldHoldingInput();

    void YieldOnce() override;
    void DelayYields(int yields) override;
    void Pause(double seconds, const std::function<bool()>& interrupted = {}) override;
    void WakeUp() override;

private:
    /// Sleeps in a nested event loop for at most `wait`, or until WakeUp.
    void WaitAtMost(std::chrono::nanoseconds wait);

    /// Hands the input held by YieldHoldingInput to its receivers, in order.
    void DeliverHeldInput();

    std::vector<QEventLoop*> waits_;
    class InputHold;
    std::unique_ptr<InputHold> hold_;
};

} // namespace varno
