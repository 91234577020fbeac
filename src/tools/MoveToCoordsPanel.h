#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

class AppContext;
struct AxisWalk;

/// Frame3D5: the Object Mover panel (Move To Coords); walks the selected object to typed coordinates, then teleports
/// the avatar there.
class MoveToCoordsPanel final : public QGroupBox {
    Q_OBJECT

public:
    MoveToCoordsPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: focus on the target coords (Text2).
    void Opened();

private:
    /// Command12: Start/Stop of Move To Coords.
    void StartOrStopMove();
    /// The run's body: reads the target, walks to it axis by axis and teleports there.
    void WalkToTarget(Run& run);
    /// Walks one axis step by step and gives up at the first step that finds a stop requested;
    /// each step's place names the steps walked of each axis, those of the axis before given by
    /// `walkedBefore` ("40 of 40 steps north, ").
    void WalkAxis(Run& run, const AxisWalk& walk, const QString& walkedBefore);
    /// "north", "south", "east" or "west": where the walk's steps go.
    static QString HeadingOf(const AxisWalk& walk);

    AppContext& context_;
    RunLook look_;
    /// MVStatus: the tool's status label
    QLabel* moverStatus_ = nullptr;
    /// Text2: the target coords, "32034n 32485e"
    QLineEdit* targetCoords_ = nullptr;
    /// Command12: "Start", Start/Stop of Move To Coords
    QPushButton* moverStart_ = nullptr;
};

} // namespace varno
