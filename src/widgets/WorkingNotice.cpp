#include "widgets/WorkingNotice.h"

#include "platform/Clock.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"
#include "widgets/PanelFrame.h"

#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// The progress waits this long, so that a run of a moment keeps the plain notice and the
// first estimate of the time left rests on a second of keys.
constexpr qint64 kFirstShowMs = 1000;
// At most ten changes a second: more would cost the run time and nobody could read them.
constexpr qint64 kShowEveryMs = 100;
constexpr int kBarSteps = 1000;

const QString kSeparator = QStringLiteral(" \u00b7 ");

// One line each, so that the white and the red copy of the warning stay one over the other.
LabelLook Banner(const QColor& colour, double points)
{
    return {.colour = colour,
            .alignment = Qt::AlignHCenter,
            .transparent = true,
            .points = points,
            .wordWrap = false};
}

/// The count part of the progress, in the plain digits that the panels' boxes show.
QString CountText(qint64 done, qint64 total, const QString& unit)
{
    return QString::number(done) + QStringLiteral(" / ") + QString::number(total) + u' ' + unit;
}

QString Duration(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar(u'0')).arg(secs);
    return QStringLiteral("%1:%2").arg(minutes).arg(secs);
}

} // namespace

QString ProgressText(qint64 done, qint64 total, const QString& unit, std::optional<qint64> secondsLeft)
{
    QString text = CountText(done, total, unit);
    if (secondsLeft)
        text += kSeparator + Duration(*secondsLeft) + QStringLiteral(" left");
    return text;
}

WorkingNotice::WorkingNotice(Clock& clock, QWidget* parent) : QGroupBox(parent), clock_(clock)
{
    setObjectName(QStringLiteral("Frame3D9"));
    // Opaque, so that the panel buttons beneath do not show through while it covers them.
    setAutoFillBackground(true);
    GivePanelFrameLook(this);
    const QString warning = QStringLiteral("DO NOT TOUCH THE KEYBOARD!");
    // The white copy first and 30 twips higher, the red one in front: the text looks raised.
    AddLabel(this, QStringLiteral("Label25"), warning, {45, 135, 4485, 735}, Banner(colours::kWhite, 13.5));
    AddLabel(this, QStringLiteral("Label22"), warning, {-60, 165, 4695, 690}, Banner(colours::kRed, 13.5));
    AddLabel(this, QStringLiteral("Label23"), QStringLiteral("Click STOP"), {30, 570, 1410, 285},
             Banner(colours::kBlue, 12));
    AddLabel(this, QStringLiteral("Label24"), QStringLiteral("Button ONLY!"), {3240, 570, 1530, 300},
             Banner(colours::kBlue, 12));

    // Between "Click STOP" and "Button ONLY!": a bar that holds the count, so that it reads as
    // a bar even while the first percent of a long floor is being laid, and the time left
    // beneath it.
    progressBar_ = AddControl<QProgressBar>(this, QStringLiteral("NoticeBar"), {1440, 480, 1800, 225});
    progressBar_->setRange(0, kBarSteps);
    progressBar_->setTextVisible(true);
    progressBar_->setAlignment(Qt::AlignCenter);
    // As wide as the gap between "Click STOP" and "Button ONLY!": it may hold the keys too.
    progressText_ = AddLabel(this, QStringLiteral("NoticeProgress"), QString(), {1290, 705, 1980, 195},
                             {.colour = colours::kBlack, .alignment = Qt::AlignCenter, .transparent = true,
                              .wordWrap = false});
    // On the frame's upper edge, where a caption would stand, above the warning.
    paceText_ = AddLabel(this, QStringLiteral("NoticePace"), QString(), {90, 0, 1500, 150},
                         {.colour = colours::kBlack, .alignment = Qt::AlignLeft, .points = 7, .wordWrap = false});
    ClearProgress();
    hide();
}

qint64 WorkingNotice::NowMs() const
{
    return clock_.Now().toMSecsSinceEpoch();
}

void WorkingNotice::ShowProgress(qint64 done, qint64 total, const QString& unit)
{
    if (total <= 0)
        return;
    done = std::clamp<qint64>(done, 0, total);
    const qint64 now = NowMs();
    // A clock set back would make the rate negative: the estimate starts afresh.
    // A count that goes back is a new run.
    if (!startMs_ || now < *startMs_ || done < lastDone_) {
        ClearProgress();
        startMs_ = now;
        startDone_ = done;
    }
    lastDone_ = done;
    const qint64 elapsed = now - *startMs_;
    if (elapsed < kFirstShowMs)
        return;
    if (shownMs_ && now - *shownMs_ < kShowEveryMs && now >= *shownMs_ && done < total)
        return;
    shownMs_ = now;

    std::optional<qint64> secondsLeft;
    if (done > startDone_ && done < total) {
        const double msPerUnit = static_cast<double>(elapsed) / static_cast<double>(done - startDone_);
        // Rounded up: the notice never says 0:00 while there is still something to do.
        secondsLeft = static_cast<qint64>(std::ceil(msPerUnit * static_cast<double>(total - done) / 1000.0));
    }
    const QString left = secondsLeft ? Duration(*secondsLeft) + QStringLiteral(" left") : QString();
    if (copies_) {
        const QString copies = CountText(copies_->first, copies_->second, QStringLiteral("copies"));
        // The keys of the keys planned, or only the keys done where that does not fit.
        const auto withLeft = [&left](const QString& keys) { return left.isEmpty() ? keys : keys + kSeparator + left; };
        QString line = withLeft(CountText(done, total, unit));
        if (progressText_->fontMetrics().horizontalAdvance(line) > progressText_->width())
            line = withLeft(QString::number(done) + u' ' + unit);
        progressText_->setText(line);
        progressText_->setAccessibleName(copies + kSeparator + ProgressText(done, total, unit, secondsLeft));
        progressBar_->setFormat(copies);
    } else {
        progressText_->setText(left);
        progressText_->setAccessibleName(ProgressText(done, total, unit, secondsLeft));
        progressBar_->setFormat(CountText(done, total, unit));
    }
    progressBar_->setValue(static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kBarSteps));
    progressText_->show();
    progressBar_->show();
}

void WorkingNotice::ShowCopies(qint64 done, qint64 total)
{
    if (total > 0)
        copies_ = {std::clamp<qint64>(done, 0, total), total};
}

void WorkingNotice::ShowPace(const QString& pace)
{
    paceText_->setText(pace);
    paceText_->adjustSize();
    paceText_->setFixedHeight(TwipsToPixels(150));
}

void WorkingNotice::ClearProgress()
{
    copies_.reset();
    startMs_.reset();
    shownMs_.reset();
    startDone_ = 0;
    lastDone_ = 0;
    progressText_->clear();
    progressText_->setAccessibleName(QString());
    progressText_->hide();
    progressBar_->setFormat(QString());
    progressBar_->reset();
    progressBar_->hide();
}

void WorkingNotice::hideEvent(QHideEvent* event)
{
    QGroupBox::hideEvent(event);
    // A minimised window hides it too; only the end of the run ends its progress.
    if (!event->spontaneous())
        ClearProgress();
}

} // namespace varno
