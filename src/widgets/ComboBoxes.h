#pragma once

#include "widgets/Controls.h"

#include <QStringList>

class QComboBox;

namespace varno {

/// Appends `items` to an editable box without changing what it shows: a combo box selects its
/// first item when it gets one, which would replace the box's text "20" by "1".
void AddItemsKeepingText(QComboBox* box, const QStringList& items);

/// An editable size box that offers "1" ... "50" and starts at "20"; typed text never becomes
/// an item.
QComboBox* AddSizeBox(QWidget* panel, const QString& name, Twips place);

} // namespace varno
