#include "tools/MoveToCoordsPanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/TitleReadout.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "shell/AppContext.h"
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

struct LabelLook {
    QColor colour;
    Qt::Alignment alignment;
    bool transparent;
};

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const LabelLook& look,
                 int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(DialogFont());
    label->setWordWrap(true); // the labels of the design wrap at their width
    label->setAlignment(look.alignment | Qt::AlignTop);
    SetTextColour(label, look.colour);
    if (look.transparent) {
        MakeTransparent(label);
    } else {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colours::kLightGrey);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    PlaceTwips(label, left, top, width, height);
    return label;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, int left,
                       int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(DialogFont());
    PlaceTwips(button, left, top, width, height);
    return button;
}

} // namespace

MoveToCoordsPanel::MoveToCoordsPanel(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context)
{
    setObjectName(QStringLiteral("Frame3D5"));
    setTitle(QStringLiteral("Object Mover"));
    setFont(DialogFont());
    SetTextColour(this, colours::kBlack);
    PlaceTwips(this, 360, 480, 3975, 3135);

    mvStatus_ = AddLabel(this, QStringLiteral("MVStatus"), QStringLiteral("Status"),
                         {colours::kGreen, Qt::AlignLeft, false}, 405, 270, 2940, 255);

    text2_ = new QLineEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setFont(DialogFont());
    PlaceTwips(text2_, 1890, 585, 1965, 285);

    AddLabel(this, QStringLiteral("Label14"), QStringLiteral("Move To Coords"),
             {colours::kBlack, Qt::AlignHCenter, false}, 165, 630, 1800, 360);
    AddLabel(this, QStringLiteral("Label15"), QStringLiteral("example:  32034n 32485e"),
             {colours::kBlue, Qt::AlignLeft, true}, 1590, 945, 2280, 270);
    AddLabel(this, QStringLiteral("Label16"),
             QStringLiteral("The Object you use MUST be STRAIGHT with reference to North/South!!   "
                            "Use small moves at first till you know you have a good object!!"),
             {colours::kBlue, Qt::AlignHCenter, true}, 75, 1275, 2880, 930);

    command12_ = AddButton(this, QStringLiteral("Command12"), kStart, 3015, 1275, 735, 510);

    AddLabel(this, QStringLiteral("Label19"),
             QStringLiteral("Always face exactly NORTH, before starting this routine.  And have "
                            "your object Pre-Selected....."),
             {colours::kRed, Qt::AlignHCenter, true}, 150, 2220, 3720, 555);

    QPushButton* command13 =
        AddButton(this, QStringLiteral("Command13"), QStringLiteral("Quit Program"), 2775, 2760,
                  1080, 270);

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
    // A stopped run still types its teleport: a second run now would mix its keys into it.
    if (runInProgress_)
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
    runInProgress_ = true;
    const auto runEnded = qScopeGuard([this] { runInProgress_ = false; });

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
