#include "run/RunOwner.h"

#include "browser_link/KeyNotation.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/KeyUnit.h"
#include "run/RunTexts.h"
#include "run/RunningState.h"
#include "platform/Clock.h"
#include "platform/DesktopNotices.h"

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

// A run this long has had the user look elsewhere: its end is told on the desktop.
constexpr qint64 kNoticeAfterMs = 10'000;

const QString kQuestionCaption = QStringLiteral("VARNO");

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
    return failure_.has_value() || owner_.ending_ || declined_;
}

bool Run::Start(const PlanSummary& plan)
{
    plan_ = plan;
    std::optional<StoppedPlace> from;
    if (!Ask(plan, from)) {
        declined_ = true;
        return false;
    }
    // Forgets the keys of the answer; what the user does from here on counts.
    owner_.hands_.Forget();
    // The box took the focus, and its close gives it to whichever window the desktop likes:
    // the browser the run found comes back to the front before the first key.
    if (asked_ && window_ != 0 && !owner_.link_.Activate(window_)) {
        SendOutcome why = SendOutcome::Failed(WhyNotActivated(owner_.link_.LastActivationFailure()), 0);
        failure_ = why;
        return false;
    }
    owner_.memory_.BeginRun(name_, plan, from, owner_.extraPerKey_, owner_.services_.clock.Now());
    return true;
}

bool Run::Ask(const PlanSummary& plan, std::optional<StoppedPlace>& from)
{
    const std::optional<StoppedPlace>& stopped = owner_.memory_.Place();
    MessageBoxes& messages = owner_.services_.messages;
    // The answer's own Escape belongs to the box.
    owner_.hands_.HoldEscape(false);
    if (stopped && stopped->tool == name_ && stopped->plan.fields == plan.fields && stopped->plan.keys == plan.keys) {
        // A place kept across a restart brings the rate of the run it was cut from.
        if (!owner_.rateLearned_ && stopped->extraPerKey.count() > 0)
            owner_.extraPerKey_ = stopped->extraPerKey;
        const auto rest = owner_.EstimateOf(plan.keys - stopped->keysSent);
        const auto whole = owner_.EstimateOf(plan.keys);
        asked_ = true;
        switch (messages.AskYesNoCancel(GoOnQuestion(*stopped, rest, whole), kQuestionCaption)) {
        case Answer::Yes:
            from = stopped;
            progress_.ResumeFrom(*from);
            return true;
        case Answer::No:
            return true;
        case Answer::Cancel:
            return false;
        }
    }
    const auto time = owner_.EstimateOf(plan.keys);
    const double limit = owner_.confirmLongerThanS_;
    if (limit > 0 && std::chrono::duration<double>(time).count() > limit) {
        asked_ = true;
        return messages.AskYesNo(LongRunQuestion(plan, time), kQuestionCaption) == Answer::Yes;
    }
    return true;
}

bool Run::Send(const KeyUnit& unit, const QString& place)
{
    if (Failed())
        return false;
    int skipped = 0;
    const KeyUnit rest = progress_.Next(unit, place, skipped);
    keysSent_ += skipped;
    keysSkipped_ += skipped;
    if (rest.Steps().empty()) {
        // The run this one goes on from typed it whole.
        if (skipped > 0 && !countsLines_)
            Q_EMIT owner_.Progress(keysSent_, keysPlanned_, QStringLiteral("keys"));
        return true;
    }
    owner_.memory_.BeginUnit(place, skipped, owner_.services_.clock.Now());
    inPlanUnit_ = true;
    const bool sent = Send(rest);
    inPlanUnit_ = false;
    return sent;
}

