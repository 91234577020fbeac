#include "tools/MoveToCoordsPanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/TeleportKeys.h"
#include "browser_link/TitleReadout.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "run/KeyUnit.h"
#include "run/RunOwner.h"
#include "tools/MoveToCoordsPlan.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace varno {

namespace {

const QString kStart = QStringLiteral("Start");
const QString kToolName = QStringLiteral("Move To Coords");

} // namespace

MoveToCoordsPanel::MoveToCoordsPanel(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context)
{
    SetUpPanelFrame(this, QStringLiteral("Frame3D5"), QStringLiteral("Object Mover"));
    SetTextColour(this, colours::kBlack);

    moverStatus_ = AddLabel(this, QStringLiteral("MVStatus"), QStringLiteral("Status"),
                         {405, 270, 2940, 255}, {colours::kGreen, Qt::AlignLeft});

    targetCoords_ = AddControl<QLineEdit>(this, QStringLiteral("Text2"), {1890, 585, 1965, 285});

    AddLabel(this, QStringLiteral("Label14"), QStringLiteral("Move To Coords"),
             {165, 630, 1800, 360}, {colours::kBlack, Qt::AlignHCenter});
    AddLabel(this, QStringLiteral("Label15"), QStringLiteral("example:  32034n 32485e"),
             {1590, 945, 2280, 270}, {colours::kBlue, Qt::AlignLeft, true});
    AddLabel(this, QStringLiteral("Label16"),
             QStringLiteral("The Object you use MUST be STRAIGHT with reference to North/South!!   "
                            "Use small moves at first till you know you have a good object!!"),
             {75, 1275, 2880, 930}, {colours::kBlue, Qt::AlignHCenter, true});

    moverStart_ = AddButton(this, QStringLiteral("Command12"), kStart, {3015, 1275, 735, 510});

    AddLabel(this, QStringLiteral("Label19"),
             QStringLiteral("Always face exactly NORTH, before starting this routine.  And have "
                            "your object Pre-Selected....."),
             {150, 2220, 3720, 555}, {colours::kRed, Qt::AlignHCenter, true});

    QPushButton* quit =
        AddButton(this, QStringLiteral("Command13"), QStringLiteral("Quit Program"), {2775, 2760, 1080, 270});

    look_.button = moverStart_;
    look_.showStatus = [this](const QString& text, const QColor& colour) {
        SetTextColour(moverStatus_, colour);
        ShowStatusText(moverStatus_, text);
    };
    connect(moverStart_, &QPushButton::clicked, this, &MoveToCoordsPanel::StartOrStopMove);
    connect(quit, &QPushButton::clicked, this, [this] { context_.QuitProgram(); });
}

void MoveToCoordsPanel::Opened()
{
    targetCoords_->setFocus();
}

void MoveToCoordsPanel::StartOrStopMove()
{
    context_.runs.StartOrStop(look_, kToolName, {},
                              [this](Run& run) { WalkToTarget(run); });
}

