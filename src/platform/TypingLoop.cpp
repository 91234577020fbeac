#include "platform/TypingLoop.h"

#include "platform/Sleep.h"

#include <algorithm>

namespace varno {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

SendOutcome TypingLoop::Type(KeyPresser& presser, bool wait)
{
    using Result = SendOutcome::Result;
    // Keys go only into the window activated last.
    if (!presser.TargetHolds())
        return presser.FocusRefusal(0);
    // The passes of the event loop between keys handle no key string of their own; one that
    // came anyway would press keys into the middle of this one.
    if (sending_)
        return SendOutcome::Failed(Result::Malformed, 0);
    const struct Sending {
        bool& flag;
        explicit Sending(bool& f) : flag(f) { flag = true; }
        ~Sending() { flag = false; }
    } sending(sending_);
    const struct Finishing {
        KeyPresser& presser;
        ~Finishing() { presser.Finish(); }
    } finishing{presser};
    wait_ = wait;
    gaveWay_ = false;
    presses_ = 0;
    refusal_ = Result::Malformed;
    lastAlive_ = {};

    // A modifier the user holds would ride along on every key.
    if (!UserModifiersReleased(presser))
        return SendOutcome::Failed(Result::ModifierHeld, 0);
    const bool sent = Execute(presser);
    presser.ReleaseAll();
    if (sent) {
        if (wait)
            presser.AwaitReceiver();
        return SendOutcome::AllSent(presses_);
    }
    if (gaveWay_) {
        // The user clicked or typed into our own window: the program handles it, then the
        // rest of the string goes on.
        SendOutcome outcome = SendOutcome::Failed(Result::FocusLeft, presses_);
        outcome.focusInOwnProgram = true;
        return outcome;
    }
    if (refusal_ == Result::FocusLeft)
        return presser.FocusRefusal(presses_);
    return SendOutcome::Failed(refusal_, presses_);
}

bool TypingLoop::Execute(KeyPresser& presser)
{
    for (std::size_t index = 0; index < presser.Strokes(); ++index) {
        if (!presser.Ready(index))
            return false;
        for (int press = 0; press < presser.Repeat(index); ++press) {
            if (!MayGoOn(presser))
                return false;
            // Modifiers go down around each key alone, never across a string: a sender killed
            // outright would leave them held for every key typed after.
            const PressResult modifiers = presser.PressModifiers(index);
            if (modifiers == PressResult::Refused) {
                refusal_ = presser.Refusal();
                return false;
            }
            // The receiver sees the modifiers down before the key.
            if (modifiers == PressResult::Pressed)
                Pause(presser, pacing_.hold);
            if (presser.PressKey(index) == PressResult::Refused) {
                refusal_ = presser.Refusal();
                return false;
            }
            ++presses_;
            Pause(presser, pacing_.hold);
            presser.ReleaseKey(index);
            Pause(presser, pacing_.gap);
        }
    }
    return true;
}

bool TypingLoop::MayGoOn(KeyPresser& presser)
{
    if (!wait_)
        return true; // a queued send does not look back
    KeepAlive();
    if (gaveWay_) {
        refusal_ = SendOutcome::Result::FocusLeft;
        return false;
    }
    if (!UserModifiersReleased(presser)) {
        refusal_ = SendOutcome::Result::ModifierHeld;
        return false;
    }
    return true;
}

bool TypingLoop::UserModifiersReleased(KeyPresser& presser)
{
    const auto start = Clock::now();
    while (presser.UserHoldsModifier()) {
        if (Clock::now() - start >= kUserModifierWait)
            return false;
        Wait(kUserModifierPoll);
    }
    return true;
}

void TypingLoop::Pause(KeyPresser& presser, std::chrono::microseconds length)
{
    if (length.count() <= 0)
        return;
    if (!wait_ && presser.DeferPause(length))
        return;
    if (wait_) {
        const auto end = Clock::now() + length;
        presser.UsePause(end);
        length = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
    }
    Wait(length);
}

void TypingLoop::Wait(std::chrono::microseconds length)
{
    if (!wait_ || !betweenKeys_) {
        SleepFor(length);
        return;
    }
    const auto end = Clock::now() + length;
    for (;;) {
        KeepAlive();
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
        if (left.count() <= 0)
            return;
        SleepFor(std::min<std::chrono::microseconds>(left, kAliveSlice));
    }
}

void TypingLoop::KeepAlive()
{
    // No user input is handled in a pass; a click or key of the user's makes the string give
    // way at the next key, and waits for that.
    if (!wait_ || !betweenKeys_ || gaveWay_)
        return;
    const auto now = Clock::now();
    if (now - lastAlive_ < kAliveEvery)
        return;
    lastAlive_ = now;
    if (betweenKeys_())
        gaveWay_ = true;
}

} // namespace varno
