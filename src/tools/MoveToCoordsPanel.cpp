#include "tools/MoveToCoordsPanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/TitleReadout.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "shell/AppContext.h"
#include "shell/Controls.h"
#include "shell/Look.h"
#include "tools/MoveToCoordsPlan.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace varno {

namespace {

const QString kStart = QStringLiteral("Start");
const QString kStop = QStringLiteral("Stop");
// Half a second between the teleport keys lets the browser open its prompt and take each key.
constexpr double kTeleportPause = 0.5;

} // namespace

MoveToCoordsPanel::MoveToCoordsPanel(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context)
{
    SetUpPanelFrame(this, QStringLiteral("Frame3D5"), QStringLiteral("Object Mover"));
    SetTextColour(this, colours::kBlack);

    mvStatus_ = AddLabel(this, QStringLiteral("MVStatus"), QStringLiteral("Status"),
                         {405, 270, 2940, 255}, {colours::kGreen, Qt::AlignLeft});

    text2_ = AddControl<QLineEdit>(this, QStringLiteral("Text2"), {1890, 585, 1965, 285});

    AddLabel(this, QStringLiteral("Label14"), QStringLiteral("Move To Coords"),
             {165, 630, 1800, 360}, {colours::kBlack, Qt::AlignHCenter});
    AddLabel(this, QStringLiteral("Label15"), QStringLiteral("example:  32034n 32485e"),
             {1590, 945, 2280, 270}, {colours::kBlue, Qt::AlignLeft, true});
    AddLabel(this, QStringLiteral("Label16"),
             QStringLiteral("The Object you use MUST be STRAIGHT with reference to North/South!!   "
                            "Use small moves at first till you know you have a good object!!"),
             {75, 1275, 2880, 930}, {colours::kBlue, Qt::AlignHCenter, true});

    command12_ = AddButton(this, QStringLiteral("Command12"), kStart, {3015, 1275, 735, 510});

    AddLabel(this, QStringLiteral("Label19"),
             QStringLiteral("Always face exactly NORTH, before starting this routine.  And have "
                            "your object Pre-Selected....."),
             {150, 2220, 3720, 555}, {colours::kRed, Qt::AlignHCenter, true});

    QPushButton* command13 =
        AddButton(this, QStringLiteral("Command13"), QStringLiteral("Quit Program"), {2775, 2760, 1080, 270});

    connect(command12_, &QPushButton::clicked, this, &MoveToCoordsPanel::Command12Click);
    connect(command13, &QPushButton::clicked, this, [this] { context_.QuitProgram(); });
}

void MoveToCoordsPanel::Opened()
{
    text2_->setFocus();
}

void MoveToCoordsPanel::Command12Click()
{
    if (command12_->text() == kStop) {
        StopBranch();
        return;
    }
    if (context_.RunInProgress())
        return;
    MoveToCoords();
}

void MoveToCoordsPanel::StopBranch()
{
    context_.RequestStop();
    ReturnToIdle();
}

void MoveToCoordsPanel::EnterRunningState()
{
    context_.running.EnterRunningState();
    holdsRunningState_ = true;
}

void MoveToCoordsPanel::ReturnToIdle()
{
    command12_->setText(kStart);
    // Once a Stop has left it, another tool may hold the running state by now.
    if (holdsRunningState_) {
        holdsRunningState_ = false;
        context_.running.LeaveRunningState();
    }
}

void MoveToCoordsPanel::MoveToCoords()
{
    const ToolRun run(context_);

    context_.StopRequested = false;
    command12_->setText(kStop);
    EnterRunningState();

    if (!context_.link.LocateBrowser(SearchVariant::MoveToCoordsStart)) {
        context_.StopRequested = true;
        ReturnToIdle();
        return;
    }
    SetTextColour(mvStatus_, colours::kRed);

    const std::optional<TitleReadout> current = ReadTitle(context_.link.BrowserTitle);
    const std::optional<MoveTarget> target = ReadMoveTarget(text2_->text());
    if (!target) {
        context_.services.messages.ShowMessage(QStringLiteral("Incorrect Format of Coords"));
        ReturnToIdle();
        return;
    }

    std::optional<AxisWalk> northSouth;
    std::optional<AxisWalk> eastWest;
    if (current) {
        northSouth = NorthSouthWalk(target->northSouth, current->NorthSouth);
        eastWest = EastWestWalk(target->eastWest, current->EastWest);
    }
    // Another hemisphere or an unreadable title: the run ends without a word.
    if (!northSouth) {
        ReturnToIdle();
        return;
    }
    if (!northSouth->steps || (eastWest && !eastWest->steps)) {
        context_.services.messages.ShowMessage(
            QStringLiteral("These coords are too far away: one run walks at most 32767 units "
                           "north-south and 32767 east-west."));
        ReturnToIdle();
        return;
    }

    WalkAxis(*northSouth);
    if (eastWest)
        WalkAxis(*eastWest);

    const bool teleported = ClosingTeleport(target->text);

    ReturnToIdle();
    if (teleported) {
        SetTextColour(mvStatus_, colours::kGreen);
        mvStatus_->setText(QStringLiteral("Done"));
    } else {
        // The object has moved, the avatar has not: no "Done" for half the job.
        mvStatus_->setText(QStringLiteral("No browser: teleport skipped"));
    }
    context_.link.ActivateMainWindow();
}

void MoveToCoordsPanel::WalkAxis(const AxisWalk& walk)
{
    const int steps = *walk.steps;
    for (int j = 1; j <= steps; ++j) {
        mvStatus_->setText(walk.statusText + QString::number(steps - j));
        if (context_.StopRequested)
            return;
        context_.link.Send(walk.stepKeys);
        context_.services.loop.YieldOnce();
    }
}

bool MoveToCoordsPanel::ClosingTeleport(const QString& target)
{
    // Gone or retitled browser: its keys would land in whatever window is in front.
    if (!context_.link.LocateBrowser(SearchVariant::ClosingTeleport))
        return false;
    EventLoop& loop = context_.services.loop;
    // Runs to its end after a Stop too, so the pauses are not woken by one.
    for (const QString& keys : {QStringLiteral("{F10}"), QStringLiteral("t"), QStringLiteral("t"),
                                target, QStringLiteral("{ENTER}")}) {
        loop.Pause(kTeleportPause);
        loop.YieldOnce();
        context_.link.Send(keys);
    }
    loop.YieldOnce();
    return true;
}

} // namespace varno
