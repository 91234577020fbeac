#pragma once

#include "browser_link/BrowserLink.h"
#include "platform/KeySender.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/UserInput.h"
#include "run/GoingOnMemory.h"
#include "run/PlanProgress.h"
#include "run/UserHandsWatch.h"
#include "settings/KeyPace.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;

namespace varno {

class KeyUnit;
class RunningState;
class RunOwner;

/// How a tool with a Start/Stop button shows its run: the button and its two captions, and
/// its status label.
struct RunLook {
    QAbstractButton* button = nullptr;
    QString startCaption = QStringLiteral("Start");
    QString stopCaption = QStringLiteral("Stop");
    /// Writes the status label in a colour.
    std::function<void(const QString& text, const QColor& colour)> showStatus;
    /// What a Stop click writes into the status label, in green; nothing when empty.
    QString stopClickedStatus;
};

/// One admitted run as the code that describes it sees it: it finds the browser, sends units
/// of keys, and tells whether it may go on.
class Run final {
public:
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// The browser search of `variant`; the window it activates is the one the run types into.
    /// Every later search of the run (a closing teleport, CW or Pick between units) looks at
    /// that window alone, by its handle: whatever its title has become, the run never types
    /// into a second window.
    bool LocateBrowser(SearchVariant variant);
    /// Sends the unit whole, unless the run has failed; false when it failed now or before.
    /// Actions waiting for the run (CW, Pick) act before it.
    bool Send(const KeyUnit& unit);
    /// Sends the plan's next unit, at `place` ("row 3 of 10, 27 of 100 copies"): the unit is counted, a stop
    /// tells this place, and a run that goes on from a stopped one sends only what that one
    /// did not. Call Start first.
    bool Send(const KeyUnit& unit, const QString& place);
    /// The plan is made, before its first key: a run of the same tool stopped with the same
    /// fields offers to go on from there, and a run longer than ConfirmLongerThanS at the pace
    /// asks first. False when the user chose to type nothing: the body then returns at once.
    bool Start(const PlanSummary& plan);

    /// The user asked the run to stop (or the run asked itself, as the script's END does).
    bool StopRequested() const;
    void RequestStop();
    /// The keys stopped getting through, the program ends, or the user chose to type nothing:
    /// nothing more may be sent.
    bool Failed() const;
    /// Neither a stop request nor a failure.
    bool MayGoOn() const { return !StopRequested() && !Failed(); }

    /// The keys the run plans to send in all, so that progress can be told; 0 when unknown.
    void Plan(int keys);
    /// For a run whose length is lines rather than keys (the script): `done` of `total` lines.
    /// From the first call on, the run's progress is told in lines only.
    void CountLines(int done, int total);
    int KeysSent() const { return keysSent_; }
    /// For a run that makes copies: `done` of its `total` copies are made, told beside the keys.
    void CountCopies(int done, int total);

    /// The look of idle: the caption back to Start and the running state left (once).
    void ShowIdle();
    /// The normal end: `text` in green in the status label and, when `bringBackMainWindow`,
    /// the main window in front. Nothing of it after a failure, which tells its own end.
    void Finish(const QString& text, bool bringBackMainWindow = true);

private:
    friend class RunOwner;
    Run(RunOwner& owner, QString name, const RunLook* look);
    bool SendSteps(const KeyUnit& unit);
    bool SendKeys(const QString& keys, bool wait);
    /// After a click or key in our own window: the focus back to the run's window, once the
    /// events have been handled. False when the run must stop; `failure_` then says why.
    bool TakeFocusBack(const SendOutcome& outcome);
    /// Asks before the plan's first key; false when the answer is to type nothing. `from`
    /// gets the place the run goes on from, when the answer is to go on.
    bool Ask(const PlanSummary& plan, std::optional<StoppedPlace>& from);
    /// Nothing goes out while a key of the user's is down: its holder (our own hold of Escape
    /// among them) would take our keys, and its repeats would go in between them. False when
    /// the run must not go on.
    bool WaitForUserKeys();

