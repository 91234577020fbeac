#pragma once

#include <QPixmap>

class QComboBox;

namespace varno {

/// Where a direction arrow points: right, left, up ("back") or down ("forward").
enum class ArrowDirection { Right, Left, Up, Down };

/// A blue arrow of 32 x 32 pixels on a transparent ground, drawn in code so the panel needs
/// no picture files.
QPixmap ArrowPixmap(ArrowDirection direction);

/// Makes an editable size box keep its text when its list is filled: a combo box otherwise
/// selects its first item as soon as the empty list gets items, and "20" would become "1".
void KeepTextWhenFilled(QComboBox* box);

} // namespace varno
