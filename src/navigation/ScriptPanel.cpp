#include "navigation/ScriptPanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/KeyNotation.h"
#include "browser_link/TitleReadout.h"
#include "navigation/ScriptLine.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "run/AppContext.h"
#include "run/KeyUnit.h"
#include "settings/BotScript.h"
#include "text/NumberValue.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace varno {

namespace {

const QString kStartCaption = QStringLiteral("Start Script");
const QString kStopCaption = QStringLiteral("Stop Script");
const QString kReady = QStringLiteral("Ready......");

/// A chat line longer than this goes out in two pieces, the browser's chat box taking no more.
constexpr qsizetype kChatPieceLength = 200;

/// The time a teleport takes in the browser: the world around the new place has to load
/// before it takes keys again, and a few seconds cover that on an ordinary connection.
constexpr double kTeleportSettleSeconds = 3.0;

/// The rest after a pass that did not pause at all (an empty script, or only lines without a
/// known command): it keeps the window responsive and the processor idle, and at about 30
/// passes a second nobody notices it.
constexpr double kIdlePassSeconds = 0.03;

/// The highest avatar menu entry plus one; higher numbers are not acted on.
constexpr double kAvatarLimit = 40;

/// Sets a flag for as long as it lives, also when the run returns early.
class FlagScope final {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

ScriptPanel::ScriptPanel(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context)
{
    SetUpPanelFrame(this, QStringLiteral("Frame3D6"), QStringLiteral("ZuzozevOre"));
    SetTextColour(this, colours::kBlack);

    scriptStatus_ = AddLabel(this, QStringLiteral("Label18"), QStringLiteral("Stopped...."), {240, 240, 3015, 255},
                        {.colour = colours::kGreen,
                         .alignment = Qt::AlignLeft | Qt::AlignVCenter,
                         .wordWrap = false});

    scriptLines_ = AddControl<QListWidget>(this, QStringLiteral("ScriptList"), {240, 465, 3495, 1785});
    scriptLines_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of text per item: a long script is laid out without measuring every line.
    scriptLines_->setUniformItemSizes(true);

    // Made before Command19 so that it lies behind it: it only takes the keyboard focus during
    // a run, so that a stray key press cannot click Start/Stop.
    focusHolder_ = AddButton(this, QStringLiteral("Command16"), QStringLiteral("Command16"),
                           {285, 2460, 1005, 270});

    scriptStart_ = AddButton(this, QStringLiteral("Command19"), kStartCaption, {240, 2400, 1095, 375});
    auto* scriptReset = AddButton(this, QStringLiteral("Command20"), QStringLiteral("Reset Script"),
                                  {1320, 2400, 1335, 375});
    auto* scriptQuit = AddButton(this, QStringLiteral("Command21"), QStringLiteral("Quit Program"),
                                 {2640, 2400, 1095, 375});

    AddLabel(this, QStringLiteral("Label27"), QStringLiteral("Mavrion Default Script"), {240, 2850, 3495, 255},
             {.colour = colours::kBlue, .alignment = Qt::AlignHCenter, .transparent = true, .wordWrap = false});

    look_.button = scriptStart_;
    look_.startCaption = kStartCaption;
    look_.stopCaption = kStopCaption;
    look_.showStatus = [this](const QString& text, const QColor& colour) {
        SetTextColour(scriptStatus_, colour);
        scriptStatus_->setText(text);
    };
    look_.stopClickedStatus = kReady;

    connect(scriptStart_, &QPushButton::clicked, this, &ScriptPanel::StartOrStopScript);
    connect(scriptReset, &QPushButton::clicked, this, &ScriptPanel::ResetScript);
    connect(scriptQuit, &QPushButton::clicked, this, &ScriptPanel::StopAndQuitProgram);
}

void ScriptPanel::Opened()
{
    // A second load from inside this one's yields would interleave two fillings of the list.
    if (loading_)
        return;
    LoadBotScript();
    scriptLines_->viewport()->update();
}

void ScriptPanel::EmptyList()
{
    scriptLines_->clear();
    if (loading_)
        loadCancelled_ = true;
}

void ScriptPanel::LoadBotScript()
{
    EventLoop& loop = context_.services.loop;
    const StoredList script = ReadBotScript(context_.Settings());
    if (script.tooLong) {
        context_.services.messages.ShowMessage(BotScriptTooLongMessage(context_.Settings(), script.countText));
        return;
    }
    const qsizetype count = script.Count();
    if (count < 1)
        return;

    // Loading from the first yield on, so that the panel button is ignored during all of them.
    FlagScope loading(loading_);
    loadCancelled_ = false;
    loop.YieldOnce();
    scriptLines_->clear();
    for (qsizetype n = 0; n < count && !loadCancelled_; ++n) {
        scriptLines_->addItem(script.columns[0][n]);
        loop.YieldOnce();
    }
    if (loadCancelled_)
        return;
    loop.YieldOnce();
    scriptLines_->setCurrentRow(0);
    scriptLines_->viewport()->update();
    loading_ = false;
    loop.YieldOnce();
}

void ScriptPanel::StartOrStopScript()
{
    context_.runs.StartOrStop(look_, QStringLiteral("the script"), {}, [this](Run& run) {
        run_ = &run;
        PlayScript(run);
        run_ = nullptr;
    });
}

void ScriptPanel::PlayScript(Run& run)
{
    scriptStatus_->setText(QStringLiteral("Working......"));
    SetTextColour(scriptStatus_, colours::kRed);
    focusHolder_->setFocus();

    if (!run.LocateBrowser(SearchVariant::StartScript)) {
        run.RequestStop();
        run.ShowIdle();
        run.Finish(kReady, false);
        return;
    }

    const int start = SelectedLine();
    // Tested before the first pass too: a Stop during the settle means nothing gets typed.
    while (run.MayGoOn()) {
        passPaused_ = false;
        // The count is asked at every line: the list may be emptied or reloaded by a panel
        // switch once a Stop click has made the panel buttons usable again.
        for (int i = start; i < scriptLines_->count(); ++i) {
            scriptLines_->setCurrentRow(i);
            currentLine_ = scriptLines_->item(i)->text();
            run.CountLines(i - start, scriptLines_->count() - start);
            Execute(ReadScriptLine(currentLine_), i + 1);
            if (!run.MayGoOn())
                break;
            run.CountLines(i - start + 1, scriptLines_->count() - start);
        }
        if (run.MayGoOn() && !passPaused_)
            context_.services.loop.Pause(kIdlePassSeconds, [this] { return context_.runs.StopRequested(); });
    }

    run.ShowIdle();
    run.Finish(kReady, false);
}

int ScriptPanel::SelectedLine() const
{
    const QList<QListWidgetItem*> selected = scriptLines_->selectedItems();
    return selected.isEmpty() ? 0 : scriptLines_->row(selected.first());
}

void ScriptPanel::Execute(const ScriptLine& line, int lineNumber)
{
    lineNumber_ = lineNumber;
    if (line.command == u"WAIT")
        Wait(line.argument);
    else if (line.command == u"SAY")
        Say(line.argument, lineNumber);
    else if (line.command == u"GOTO")
        Goto(line.argument, lineNumber);
    else if (line.command == u"AVATAR")
        Avatar(line.argument);
    else if (line.command == u"END")
        EndCommand();
}

QString ScriptPanel::LinePlace() const
{
    return QStringLiteral("line %1").arg(lineNumber_);
}

void ScriptPanel::PauseFor(double seconds)
{
    if (seconds > 0)
        passPaused_ = true;
    context_.services.loop.Pause(seconds, [this] { return context_.runs.StopRequested(); });
}

bool ScriptPanel::Typeable(const QStringList& pieces, int lineNumber)
{
    for (const QString& piece : pieces) {
        if (!ParseKeyString(piece)) {
            StopUntypeable(lineNumber);
            return false;
        }
    }
    return true;
}

void ScriptPanel::StopUntypeable(int lineNumber)
{
    context_.services.messages.ShowMessage(
        QStringLiteral("Script line %1 cannot be typed, so the script stops:\n%2")
            .arg(lineNumber)
            .arg(currentLine_));
    context_.runs.RequestStop();
}

void ScriptPanel::Wait(const QString& argument)
{
    PauseFor(NumberValue(TrimTrailingBlanks(argument)));
}

void ScriptPanel::Say(const QString& argument, int lineNumber)
{
    const QString enter = QStringLiteral("{ENTER}");
    KeyUnit say;
    if (argument.size() > kChatPieceLength) {
        const qsizetype cut = ChatCut(argument, kChatPieceLength);
        if (cut < 0) {
            StopUntypeable(lineNumber);
            return;
        }
        say.Keys(argument.left(cut)).Keys(enter).Pause(1.0).Keys(argument.mid(cut)).Keys(enter);
    } else {
        if (!Typeable({argument}, lineNumber))
            return;
        say.Keys(argument).Keys(enter);
    }
    say.Pause(0.75);
    passPaused_ = true;
    run_->Send(say, LinePlace());
}

void ScriptPanel::Goto(const QString& argument, int lineNumber)
{
    if (!Typeable({argument}, lineNumber))
        return;
    KeyUnit teleport;
    teleport.Teleport(argument).Pause(kTeleportSettleSeconds);
    passPaused_ = true;
    run_->Send(teleport, LinePlace());
}

void ScriptPanel::Avatar(const QString& argument)
{
    const double n = NumberValue(argument);
    if (!(n >= 0 && n < kAvatarLimit))
        return;
    KeyUnit avatar;
    avatar.Yield().Keys(QStringLiteral("%a")).Pause(0.5);
    // Entry n is n - 1 presses below the first; for 0 (and fractions below 1) the menu still
    // gets the one press that the counter's first round gives.
    double counter = 1;
    do {
        if (counter == n)
            break;
        avatar.Keys(QStringLiteral("{Down}"));
        counter += 1;
    } while (counter < n);
    avatar.Yield().Keys(QStringLiteral("{ENTER}")).Yield();
    passPaused_ = true;
    run_->Send(avatar, LinePlace());
}

void ScriptPanel::EndCommand()
{
    context_.runs.RequestStop();
    context_.services.loop.YieldOnce();
}

void ScriptPanel::ResetScript()
{
    if (scriptLines_->count() == 0)
        return;
    scriptLines_->setCurrentRow(0);
    scriptLines_->viewport()->update();
}

void ScriptPanel::StopAndQuitProgram()
{
    context_.runs.RequestStop();
    context_.QuitProgram();
}

} // namespace varno
