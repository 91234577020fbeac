#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

class AppContext;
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
    void MoveToCoords(Run& run);
    /// One axis of the walk; gives up at the first step that finds a stop requested.
    void WalkAxis(Run& run, const AxisWalk& walk);

    AppContext& context_;
    RunLook look_;
    QLabel* mvStatus_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command12_ = nullptr;
};

} // namespace varno
