#include "shell/MainWindow.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/MainWindowCaption.h"
#include "navigation/ScriptPanel.h"
#include "navigation/TeleMaticPanel.h"
#include "platform/IniStore.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramEnd.h"
#include "platform/WindowService.h"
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
    QString shown = QDir::cleanPath(folder);
    const QString home = QDir::cleanPath(QDir::homePath());
    if (shown.startsWith(home + u'/'))
        shown = u'~' + shown.mid(home.size());
    return QStringLiteral("Your settings files are now in ") + shown;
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

Form1::Form1(Services services, SettingsFolders folders, QWidget* parent)
    : QWidget(parent), services_(services), folders_(std::move(folders))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MainWindowCaption());
    setWindowIcon(QIcon(Picture(pictures::kProgramIcon)));
    // A small window of fixed size: it can be minimized and restored, not maximized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window's own font never shows on a control, so the children inherit the dialog font.
    setFont(DialogFont());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, colours::kLightGrey);
    grey.setColor(QPalette::Button, colours::kLightGrey);
    setPalette(grey);
    setAutoFillBackground(true);
    setMinimumSize(TwipsToPixels(form1::kLayoutWidth), TwipsToPixels(form1::kLayoutHeight));

    // The window list of the browser search: beyond the right edge, hidden, out of the Tab order.
    comboListItem_ = new QComboBox(this);
    comboListItem_->setObjectName(QStringLiteral("Combo_ListItem"));
    comboListItem_->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(comboListItem_, form1::kOuterWidth + 300, 0, 1500, 315);
    comboListItem_->hide();

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setTextFormat(Qt::PlainText);
    SetTextColour(label1_, colours::kBlue);
    label1_->setAutoFillBackground(true);
    PlaceTwips(label1_, 45, 4140, 4470, 225);

    link_ = std::make_unique<BrowserLink>(services_.windows, services_.keys, services_.loop,
                                          services_.messages, comboListItem_, label1_);
    runs_ = std::make_unique<RunOwner>(services_, *link_, *this);
    context_ = std::make_unique<AppContext>(services_, *link_, *this, *runs_);

    BuildControls();
    ConnectPanelSwitches();
    // A desktop logout ends the program without closing its window: the place and the
    // on-top choice are written when the session manager asks for the program's data.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { WriteWindowSettings(); });
}

Form1::~Form1() = default;

void Form1::BuildControls()
{
    command22_ = AddButton(this, QStringLiteral("Command22"), QStringLiteral("Zuzozev Ore - Avatar Control"),
                           {15, 30, 2325, 300});

    objectList_ = new QComboBox(this);
    objectList_->setObjectName(QStringLiteral("ObjectList"));
    objectList_->setEditable(true);
    // Typed text neither adds an item nor completes to one: only choosing a name copies it.
    objectList_->setInsertPolicy(QComboBox::NoInsert);
    objectList_->setCompleter(nullptr);
    objectList_->setEditText(QStringLiteral("Object List"));
    PlaceTwips(objectList_, 2625, 15, 1530, 315);
    ConnectObjectNameCopy(services_.clipboard, objectList_);

    about_ = AddButton(this, QStringLiteral("About"), QStringLiteral("?"), {4440, 720, 255, 255});

    aboutPanel_ = new AboutPanel(this);
    PlaceAsPanel(aboutPanel_);
    ShowPanel(aboutPanel_);

    slButton_ = AddButton(this, QStringLiteral("SLButton"), QStringLiteral("&Straight Line"), {15, 3720, 1095, 375});
    flButton_ = AddButton(this, QStringLiteral("FlButton"), QStringLiteral("&Floor Builder"), {1095, 3720, 1215, 375});
    command6_ = AddButton(this, QStringLiteral("Command6"), QStringLiteral("Object &Mover"), {2295, 3720, 1335, 375});
    command9_ = AddButton(this, QStringLiteral("Command9"), QStringLiteral("&TeleMatic"), {3630, 3720, 1095, 375});

    frame3D9_ = new WorkingNotice(services_.clock, this);
    PlaceTwips(frame3D9_, -45, 3510, 4845, 930);
}

