/*
 * Lays out and runs a panel that types a row of object steps into the browser: a line of copies,
 * one copy moved along, or a selection moved along. Count, step size and mode come from the
 * panel's own controls, while the direction is kept in the shared context, so the arrows, the
 * picture and the keys all read it from there. Start checks the fields, then lays the items one at
 * a time, yielding to the event loop between them so that clicks still act. Outside a run, a
 * change to these inputs redraws the picture of the planned line, with the place where a stopped
 * run of the same plan ended; during the laying, the run itself draws the progress.
 */
#include "tools/StraightLinePanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/KeyRuns.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "run/KeyUnit.h"
#include "text/NumberText.h"
#include "text/NumberValue.h"
#include "tools/StraightLinePlan.h"
#include "tools/ToolPictures.h"
#include "widgets/CellPicture.h"
#include "widgets/ComboBoxes.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace varno {

namespace {

/// A direction word with its button, its arrow and the key run of one step.
struct Direction {
    // The value kept as the context's move direction; the comparisons are exact, so another
    // spelling would show no arrow and fall back to the "RIGHT" keys.
    const char16_t* word;
    const char16_t* button;
    const char16_t* caption;
    const char16_t* arrow;
    ArrowDirection picture;
    const char16_t* keyName; ///< of the key run of one step
};

// Both bounds are inclusive and serve three places: the check before a run, the picture's
// visibility and the limits of Inc and Dec.
constexpr int kMinCount = 1;
constexpr int kMaxCount = 100;

// Given to the run owner at Start and compared with the stopped run's tool in ShowPlan, so both
// places must use the same text.
const QString kToolName = QStringLiteral("Straight Line");

// The order is part of the contract: BuildControls pairs entry i with `directionPlaces[i]` and
// appends its arrow at `arrows_[i]`, and ChooseDirection receives that same i. A new or moved
// entry needs its place moved with it.
const std::array<Direction, 4>& Directions()
{
    static const std::array<Direction, 4> directions{{
        {u"left", u"Command2", u"Left", u"LeftArrow", ArrowDirection::Left, u"LEFT"},
        {u"right", u"Command3", u"Right", u"RightArrow", ArrowDirection::Right, u"RIGHT"},
        {u"back", u"Command4", u"Back", u"BackArrow", ArrowDirection::Up, u"UP"},
        {u"forward", u"Command5", u"Forward", u"ForwardArrow", ArrowDirection::Down, u"DOWN"},
    }};
    return directions;
}

} // namespace

StraightLinePanel::StraightLinePanel(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context)
{
    SetUpPanelFrame(this, QStringLiteral("Frame3D1"), QStringLiteral("Straight Line"));
    SetTextColour(this, colours::kBlack);
    BuildControls();
    look_.button = lineStart_;
    // The run reports through this callback, which captures the panel; the colour is set before
    // the text.
    look_.showStatus = [this](const QString& text, const QColor& colour) {
        SetTextColour(lineStatus_, colour);
        ShowStatusText(lineStatus_, text);
    };
}

