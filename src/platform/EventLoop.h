#pragma once

#include <functional>

namespace varno {

/// The event loop as a run sees it: every wait lets other handlers (a Stop click above all)
/// run inside it, on the one user-interface thread.
class EventLoop {
public:
    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    virtual ~EventLoop() = default;

    /// One pass of the event loop: every pending event is handled, then it returns.
    virtual void YieldOnce() = 0;
    /// A delay of `yields` yields: keeps handling events for a real, bounded time that grows
    /// with the count (the settle delays after an activation).
    virtual void DelayYields(int yields) = 0;
    /// Handles events until `seconds` have passed since the call (on a monotonic clock), or
    /// until `interrupted` returns true; it is asked before every wait. Yields at least once,
    /// also for a length of 0 or less. Sleeps while nothing happens.
    virtual void Pause(double seconds, const std::function<bool()>& interrupted = {}) = 0;
    /// Makes every pause in progress ask its `interrupted` at once (called when a stop is asked).
    virtual void WakeUp() = 0;
};

} // namespace varno
