#include "shell/MainWindow.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/MainWindowCaption.h"
#include "navigation/ScriptPanel.h"
#include "navigation/TeleMaticPanel.h"
#include "platform/IniStore.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramEnd.h"
#include "platform/WindowService.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/MappedStateFile.h"
#include "platform/files/SystemFolders.h"
#include "run/PanelContext.h"
#include "run/RunOwner.h"
#include "settings/KeyPace.h"
#include "settings/WindowSettings.h"
#include "shell/AboutPanel.h"
#include "tools/FloorBuilderPanel.h"
#include "tools/MoveToCoordsPanel.h"
#include "tools/ObjectList.h"
#include "tools/StraightLinePanel.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ClickLabel.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"
#include "widgets/WidgetLinkDisplay.h"
#include "widgets/WorkingNotice.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varno {

namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

QRect ScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

/// The stored edge when the window fits between it and the screen's far edge; otherwise the
/// window is centred on this axis. All in twips.
int PlaceOnAxis(double stored, int screenTwips, int windowTwips)
{
    if (stored >= 0 && stored <= screenTwips - windowTwips) // false for NaN too
        return static_cast<int>(std::lround(stored));
    return static_cast<int>(std::lround(screenTwips / 2.0 - windowTwips / 2.0));
}

QString FirstRunNotice(const QString& folder)
{
    return QStringLiteral("Your settings files are now in ") + ShownFolder(folder);
}

template <typename Loaded, typename Other>
void EmptyListsAfterLoad(Loaded* loaded, Other* other)
{
    // A panel button clicked inside the load's yields has opened its own panel meanwhile: its
    // list is the one showing now, and the list of the panel it hid must be empty. A panel
    // never built has no list to empty.
    if (loaded->isHidden())
        loaded->EmptyList();
    else if (other != nullptr)
        other->EmptyList();
}

} // namespace

MainWindow::MainWindow(Services services, SettingsFolders folders, QWidget* parent)
    : QWidget(parent), services_(services), folders_(std::move(folders))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MainWindowCaption());
    setWindowIcon(QIcon(Picture(pictures::kProgramIcon)));
    // A small window of fixed size: it can be minimized and restored, not maximized. The
    // size itself is fixed by equal least and greatest sizes (SetOuterSize), which is what
    // makes a window manager offer neither a resize border nor a maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window's own font never shows on a control, so the children inherit the dialog font.
    setFont(DialogFont());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, colours::kLightGrey);
    grey.setColor(QPalette::Button, colours::kLightGrey);
    setPalette(grey);
    setAutoFillBackground(true);

    // The window list of the browser search: beyond the right edge, hidden, out of the Tab order.
    windowList_ = new QComboBox(this);
    windowList_->setObjectName(QStringLiteral("Combo_ListItem"));
    windowList_->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(windowList_, mainwindow::kOuterWidth + 300, 0, 1500, 315);
    windowList_->hide();

    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("Label1"));
    statusLine_->setTextFormat(Qt::PlainText);
    SetTextColour(statusLine_, colours::kBlue);
    statusLine_->setAutoFillBackground(true);
    PlaceTwips(statusLine_, 45, 4140, 4470, 225);

    linkDisplay_ = std::make_unique<WidgetLinkDisplay>(windowList_, statusLine_);
    panelContext_ = std::make_unique<PanelContext>(services_, *linkDisplay_, *this);
    context_ = &panelContext_->appContext;

    BuildControls();
    ConnectPanelSwitches();
    // A desktop logout ends the program without closing its window: the place and the
    // on-top choice are written when the session manager asks for the program's data.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { WriteWindowSettings(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls()
{
    scriptButton_ = AddButton(this, QStringLiteral("Command22"), QStringLiteral("Zuzozev Ore - Avatar Control"),
                           {15, 30, 2325, 300});

    objectNames_ = new QComboBox(this);
    objectNames_->setObjectName(QStringLiteral("ObjectList"));
    objectNames_->setEditable(true);
    // Typed text neither adds an item nor completes to one: only choosing a name copies it.
    objectNames_->setInsertPolicy(QComboBox::NoInsert);
    objectNames_->setCompleter(nullptr);
    objectNames_->setEditText(QStringLiteral("Object List"));
    PlaceTwips(objectNames_, 2625, 15, 1530, 315);
    ConnectObjectNameCopy(services_.clipboard, objectNames_);

    aboutButton_ = AddButton(this, QStringLiteral("About"), QStringLiteral("?"), {4440, 720, 255, 255});

    aboutPanel_ = new AboutPanel(this);
    PlaceAsPanel(aboutPanel_);
    ShowPanel(aboutPanel_);

    straightLineButton_ = AddButton(this, QStringLiteral("SLButton"), QStringLiteral("&Straight Line"), {15, 3720, 1095, 375});
    floorBuilderButton_ = AddButton(this, QStringLiteral("FlButton"), QStringLiteral("&Floor Builder"), {1095, 3720, 1215, 375});
    objectMoverButton_ = AddButton(this, QStringLiteral("Command6"), QStringLiteral("Object &Mover"), {2295, 3720, 1335, 375});
    teleMaticButton_ = AddButton(this, QStringLiteral("Command9"), QStringLiteral("&TeleMatic"), {3630, 3720, 1095, 375});

    workingNotice_ = new WorkingNotice(services_.clock, this);
    PlaceTwips(workingNotice_, -45, 3510, 4845, 930);
}

