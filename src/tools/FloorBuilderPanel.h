#pragma once

#include <QGroupBox>

class QComboBox;

namespace varno {

struct AppContext;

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
    AppContext& context_;
    QComboBox* sizeBox_ = nullptr;
};

} // namespace varno
