#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

class AppContext;
class CellPicture;
class OutlineShape;
struct CellProgress;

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
    /// The run's body: checks the fields, finds the browser and lays the floor copy by copy.
    void LayFloor(Run& run);
    void RefuseStart(Run& run);
    void ShowStatus(const QString& text, const QColor& colour);
    /// The picture of the floor the fields plan, and of where the last run of it got to: the
    /// plain sketch when the fields plan none.
    void ShowPlan();
    /// The fields as a plan is known by: the same fields make the same plan.
    static QString PlanFields(int width, int depth, int objectSize);

protected:
    void showEvent(QShowEvent* event) override;

private:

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
    /// Shape1: the plain sketch's floor, while the fields plan none
    OutlineShape* plainSketch_ = nullptr;
    /// Shape2: the plain sketch's starting corner
    OutlineShape* startCorner_ = nullptr;
    /// FloorPicture: the floor the fields plan, its cells in laying order and how far a run got
    CellPicture* floorPicture_ = nullptr;
    /// A run is laying the floor: the picture follows it, not the fields.
    bool laying_ = false;
    /// The fields of the last run that laid its floor whole, which the picture shows laid.
    QString doneFields_;
    /// The run has made a copy, which the closing delete then takes back.
    bool copied_ = false;
};

} // namespace varno
