#pragma once

#include "run/RunOwner.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

class AppContext;

/// The Floor Builder panel with Pick: lays floors of copies of the selected object.
class FloorBuilderPanel final : public QGroupBox {
    Q_OBJECT

public:
    FloorBuilderPanel(AppContext& context, QWidget* parent);

    /// The panel was opened by its button: focus on FBWidth.
    void Opened();
    /// The object-size box FBOBSize, which the object-list loading fills.
    QComboBox* SizeBox() const { return sizeBox_; }

private:
    void BuildControls();
    /// Command7 Click: Start, or Stop while a run goes on.
    void StartOrStop();
    void Work(Run& run);
    /// Lays one row pass of width - 1 copies, each moved by `runKeys`.
    void RowPass(Run& run, int row, int width, const QString& runKeys);
    /// The copy that starts the next row, one object size towards the viewer.
    void Advance(Run& run, const QString& downKeys);
    void RefuseStart(Run& run);
    void ShowStatus(const QString& text, const QColor& colour);

    AppContext& context_;
    RunLook look_;
    QComboBox* sizeBox_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* depth_ = nullptr;
    QLabel* status1_ = nullptr;
    QPushButton* command7_ = nullptr;
    /// The run has made a copy, which the closing delete then takes back.
    bool copied_ = false;
};

} // namespace varno
