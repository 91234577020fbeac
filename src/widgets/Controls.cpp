#include "widgets/Controls.h"

#include "widgets/OutlineShape.h"
#include "widgets/PanelFrame.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace varno {

void SetLabelLook(QLabel* label, const LabelLook& look)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(DialogFont(look.points));
    Qt::Alignment alignment = look.alignment;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    label->setAlignment(alignment);
    label->setWordWrap(look.wordWrap);
    SetTextColour(label, look.colour);
    if (look.transparent) {
        MakeTransparent(label);
    } else {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colours::kLightGrey);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
}

namespace {

// The long instructions were laid out for a narrower dialog font than the sans-serif fonts a
// Linux desktop has. A wrapped text that would run past its label's foot is set a little
// narrower (same size, same font), so its last words are never cut off; when no width up to
// kNarrowest fits, the label keeps its font.
void FitWrappedText(QLabel* label)
{
    if (!label->wordWrap() || label->text().isEmpty())
        return;
    constexpr int kNarrowest = 70;
    const QRectF room(0, 0, label->width(), 1e6);
    // The last line counts as shown when its letters are, its descenders apart.
    const auto fits = [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        const QRectF needed = metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
        return needed.height() - metrics.descent() <= label->height();
    };
    QFont font = label->font();
    if (fits(font))
        return;
    const int widest = font.stretch() > 0 ? font.stretch() : 100;
    for (int stretch = widest - 3; stretch >= kNarrowest; stretch -= 3) {
        font.setStretch(stretch);
        if (fits(font)) {
            label->setFont(font);
            return;
        }
    }
}

} // namespace

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, Twips place,
                 const LabelLook& look)
{
    auto* label = AddControl<QLabel>(parent, name, place);
    SetLabelLook(label, look);
    label->setText(text);
    FitWrappedText(label);
    return label;
}

namespace {

// The desktop style keeps a margin inside a button's bevel and clips the caption to what is
// left; the design's buttons are sized for their captions alone, so with that margin a
// descender or a first letter is cut off (at 96 dpi with Wine's fonts, "Quit Program" at 192).
// This style gives the caption everything inside the bevel and leaves the rest alone.
class ButtonCaptionStyle final : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element != SE_PushButtonContents)
            return QProxyStyle::subElementRect(element, option, widget);
        const int bevel = pixelMetric(PM_DefaultFrameWidth, option, widget);
        return option->rect.adjusted(bevel, bevel, -bevel, -bevel);
    }
};

} // namespace

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, Twips place)
{
    auto* button = AddControl<QPushButton>(parent, name, place);
    button->setText(caption);
    // One style for all buttons, kept until the application ends.
    static ButtonCaptionStyle* style = [] {
        auto* made = new ButtonCaptionStyle;
        made->setParent(qApp);
        return made;
    }();
    button->setStyle(style);
    return button;
}

OutlineShape* AddOutline(QWidget* parent, const QString& name, const QColor& colour, Twips place)
{
    auto* outline = new OutlineShape(colour, parent);
    outline->setObjectName(name);
    PlaceTwips(outline, place.left, place.top, place.width, place.height);
    return outline;
}

void PlaceAsPanel(QWidget* panel)
{
    PlaceTwips(panel, 360, 480, 3975, 3135);
    if (auto* frame = qobject_cast<QGroupBox*>(panel))
        GivePanelFrameLook(frame);
}

void SetUpPanelFrame(QGroupBox* panel, const QString& name, const QString& title)
{
    panel->setObjectName(name);
    panel->setTitle(title);
    panel->setFont(DialogFont());
    PlaceAsPanel(panel);
}

} // namespace varno
