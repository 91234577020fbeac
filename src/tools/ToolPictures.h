#pragma once

#include "shell/Controls.h"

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

/// An editable size box that starts at "20" and keeps its text when its list is filled; typed
/// text never becomes an item.
QComboBox* AddSizeBox(QWidget* panel, const QString& name, Twips place);

} // namespace varno