bool Run::Send(const KeyUnit& unit)
{
    if (Failed())
        return false;
    // The tool's closing keys begun with no stop asked: its plan went out whole, and a stop
    // from here on leaves nothing to go on with.
    if (plan_ && !inPlanUnit_ && !owner_.runningWaitingActions_ && !owner_.stopRequested_)
        planEnded_ = true;
    if (actsBeforeEachUnit_)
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
    if ((owner_.runningWaitingActions_ && keysPlanned_ > 0) || (!actsBeforeEachUnit_ && !owner_.runningWaitingActions_))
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
    // From the first key on the user's hands are watched, and Escape is ours.
    if (wait && !owner_.hands_.Watching() && owner_.current_ == this)
        owner_.hands_.Begin();
    if (!started_.isValid())
        started_ = owner_.services_.clock.Now();
    owner_.LookAtUser();
    if (!WaitForUserKeys())
        return false;
    QString rest = keys;
    for (int idleReclaims = 0;;) {
        if (owner_.userTookOver_) {
            failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            return false;
        }
        const SendOutcome outcome = owner_.link_.Send(rest, wait);
        keysSent_ += outcome.keysSent;
        if (!owner_.runningWaitingActions_ && inPlanUnit_)
            progress_.Delivered(outcome.keysSent);
        if (!countsLines_)
            Q_EMIT owner_.Progress(keysSent_, keysPlanned_, QStringLiteral("keys"));
        // A key or click of the user's, felt between two keys of the string too: nothing more.
        owner_.LookAtUser();
        if (owner_.userTookOver_) {
            if (!failure_)
                failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            return false;
        }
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
    // The string gave way to Escape or another key of the user's held down: the rest goes
    // once it is up.
    if (!WaitForUserKeys())
        return false;
    if (owner_.link_.Activate(window_))
        return true;
    SendOutcome why = outcome;
    why.result = WhyNotActivated(owner_.link_.LastActivationFailure());
    why.keysSent = 0;
    failure_ = why;
    return false;
}

bool Run::WaitForUserKeys()
{
    if (!owner_.hands_.KeyDown())
        return true;
    // Once the run types, a key held down that is not the Escape of a stop is the user's own
    // touch (another client's key on our keyboard shows only here): the run ends at once.
    owner_.LookAtUser();
    if (keysSent_ > 0 && !owner_.stopRequested_) {
        if (!failure_) {
            failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            userTouch_ = UserAction::Key;
        }
        return false;
    }
    owner_.link_.ShowStatus(KeyHeldStatus());
    // A run that has typed nothing yet may be stopped while it waits; one under way waits to
    // end its unit and send its closing keys. The program's end waits for no key: the rest of
    // the unit would only go to the key's holder, and the state file keeps the exact place.
    const bool released = owner_.hands_.WaitForRelease([this] {
        return owner_.userTookOver_ || owner_.ending_ || owner_.pendingEnd_ || (keysSent_ == 0 && owner_.stopRequested_);
    });
    if (owner_.userTookOver_ && !failure_)
        failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
    return released && !Failed();
}

bool Run::StopRequested() const
{
    // An Escape pressed meanwhile is a Stop click seen at this check.
    owner_.LookAtUser();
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

void Run::CountCopies(int done, int total)
{
    Q_EMIT owner_.CopiesMade(done, total);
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
    : QObject(parent), services_(services), link_(link), running_(running),
      hands_(services_.userInput, services_.loop, [this] { LookAtUser(); }, this)
{
    // The count of the plan's keys in the state file goes up as each key leaves, so that it
    // is exact even when the program is killed in the middle of a string.
    services_.keys.OnKeyLeft([this] {
        if (current_ && current_->inPlanUnit_ && !runningWaitingActions_)
            memory_.KeyLeft();
    });
}

QString RunOwner::BusyWith() const
{
    return current_ ? current_->name_ : QString();
}

std::chrono::microseconds RunOwner::EstimateOf(qint64 keys) const
{
    return TimeOfKeys(keys, pace_) + std::max<qint64>(keys, 0) * extraPerKey_;
}

void RunOwner::LearnRate(const Run& run)
{
    // Long enough that a teleport's waits and the settle after an activation weigh nothing.
    constexpr int kFewestKeys = 1000;
    constexpr qint64 kShortestMs = 5000;
    const qint64 typed = run.keysSent_ - run.keysSkipped_;
    if (!run.started_.isValid() || typed < kFewestKeys)
        return;
    const qint64 ms = run.started_.msecsTo(services_.clock.Now());
    if (ms < kShortestMs)
        return;
    const std::chrono::microseconds perKey{ms * 1000 / typed};
    extraPerKey_ = std::max(perKey - (pace_.hold + pace_.gap), std::chrono::microseconds{0});
    rateLearned_ = true;
}

void RunOwner::SetKeyPace(const KeyPacing& pace, double confirmLongerThanS)
{
    pace_ = pace;
    confirmLongerThanS_ = confirmLongerThanS;
}

bool RunOwner::LookAtUser()
{
    if (!current_)
        return false;
    bool escape = false;
    while (hands_.Watching()) {
        const UserAction action = hands_.Take();
        if (action == UserAction::Nothing)
            break;
        if (action == UserAction::Escape) {
            // While it is down our keys would reach its hold, not the browser: the string
            // gives way, and the run goes on once it is up.
            escape = true;
            // A Stop click on the running tool; a run without a Stop button winds down.
            if (current_->look_ && current_->look_->button->text() == current_->look_->stopCaption)
                StopClicked(*current_->look_);
            else
                RequestStop();
            continue;
        }
        if (current_->userTouch_ == UserAction::Nothing && !current_->failure_) {
            // The user may have changed the selection or typed into the browser: nothing more
            // goes out, no closing key, and the focus stays where the user put it.
            current_->userTouch_ = action;
            current_->failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            UserTookOver();
        }
    }
    return userTookOver_ || escape;
}

Services RunOwner::PanelServices()
{
    Services panels = services_;
    return {panels.windows, panels.keys, panels.ini, panels.clipboard, panelBoxes_, panels.loop,
            panels.clock, panels.programEnd, panels.userInput, panels.notices};
}

void WatchPausingBoxes::ShowMessage(const QString& text)
{
    owner_.hands_.Pause();
    boxes_.ShowMessage(text);
    owner_.hands_.Resume();
}

Answer WatchPausingBoxes::AskYesNoCancel(const QString& text, const QString& caption)
{
    owner_.hands_.Pause();
    const Answer answer = boxes_.AskYesNoCancel(text, caption);
    owner_.hands_.Resume();
    return answer;
}

Answer WatchPausingBoxes::AskYesNo(const QString& text, const QString& caption)
{
    owner_.hands_.Pause();
    const Answer answer = boxes_.AskYesNo(text, caption);
    owner_.hands_.Resume();
    return answer;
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
        StopClicked(look);
        return;
    }
    if (Busy()) {
        RefuseBusy();
        return;
    }
    if (check && !check())
        return;
    // Another tool's run: the place a stopped one got to is forgotten.
    if (memory_.Place() && memory_.Place()->tool != name)
        memory_.Forget();

    Run run(*this, name, &look);
    stopRequested_ = false;
    look.button->setText(look.stopCaption);
    running_.EnterRunningState();
    run.holdsRunningState_ = true;
    run.actsBeforeEachUnit_ = true;
    Admit(run, [&body](Run& admitted) {
        // No run starts while a key of the user's is down: its repeats would reach the
        // browser once the run brings it to the front.
        if (admitted.WaitForUserKeys())
            body(admitted);
        admitted.ShowIdle();
    });
}

void RunOwner::StopClicked(const RunLook& look)
{
    RequestStop();
    look.button->setText(look.startCaption);
    if (!look.stopClickedStatus.isEmpty() && look.showStatus)
        look.showStatus(look.stopClickedStatus, kIdleGreen);
    if (current_ && current_->look_ == &look)
        current_->ShowIdle();
}

void RunOwner::RunBetweenUnits(const QString& name, std::function<void(Run&)> action)
{
    if (Busy()) {
        waiting_.emplace_back(name, std::move(action));
        return;
    }
    Run run(*this, name, nullptr);
    Admit(run, action);
}

bool RunOwner::RunAlone(const QString& name, const std::function<void(Run&)>& action)
{
    if (Busy()) {
        RefuseBusy();
        return false;
    }
    Run run(*this, name, nullptr);
    Admit(run, action);
    return true;
}

void RunOwner::StartUpSearch()
{
    Run run(*this, QStringLiteral("the start-up"), nullptr);
    Admit(run, [this](Run& admitted) {
        link_.LocateBrowser(SearchVariant::StartUp, [&admitted] {
            admitted.Send(KeyUnit().Keys(QStringLiteral("{F11}"), false));
        });
    });
}

void RunOwner::Admit(Run& run, const std::function<void(Run&)>& body)
{
    current_ = &run;
    userTookOver_ = false;
    body(run);
    // Actions that came during the last unit still act, unless the keys stopped getting through.
    RunWaitingActions(run);
    hands_.End();
    current_ = nullptr;
    if (ending_)
        return;
    LearnRate(run);
    KeepStoppedPlace(run);
    ShowStoppedPlace(run);
    TellFailure(run);
    NotifyEnd(run);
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

void RunOwner::KeepStoppedPlace(Run& run)
{
    if (!run.plan_ || run.declined_)
        return;
    // Stopped short of the plan's end: the units not delivered whole are still to come. The
    // closing keys a Stop ending sends are no part of that: they go again at the true end.
    std::optional<StoppedPlace> stopped;
    if ((run.failure_ || stopRequested_) && !run.planEnded_ && run.progress_.Started() &&
        run.progress_.KeysDelivered() < run.plan_->keys)
        stopped = run.progress_.Stopped(run.name_, *run.plan_);
    if (stopped)
        stopped->extraPerKey = extraPerKey_;
    memory_.EndRun(stopped, services_.clock.Now());
}

void RunOwner::ShowStoppedPlace(Run& run)
{
    // A failure tells its own place, in red (TellFailure).
    if (run.failure_ || !run.look_ || !run.look_->showStatus || !(stopRequested_ || run.declined_))
        return;
    const std::optional<StoppedPlace>& stopped = memory_.Place();
    if (stopped && stopped->tool == run.name_ && !stopped->place.isEmpty())
        run.look_->showStatus(StoppedStatus(stopped->place), kWorkingRed);
}

void RunOwner::NotifyEnd(Run& run)
{
    if (run.declined_ || !run.started_.isValid() || run.keysSent_ == 0)
        return;
    const qint64 ms = run.started_.msecsTo(services_.clock.Now());
    if (ms < kNoticeAfterMs)
        return;
    QString tool = run.name_;
    if (!tool.isEmpty())
        tool[0] = tool[0].toUpper();
    const bool done = !run.failure_ && !stopRequested_;
    QString body;
    if (run.failure_)
        body = FailureText(run);
    else if (!done && !run.progress_.Place().isEmpty())
        body = QStringLiteral("Stopped at %1.").arg(run.progress_.Place());
    services_.notices.Notify(EndNotice(tool, done, run.keysSent_, run.keysPlanned_, static_cast<double>(ms) / 1000.0),
                             body);
}

void RunOwner::RunWaitingActions(Run& run)
{
    if (runningWaitingActions_)
        return;
    runningWaitingActions_ = true;
    while (!waiting_.empty()) {
        auto action = std::move(waiting_.front().second);
        waiting_.pop_front();
        if (run.Failed())
            continue; // nothing more is typed
        // The action's search looks at the run's window alone (Run::LocateBrowser).
        action(run);
    }
    runningWaitingActions_ = false;
}

void RunOwner::RefuseBusy()
{
    const QString text =
        QStringLiteral("varno is still typing for %1. Wait until it has finished, then try again.").arg(BusyWith());
    link_.ShowStatus(BusyStatus(BusyWith()));
    if (!refusalsAfterRun_.contains(text))
        refusalsAfterRun_ << text;
}

void RunOwner::TellFailure(Run& run)
{
    if (!run.failure_)
        return;
    const QString place = run.progress_.Place();
    if (run.look_ && run.look_->showStatus)
        run.look_->showStatus(StoppedStatus(place), kWorkingRed);
    services_.messages.ShowMessage(FailureText(run));
}

QString RunOwner::FailureText(const Run& run)
{
    const QString message = varno::FailureMessage(*run.failure_, run.keysSent_, run.keysPlanned_, run.progress_.Place());
    if (run.userTouch_ == UserAction::Nothing)
        return message;
    return TouchReason(run.userTouch_) + message.mid(message.indexOf(QStringLiteral(": ")));
}

} // namespace varno
