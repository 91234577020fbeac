/*
 * Draws a single right-pointing arrow and rotates the painter, so all directions share one set of
 * points.
 */
#include "tools/ToolPictures.h"

#include "widgets/Look.h"

#include <QPainter>
#include <QPainterPath>

namespace varno {

QPixmap ArrowPixmap(ArrowDirection direction)
{
    constexpr int kSide = 32;
    QPixmap pixmap(kSide, kSide);
    // A new pixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);

    // The arrow is drawn pointing right and turned about the centre for the other directions.
    QPainterPath arrow;
    arrow.moveTo(3, 12);
    arrow.lineTo(17, 12);
    arrow.lineTo(17, 4);
    arrow.lineTo(29, 16);
    arrow.lineTo(17, 28);
    arrow.lineTo(17, 20);
    arrow.lineTo(3, 20);
    arrow.closeSubpath();

    int degrees = 0;
    switch (direction) {
    case ArrowDirection::Right:
        degrees = 0;
        break;
    case ArrowDirection::Down:
        degrees = 90;
        break;
    case ArrowDirection::Left:
        degrees = 180;
        break;
    case ArrowDirection::Up:
        degrees = 270;
        break;
    }

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points pass through these calls last to first: centre to origin, turn, back. At 90 degrees
    // the tip (29, 16) becomes (13, 0), then (0, 13), then (16, 29), so it points down.
    painter.translate(kSide / 2.0, kSide / 2.0);
    painter.rotate(degrees);
    painter.translate(-kSide / 2.0, -kSide / 2.0);
    painter.setPen(QPen(colours::kBlue, 1));
    painter.setBrush(colours::kBlue);
    painter.drawPath(arrow);
    return pixmap;
}

} // namespace varno