    RunOwner& owner_;
    QString name_;
    const RunLook* look_;
    bool holdsRunningState_ = false;
    /// A tool run lets waiting actions act before each unit; a one-go action only after it.
    bool actsBeforeEachUnit_ = false;
    /// The window the run's first search activated; 0 before it.
    WindowHandle window_ = 0;
    int keysSent_ = 0;
    int keysPlanned_ = 0;
    bool countsLines_ = false;
    /// Keys of the plan an earlier run typed, counted here without being sent.
    int keysSkipped_ = 0;
    std::optional<SendOutcome> failure_;
    /// The user pressed a key or clicked: the run stopped at once.
    UserAction userTouch_ = UserAction::Nothing;
    /// The plan as Start told it; nothing for a run without one.
    std::optional<PlanSummary> plan_;
    PlanProgress progress_;
    /// The keys of a unit of the plan are being sent: they count for its progress.
    bool inPlanUnit_ = false;
    /// Every unit of the plan went out before any stop.
    bool planEnded_ = false;
    /// A question stood between finding the browser and the first key.
    bool asked_ = false;
    /// The user answered a question with "type nothing".
    bool declined_ = false;
    /// When the run's first key went out: its typing time, without the questions before it.
    QDateTime started_;
};

/// Message boxes that a run's own code shows while it types (a script line that cannot be
/// typed, say): the watch of the user's hands pauses around each, so that the keys that answer
/// the box, Escape among them, belong to the box and stop nothing.
class WatchPausingBoxes final : public MessageBoxes {
public:
    WatchPausingBoxes(MessageBoxes& boxes, RunOwner& owner) : boxes_(boxes), owner_(owner) {}

    void ShowMessage(const QString& text) override;
    Answer AskYesNoCancel(const QString& text, const QString& caption) override;
    Answer AskYesNo(const QString& text, const QString& caption) override;

private:
    MessageBoxes& boxes_;
    RunOwner& owner_;
};

/// The one owner of every typing run. It admits one run at a time (a stopped run still
/// winding down counts), holds the stop request, activates the browser, sends units of keys,
/// checks their delivery, and tells the outcome: the tool's own end, or "Stopped" in red and a
/// message that says why and how far the run got.
class RunOwner final : public QObject {
    Q_OBJECT

public:
    RunOwner(Services services, BrowserLink& link, RunningState& running, QObject* parent = nullptr);

    /// A run is admitted and not yet ended.
    bool Busy() const { return current_ != nullptr; }
    /// A unit of keys is being typed (a teleport, a chat line): the program may not end now.
    bool InUnit() const { return inUnit_; }
    /// The name of the admitted run ("Straight Line"), empty when none is.
    QString BusyWith() const;
    bool StopRequested() const { return stopRequested_; }
    /// Sets the stop request and wakes the pauses in progress so that they see it at once.
    void RequestStop();

    /// The click on a tool's Start/Stop button. While its run goes on: the stop branch. While
    /// another run goes on: refused with a message. Otherwise `check` may refuse the start (it
    /// tells the user why), then the run starts (stop request cleared, caption "Stop", running
    /// state) and `body` describes it; its end is told here.
    void StartOrStop(const RunLook& look, const QString& name, const std::function<bool()>& check,
                     const std::function<void(Run&)>& body);

    /// An action that runs in one go and may come during a run (CW, CCW, Pick): at once when
    /// no run goes on, else between two units of the run.
    void RunBetweenUnits(const QString& name, std::function<void(Run&)> action);

    /// An action that runs in one go but not during another run (the teleport): refused with a
    /// message while a run goes on. False when refused.
    bool RunAlone(const QString& name, const std::function<void(Run&)>& action);

    /// The start-up search, its "{F11}" sent as a run of its own.
    void StartUpSearch();

