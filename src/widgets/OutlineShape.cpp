#include "widgets/OutlineShape.h"

#include <QPainter>

namespace varno {

OutlineShape::OutlineShape(const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour)
{
    // A frame around controls must never take the clicks meant for them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void OutlineShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(colour_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace varno