void Form1::ConnectPanelSwitches()
{
    connect(runs_.get(), &RunOwner::Progress, frame3D9_, &WorkingNotice::ShowProgress);
    connect(aboutPanel_->OnTopSwitch(), &ClickLabel::clicked, this, &Form1::SwitchOnTop);

    // The lists of a panel never built are empty already.
    const auto emptyLists = [this] {
        if (script_ != nullptr)
            script_->EmptyList();
        if (teleMatic_ != nullptr)
            teleMatic_->EmptyList();
    };
    connect(about_, &QPushButton::clicked, this, [this, emptyLists] {
        ShowPanel(aboutPanel_);
        emptyLists();
    });
    const auto openTool = [this, emptyLists](auto& panel) {
        ShowPanel(&panel);
        emptyLists();
        panel.Opened();
    };
    connect(slButton_, &QPushButton::clicked, this, [this, openTool] { openTool(StraightLine()); });
    connect(flButton_, &QPushButton::clicked, this, [this, openTool] { openTool(FloorBuilder()); });
    connect(command6_, &QPushButton::clicked, this, [this, openTool] { openTool(MoveToCoords()); });
    connect(command9_, &QPushButton::clicked, this, [this] {
        ShowPanel(&TeleMatic());
        teleMatic_->Opened();
        EmptyListsAfterLoad(teleMatic_, script_);
    });
    connect(command22_, &QPushButton::clicked, this, [this] {
        // A second click while the script is still being read would read it twice over.
        if (Script().Loading())
            return;
        ShowPanel(script_);
        script_->Opened();
        EmptyListsAfterLoad(script_, teleMatic_);
    });
}

