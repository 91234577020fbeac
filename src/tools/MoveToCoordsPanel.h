#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

struct AppContext;
struct AxisWalk;

/// The Object Mover panel: walks the selected object to typed coordinates, then teleports
/// the avatar there.
class MoveToCoordsPanel final : public QGroupBox {
    Q_OBJECT

public:
    MoveToCoordsPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: focus on Text2.
    void Opened();

private:
    void Command12Click();
    void StopBranch();
    void MoveToCoords();
    /// One axis of the walk; gives up at the first step that finds StopRequested set.
    void WalkAxis(const AxisWalk& walk);
    /// The teleport keys after the walk; false when the browser could not be brought up.
    bool ClosingTeleport(const QString& target);
    void EnterRunningState();
    /// Caption "Start" and the running state left, unless a Stop click has left it already.
    void ReturnToIdle();

    AppContext& context_;
    QLabel* mvStatus_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command12_ = nullptr;
    bool holdsRunningState_ = false;
};

} // namespace varno