void StraightLinePanel::BuildControls()
{
    // First, so that every control lies in front of the outline.
    AddOutline(this, QStringLiteral("Shape3"), colours::kBlue, {2295, 1350, 1590, 1335});

    lineStatus_ = AddLabel(this, QStringLiteral("Status"), QStringLiteral("Status"), {135, 225, 1215, 255},
                       {colours::kMediumRed, Qt::AlignLeft});
    lineStart_ = AddButton(this, QStringLiteral("Command_Ok"), QStringLiteral("&Start"),
                           {2880, 225, 735, 510});
    AddLabel(this, QStringLiteral("Label2"), QStringLiteral("How many?"), {60, 480, 1290, 255},
             {colours::kBlue, Qt::AlignRight});

    itemCount_ = AddControl<QLineEdit>(this, QStringLiteral("Text1"), {1350, 420, 600, 315});

    QPushButton* increment = AddButton(this, QStringLiteral("Increment"), QStringLiteral("Inc"),
                                       {1980, 315, 495, 255});
    QPushButton* decrement = AddButton(this, QStringLiteral("Decrement"), QStringLiteral("Dec"),
                                       {1980, 555, 495, 255});
    AddLabel(this, QStringLiteral("Label4"), QStringLiteral("How far apart?"), {45, 855, 1320, 255},
             {colours::kBlue, Qt::AlignRight});

    stepSize_ = AddSizeBox(this, QStringLiteral("StepSZsl"), {1350, 780, 615, 315});

    QLabel* selectFirstNote = AddLabel(this, QStringLiteral("Label21"),
                               QStringLiteral("Object(s) MUST be selected FIRST!"),
                               {2655, 765, 1230, 510}, {colours::kDarkRed, Qt::AlignHCenter, true});
    QFont arial;
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans")});
    arial.setStyleHint(QFont::SansSerif);
    // The fractional size needs setPointSizeF, as setPointSize takes whole points.
    arial.setPointSizeF(7.5);
    selectFirstNote->setFont(arial);

    QPushButton* ccw = AddButton(this, QStringLiteral("CCW"), QStringLiteral("CCW"), {135, 1395, 540, 345});
    AddLabel(this, QStringLiteral("Label20"), QStringLiteral("<-- 90 -->"), {660, 1425, 855, 255},
             {colours::kBlue, Qt::AlignLeft});
    QPushButton* cw = AddButton(this, QStringLiteral("CW"), QStringLiteral("CW"), {1440, 1395, 495, 315});

    AddLabel(this, QStringLiteral("Label13"), QStringLiteral("Single-Select"), {2475, 1395, 1140, 240},
             {colours::kRed, Qt::AlignLeft, true});
    const auto addOption = [this](const QString& name, const QString& caption, Twips place,
                                  const QColor& colour) {
        auto* option = AddControl<QRadioButton>(this, name, place);
        option->setText(caption);
        SetTextColour(option, colour);
        return option;
    };
    makeLineOption_ = addOption(QStringLiteral("MakeLine"), QStringLiteral("Make Line"), {2520, 1665, 1200, 240},
                          colours::kRed);
    copyItOption_ = addOption(QStringLiteral("MakeCopy"), QStringLiteral("Copy It!"), {2520, 1890, 1050, 225},
                          colours::kRed);
    AddLabel(this, QStringLiteral("Label3"), QStringLiteral("Multi-Select"), {2610, 2160, 1095, 240},
             {colours::kBlue, Qt::AlignLeft, true});
    moveItOption_ = addOption(QStringLiteral("MakeMove"), QStringLiteral("Move It!"), {2520, 2340, 1110, 285},
                          colours::kBlue);
    // The group makes the three options exclude one another and gives one signal for them all. A
    // change of mode toggles two buttons, one off and one on, so ShowPlan then runs twice.
    auto* modes = new QButtonGroup(this);
    modes->addButton(makeLineOption_);
    modes->addButton(copyItOption_);
    modes->addButton(moveItOption_);
    // Checked before the group's signal is connected below: ShowPlan uses `linePicture_`, which
    // does not exist yet at this point.
    makeLineOption_->setChecked(true);

    const std::array<Twips, 4> directionPlaces{{
        {135, 2175, 540, 255},  // Left
        {1380, 2175, 570, 255}, // Right
        {660, 1815, 735, 255},  // Back
        {660, 2535, 735, 255},  // Forward
    }};
    for (std::size_t i = 0; i < Directions().size(); ++i) {
        const Direction& direction = Directions()[i];
        QPushButton* button = AddButton(this, QString::fromUtf16(direction.button),
                                        QString::fromUtf16(direction.caption), directionPlaces[i]);
        // The index is captured by value, since the click comes long after the loop has ended.
        connect(button, &QPushButton::clicked, this, [this, i] { ChooseDirection(i); });

        auto* arrow = new QLabel(this);
        arrow->setObjectName(QString::fromUtf16(direction.arrow));
        arrow->setPixmap(ArrowPixmap(direction.picture));
        arrow->setAlignment(Qt::AlignCenter);
        MakeTransparent(arrow);
        PlaceTwips(arrow, 765, 2025, 480, 480);
        // The four arrows lie on the same spot, so at most one may be visible; at the start it is
        // the one for the direction the context already holds.
        arrow->setVisible(context_.MoveDirection() == QString::fromUtf16(direction.word));
        arrows_ << arrow;
    }

    QPushButton* quit = AddButton(this, QStringLiteral("Command1"), QStringLiteral("&Quit Program"),
                                  {2520, 2745, 1140, 285});
    // Beneath the direction buttons, beside Quit Program: the room the panel has.
    linePicture_ = AddControl<CellPicture>(this, QStringLiteral("LinePicture"), {135, 2835, 2280, 240});
    // Hidden until ShowPlan finds a count from 1 to 100 or a run starts.
    linePicture_->hide();
    // textChanged also fires when the program sets the text, so Inc, Dec and the clearing of a
    // refused count refresh the picture without calling ShowPlan themselves.
    connect(itemCount_, &QLineEdit::textChanged, this, &StraightLinePanel::ShowPlan);
    connect(stepSize_, &QComboBox::editTextChanged, this, &StraightLinePanel::ShowPlan);
    connect(modes, &QButtonGroup::buttonToggled, this, [this] { ShowPlan(); });

    connect(lineStart_, &QPushButton::clicked, this, &StraightLinePanel::StartOrStopLine);
    connect(increment, &QPushButton::clicked, this, [this] { StepCount(+1); });
    connect(decrement, &QPushButton::clicked, this, [this] { StepCount(-1); });
    connect(ccw, &QPushButton::clicked, this, [this] { Rotate(QStringLiteral("CCW"), QStringLiteral("{PGUP 6}")); });
    connect(cw, &QPushButton::clicked, this, [this] { Rotate(QStringLiteral("CW"), QStringLiteral("{PGDN 6}")); });
    connect(quit, &QPushButton::clicked, this, [this] { context_.QuitProgram(); });
}

