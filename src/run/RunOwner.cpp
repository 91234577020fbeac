#include "run/RunOwner.h"

#include "browser_link/KeyNotation.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/KeyUnit.h"
#include "run/RunningState.h"

#include <QAbstractButton>

#include <algorithm>
#include <utility>

namespace varno {

namespace {

const QColor kWorkingRed{255, 0, 0};
const QColor kIdleGreen{0, 255, 0};

// Clicks into our own window take the focus back without limit, as long as keys get through
// between them; this many in a row with no key between is a loop, not a user.
constexpr int kMaxReclaimsWithoutProgress = 100;

SendOutcome::Result WhyNotActivated(ActivationFailure failure)
{
    switch (failure) {
    case ActivationFailure::Hidden:
        return SendOutcome::Result::WindowHidden;
    case ActivationFailure::NotBroughtToFront:
        return SendOutcome::Result::NotInFront;
    case ActivationFailure::NoSuchWindow:
        break;
    }
    return SendOutcome::Result::WindowGone;
}

} // namespace

Run::Run(RunOwner& owner, QString name, const RunLook* look)
    : owner_(owner), name_(std::move(name)), look_(look)
{
}

bool Run::LocateBrowser(SearchVariant variant)
{
    if (window_ != 0)
        return owner_.link_.LocateAgain(variant, window_);
    if (!owner_.link_.LocateBrowser(variant))
        return false;
    window_ = owner_.link_.BrowserWindow();
    return true;
}

bool Run::Failed() const
{
    return failure_.has_value() || owner_.ending_;
}

bool Run::Send(const KeyUnit& unit)
{
    if (Failed())
        return false;
    if (drainsBeforeUnits_)
        owner_.RunWaitingActions(*this);
    if (Failed())
        return false;
    // Everything the unit holds goes out before the program may end (EndAfterUnit).
    const bool outerUnit = !owner_.inUnit_;
    owner_.inUnit_ = true;
    const bool sent = SendSteps(unit);
    if (outerUnit) {
        owner_.inUnit_ = false;
        owner_.EndIfAsked();
    }
    return sent && !Failed();
}

bool Run::SendSteps(const KeyUnit& unit)
{
    // An action that waited for a tool run adds its keys to the run's; a one-go action plans
    // its keys unit by unit.
    if ((owner_.runningWaiting_ && keysPlanned_ > 0) || (!drainsBeforeUnits_ && !owner_.runningWaiting_))
        keysPlanned_ += unit.Presses();
    EventLoop& loop = owner_.services_.loop;
    for (const KeyUnit::Step& step : unit.Steps()) {
        switch (step.kind) {
        case KeyUnit::Step::Kind::Keys:
            if (!SendKeys(step.keys, step.wait))
                return false;
            break;
        case KeyUnit::Step::Kind::Pause:
            loop.Pause(step.seconds);
            break;
        case KeyUnit::Step::Kind::Yield:
            loop.YieldOnce();
            break;
        }
    }
    return true;
}

bool Run::SendKeys(const QString& keys, bool wait)
{
    QString rest = keys;
    for (int idleReclaims = 0;;) {
        if (owner_.userTookOver_) {
            failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            return false;
        }
        const SendOutcome outcome = owner_.link_.Send(rest, wait);
        keysSent_ += outcome.keysSent;
        if (!countsLines_)
            Q_EMIT owner_.Progress(keysSent_, keysPlanned_, QStringLiteral("keys"));
        if (outcome)
            return true;
        // A click on our own window (Stop, CW, a mode) takes the focus there: the run gives it
        // back to its window and goes on where the string was cut. Any other window is the
        // user's, and the run stops without taking the focus back.
        const bool ownWindow = outcome.result == SendOutcome::Result::FocusLeft && outcome.focusInOwnProgram;
        const std::optional<QString> after = ownWindow ? KeysAfter(rest, outcome.keysSent) : std::nullopt;
        idleReclaims = outcome.keysSent > 0 ? 0 : idleReclaims + 1;
        if (!after || window_ == 0 || idleReclaims > kMaxReclaimsWithoutProgress) {
            failure_ = outcome;
            return false;
        }
        if (!TakeFocusBack(outcome))
            return false;
        if (outcome.keysSent > 0)
            rest = *after;
        if (rest.isEmpty())
            return true;
    }
}

bool Run::TakeFocusBack(const SendOutcome& outcome)
{
    // The click (or key) waits in the event queue: Stop, CW or a mode act now, between two
    // keys, and a Stop takes effect at the end of the unit.
    owner_.services_.loop.YieldOnce();
    if (owner_.userTookOver_) {
        failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
        return false;
    }
    if (owner_.ending_)
        return false;
    if (owner_.link_.Activate(window_))
        return true;
    SendOutcome why = outcome;
    why.result = WhyNotActivated(owner_.link_.LastActivationFailure());
    why.keysSent = 0;
    failure_ = why;
    return false;
}

bool Run::StopRequested() const
{
    return owner_.stopRequested_;
}

void Run::RequestStop()
{
    owner_.RequestStop();
}

void Run::Plan(int keys)
{
    keysPlanned_ = keys;
    if (!countsLines_)
        Q_EMIT owner_.Progress(keysSent_, keysPlanned_, QStringLiteral("keys"));
}

void Run::CountLines(int done, int total)
{
    countsLines_ = true;
    Q_EMIT owner_.Progress(done, total, QStringLiteral("lines"));
}

void Run::ShowIdle()
{
    if (!look_)
        return;
    look_->button->setText(look_->startCaption);
    if (holdsRunningState_) {
        holdsRunningState_ = false;
        owner_.running_.LeaveRunningState();
    }
}

void Run::Finish(const QString& text, bool bringBackMainWindow)
{
    if (Failed())
        return;
    if (look_ && look_->showStatus)
        look_->showStatus(text, kIdleGreen);
    if (bringBackMainWindow)
        owner_.link_.ActivateMainWindow();
}

RunOwner::RunOwner(Services services, BrowserLink& link, RunningState& running, QObject* parent)
    : QObject(parent), services_(services), link_(link), running_(running)
{
}

QString RunOwner::BusyWith() const
{
    return current_ ? current_->name_ : QString();
}

void RunOwner::RequestStop()
{
    stopRequested_ = true;
    services_.loop.WakeUp();
}

void RunOwner::StartOrStop(const RunLook& look, const QString& name, const std::function<bool()>& check,
                           const std::function<void(Run&)>& body)
{
    if (look.button->text() == look.stopCaption) {
        RequestStop();
        look.button->setText(look.startCaption);
        if (!look.stopClickedStatus.isEmpty() && look.showStatus)
            look.showStatus(look.stopClickedStatus, kIdleGreen);
        if (current_ && current_->look_ == &look)
            current_->ShowIdle();
        return;
    }
    if (Busy()) {
        RefuseBusy();
        return;
    }
    if (check && !check())
        return;

    Run run(*this, name, &look);
    stopRequested_ = false;
    look.button->setText(look.stopCaption);
    running_.EnterRunningState();
    run.holdsRunningState_ = true;
    run.drainsBeforeUnits_ = true;
    Own(run, [&body](Run& admitted) {
        body(admitted);
        admitted.ShowIdle();
    });
}

void RunOwner::RunBetweenUnits(const QString& name, std::function<void(Run&)> action)
{
    if (Busy()) {
        waiting_.emplace_back(name, std::move(action));
        return;
    }
    Run run(*this, name, nullptr);
    Own(run, action);
}

bool RunOwner::RunAlone(const QString& name, const std::function<void(Run&)>& action)
{
    if (Busy()) {
        RefuseBusy();
        return false;
    }
    Run run(*this, name, nullptr);
    Own(run, action);
    return true;
}

void RunOwner::StartUpSearch()
{
    Run run(*this, QStringLiteral("the start-up"), nullptr);
    Own(run, [this](Run& admitted) {
        link_.LocateBrowser(SearchVariant::StartUp, [&admitted] {
            admitted.Send(KeyUnit().Keys(QStringLiteral("{F11}"), false));
        });
    });
}

void RunOwner::Own(Run& run, const std::function<void(Run&)>& body)
{
    current_ = &run;
    userTookOver_ = false;
    body(run);
    // Actions that came during the last unit still act, unless the keys stopped getting through.
    RunWaitingActions(run);
    current_ = nullptr;
    if (ending_)
        return;
    Report(run);
    const QStringList refusals = std::exchange(refusalsAfterRun_, {});
    for (const QString& refusal : refusals)
        services_.messages.ShowMessage(refusal);
}

void RunOwner::EndAfterUnit(std::function<void()> end)
{
    RequestStop();
    if (inUnit_) {
        pendingEnd_ = std::move(end);
        return;
    }
    ending_ = true;
    end();
}

void RunOwner::EndIfAsked()
{
    if (!pendingEnd_)
        return;
    ending_ = true;
    std::exchange(pendingEnd_, {})();
}

void RunOwner::UserTookOver()
{
    if (!current_)
        return;
    userTookOver_ = true;
    RequestStop();
}

void RunOwner::RunWaitingActions(Run& run)
{
    if (runningWaiting_)
        return;
    runningWaiting_ = true;
    while (!waiting_.empty()) {
        auto action = std::move(waiting_.front().second);
        waiting_.pop_front();
        if (run.Failed())
            continue; // nothing more is typed
        // The action's search looks at the run's window alone (Run::LocateBrowser).
        action(run);
    }
    runningWaiting_ = false;
}

void RunOwner::RefuseBusy()
{
    const QString text =
        QStringLiteral("varno is still typing for %1. Wait until it has finished, then try again.").arg(BusyWith());
    link_.ShowStatus(text);
    if (!refusalsAfterRun_.contains(text))
        refusalsAfterRun_ << text;
}

void RunOwner::Report(Run& run)
{
    if (!run.failure_)
        return;
    if (run.look_ && run.look_->showStatus)
        run.look_->showStatus(QStringLiteral("Stopped"), kWorkingRed);
    services_.messages.ShowMessage(FailureMessage(*run.failure_, run.keysSent_, run.keysPlanned_));
}

QString RunOwner::FailureMessage(const SendOutcome& outcome, int keysSent, int keysPlanned)
{
    QString why;
    switch (outcome.result) {
    case SendOutcome::Result::FocusLeft:
        why = outcome.focusTitle.isEmpty()
                  ? QStringLiteral("The keyboard focus left the browser")
                  : QStringLiteral("The keyboard focus went to \"%1\"").arg(outcome.focusTitle);
        break;
    case SendOutcome::Result::ModifierHeld:
        why = QStringLiteral("A Shift, Ctrl or Alt key stayed held down");
        break;
    case SendOutcome::Result::WindowGone:
        why = QStringLiteral("The browser window went away");
        break;
    case SendOutcome::Result::WindowHidden:
        why = QStringLiteral("The browser window was minimised or hidden");
        break;
    case SendOutcome::Result::NotInFront:
        why = QStringLiteral("The desktop did not bring the browser back to the front");
        break;
    case SendOutcome::Result::UserInput:
        why = QStringLiteral("You pressed a key or button");
        break;
    case SendOutcome::Result::Malformed:
    case SendOutcome::Result::Delivered:
        why = QStringLiteral("A key string could not be typed");
        break;
    }
    QString howFar;
    if (keysPlanned > 0)
        howFar = QStringLiteral("stopped after %1 of %2 keys").arg(keysSent).arg(std::max(keysPlanned, keysSent));
    else
        howFar = QStringLiteral("stopped after %1 %2").arg(keysSent).arg(keysSent == 1 ? u"key" : u"keys");
    return why + QStringLiteral(": ") + howFar + QStringLiteral(". Nothing more was typed.");
}

} // namespace varno
