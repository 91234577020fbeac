#include "tools/FloorBuilderPanel.h"

#include "browser_link/BrowserLink.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "run/KeyUnit.h"
#include "text/NumberValue.h"
#include "tools/FloorBuilderPlan.h"
#include "tools/Pick.h"
#include "widgets/CellPicture.h"
#include "widgets/ComboBoxes.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"
#include "widgets/OutlineShape.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace varno {

namespace {

const QString kStart = QStringLiteral("Start");
const QString kToolName = QStringLiteral("Floor Builder");

constexpr int kMaxSide = 100;
constexpr int kMaxObjectSize = 50;

bool SideInRange(qint16 value)
{
    // CountValue gives 0 for empty or unreadable text, so the lower bound refuses those as well as
    // a typed 0.
    return value >= 1 && value <= kMaxSide;
}

} // namespace

FloorBuilderPanel::FloorBuilderPanel(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context)
{
    SetUpPanelFrame(this, QStringLiteral("Frame3D2"), QStringLiteral("Floor Builder"));
    SetTextColour(this, colours::kBlack);
    BuildControls();
    // Has to follow BuildControls, because floorStart_ is null until the button exists.
    look_.button = floorStart_;
    look_.showStatus = [this](const QString& text, const QColor& colour) { ShowStatus(text, colour); };
    look_.stopClickedStatus = QStringLiteral("Ready...");
}

void FloorBuilderPanel::BuildControls()
{
    // First, so that every control lies in front of the outlines: the plain sketch, shown
    // while the fields plan no floor.
    plainSketch_ = AddOutline(this, QStringLiteral("Shape1"), colours::kBlack, {2445, 345, 1335, 1095});
    startCorner_ = AddOutline(this, QStringLiteral("Shape2"), colours::kGreen, {2445, 345, 255, 255});
    // The floor's picture in the sketch's place, clear of the texts "Width" above it and
    // "Depth" beside it, and in front of their labels' ground.
    floorPicture_ = AddControl<CellPicture>(this, QStringLiteral("FloorPicture"), {2655, 450, 1125, 990});
    floorPicture_->hide();

    AddLabel(this, QStringLiteral("Label5"), QStringLiteral("Object Size"), {240, 360, 1095, 255},
             {colours::kGreen, Qt::AlignRight});
    objectSize_ = AddSizeBox(this, QStringLiteral("FBOBSize"), {1440, 300, 600, 315});

    AddLabel(this, QStringLiteral("Label6"), QStringLiteral("Floor Width"), {240, 720, 1095, 255},
             {colours::kBlue, Qt::AlignRight});
    floorWidth_ = AddControl<QLineEdit>(this, QStringLiteral("FBWidth"), {1440, 720, 585, 285});

    AddLabel(this, QStringLiteral("Label7"), QStringLiteral("Floor Depth"), {240, 1080, 1095, 255},
             {colours::kRed, Qt::AlignRight});
    floorDepth_ = AddControl<QLineEdit>(this, QStringLiteral("FBDepth"), {1440, 1095, 585, 285});

    floorStatus_ = AddLabel(this, QStringLiteral("Status1"), QStringLiteral("Status"), {345, 1410, 1725, 255},
                        {colours::kGreen, Qt::AlignLeft});
    AddLabel(this, QStringLiteral("Label10"),
             QStringLiteral("Always start in upper left corner of floor/area.  Floor will be built to "
                            "the RIGHT and TOWARDS you.  Best to 'fly' up and look down on to when "
                            "building."),
             {150, 1665, 2325, 975}, {colours::kDarkRed, Qt::AlignHCenter});
    AddLabel(this, QStringLiteral("Label8"), QStringLiteral("Width"), {2895, 240, 615, 255},
             {colours::kBlue, Qt::AlignHCenter});
    AddLabel(this, QStringLiteral("Label9"), QStringLiteral("Depth"), {2190, 930, 585, 255},
             {colours::kRed, Qt::AlignLeft});

    QPushButton* pick = AddButton(this, QStringLiteral("PickIt"), QStringLiteral("Pick"), {2835, 690, 630, 375});
    floorStart_ = AddButton(this, QStringLiteral("Command7"), kStart, {2760, 1515, 810, 570});
    QPushButton* quit = AddButton(this, QStringLiteral("Command8"), QStringLiteral("Quit Program"),
                                  {2730, 2745, 1095, 300});
    // Start right after the fields, Pick (whose Space would type a copy) after it.
    setTabOrder(floorDepth_, floorStart_);
    setTabOrder(floorStart_, pick);
    setTabOrder(pick, quit);

    connect(floorWidth_, &QLineEdit::textChanged, this, &FloorBuilderPanel::ShowPlan);
    connect(floorDepth_, &QLineEdit::textChanged, this, &FloorBuilderPanel::ShowPlan);
    connect(objectSize_, &QComboBox::editTextChanged, this, &FloorBuilderPanel::ShowPlan);

    // Pick stays usable during this panel's run: its keys then go between the run's units.
    connect(pick, &QPushButton::clicked, this, [this] { PickObject(context_, *objectSize_); });
    connect(floorStart_, &QPushButton::clicked, this, &FloorBuilderPanel::StartOrStopFloor);
    connect(quit, &QPushButton::clicked, this, [this] { context_.QuitProgram(); });
}