void StraightLinePanel::Opened()
{
    // Each opening returns to Make Line, whatever mode was left; if that changes the mode, the
    // toggle signal redraws the plan.
    makeLineOption_->setChecked(true);
    itemCount_->setFocus();
}

void StraightLinePanel::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    // Another tool's run meanwhile has forgotten where this one stopped.
    ShowPlan();
}

QString StraightLinePanel::PlanFields(int count, const QString& stepKeys, LineMode mode)
{
    // Identifies a plan so that a stopped run can be recognised. Direction and step size are both
    // contained in `stepKeys`, so a change in either, in the count or in the mode gives another
    // text and the old stopping place no longer shows.
    return QStringLiteral("%1 %2 %3").arg(count).arg(stepKeys).arg(static_cast<int>(mode));
}

QString StraightLinePanel::StepKeys() const
{
    // Stands when the context's direction matches no word in the table.
    QString keyName = QStringLiteral("RIGHT");
    for (const Direction& direction : Directions()) {
        if (context_.MoveDirection() == QString::fromUtf16(direction.word))
            keyName = QString::fromUtf16(direction.keyName);
    }
    // A size the key runs refuse gives an empty string, which can happen here while the user is
    // still typing one; CheckFields turns such a size away at Start.
    return KeyRunString(keyName, CountValue(stepSize_->currentText())).value_or(QString());
}

void StraightLinePanel::ShowPlan()
{
    // While LayLine draws its progress, edits and clicks arriving through the event loop must not
    // replace the picture of the line being laid.
    if (laying_)
        return;
    const qint16 count = CountValue(itemCount_->text());
    const bool planned = count >= kMinCount && count <= kMaxCount;
    linePicture_->setVisible(planned);
    if (!planned)
        return;
    // The cells depend on count and direction alone; the step size matters here only for
    // recognising the stopped run below. Setting the plan comes first, then the progress on it.
    linePicture_->SetPlan(LineCells(count, context_.MoveDirection()));
    const auto& stopped = context_.runs.StoppedRun();
    // Uses the same scale as LayLine, where item n done means progress n + 1: with a count of 5, a
    // stop at unit 2 gives 3, and the cap keeps a larger unit from passing 6.
    if (stopped && stopped->tool == kToolName && stopped->plan.fields == PlanFields(count, StepKeys(), Mode()))
        linePicture_->SetProgress({std::min(1 + stopped->unit, count + 1), false, true});
}