template <typename P>
P& Form1::Built(P*& slot)
{
    if (slot != nullptr)
        return *slot;
    slot = new P(*context_, this);
    slot->hide();
    // Under the working notice, which covers the panels during a run, as the ones built
    // before it are.
    slot->stackUnder(frame3D9_);
    // A widget built now goes last in the Tab order; the panel buttons follow it again, so
    // that Tab still goes from the About button through the panel to them.
    QWidget* last = previousInFocusChain();
    while (last != this && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    for (QWidget* button : {slButton_, flButton_, command6_, command9_}) {
        QWidget::setTabOrder(last, button);
        last = button;
    }
    return *slot;
}

StraightLinePanel& Form1::StraightLine()
{
    return Built(straightLine_);
}

FloorBuilderPanel& Form1::FloorBuilder()
{
    return Built(floorBuilder_);
}

MoveToCoordsPanel& Form1::MoveToCoords()
{
    return Built(moveToCoords_);
}

TeleMaticPanel& Form1::TeleMatic()
{
    return Built(teleMatic_);
}

ScriptPanel& Form1::Script()
{
    return Built(script_);
}

std::array<QWidget*, 6> Form1::Panels() const
{
    return {straightLine_, floorBuilder_, aboutPanel_, teleMatic_, moveToCoords_, script_};
}

std::array<QWidget*, 7> Form1::LockedWhileRunning() const
{
    return {about_, command22_, objectList_, slButton_, flButton_, command6_, command9_};
}

void Form1::ShowPanel(QWidget* panel)
{
    for (QWidget* each : Panels()) {
        if (each != nullptr)
            each->setVisible(each == panel);
    }
}

bool Form1::Load()
{
    context_->SetMoveDirection(QStringLiteral("right"));

    const auto copiedTo = CopyInstalledDefaults(folders_);
    const auto paths = LocateSettingsFiles(folders_, services_.messages);
    if (!paths) {
        services_.programEnd.EndNow();
        return false;
    }
    context_->SetSettingsPath(paths->settingsPath);
    context_->SetObjectListPath(paths->objectListPath);
    // A second varno on the same file would undo the first one's saves: the first one's
    // window comes to the front instead.
    if (!instance_.TryClaim(paths->settingsPath)) {
        services_.windows.ActivateByTitle(MainWindowCaption());
        services_.programEnd.EndNow();
        return false;
    }

    SetOuterSize();
    const StoredWindowSettings stored = ReadWindowSettings(services_.ini, context_->SettingsPath());
    PlaceOnScreen(stored);
    ReadOnTopSetting(stored.onTop);
    // Before the first key of the start-up search.
    ReadKeyPaceSetting();
    frame3D9_->raise();

    SetOuterSize();
    runs_->StartUpSearch();
    // Said once, on the run that made the files, even over the start-up search's line; the
    // next search's "Found: " takes its place.
    if (copiedTo)
        label1_->setText(FirstRunNotice(*copiedTo));
    show();
    LoadObjectList(*context_, objectList_);
    return true;
}

QMargins Form1::FrameMargins() const
{
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void Form1::SetOuterSize()
{
    // The outer size is the window's; the frame is the window manager's, so the client area
    // gets what is left, but never less than the controls need.
    const QMargins frame = FrameMargins();
    const QSize outer(TwipsToPixels(form1::kOuterWidth), TwipsToPixels(form1::kOuterHeight));
    const QSize client =
        QSize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom())
            .expandedTo(minimumSize());
    appliedMargins_ = frame;
    appliedClient_ = client;
    sizing_ = true;
    resize(client);
    sizing_ = false;
}

void Form1::FollowFrame()
{
    if (sizing_ || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    if (FrameMargins() == appliedMargins_ || size() != appliedClient_)
        return;
    SetOuterSize();
}

void Form1::PlaceOnScreen(const StoredWindowSettings& stored)
{
    const QRect screen = ScreenGeometry();
    // Judged with the outer size the window is meant to have; the frame is not known before
    // the window is mapped.
    const int windowHeight = std::max(form1::kOuterHeight, PixelsToTwips(frameGeometry().height()));
    const int windowWidth = std::max(form1::kOuterWidth, PixelsToTwips(frameGeometry().width()));
    const int topTwips = PlaceOnAxis(stored.top, PixelsToTwips(screen.height()), windowHeight);
    const int leftTwips = PlaceOnAxis(stored.left, PixelsToTwips(screen.width()), windowWidth);
    move(screen.x() + TwipsToPixels(leftTwips), screen.y() + TwipsToPixels(topTwips));
}

void Form1::ReadOnTopSetting(const QString& setting)
{
    context_->SetOnTopSetting(setting);
    // The window service needs the window before it can keep it on top.
    services_.windows.RegisterOwnWindow(static_cast<WindowHandle>(winId()));
    const bool onTop = setting == kYes;
    aboutPanel_->OnTopSwitch()->setText(onTop ? QStringLiteral("On-Top YES") : QStringLiteral("ON-Top NO"));
    services_.windows.SetTopmost(services_.windows.OwnWindow(), onTop);
}

void Form1::ReadKeyPaceSetting()
{
    const KeyPaceReading reading = ReadKeyPace(services_.ini, context_->SettingsPath());
    if (applyKeyPace_)
        applyKeyPace_(reading.pace);
    if (!reading.problem.isEmpty())
        services_.messages.ShowMessage(reading.problem);
}

void Form1::SwitchOnTop()
{
    ClickLabel* label30 = aboutPanel_->OnTopSwitch();
    if (context_->OnTopSetting() == kNo) {
        context_->SetOnTopSetting(kYes);
        label30->setText(QStringLiteral("On-Top YES"));
        services_.windows.SetTopmost(services_.windows.OwnWindow(), true);
    } else {
        context_->SetOnTopSetting(kNo);
        label30->setText(QStringLiteral("On-Top NO"));
        services_.windows.SetTopmost(services_.windows.OwnWindow(), false);
    }
}

void Form1::KeepOnTop()
{
    if (context_->OnTopSetting() != kYes || sizing_)
        return;
    services_.windows.SetTopmost(services_.windows.OwnWindow(), true);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    SetOuterSize();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    KeepOnTop();
    FollowFrame();
}

void Form1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FollowFrame();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        KeepOnTop();
}

void Form1::closeEvent(QCloseEvent* event)
{
    WriteWindowSettings();
    services_.programEnd.EndNow();
    event->accept();
}

void Form1::WriteWindowSettings()
{
    if (context_->SettingsPath().isEmpty())
        return;
    // With it go the changes that a failed save kept: this is their last chance.
    const QPoint place = pos() - ScreenGeometry().topLeft();
    SaveWindowPlaceBeforeEnd(context_->Settings(), PixelsToTwips(place.y()), PixelsToTwips(place.x()),
                             context_->OnTopSetting());
}

void Form1::EnterRunningState()
{
    objectList_->hidePopup();
    frame3D9_->show();
    frame3D9_->raise();
    // The panel buttons lie under the notice; disabled too, their accelerators cannot open
    // another panel in the middle of a run either.
    for (QWidget* control : LockedWhileRunning()) {
        control->setEnabled(false);
    }
}

void Form1::LeaveRunningState()
{
    frame3D9_->hide();
    for (QWidget* control : LockedWhileRunning()) {
        control->setEnabled(true);
    }
}

} // namespace varno
