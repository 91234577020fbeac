#pragma once

#include "browser_link/BrowserLink.h"
#include "platform/KeySender.h"
#include "platform/Services.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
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

    /// The user asked the run to stop (or the run asked itself, as the script's END does).
    bool StopRequested() const;
    void RequestStop();
    /// The keys stopped getting through, or the program ends: nothing more may be sent.
    bool Failed() const;
    /// Neither a stop request nor a failure.
    bool GoOn() const { return !StopRequested() && !Failed(); }

    /// The keys the run plans to send in all, so that progress can be told; 0 when unknown.
    void Plan(int keys);
    /// For a run whose length is lines rather than keys (the script): `done` of `total` lines.
    /// From the first call on, the run's progress is told in lines only.
    void CountLines(int done, int total);
    int KeysSent() const { return keysSent_; }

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

    RunOwner& owner_;
    QString name_;
    const RunLook* look_;
    bool holdsRunningState_ = false;
    /// A tool run lets waiting actions act before each unit; a one-go action only after it.
    bool drainsBeforeUnits_ = false;
    /// The window the run's first search activated; 0 before it.
    WindowHandle window_ = 0;
    int keysSent_ = 0;
    int keysPlanned_ = 0;
    bool countsLines_ = false;
    std::optional<SendOutcome> failure_;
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

    /// The message that says why a run stopped and how far it got.
    static QString FailureMessage(const SendOutcome& outcome, int keysSent, int keysPlanned);

Q_SIGNALS:
    /// How far the run is: after every key string the keys sent of the keys planned (total 0:
    /// unknown), or for a run that counts lines, the lines done of its lines.
    void Progress(qint64 done, qint64 total, const QString& unit);

private:
    friend class Run;
    /// Makes `run` the admitted one for the length of `body`, then tells a failure.
    void Own(Run& run, const std::function<void(Run&)>& body);
    /// Runs the actions that waited for a unit to end.
    void RunWaitingActions(Run& run);
    /// The busy message: in the status line at once and, so that it holds no run up, in a box
    /// once the run has ended.
    void RefuseBusy();
    void Report(Run& run);
    /// Runs the program's end asked for during the unit that has just ended.
    void EndIfAsked();

    Services services_;
    BrowserLink& link_;
    RunningState& running_;
    Run* current_ = nullptr;
    bool stopRequested_ = false;
    bool runningWaiting_ = false;
    bool inUnit_ = false;
    bool userTookOver_ = false;
    /// The program's end, asked for inside a unit; once run, nothing more is typed.
    std::function<void()> pendingEnd_;
    bool ending_ = false;
    QStringList refusalsAfterRun_;
    std::deque<std::pair<QString, std::function<void(Run&)>>> waiting_;
};

} // namespace varno