void StraightLinePanel::StartOrStopLine()
{
    // Shared by both callbacks through a reference: the check writes it and the run's body reads
    // it. This holds because the run takes place inside the StartOrStop call, while this variable
    // still exists.
    qint16 count = 0;
    context_.runs.StartOrStop(
        look_, kToolName, [this, &count] { return CheckFields(count); },
        [this, &count](Run& run) { LayLine(run, count); });
    // After the run (not after the Stop click, which comes inside it): where it got to.
    if (!context_.runs.Busy())
        ShowPlan();
}

bool StraightLinePanel::CheckFields(qint16& count)
{
    MessageBoxes& messages = context_.services.messages;
    // Written even when the check fails; LayLine gets its own copy, so an edit to the field during
    // the run does not change the number of items.
    count = CountValue(itemCount_->text());
    if (count < kMinCount || count > kMaxCount) {
        messages.ShowMessage(QStringLiteral("The range for this parameter is between 1 and 100 !!"));
        itemCount_->clear();
        return false;
    }
    // A step the key runs do not take would move nothing, and "Make Line" would stack its
    // copies on one spot.
    if (!KeyRunString(QStringLiteral("RIGHT"), CountValue(stepSize_->currentText()))) {
        messages.ShowMessage(QStringLiteral("How far apart? must be a step from 1 to 50, or 60: the "
                                            "key runs take no other. Nothing was sent."));
        return false;
    }
    return true;
}

void StraightLinePanel::LayLine(Run& run, qint16 count)
{
    BrowserLink& link = context_.link;
    EventLoop& loop = context_.services.loop;

    link.SetKeyRunCount(CountValue(stepSize_->currentText()));
    // Without the browser the run is ended before a plan is set or an item sent, and the picture
    // stays as it was.
    if (!run.LocateBrowser(SearchVariant::StraightLineStart)) {
        run.RequestStop();
        return;
    }

    // Taken once: a direction chosen during the run counts from the next run on.
    const QString word = context_.MoveDirection();
    // Fixed for the whole run like `word`, so the keys and the picture keep to one direction.
    const QString stepKeys = StepKeys();
    // Serves the plan's description, key total and fields only; the loop below asks Mode() again.
    const LineMode mode = Mode();
    const int totalKeys = PlanLine(mode, count, stepKeys).totalKeys;
    run.Plan(totalKeys);
    const QString what = mode == LineMode::MakeLine   ? QStringLiteral("Make a line of %1 copies")
                         : mode == LineMode::MakeCopy ? QStringLiteral("Copy the object and move it %1 steps")
                                                      : QStringLiteral("Move the selection %1 steps");
    // Refusal must return before `laying_` is set, or ShowPlan would stay blocked.
    if (!run.Start({what.arg(count), totalKeys, PlanFields(count, stepKeys, mode)}))
        return;
    SetTextColour(lineStatus_, colours::kRed);
    // From here to the reset after the loop there must be no early return, which is why the loop
    // leaves by `break`: a flag left set would keep ShowPlan from ever redrawing.
    laying_ = true;
    linePicture_->SetPlan(LineCells(count, word));
    linePicture_->show();
    int made = 0;

    // The mode is read afresh at every item, so a mode clicked meanwhile counts at once and
    // the rest of the run is planned again from there.
    for (int item = 1; item <= count; ++item) {
        ShowStatusText(lineStatus_, QStringLiteral("Working.....") + QString::number(item));
        // Pending clicks are let in before the stop check and before the mode is read, so a Stop
        // or a new mode takes effect ahead of this item's keys.
        loop.YieldOnce();
        if (!run.MayGoOn())
            break;
        // Plans from `item` to the end, so the front entry is the item due now. The loop condition
        // keeps `item` within `count`.
        const LinePlan rest = PlanLine(Mode(), count, stepKeys, item);
        // Keys already sent plus those still to come: with 40 sent and 60 left the total is 100,
        // and a mode change moves only the second part.
        run.Plan(run.KeysSent() + rest.totalKeys);
        if (Mode() == LineMode::MakeLine)
            run.CountCopies(made, count);
        // Marks the item as under way; for item 3 the progress is 3 here and 4 once its keys are
        // sent.
        linePicture_->SetProgress({item, true, false});
        if (!run.Send(rest.items.front().keys, rest.items.front().Place()))
            break;
        // Reached only after a successful send, so an item whose keys failed is not counted as
        // made.
        made = item;
        linePicture_->SetProgress({item + 1, false, false});
        loop.YieldOnce();
    }
    // The call in the loop reports the copies made before each item, so the last one is counted
    // only here.
    if (Mode() == LineMode::MakeLine)
        run.CountCopies(made, count);
    // The last value tells a line cut short from a full one: 2 of 5 made gives 3 and true, 5 of 5
    // gives 6 and false. ShowPlan draws a stopped run the same way.
    linePicture_->SetProgress({made + 1, false, made < count});
    linePicture_->ShowNow();
    laying_ = false;

    // The notice goes before the closing keys; the run is still admitted until they are sent.
    run.ShowIdle();
    // Chosen by the mode checked at the end, which may differ from the one the run started with; a
    // mode without closing keys sends nothing here.
    if (const std::optional<KeyUnit> closing = LineClosing(Mode()))
        run.Send(*closing);
    run.Finish(QStringLiteral("Done"));
}

