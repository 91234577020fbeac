#pragma once

#include "platform/EventLoop.h"

#include <chrono>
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
    void YieldOnce() override;
    void DelayYields(int yields) override;
    void Pause(double seconds, const std::function<bool()>& interrupted = {}) override;
    void WakeUp() override;

private:
    /// Sleeps in a nested event loop for at most `wait`, or until WakeUp.
    void WaitAtMost(std::chrono::nanoseconds wait);

    std::vector<QEventLoop*> waits_;
};

} // namespace varno
