#pragma once

#include <QGroupBox>

class QComboBox;

namespace varno {

struct AppContext;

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
    AppContext& context_;
    QComboBox* stepBox_ = nullptr;
};

} // namespace varno