LineMode StraightLinePanel::Mode() const
{
    if (makeLineOption_->isChecked())
        return LineMode::MakeLine;
    // Move It! is the remaining case, so a fourth option would be taken for it unless tested here.
    return copyItOption_->isChecked() ? LineMode::MakeCopy : LineMode::MakeMove;
}

void StraightLinePanel::Rotate(const QString& name, const QString& keys)
{
    // Acts whether or not a run goes on; during one, its keys go between the run's units.
    context_.runs.RunBetweenUnits(name, [this, keys](Run& run) {
        // The browser is located anew for each rotation; if that fails, no keys are sent.
        if (!run.LocateBrowser(SearchVariant::Rotate))
            return;
        run.Send(KeyUnit{keys});
        context_.services.loop.YieldOnce();
    });
}

void StraightLinePanel::ChooseDirection(std::size_t index)
{
    for (std::size_t i = 0; i < Directions().size(); ++i)
        arrows_[static_cast<qsizetype>(i)]->setVisible(i == index);
    // Set before ShowPlan, which reads the direction back from the context. During a run ShowPlan
    // returns at once and the run keeps its own direction, so the choice shows in the arrow only.
    context_.SetMoveDirection(QString::fromUtf16(Directions()[index].word));
    ShowPlan();
}

void StraightLinePanel::StepCount(double delta)
{
    // Kept as a double, so a typed fraction survives: 2.5 and Inc give 3.5. At the limits, 100 and
    // Inc stay at 100, and 1 and Dec stay at 1, but 250 and Dec give 249, as Dec checks only the
    // lower bound.
    const double before = NumberValue(itemCount_->text());
    double value = before + delta;
    // Bounded only on the side the button moves towards; the other side an infinity typed in
    // ("1e999") would reach is bounded too rather than written out as "inf".
    if (delta > 0 ? value > kMaxCount : value < kMinCount)
        value = delta > 0 ? kMaxCount : kMinCount;
    else if (!std::isfinite(value))
        value = value > 0 ? kMaxCount : kMinCount;
    // The second argument is the largest magnitude that went into the sum, and at least 1: for 7
    // and Dec it is 7, though the result is 6.
    itemCount_->setText(PlainDecimal(value, std::max({std::abs(before), std::abs(delta), 1.0})));
}

} // namespace varno
