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

/// The Straight Line panel: moves, copies and lines up the selected objects.
class StraightLinePanel final : public QGroupBox {
    Q_OBJECT

public:
    StraightLinePanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: "Make Line" selected, focus on Text1.
    void Opened();
    /// The step box StepSZsl, which the object-list loading fills.
    QComboBox* StepBox() const { return stepBox_; }

private:
    void BuildControls();
    /// Command_Ok Click: Start, or Stop while a run goes on.
    void StartOrStop();
    /// The count and the step, checked before a run: false (with a message) when one is refused.
    bool CheckFields(qint16& count);
    void Work(Run& run, qint16 count);
    /// CCW and CW (`name`): turn the selection with `keys`, silently nothing without a browser.
    void Rotate(const QString& name, const QString& keys);
    /// A direction button: its arrow alone shown and its word stored as the context's MoveDirection().
    void ChooseDirection(std::size_t index);
    /// Increment and Decrement: `delta` added, bounded at the side it moves to.
    void StepCount(double delta);

    AppContext& context_;
    RunLook look_;
    QComboBox* stepBox_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* commandOk_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QRadioButton* makeLine_ = nullptr;
    QRadioButton* makeCopy_ = nullptr;
    QRadioButton* makeMove_ = nullptr;
    QList<QLabel*> arrows_;
};

} // namespace varno
