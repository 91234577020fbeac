#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

class AppContext;

/// Frame3D2: the Floor Builder panel with Pick; lays floors of copies of the selected object.
class FloorBuilderPanel final : public QGroupBox {
    Q_OBJECT

public:
    FloorBuilderPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: focus on the floor's width (FBWidth).
    void Opened();
    /// FBOBSize: the object-size box, which the object-list loading fills.
    QComboBox* ObjectSizeBox() const { return objectSize_; }

private:
    void BuildControls();
    /// Command7: Start/Stop of the Floor Builder.
    void StartOrStopFloor();
    void Work(Run& run);
    void RefuseStart(Run& run);
    void ShowStatus(const QString& text, const QColor& colour);

    AppContext& context_;
    RunLook look_;
    /// FBOBSize: "Object Size", the object's size in steps
    QComboBox* objectSize_ = nullptr;
    /// FBWidth: "Floor Width", copies to the right
    QLineEdit* floorWidth_ = nullptr;
    /// FBDepth: "Floor Depth", rows towards the viewer
    QLineEdit* floorDepth_ = nullptr;
    /// Status1: the tool's status label
    QLabel* floorStatus_ = nullptr;
    /// Command7: "Start", Start/Stop of the Floor Builder
    QPushButton* floorStart_ = nullptr;
    /// The run has made a copy, which the closing delete then takes back.
    bool copied_ = false;
};

} // namespace varno
