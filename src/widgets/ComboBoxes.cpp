/*
 * Fills editable combo boxes while the text they show stays as it was.
 */
#include "widgets/ComboBoxes.h"

#include <QComboBox>

namespace varno {

void AddItemsKeepingText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->addItems(items);
    // Clearing the index also empties the edit field, so the saved text has to go back after this
    // call.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QComboBox* AddSizeBox(QWidget* panel, const QString& name, Twips place)
{
    auto* box = AddControl<QComboBox>(panel, name, place);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEditText(QStringLiteral("20"));
    QStringList sizes;
    for (int n = 1; n <= 50; ++n)
        sizes << QString::number(n);
    AddItemsKeepingText(box, sizes);
    return box;
}

} // namespace varno
