#include "tools/ToolPictures.h"

#include "shell/Look.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace varno {

QPixmap ArrowPixmap(ArrowDirection direction)
{
    constexpr int kSide = 32;
    QPixmap pixmap(kSide, kSide);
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
    painter.translate(kSide / 2.0, kSide / 2.0);
    painter.rotate(degrees);
    painter.translate(-kSide / 2.0, -kSide / 2.0);
    painter.setPen(QPen(colours::kBlue, 1));
    painter.setBrush(colours::kBlue);
    painter.drawPath(arrow);
    return pixmap;
}

void KeepTextWhenFilled(QComboBox* box)
{
    auto textBefore = std::make_shared<QString>();
    QAbstractItemModel* model = box->model();
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, box,
                     [box, textBefore] { *textBefore = box->currentText(); });
    // Connected after the combo box's own handler, so this runs once it has chosen its item.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, [box, textBefore] {
        if (box->currentText() != *textBefore) {
            box->setCurrentIndex(-1);
            box->setEditText(*textBefore);
        }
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
