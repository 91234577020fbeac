#include "widgets/ComboBoxes.h"

#include <QAbstractItemModel>
#include <QComboBox>

#include <memory>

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

void KeepTextWhenFilled(QComboBox* box)
{
    auto textBefore = std::make_shared<QString>();
    QAbstractItemModel* model = box->model();
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, box,
                     [box, textBefore] { *textBefore = box->currentText(); });
    // Connected after the combo box's own handler, so this runs once it has chosen its item.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, [box, textBefore] {
        if (box->currentText() != *textBefore)
            ShowText(box, *textBefore);
    });
}

QComboBox* AddSizeBox(QWidget* panel, const QString& name, Twips place)
{
    auto* box = AddControl<QComboBox>(panel, name, place);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEditText(QStringLiteral("20"));
    KeepTextWhenFilled(box);
    return box;
}

} // namespace varno
