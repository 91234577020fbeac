#pragma once

#include "platform/UserInput.h"

#include <functional>

class QObject;
class QTimer;

namespace varno {

class EventLoop;

/// The watch of the user's hands for the length of a run: their keys and clicks, Escape held
/// for the run (paused while a box of ours is open), and the keys they hold down, whose
/// holder would take the keys we send and whose repeats would go in between them.
class UserHandsWatch final {
public:
    /// `look` is called every few milliseconds while a run waits in a pause or a settle;
    /// `owner` owns the timer that calls it.
    UserHandsWatch(UserInputWatch& input, EventLoop& loop, std::function<void()> look, QObject* owner);
    UserHandsWatch(const UserHandsWatch&) = delete;
    UserHandsWatch& operator=(const UserHandsWatch&) = delete;

    bool Watching() const { return watching_; }
    /// From a run's first key on: watches and holds Escape.
    void Begin();
    void End();
    /// Lets the user's hands go, and Escape, while a box of ours is open; then watches afresh.
    void Pause();
    void Resume();
    /// Forgets what the user did so far (the keys that answered a question).
    void Forget();
    /// The first thing the user did since the last look; Nothing when not watching.
    UserAction Take();
    /// Lets Escape through (false) while a box of ours asks, then holds it again.
    void HoldEscape(bool held);

    /// Whether a key of the user's is down now.
    bool KeyDown();
    /// Waits while a key of the user's is down, looking at their hands meanwhile; false when
    /// `giveUp` ended the wait first.
    bool WaitForRelease(const std::function<bool()>& giveUp);

private:
    UserInputWatch& input_;
    EventLoop& loop_;
    std::function<void()> look_;
    QObject* owner_;
    bool watching_ = false;
    QTimer* timer_ = nullptr;
};

} // namespace varno
