#include "tools/ToolPictures.h"

#include "shell/Look.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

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

ToolOutline::ToolOutline(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ToolOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(colour_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QLabel* AddLabel(QWidget* panel, const QString& name, const QString& text, Twips place,
                 const QColor& colour, Qt::Alignment alignment, bool transparent)
{
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    // "<-- 90 -->" and the like must never be taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    SetTextColour(label, colour);
    if (transparent) {
        MakeTransparent(label);
    } else {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colours::kLightGrey);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    PlaceTwips(label, place.left, place.top, place.width, place.height);
    return label;
}

QPushButton* AddButton(QWidget* panel, const QString& name, const QString& caption, Twips place)
{
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    PlaceTwips(button, place.left, place.top, place.width, place.height);
    return button;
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

} // namespace varno
