/*
 * Creates named labels, buttons and outlines at twip positions, and gives labels and panel frames
 * their common look. Labels pass through SetLabelLook, which can also restyle a label made
 * elsewhere.
 */
#include "shell/Controls.h"

#include "shell/OutlineShape.h"

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace varno {

void SetLabelLook(QLabel* label, const LabelLook& look)
{
    // Plain text keeps Qt from taking a text with angle brackets for markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(DialogFont(look.points));
    Qt::Alignment alignment = look.alignment;
    // A look that names only a horizontal alignment, such as AlignHCenter, is set at the top; a
    // vertical choice made by the caller stays.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    label->setAlignment(alignment);
    label->setWordWrap(look.wordWrap);
    SetTextColour(label, look.colour);
    if (look.transparent) {
        MakeTransparent(label);
    } else {
        // The palette is fetched after SetTextColour has run, so the copy keeps the text colour.
        // The grey shows only with the background fill turned on.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colours::kLightGrey);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
}

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, Twips place,
                 const LabelLook& look)
{
    auto* label = AddControl<QLabel>(parent, name, place);
    SetLabelLook(label, look);
    label->setText(text);
    return label;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, Twips place)
{
    auto* button = AddControl<QPushButton>(parent, name, place);
    button->setText(caption);
    return button;
}

OutlineShape* AddOutline(QWidget* parent, const QString& name, const QColor& colour, Twips place)
{
    auto* outline = new OutlineShape(colour, parent);
    outline->setObjectName(name);
    PlaceTwips(outline, place.left, place.top, place.width, place.height);
    return outline;
}

// Gives each panel the same rectangle, 265 by 209 pixels at 96 dpi, so panels set up here in one
// parent cover one another.
void SetUpPanelFrame(QGroupBox* panel, const QString& name, const QString& title)
{
    panel->setObjectName(name);
    panel->setTitle(title);
    panel->setFont(DialogFont());
    PlaceTwips(panel, 360, 480, 3975, 3135);
}

} // namespace varno
