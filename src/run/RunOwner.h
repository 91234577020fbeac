#pragma once

#include "browser_link/BrowserLink.h"
#include "platform/KeySender.h"
#include "platform/Services.h"

#include <QColor>
#include <QObject>
#include <QString>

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
    bool LocateBrowser(SearchVariant variant);
    /// Sends the unit whole, unless the run has failed; false when it failed now or before.
    /// Actions waiting for the run (CW, Pick) act before it.
    bool Send(const KeyUnit& unit);

    /// The user asked the run to stop (or the run asked itself, as the script's END does).
    bool StopRequested() const;
    void RequestStop();
    /// The keys stopped getting through: nothing more may be sent.
    bool Failed() const { return failure_.has_value(); }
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
    bool SendKeys(const QString& keys, bool wait);

    RunOwner& owner_;
    QString name_;
    const RunLook* look_;
    bool holdsRunningState_ = false;
    /// A tool run lets waiting actions act before each unit; a one-go action only after it.
    bool drainsBeforeUnits_ = false;
    QString target_;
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
    void RefuseBusy();
    void Report(Run& run);

    Services services_;
    BrowserLink& link_;
    RunningState& running_;
    Run* current_ = nullptr;
    bool stopRequested_ = false;
    bool runningWaiting_ = false;
    std::deque<std::pair<QString, std::function<void(Run&)>>> waiting_;
};

} // namespace varno
