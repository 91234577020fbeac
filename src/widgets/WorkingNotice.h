#pragma once

#include <QGroupBox>
#include <QString>

#include <optional>
#include <utility>

class QLabel;
class QProgressBar;

namespace varno {

class Clock;

/// How far a run is, as the working notice tells it: "1240 / 6000 keys · 0:26 left", in the
/// plain digits of the panels' boxes; without the time when there is no estimate yet.
QString ProgressText(qint64 done, qint64 total, const QString& unit, std::optional<qint64> secondsLeft);

/// Frame3D9: the working notice, shown in front of the panel buttons while a tool runs. A run
/// that knows how much it has to do shows how far it is and the time left.
class WorkingNotice final : public QGroupBox {
    Q_OBJECT

public:
    WorkingNotice(Clock& clock, QWidget* parent);

    /// The run has done `done` of `total` units ("keys", "lines"). Cheap enough for every key
    /// string: the first call starts the run's clock, the progress appears once the run has
    /// gone a second (shorter runs keep the plain notice), and it changes at most ten times a
    /// second, besides the step that completes it. The time left is the rest at the rate so far.
    void ShowProgress(qint64 done, qint64 total, const QString& unit);
    /// A run that makes copies has made `done` of its `total`: the bar then counts copies, and
    /// the keys go beneath it with the time left. Shown with the next progress.
    void ShowCopies(qint64 done, qint64 total);
    /// The pace the keys go out at ("Pace: Careful"), told in the notice's upper left corner.
    void ShowPace(const QString& pace);
    /// Hides the progress and forgets the run; hiding the notice does the same.
    void ClearProgress();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    qint64 NowMs() const;

    Clock& clock_;
    QLabel* progressText_ = nullptr;
    QLabel* paceText_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    /// When and where the run's first progress came; nothing before it.
    std::optional<qint64> startMs_;
    qint64 startDone_ = 0;
    qint64 lastDone_ = 0;
    std::optional<qint64> shownMs_;
    /// The copies made and planned, for a run that makes copies.
    std::optional<std::pair<qint64, qint64>> copies_;
};

} // namespace varno
