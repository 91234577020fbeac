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
#include <QTimer>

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
// How often a run that waits (a pause, a settle) looks at the user's hands.
constexpr int kWatchPollMs = 20;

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
    if (!Ask(plan)) {
        declined_ = true;
        return false;
    }
    // Forgets the keys of the answer; what the user does from here on counts.
    if (owner_.watching_)
        owner_.services_.input.Begin();
    return true;
}

bool Run::Ask(const PlanSummary& plan)
{
    std::optional<StoppedPlace>& stopped = owner_.stopped_;
    UserInputWatch& input = owner_.services_.input;
    MessageBoxes& messages = owner_.services_.messages;
    // The answer's own Escape belongs to the box.
    input.HoldEscape(false);
    if (stopped && stopped->tool == name_ && stopped->plan.fields == plan.fields && stopped->plan.keys == plan.keys) {
        const auto rest = TimeOfKeys(plan.keys - stopped->keysSent, owner_.pace_);
        const auto whole = TimeOfKeys(plan.keys, owner_.pace_);
        switch (messages.AskYesNoCancel(GoOnQuestion(*stopped, rest, whole), kQuestionCaption)) {
        case Answer::Yes:
            progress_.ResumeFrom(*stopped);
            return true;
        case Answer::No:
            stopped.reset();
            return true;
        case Answer::Cancel:
            return false;
        }
    }
    // Another plan: the stopped place is gone with it.
    stopped.reset();
    const auto time = TimeOfKeys(plan.keys, owner_.pace_);
    const double limit = owner_.confirmLongerThanS_;
    if (limit > 0 && std::chrono::duration<double>(time).count() > limit)
        return messages.AskYesNo(LongRunQuestion(plan, time), kQuestionCaption) == Answer::Yes;
    return true;
}

