#pragma once

#include <QGroupBox>

class QLabel;

namespace varno {

class ClickLabel;

/// Frame3D3: the About panel, with the picture, the program's name and version, the on-top switch
/// Label30, the pace switch beneath it and, when the build names one, the contact line.
class AboutPanel final : public QGroupBox {
    Q_OBJECT

public:
    explicit AboutPanel(QWidget* parent);

    /// The on-top switch; the main window sets its caption and handles its clicks.
    ClickLabel* OnTopSwitch() const { return onTopSwitch_; }
    /// The pace switch; the main window sets its caption and handles its clicks.
    ClickLabel* PaceSwitch() const { return paceSwitch_; }

private:
    /// Label30: the on-top switch, "On-Top YES" or "ON-Top NO"
    ClickLabel* onTopSwitch_ = nullptr;
    /// PaceSwitch: the pace keys go out at, "Pace: Fast", "Pace: Careful" or "Pace: As in varno.ini"
    ClickLabel* paceSwitch_ = nullptr;
};

} // namespace varno
