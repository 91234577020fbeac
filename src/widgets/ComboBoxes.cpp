#include "widgets/ComboBoxes.h"

#include <QComboBox>

namespace varno {

namespace {

/// Shows `text` again in a box that chose an item of its own.
void ShowText(QComboBox* box, const QString& text)
{
    if (box->isEditable()) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    } else {
        box->setCurrentIndex(box->findText(text));
    }
}

} // namespace

void AddItemsKeepingText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->addItems(items);
    ShowText(box, text);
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