bool Run::Send(const KeyUnit& unit, const QString& place)
{
    if (Failed())
        return false;
    int skipped = 0;
    const KeyUnit rest = progress_.Next(unit, place, skipped);
    keysSent_ += skipped;
    ownKeys_ += skipped;
    if (rest.Steps().empty()) {
        // The run this one goes on from typed it whole.
        if (skipped > 0 && !countsLines_)
            Q_EMIT owner_.Progress(keysSent_, keysPlanned_, QStringLiteral("keys"));
        return true;
    }
    inPlanUnit_ = true;
    const bool sent = Send(rest);
    inPlanUnit_ = false;
    return sent;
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
    // From the first key on the user's hands are watched, and Escape is ours.
    if (wait && !owner_.watching_ && owner_.current_ == this)
        owner_.BeginWatch();
    owner_.LookAtUser();
    QString rest = keys;
    for (int idleReclaims = 0;;) {
        if (owner_.userTookOver_) {
            failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            return false;
        }
        const SendOutcome outcome = owner_.link_.Send(rest, wait);
        keysSent_ += outcome.keysSent;
        if (!owner_.runningWaiting_) {
            ownKeys_ += outcome.keysSent;
            if (inPlanUnit_)
                progress_.Delivered(outcome.keysSent);
        }
        if (!countsLines_)
            Q_EMIT owner_.Progress(keysSent_, keysPlanned_, QStringLiteral("keys"));
        // A key or click of the user's, felt between two keys of the string too: nothing more.
        if (owner_.LookAtUser()) {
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

void RunOwner::SetKeyPace(const KeyPace& pace, double confirmLongerThanS)
{
    pace_ = pace;
    confirmLongerThanS_ = confirmLongerThanS;
}

bool RunOwner::LookAtUser()
{
    if (!current_)
        return false;
    while (watching_) {
        const UserAction action = services_.input.Take();
        if (action == UserAction::Nothing)
            break;
        if (action == UserAction::Escape) {
            // A Stop click on the running tool; a run without a Stop button winds down.
            if (current_->look_ && current_->look_->button->text() == current_->look_->stopCaption)
                StopClicked(*current_->look_);
            else
                RequestStop();
            continue;
        }
        if (current_->touch_ == UserAction::Nothing && !current_->failure_) {
            // The user may have changed the selection or typed into the browser: nothing more
            // goes out, no closing key, and the focus stays where the user put it.
            current_->touch_ = action;
            current_->failure_ = SendOutcome::Failed(SendOutcome::Result::UserInput, 0);
            UserTookOver();
        }
    }
    return userTookOver_;
}

Services RunOwner::PanelServices()
{
    Services panels = services_;
    return {panels.windows, panels.keys, panels.ini, panels.clipboard, panelBoxes_, panels.loop,
            panels.clock, panels.programEnd, panels.input, panels.notices};
}

void RunOwner::PauseWatch()
{
    if (watching_)
        services_.input.End();
}

void RunOwner::ResumeWatch()
{
    if (watching_)
        services_.input.Begin();
}

void BoxesAroundWatch::ShowMessage(const QString& text)
{
    owner_.PauseWatch();
    boxes_.ShowMessage(text);
    owner_.ResumeWatch();
}

Answer BoxesAroundWatch::AskYesNoCancel(const QString& text, const QString& caption)
{
    owner_.PauseWatch();
    const Answer answer = boxes_.AskYesNoCancel(text, caption);
    owner_.ResumeWatch();
    return answer;
}

Answer BoxesAroundWatch::AskYesNo(const QString& text, const QString& caption)
{
    owner_.PauseWatch();
    const Answer answer = boxes_.AskYesNo(text, caption);
    owner_.ResumeWatch();
    return answer;
}

void RunOwner::BeginWatch()
{
    watching_ = true;
    services_.input.Begin();
    if (!watchTimer_) {
        watchTimer_ = new QTimer(this);
        watchTimer_->setInterval(kWatchPollMs);
        connect(watchTimer_, &QTimer::timeout, this, [this] { LookAtUser(); });
    }
    watchTimer_->start();
}

void RunOwner::EndWatch()
{
    if (!watching_)
        return;
    watching_ = false;
    watchTimer_->stop();
    services_.input.End();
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
    if (stopped_ && stopped_->tool != name)
        stopped_.reset();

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
    run.started_ = services_.clock.Now();
    body(run);
    // Actions that came during the last unit still act, unless the keys stopped getting through.
    RunWaitingActions(run);
    EndWatch();
    current_ = nullptr;
    if (ending_)
        return;
    KeepStoppedPlace(run);
    Report(run);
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
    if ((run.failure_ || stopRequested_) && run.progress_.Started() && run.ownKeys_ < run.plan_->keys)
        stopped_ = run.progress_.Stopped(run.name_, *run.plan_);
    else
        stopped_.reset();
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
    const QString place = run.progress_.Place();
    if (run.look_ && run.look_->showStatus)
        run.look_->showStatus(place.isEmpty() ? QStringLiteral("Stopped") : QStringLiteral("Stopped at ") + place,
                              kWorkingRed);
    services_.messages.ShowMessage(FailureText(run));
}

QString RunOwner::FailureText(const Run& run)
{
    const QString message = FailureMessage(*run.failure_, run.keysSent_, run.keysPlanned_, run.progress_.Place());
    if (run.touch_ == UserAction::Nothing)
        return message;
    return TouchReason(run.touch_) + message.mid(message.indexOf(QStringLiteral(": ")));
}

QString RunOwner::FailureMessage(const SendOutcome& outcome, int keysSent, int keysPlanned, const QString& place)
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
    case SendOutcome::Result::KeyboardTaken:
        why = QStringLiteral("Another program took the keyboard (a menu, a window switcher or the screen lock)");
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
    return why + QStringLiteral(": ") + howFar + PlaceSuffix(place) + QStringLiteral(". Nothing more was typed.");
}

} // namespace varno
