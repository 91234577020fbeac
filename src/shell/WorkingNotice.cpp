#include "shell/WorkingNotice.h"

#include "shell/Controls.h"
#include "shell/Look.h"

namespace varno {

namespace {

// One line each, so that the white and the red copy of the warning stay one over the other.
LabelLook Banner(const QColor& colour, double points)
{
    return {.colour = colour,
            .alignment = Qt::AlignHCenter,
            .transparent = true,
            .points = points,
            .wordWrap = false};
}

} // namespace

WorkingNotice::WorkingNotice(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame3D9"));
    // Opaque, so that the panel buttons beneath do not show through while it covers them.
    setAutoFillBackground(true);
    const QString warning = QStringLiteral("DO NOT TOUCH THE KEYBOARD!");
    // The white copy first and 30 twips higher, the red one in front: the text looks raised.
    AddLabel(this, QStringLiteral("Label25"), warning, {45, 135, 4485, 735}, Banner(colours::kWhite, 13.5));
    AddLabel(this, QStringLiteral("Label22"), warning, {-60, 165, 4695, 690}, Banner(colours::kRed, 13.5));
    AddLabel(this, QStringLiteral("Label23"), QStringLiteral("Click STOP"), {30, 570, 1410, 285},
             Banner(colours::kBlue, 12));
    AddLabel(this, QStringLiteral("Label24"), QStringLiteral("Button ONLY!"), {3240, 570, 1530, 300},
             Banner(colours::kBlue, 12));
    hide();
}

} // namespace varno
