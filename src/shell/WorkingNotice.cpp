#include "shell/WorkingNotice.h"

#include "shell/Look.h"

#include <QLabel>

namespace varno {

namespace {

void AddLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
              double points, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(DialogFont(points));
    SetTextColour(label, colour);
    MakeTransparent(label);
    PlaceTwips(label, left, top, width, height);
}

} // namespace

WorkingNotice::WorkingNotice(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame3D9"));
    // Opaque, so that the panel buttons beneath do not show through while it covers them.
    setAutoFillBackground(true);
    const QString warning = QStringLiteral("DO NOT TOUCH THE KEYBOARD!");
    // The white copy first and 30 twips higher, the red one in front: the text looks raised.
    AddLabel(this, "Label25", warning, colours::kWhite, 13.5, 45, 135, 4485, 735);
    AddLabel(this, "Label22", warning, colours::kRed, 13.5, -60, 165, 4695, 690);
    AddLabel(this, "Label23", QStringLiteral("Click STOP"), colours::kBlue, 12, 30, 570, 1410, 285);
    AddLabel(this, "Label24", QStringLiteral("Button ONLY!"), colours::kBlue, 12, 3240, 570, 1530, 300);
    hide();
}

} // namespace varno