void MoveToCoordsPanel::WalkToTarget(Run& run)
{
    if (!run.LocateBrowser(SearchVariant::MoveToCoordsStart)) {
        run.RequestStop();
        return;
    }
    SetTextColour(moverStatus_, colours::kRed);

    const std::optional<TitleReadout> current = ReadTitle(context_.link.BrowserTitle());
    const std::optional<MoveTarget> target = ReadMoveTarget(targetCoords_->text());
    if (!target) {
        context_.services.messages.ShowMessage(QStringLiteral("Incorrect Format of Coords"));
        return;
    }

    // A walk to this target stopped short goes on from where that walk began: the title may
    // show the target by now, after the closing teleport of the stopped run.
    std::optional<std::pair<QString, QString>> start;
    if (current)
        start = std::pair{current->northSouth, current->eastWest};
    const QString walkTo = target->text + QStringLiteral(" from ");
    if (const auto& stopped = context_.runs.StoppedRun();
        stopped && stopped->tool == kToolName && stopped->plan.fields.startsWith(walkTo)) {
        const QStringList from = stopped->plan.fields.mid(walkTo.size()).split(u' ');
        if (from.size() == 2)
            start = std::pair{from[0], from[1]};
    }
    std::optional<AxisWalk> northSouth;
    std::optional<AxisWalk> eastWest;
    if (start) {
        northSouth = NorthSouthWalk(target->northSouth, start->first);
        eastWest = EastWestWalk(target->eastWest, start->second);
    }
    // Without the browser's position there is nothing to walk from.
    if (!northSouth || !eastWest) {
        context_.services.messages.ShowMessage(
            QStringLiteral("The browser's title shows no position to walk from, so nothing was typed."));
        return;
    }
    if (!northSouth->steps || !eastWest->steps) {
        context_.services.messages.ShowMessage(
            QStringLiteral("These coords are too far away: one run walks at most 32767 units "
                           "north-south and 32767 east-west."));
        return;
    }

    KeyUnit teleport;
    teleport.Pause(kTeleportKeyPause).Teleport(target->text);
    const int totalKeys = 20 * (*northSouth->steps + *eastWest->steps) + teleport.Presses();
    run.Plan(totalKeys);
    const QString what = QStringLiteral("Walk %1 steps %2 and %3 steps %4, then teleport to %5")
                             .arg(QString::number(*northSouth->steps), HeadingOf(*northSouth), QString::number(*eastWest->steps),
                                  HeadingOf(*eastWest), target->text);
    // The avatar stays where it is during the walk, so its place and the target make the plan.
    const QString fields = walkTo + start->first + u' ' + start->second;
    if (!run.Start({what, totalKeys, fields})) {
        SetTextColour(moverStatus_, colours::kGreen);
        return;
    }

    WalkAxis(run, *northSouth, {});
    WalkAxis(run, *eastWest, QStringLiteral("%1 of %1 steps %2, ").arg(*northSouth->steps).arg(HeadingOf(*northSouth)));
    // Keys that stopped getting through end the run here: no teleport into another window.
    if (run.Failed())
        return;

    // A gone or retitled browser gets no teleport: its keys would land in whatever is in
    // front. The teleport runs to its end after a Stop too; its pauses are not woken by one.
    // After a Stop it is no step of the plan: the walk goes on from where it was cut, and its
    // own teleport ends it.
    const bool walked = !run.StopRequested();
    const bool teleported = run.LocateBrowser(SearchVariant::ClosingTeleport) &&
                            (walked ? run.Send(teleport, QStringLiteral("the closing teleport")) : run.Send(teleport));

    run.ShowIdle();
    if (run.Failed())
        return;
    if (teleported) {
        run.Finish(QStringLiteral("Done"));
    } else {
        // The object has moved, the avatar has not: no "Done" for half the job.
        ShowStatusText(moverStatus_, QStringLiteral("No browser: teleport skipped"));
        context_.link.ActivateMainWindow();
    }
}

// AxisWalk stores no direction, so it is read from the start of the key string; whatever is not
// up, down or right counts as west. A walk of 0 steps carries the upward keys and so reads north
// or east.
QString MoveToCoordsPanel::HeadingOf(const AxisWalk& walk)
{
    if (walk.stepKeys.startsWith(u"{UP"))
        return QStringLiteral("north");
    if (walk.stepKeys.startsWith(u"{DOWN"))
        return QStringLiteral("south");
    return walk.stepKeys.startsWith(u"{RIGHT") ? QStringLiteral("east") : QStringLiteral("west");
}

void MoveToCoordsPanel::WalkAxis(Run& run, const AxisWalk& walk, const QString& walkedBefore)
{
    const int steps = *walk.steps;
    for (int j = 1; j <= steps; ++j) {
        ShowStatusText(moverStatus_, walk.statusText + QString::number(steps - j));
        if (!run.MayGoOn())
            return;
        const QString place = walkedBefore + QStringLiteral("%1 of %2 steps %3").arg(j).arg(steps).arg(HeadingOf(walk));
        if (!run.Send(KeyUnit{walk.stepKeys}, place))
            return;
        context_.services.loop.YieldOnce();
    }
}

} // namespace varno