void MainWindow::ConnectPanelSwitches()
{
    connect(&Runs(), &RunOwner::Progress, workingNotice_, &WorkingNotice::ShowProgress);
    connect(&Runs(), &RunOwner::CopiesMade, workingNotice_, &WorkingNotice::ShowCopies);
    connect(aboutPanel_->OnTopSwitch(), &ClickLabel::clicked, this, &MainWindow::SwitchOnTop);
    connect(aboutPanel_->PaceSwitch(), &ClickLabel::clicked, this, &MainWindow::SwitchPace);

    // The lists of a panel never built are empty already.
    const auto emptyLists = [this] {
        if (script_ != nullptr)
            script_->EmptyList();
        if (teleMatic_ != nullptr)
            teleMatic_->EmptyList();
    };
    connect(aboutButton_, &QPushButton::clicked, this, [this, emptyLists] {
        ShowPanel(aboutPanel_);
        emptyLists();
    });
    const auto openTool = [this, emptyLists](auto& panel) {
        ShowPanel(&panel);
        emptyLists();
        panel.Opened();
    };
    connect(straightLineButton_, &QPushButton::clicked, this, [this, openTool] { openTool(StraightLine()); });
    connect(floorBuilderButton_, &QPushButton::clicked, this, [this, openTool] { openTool(FloorBuilder()); });
    connect(objectMoverButton_, &QPushButton::clicked, this, [this, openTool] { openTool(MoveToCoords()); });
    connect(teleMaticButton_, &QPushButton::clicked, this, [this] {
        ShowPanel(&TeleMatic());
        teleMatic_->Opened();
        EmptyListsAfterLoad(teleMatic_, script_);
    });
    connect(scriptButton_, &QPushButton::clicked, this, [this] {
        // A second click while the script is still being read would read it twice over.
        if (Script().Loading())
            return;
        ShowPanel(script_);
        script_->Opened();
        EmptyListsAfterLoad(script_, teleMatic_);
    });
}