    /// The program ends (Quit Program, the window's close, a terminating signal): `end` runs
    /// once the unit in flight has ended whole, at once when none is; the run sends nothing
    /// after it, neither closing keys nor a message.
    void EndAfterUnit(std::function<void()> end);
    /// The user pressed a key or button of their own during a run: it stops at once, inside a
    /// unit too, without closing keys and without taking the focus back.
    void UserTookOver();
    /// The pace keys go out at and the length of a run that asks first (0: none asks), as
    /// section "Keys" of the settings file gives them.
    void SetKeyPace(const KeyPacing& pace, double confirmLongerThanS);
    /// Looks at what the user did since the last look: Escape acts as a Stop click on the
    /// running tool; a key or click of the user's stops the run at once. True when the key
    /// sender is to give way inside a string: the run has to stop at once, or Escape came and
    /// the rest waits until it is up.
    bool LookAtUser();
    /// How long `keys` take to type: at the pace, plus what each key costs here beyond it.
    /// The long-run question and the going-on question rest on it; the working notice
    /// measures the run itself.
    std::chrono::microseconds EstimateOf(qint64 keys) const;
    /// Before any run has told it: a key's round trip to the display server and back.
    static constexpr std::chrono::microseconds kFirstGuessExtraPerKey{1000};

    /// Where the last stopped tool run got to; nothing when none stopped, or it was forgotten.
    const std::optional<StoppedPlace>& StoppedRun() { return memory_.Place(); }
    /// The state file that keeps where a stopped run got to across a restart of the program.
    void KeepPlacesIn(std::unique_ptr<StateFile> file) { memory_.UseFile(std::move(file)); }
    /// The services as the panels get them: their message boxes pause the watch of the user's
    /// hands while they are open.
    Services PanelServices();
    /// Forgets where the last stopped run got to, in the state file too.
    void ForgetStoppedRun() { memory_.Forget(); }

Q_SIGNALS:
    /// How far the run is: after every key string the keys sent of the keys planned (total 0:
    /// unknown), or for a run that counts lines, the lines done of its lines.
    void Progress(qint64 done, qint64 total, const QString& unit);
    /// How many of its copies a run that makes copies has made.
    void CopiesMade(qint64 done, qint64 total);

private:
    friend class Run;
    friend class WatchPausingBoxes;
    /// Makes `run` the admitted one for the length of `body`, then tells its outcome.
    void Admit(Run& run, const std::function<void(Run&)>& body);
    /// Runs the actions that waited for a unit to end.
    void RunWaitingActions(Run& run);
    /// The busy message: in the status line at once and, so that it holds no run up, in a box
    /// once the run has ended.
    void RefuseBusy();
    /// A failed run's end: "Stopped at …" in red and the message that says why and how far.
    void TellFailure(Run& run);
    /// Runs the program's end asked for during the unit that has just ended.
    void EndIfAsked();
    /// Learns from a run long enough to tell what each key costs beyond the pace here.
    void LearnRate(const Run& run);
    /// The message that says why `run` stopped, where and how far it got.
    static QString FailureText(const Run& run);
    /// The stop branch of a tool's Start/Stop button: the run winds down at its next check.
    void StopClicked(const RunLook& look);
    /// After a tool run: remembers where it stopped, or forgets a place it has gone past.
    void KeepStoppedPlace(Run& run);
    /// After a Stop click, Escape or "type nothing": the place kept, in the tool's status label.
    void ShowStoppedPlace(Run& run);
    /// A run that took long enough for the user to look elsewhere says on the desktop how it ended.
    void NotifyEnd(Run& run);

    Services services_;
    BrowserLink& link_;
    RunningState& running_;
    Run* current_ = nullptr;
    bool stopRequested_ = false;
    /// The actions that waited for the run act now (RunWaitingActions): none is let in twice.
    bool runningWaitingActions_ = false;
    bool inUnit_ = false;
    bool userTookOver_ = false;
    /// The program's end, asked for inside a unit; once run, nothing more is typed.
    std::function<void()> pendingEnd_;
    bool ending_ = false;
    QStringList refusalsAfterRun_;
    std::deque<std::pair<QString, std::function<void(Run&)>>> waiting_;
    KeyPacing pace_;
    /// What a key costs on this machine beyond the pace (the sender's round trips, the
    /// program's own work between keys): learned from the last long run, or kept with a place.
    std::chrono::microseconds extraPerKey_ = kFirstGuessExtraPerKey;
    bool rateLearned_ = false;
    double confirmLongerThanS_ = kDefaultConfirmLongerThanS;
    GoingOnMemory memory_;
    UserHandsWatch hands_;
    WatchPausingBoxes panelBoxes_{services_.messages, *this};
};

} // namespace varno
