#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

#include <cstddef>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace varno {

class AppContext;
class CellPicture;
enum class LineMode;

/// Frame3D1: the Straight Line panel; moves, copies and lines up the selected objects.
class StraightLinePanel final : public QGroupBox {
    Q_OBJECT

public:
    StraightLinePanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: "Make Line" selected, focus on the count (Text1).
    void Opened();
    /// StepSZsl: the step box, which the object-list loading fills.
    QComboBox* StepSizeBox() const { return stepSize_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    /// Command_Ok: Start/Stop of the Straight Line tool.
    void StartOrStopLine();
    /// The count and the step, checked before a run: false (with a message) when one is refused.
    bool CheckFields(qint16& count);
    /// The run's body: finds the browser and lays the line item by item.
    void LayLine(Run& run, qint16 count);
    /// The mode the option buttons choose now.
    LineMode Mode() const;
    /// The fields a run's plan is known by: the same fields make the same plan.
    static QString PlanFields(int count, const QString& stepKeys, LineMode mode);
    /// The key run of one step in the chosen direction; empty when the step box holds no step.
    QString StepKeys() const;
    /// The picture of the line the count and the direction plan, and of where the last run of
    /// it got to; nothing while the count plans none.
    void ShowPlan();
    /// CCW and CW (`name`): turn the selection with `keys`, silently nothing without a browser.
    void Rotate(const QString& name, const QString& keys);
    /// A direction button: its arrow alone shown and its word stored as the context's MoveDirection().
    void ChooseDirection(std::size_t index);
    /// Increment ("Inc") and Decrement ("Dec"): `delta` added to the count, bounded at the side
    /// it moves to.
    void StepCount(double delta);

    AppContext& context_;
    RunLook look_;
    /// StepSZsl: "How far apart?", the step between the items
    QComboBox* stepSize_ = nullptr;
    /// Status: the tool's status label
    QLabel* lineStatus_ = nullptr;
    /// Command_Ok: "&Start", Start/Stop of the Straight Line tool
    QPushButton* lineStart_ = nullptr;
    /// Text1: "How many?", the number of items
    QLineEdit* itemCount_ = nullptr;
    /// MakeLine: "Make Line", a copy moved on for every item
    QRadioButton* makeLineOption_ = nullptr;
    /// MakeCopy: "Copy It!", one copy moved on by all the steps
    QRadioButton* copyItOption_ = nullptr;
    /// MakeMove: "Move It!", the selection moved, nothing copied
    QRadioButton* moveItOption_ = nullptr;
    /// LeftArrow, RightArrow, BackArrow, ForwardArrow: the chosen direction, in Directions() order
    QList<QLabel*> arrows_;
    /// LinePicture: the line's places in the chosen direction and how far a run got
    CellPicture* linePicture_ = nullptr;
    /// A run is laying the line: the picture follows it, not the fields.
    bool laying_ = false;
};

} // namespace varno
