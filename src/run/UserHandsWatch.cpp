#include "run/UserHandsWatch.h"

#include "platform/EventLoop.h"

#include <QTimer>

#include <utility>

namespace varno {

namespace {

// How often a run that waits (a pause, a settle, a key held down) looks at the user's hands.
constexpr int kWatchPollMs = 20;

} // namespace

UserHandsWatch::UserHandsWatch(UserInputWatch& input, EventLoop& loop, std::function<void()> look, QObject* owner)
    : input_(input), loop_(loop), look_(std::move(look)), owner_(owner)
{
}

void UserHandsWatch::Begin()
{
    watching_ = true;
    input_.Begin();
    if (!timer_) {
        timer_ = new QTimer(owner_);
        timer_->setInterval(kWatchPollMs);
        QObject::connect(timer_, &QTimer::timeout, owner_, [this] { look_(); });
    }
    timer_->start();
}

void UserHandsWatch::End()
{
    if (!watching_)
        return;
    watching_ = false;
    timer_->stop();
    input_.End();
}

void UserHandsWatch::Pause()
{
    if (watching_)
        input_.End();
}

void UserHandsWatch::Resume()
{
    if (watching_)
        input_.Begin();
}

void UserHandsWatch::Forget()
{
    if (watching_)
        input_.Begin();
}

UserAction UserHandsWatch::Take()
{
    return watching_ ? input_.Take() : UserAction::Nothing;
}

void UserHandsWatch::HoldEscape(bool held)
{
    input_.HoldEscape(held);
}

bool UserHandsWatch::KeyDown()
{
    return input_.UserKeyDown();
}

bool UserHandsWatch::WaitForRelease(const std::function<bool()>& giveUp)
{
    while (KeyDown()) {
        look_();
        if (giveUp())
            return false;
        loop_.Pause(kWatchPollMs / 1000.0, giveUp);
    }
    return true;
}

} // namespace varno
