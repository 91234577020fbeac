#pragma once

#include "platform/KeyPacing.h"
#include "platform/Services.h"
#include "run/AppContext.h"
#include "settings/KeyPace.h"
#include "settings/InstanceLock.h"
#include "settings/SettingsLocations.h"

#include <QMargins>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace varno {

class AboutPanel;
class BrowserLink;
class PanelContext;
class WidgetLinkDisplay;
class FloorBuilderPanel;
class MoveToCoordsPanel;
class RunOwner;
class ScriptPanel;
class StraightLinePanel;
struct StoredWindowSettings;
class TeleMaticPanel;
class WorkingNotice;

/// Window measures in twips: the outer size the window is given, and the extent of its
/// controls, which the client area must always hold.
namespace mainwindow {
inline constexpr int kOuterWidth = 4830;
inline constexpr int kOuterHeight = 4730;
inline constexpr int kLayoutWidth = 4800;
inline constexpr int kLayoutHeight = 4440;
} // namespace mainwindow

/// The exit status of a start that found no settings file, after its message.
inline constexpr int kExitNoSettingsFile = 2;

/// Form1: the main window, captioned "Tolvane's Mavrion", with its six stacked panels (the
/// About panel from the start, each tool panel from its first opening).
class MainWindow final : public QWidget, public RunningState {
    Q_OBJECT

public:
    MainWindow(Services services, SettingsFolders folders, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The start-up, in its order, ending with the window shown and the object list loaded.
    /// False when a settings file was missing (the program ended with kExitNoSettingsFile),
    /// or another varno runs on the same settings file (its window is brought to the front,
    /// a line on the terminal says so), and the program was ended.
    bool Load();

    AppContext& Context() { return *context_; }
    BrowserLink& Link();
    RunOwner& Runs();

    void EnterRunningState() override;
    void LeaveRunningState() override;

    /// Makes `panel` the one visible panel.
    void ShowPanel(QWidget* panel);

    /// The tool panels, each built the first time it is asked for (the start shows only the
    /// About panel, and a panel never opened costs nothing).
    StraightLinePanel& StraightLine();
    FloorBuilderPanel& FloorBuilder();
    MoveToCoordsPanel& MoveToCoords();
    TeleMaticPanel& TeleMatic();
    ScriptPanel& Script();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Puts a start-up problem in the status line and on standard error.
    void ReportStartUpProblem(const QString& text);
    /// Writes the window's place and the on-top choice to the settings file.
    void WriteWindowSettings();
    void BuildControls();
    void ConnectPanelSwitches();
    void SetOuterSize();
    /// Adjusts the client size once the window manager has told its frame, unless the size
    /// was changed since it was set.
    void FollowFrame();
    void PlaceOnScreen(const StoredWindowSettings& stored);
    /// Takes the stored on-top choice and keeps the window on top when it is "YES".
    void ReadOnTopSetting(const QString& setting);
    /// Reads section "Keys" and hands the pace on; a wrong value gets its message.
    void ReadKeyPaceSetting();
    /// Label30: the on-top switch clicked.
    void SwitchOnTop();
    /// PaceSwitch clicked: the next pace, used from the next run on and written to the file.
    void SwitchPace();
    /// The chosen pace to the key sender and the run owner's estimates, and shown.
    void UsePace();
    void KeepOnTop();
    QMargins FrameMargins() const;
    /// Builds the panel in `slot` if it is not there yet.
    template <typename P>
    P& BuiltOnFirstUse(P*& slot);
    /// The panel frames built so far (null for the others), in the order ShowPanel sets them.
    std::array<QWidget*, 6> Panels() const;
    /// The controls out of reach while a tool runs.
    std::array<QWidget*, 7> LockedWhileRunning() const;

    Services services_;
    SettingsFolders folders_;
    InstanceLock instance_;
    /// Combo_ListItem: the hidden list of window titles the browser search fills
    QComboBox* windowList_ = nullptr;
    /// Label1: the status line at the foot, "Found: " and the browser's title
    QLabel* statusLine_ = nullptr;
    std::unique_ptr<WidgetLinkDisplay> linkDisplay_;
    std::unique_ptr<PanelContext> panelContext_;
    AppContext* context_ = nullptr;

    /// Command22: "Zuzozev Ore - Avatar Control", opens the script panel
    QPushButton* scriptButton_ = nullptr;
    /// ObjectList: the object names; choosing one copies it to the clipboard
    QComboBox* objectNames_ = nullptr;
    /// About: "?", opens the About panel
    QPushButton* aboutButton_ = nullptr;
    /// SLButton: "&Straight Line", opens the Straight Line panel
    QPushButton* straightLineButton_ = nullptr;
    /// FlButton: "&Floor Builder", opens the Floor Builder panel
    QPushButton* floorBuilderButton_ = nullptr;
    /// Command6: "Object &Mover", opens the Move To Coords panel
    QPushButton* objectMoverButton_ = nullptr;
    /// Command9: "&TeleMatic", opens the TeleMatic panel
    QPushButton* teleMaticButton_ = nullptr;
    /// Frame3D1: the Straight Line panel
    StraightLinePanel* straightLine_ = nullptr;
    /// Frame3D2: the Floor Builder panel
    FloorBuilderPanel* floorBuilder_ = nullptr;
    /// Frame3D3: the About panel
    AboutPanel* aboutPanel_ = nullptr;
    /// Frame3D4: the TeleMatic panel
    TeleMaticPanel* teleMatic_ = nullptr;
    /// Frame3D5: the Move To Coords panel ("Object Mover")
    MoveToCoordsPanel* moveToCoords_ = nullptr;
    /// Frame3D6: the script panel
    ScriptPanel* script_ = nullptr;
    /// Frame3D9: the working notice over the panel buttons while a tool runs
    WorkingNotice* workingNotice_ = nullptr;

    /// The pace section "Keys" held at start-up, and the one chosen since.
    KeyPacing filePace_;
    PaceChoice paceChoice_ = PaceChoice::Fast;
    double confirmLongerThanS_ = kDefaultConfirmLongerThanS;
    QSize appliedClient_;
    QMargins appliedMargins_;
    bool sizing_ = false;
};

} // namespace varno