void FloorBuilderPanel::Opened()
{
    floorWidth_->setFocus();
}

void FloorBuilderPanel::ShowStatus(const QString& text, const QColor& colour)
{
    SetTextColour(floorStatus_, colour);
    ShowStatusText(floorStatus_, text);
}

void FloorBuilderPanel::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    // Another tool's run meanwhile has forgotten where this one stopped.
    ShowPlan();
}

QString FloorBuilderPanel::PlanFields(int width, int depth, int objectSize)
{
    return QStringLiteral("%1 x %2, size %3").arg(width).arg(depth).arg(objectSize);
}

void FloorBuilderPanel::ShowPlan()
{
    if (laying_)
        return;
    const qint16 depth = CountValue(floorDepth_->text());
    const qint16 width = CountValue(floorWidth_->text());
    const bool planned = SideInRange(depth) && SideInRange(width);
    plainSketch_->setVisible(!planned);
    startCorner_->setVisible(!planned);
    floorPicture_->setVisible(planned);
    if (!planned) {
        if (!floorPicture_->Plan().Empty())
            floorPicture_->SetPlan({});
        return;
    }
    if (floorPicture_->Plan().columns != width || floorPicture_->Plan().rows != depth)
        floorPicture_->SetPlan(FloorCells(width, depth));
    const QString fields = PlanFields(width, depth, CountValue(objectSize_->currentText()));
    const int cells = width * depth;
    CellProgress progress;
    if (const auto& stopped = context_.runs.StoppedRun(); stopped && stopped->tool == kToolName && stopped->plan.fields == fields)
        progress = {std::min(1 + stopped->unit, cells), false, true};
    else if (fields == doneFields_)
        progress.laid = cells;
    floorPicture_->SetProgress(progress);
    floorPicture_->ShowNow();
}

void FloorBuilderPanel::StartOrStopFloor()
{
    context_.runs.StartOrStop(look_, kToolName, {}, [this](Run& run) { LayFloor(run); });
    // After the run (not after the Stop click, which comes inside it): where it got to.
    if (!context_.runs.Busy())
        ShowPlan();
}

// For starts refused before anything is planned or sent: the run is asked to stop and the label
// goes back to its resting text.
void FloorBuilderPanel::RefuseStart(Run& run)
{
    run.RequestStop();
    ShowStatus(QStringLiteral("Ready..."), colours::kGreen);
}

