#pragma once

#include <QPixmap>

namespace varno {

/// Where a direction arrow points: right, left, up ("back") or down ("forward").
enum class ArrowDirection { Right, Left, Up, Down };

/// A blue arrow of 32 x 32 pixels on a transparent ground, drawn in code so the panel needs
/// no picture files.
QPixmap ArrowPixmap(ArrowDirection direction);

} // namespace varno
