#pragma once

#include <QGroupBox>

class QLabel;

namespace varno {

class ClickLabel;

/// The About panel Frame3D3: the picture, the program's name and version, the on-top switch
/// Label30 and, when the build names one, the contact line.
class AboutPanel final : public QGroupBox {
    Q_OBJECT

public:
    explicit AboutPanel(QWidget* parent);

    /// The on-top switch; the main window sets its caption and handles its clicks.
    ClickLabel* OnTopSwitch() const { return label30_; }

private:
    ClickLabel* label30_ = nullptr;
};

} // namespace varno