template <typename P>
P& MainWindow::BuiltOnFirstUse(P*& slot)
{
    if (slot != nullptr)
        return *slot;
    slot = new P(*context_, this);
    slot->hide();
    // Under the working notice, which covers the panels during a run, as the ones built
    // before it are.
    slot->stackUnder(workingNotice_);
    // A widget built now goes last in the Tab order; the panel buttons follow it again, so
    // that Tab still goes from the About button through the panel to them.
    QWidget* last = previousInFocusChain();
    while (last != this && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    for (QWidget* button : {straightLineButton_, floorBuilderButton_, objectMoverButton_, teleMaticButton_}) {
        QWidget::setTabOrder(last, button);
        last = button;
    }
    return *slot;
}

StraightLinePanel& MainWindow::StraightLine()
{
    return BuiltOnFirstUse(straightLine_);
}

FloorBuilderPanel& MainWindow::FloorBuilder()
{
    return BuiltOnFirstUse(floorBuilder_);
}

MoveToCoordsPanel& MainWindow::MoveToCoords()
{
    return BuiltOnFirstUse(moveToCoords_);
}

TeleMaticPanel& MainWindow::TeleMatic()
{
    return BuiltOnFirstUse(teleMatic_);
}

ScriptPanel& MainWindow::Script()
{
    return BuiltOnFirstUse(script_);
}

std::array<QWidget*, 6> MainWindow::Panels() const
{
    return {straightLine_, floorBuilder_, aboutPanel_, teleMatic_, moveToCoords_, script_};
}

std::array<QWidget*, 7> MainWindow::LockedWhileRunning() const
{
    return {aboutButton_, scriptButton_, objectNames_, straightLineButton_, floorBuilderButton_, objectMoverButton_, teleMaticButton_};
}

void MainWindow::ShowPanel(QWidget* panel)
{
    for (QWidget* each : Panels()) {
        if (each != nullptr)
            each->setVisible(each == panel);
    }
}

void MainWindow::ReportStartUpProblem(const QString& text)
{
    statusLine_->setText(text);
    std::fprintf(stderr, "varno: %s\n", qPrintable(text));
}

bool MainWindow::Load()
{
    context_->SetMoveDirection(QStringLiteral("right"));

    const FirstRunCopy firstRun = CopyInstalledDefaults(folders_);
    QString missing;
    const auto paths = LocateSettingsFiles(folders_, services_.messages, &missing, &firstRun);
    if (!paths) {
        // For a script or a terminal that started varno, too.
        ReportStartUpProblem(MissingFileReason(folders_, firstRun, missing));
        // A failed start, for a script or a desktop launcher that started varno: not 0.
        services_.programEnd.EndWith(kExitNoSettingsFile, QString());
        return false;
    }
    context_->SetSettingsPath(paths->settingsPath);
    context_->SetObjectListPath(paths->objectListPath);
    // A second varno on the same file would undo the first one's saves: the first one's
    // window comes to the front instead.
    switch (instance_.TryClaim(paths->settingsPath)) {
    case InstanceLock::Claim::HeldByAnother:
        services_.windows.ActivateByTitle(MainWindowCaption());
        // Without a window of its own, the terminal is the one place to say what happened.
        services_.programEnd.EndWith(0, QStringLiteral("varno: another varno runs on %1; its window was brought to the front")
                                            .arg(QDir::toNativeSeparators(paths->settingsPath)));
        return false;
    case InstanceLock::Claim::NotTaken:
        ReportStartUpProblem(instance_.FailureText());
        services_.messages.ShowMessage(instance_.FailureText());
        break;
    case InstanceLock::Claim::Ours:
        // No other varno saves this file now, so a hidden new file beside it is a save that was
        // killed midway.
        RemoveLeftoverNewFiles(paths->settingsPath);
        break;
    }

    // Where a stopped run got to outlives the program, in a file of ours beside the settings
    // (the user edits varno.ini; this one is ours alone).
    Runs().KeepPlacesIn(std::make_unique<MappedStateFile>(QFileInfo(paths->settingsPath).absolutePath() +
                                                          QStringLiteral("/") + QString::fromUtf16(kPlaceFileName)));

    SetOuterSize();
    const StoredWindowSettings stored = ReadWindowSettings(services_.ini, context_->SettingsPath());
    PlaceOnScreen(stored);
    ReadOnTopSetting(stored.onTop);
    // Before the first key of the start-up search.
    ReadKeyPaceSetting();
    workingNotice_->raise();

    SetOuterSize();
    Runs().StartUpSearch();
    // Said once, on the run that made the files, even over the start-up search's line; the
    // next search's "Found: " takes its place.
    if (firstRun.copiedTo)
        statusLine_->setText(FirstRunNotice(*firstRun.copiedTo));
    show();
    LoadObjectList(*context_, objectNames_);
    return true;
}

QMargins MainWindow::FrameMargins() const
{
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void MainWindow::SetOuterSize()
{
    // The outer size is the window's; the frame is the window manager's, so the client area
    // gets what is left, but never less than the controls need.
    const QMargins frame = FrameMargins();
    const QSize outer(TwipsToPixels(mainwindow::kOuterWidth), TwipsToPixels(mainwindow::kOuterHeight));
    const QSize layout(TwipsToPixels(mainwindow::kLayoutWidth), TwipsToPixels(mainwindow::kLayoutHeight));
    const QSize client =
        QSize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom())
            .expandedTo(layout);
    appliedMargins_ = frame;
    appliedClient_ = client;
    sizing_ = true;
    // In every on-top state: a resized or maximized window would show the small layout in a
    // corner of a grey area.
    setFixedSize(client);
    sizing_ = false;
}

void MainWindow::FollowFrame()
{
    if (sizing_ || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    if (FrameMargins() == appliedMargins_ || size() != appliedClient_)
        return;
    SetOuterSize();
}

void MainWindow::PlaceOnScreen(const StoredWindowSettings& stored)
{
    const QRect screen = ScreenGeometry();
    // Judged with the outer size the window is meant to have; the frame is not known before
    // the window is mapped.
    const int windowHeight = std::max(mainwindow::kOuterHeight, PixelsToTwips(frameGeometry().height()));
    const int windowWidth = std::max(mainwindow::kOuterWidth, PixelsToTwips(frameGeometry().width()));
    const int topTwips = PlaceOnAxis(stored.top, PixelsToTwips(screen.height()), windowHeight);
    const int leftTwips = PlaceOnAxis(stored.left, PixelsToTwips(screen.width()), windowWidth);
    move(screen.x() + TwipsToPixels(leftTwips), screen.y() + TwipsToPixels(topTwips));
}

void MainWindow::ReadOnTopSetting(const QString& setting)
{
    context_->SetOnTopSetting(setting);
    // The window service needs the window before it can keep it on top.
    services_.windows.RegisterOwnWindow(static_cast<WindowHandle>(winId()));
    const bool onTop = setting == kYes;
    aboutPanel_->OnTopSwitch()->setText(onTop ? QStringLiteral("On-Top YES") : QStringLiteral("ON-Top NO"));
    services_.windows.SetTopmost(services_.windows.OwnWindow(), onTop);
}

void MainWindow::ReadKeyPaceSetting()
{
    const KeyPaceReading reading = ReadKeyPace(services_.ini, context_->SettingsPath());
    filePace_ = reading.pace;
    paceChoice_ = ChoiceOf(reading.pace);
    confirmLongerThanS_ = reading.confirmLongerThanS;
    UsePace();
    if (!reading.problem.isEmpty())
        services_.messages.ShowMessage(reading.problem);
}

void MainWindow::UsePace()
{
    const KeyPacing pace = PaceOf(paceChoice_, filePace_);
    services_.keys.SetPacing(pace);
    Runs().SetKeyPace(pace, confirmLongerThanS_);
    const QString name = PaceChoiceName(paceChoice_);
    aboutPanel_->PaceSwitch()->setText(QStringLiteral("Pace:\n") + name);
    workingNotice_->ShowPace(QStringLiteral("Pace: ") + name);
}

void MainWindow::SwitchPace()
{
    paceChoice_ = NextPaceChoice(paceChoice_, filePace_);
    UsePace();
    SaveKeyPace(context_->Settings(), PaceOf(paceChoice_, filePace_));
}

void MainWindow::SwitchOnTop()
{
    ClickLabel* onTopSwitch = aboutPanel_->OnTopSwitch();
    if (context_->OnTopSetting() == kNo) {
        context_->SetOnTopSetting(kYes);
        onTopSwitch->setText(QStringLiteral("On-Top YES"));
        services_.windows.SetTopmost(services_.windows.OwnWindow(), true);
    } else {
        context_->SetOnTopSetting(kNo);
        onTopSwitch->setText(QStringLiteral("On-Top NO"));
        services_.windows.SetTopmost(services_.windows.OwnWindow(), false);
    }
}

void MainWindow::KeepOnTop()
{
    if (context_->OnTopSetting() != kYes || sizing_)
        return;
    services_.windows.SetTopmost(services_.windows.OwnWindow(), true);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    SetOuterSize();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    KeepOnTop();
    FollowFrame();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FollowFrame();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        KeepOnTop();
}

BrowserLink& MainWindow::Link()
{
    return panelContext_->link;
}

RunOwner& MainWindow::Runs()
{
    return panelContext_->runs;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A unit in flight (a teleport, a chat line) is typed to its end first; then the window
    // closes as always, and the run types nothing more.
    if (Runs().InUnit()) {
        event->ignore();
        Runs().EndAfterUnit([this] { close(); });
        return;
    }
    Runs().EndAfterUnit([this] {
        WriteWindowSettings();
        services_.programEnd.EndNow();
    });
    event->accept();
}

void MainWindow::WriteWindowSettings()
{
    if (context_->SettingsPath().isEmpty())
        return;
    // With it go the changes that a failed save kept: this is their last chance.
    const QPoint place = pos() - ScreenGeometry().topLeft();
    SaveWindowPlaceBeforeEnd(context_->Settings(), PixelsToTwips(place.y()), PixelsToTwips(place.x()),
                             context_->OnTopSetting());
}

void MainWindow::EnterRunningState()
{
    objectNames_->hidePopup();
    workingNotice_->show();
    workingNotice_->raise();
    // The panel buttons lie under the notice; disabled too, their accelerators cannot open
    // another panel in the middle of a run either.
    for (QWidget* control : LockedWhileRunning()) {
        control->setEnabled(false);
    }
}

void MainWindow::LeaveRunningState()
{
    workingNotice_->hide();
    for (QWidget* control : LockedWhileRunning()) {
        control->setEnabled(true);
    }
}

} // namespace varno