void FloorBuilderPanel::LayFloor(Run& run)
{
    BrowserLink& link = context_.link;
    MessageBoxes& messages = context_.services.messages;

    copied_ = false;
    const qint16 depth = CountValue(floorDepth_->text());
    const qint16 width = CountValue(floorWidth_->text());
    link.SetKeyRunCount(CountValue(objectSize_->currentText()));

    if (!SideInRange(depth) || !SideInRange(width)) {
        messages.ShowMessage(QStringLiteral("Floor Depth and Width MUST be between 0 and 100 !!"));
        // Width last, so that it keeps the focus when both are wrong.
        if (!SideInRange(depth))
            floorDepth_->setFocus();
        if (!SideInRange(width))
            floorWidth_->setFocus();
        RefuseStart(run);
        return;
    }
    if (link.KeyRunCount() < 1 || link.KeyRunCount() > kMaxObjectSize) {
        messages.ShowMessage(QStringLiteral("Object Size must be between 1 and 50!! Try again.."));
        RefuseStart(run);
        objectSize_->setFocus();
        return;
    }
    if (!run.LocateBrowser(SearchVariant::FloorBuilderStart)) {
        RefuseStart(run);
        return;
    }

    const FloorPlan plan = *PlanFloor(width, depth, link.KeyRunCount());
    run.Plan(plan.totalKeys);
    const int copies = static_cast<int>(plan.copies.size());
    const PlanSummary summary{QStringLiteral("Lay %1 copies").arg(QString::number(copies)), plan.totalKeys,
                              PlanFields(width, depth, link.KeyRunCount())};
    if (!run.Start(summary)) {
        ShowStatusText(floorStatus_, QStringLiteral("Ready..."));
        return;
    }

    SetTextColour(floorStatus_, colours::kRed);
    EventLoop& loop = context_.services.loop;
    // The picture follows the run from its first copy; one that goes on from a stopped run
    // fills in what that one laid as its units are skipped.
    laying_ = true;
    doneFields_.clear();
    floorPicture_->SetPlan(FloorCells(width, depth));
    plainSketch_->hide();
    startCorner_->hide();
    floorPicture_->show();
    const int cells = width * depth;
    // Copy n lays the cell after the n already there; the advance after the last row lays none.
    const auto laidBefore = [&](const FloorCopy& copy, bool inFlight) {
        const int laid = inFlight ? copy.number : copy.number + 1;
        floorPicture_->SetProgress({std::min(laid, cells), inFlight && copy.number < cells, false});
    };
    // A copy along the row shows its place and yields for a Stop click first; the advance
    // that ends the row follows it at once.
    int made = 0;
    for (const FloorCopy& copy : plan.copies) {
        run.CountCopies(made, copies);
        if (copy.advance) {
            if (!run.MayGoOn())
                break;
            copied_ = true;
            laidBefore(copy, true);
            run.Send(copy.keys, plan.Place(copy));
            if (run.Failed())
                break;
            made = copy.number;
            laidBefore(copy, false);
            continue;
        }
        ShowStatusText(floorStatus_, QStringLiteral("Working.....%1,%2  ").arg(copy.row).arg(copy.copy));
        loop.YieldOnce();
        if (!run.MayGoOn())
            break;
        copied_ = true;
        laidBefore(copy, true);
        if (!run.Send(copy.keys, plan.Place(copy)))
            break;
        made = copy.number;
        laidBefore(copy, false);
        loop.YieldOnce();
        loop.YieldOnce();
    }
    run.CountCopies(made, copies);
    floorPicture_->SetProgress({std::min(1 + made, cells), false, made < copies});
    floorPicture_->ShowNow();
    laying_ = false;
    if (made == copies)
        doneFields_ = summary.fields;

    run.ShowIdle();
    // The last advance made one copy too many; it is still the selected object. After a stop
    // the last copy is a cell of the floor (the Stop click leaves our own window in front, so
    // the delete would not reach the browser anyway), and a run stopped before its first copy
    // has nothing to take back.
    if (copied_ && !run.StopRequested())
        run.Send(plan.closing);
    run.Finish(QStringLiteral("Ready...."));
}

} // namespace varno
