#include "widgets/Controls.h"

#include "widgets/OutlineShape.h"
#include "widgets/PanelFrame.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QVariant>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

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

namespace {

const char* const kOwnHeight = "varnoStatusOwnHeight";
const char* const kOwnFont = "varnoStatusOwnFont";

// The height `text` takes in `font` at `width`, wrapped at words, and its widest word.
QSizeF Needed(const QFont& font, int width, Qt::Alignment alignment, const QString& text)
{
    const QFontMetricsF metrics(font);
    const QRectF room(0, 0, width, 1e6);
    double widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    const double height = metrics.boundingRect(room, Qt::TextWordWrap | alignment, text).height() - metrics.descent();
    return {widest, height};
}

} // namespace

void ShowStatusText(QLabel* label, const QString& text)
{
    if (!label->property(kOwnHeight).isValid()) {
        label->setProperty(kOwnHeight, label->height());
        label->setProperty(kOwnFont, label->font());
    }
    const int ownHeight = label->property(kOwnHeight).toInt();
    QFont font = label->property(kOwnFont).value<QFont>();
    label->setWordWrap(true);
    label->setText(text);
    constexpr int kNarrowest = 70;
    const int widest = font.stretch() > 0 ? font.stretch() : 100;
    QSizeF needed = Needed(font, label->width(), label->alignment(), text);
    for (int stretch = widest - 3; needed.width() > label->width() && stretch >= kNarrowest; stretch -= 3) {
        font.setStretch(stretch);
        needed = Needed(font, label->width(), label->alignment(), text);
    }
    label->setFont(font);
    const int height = std::max(ownHeight, static_cast<int>(std::ceil(needed.height())));
    label->resize(label->width(), height);
    if (height > ownHeight) {
        label->setAutoFillBackground(true);
        label->raise();
    }
}

bool ShowsWholeText(const QLabel* label)
{
    const QSizeF needed = Needed(label->font(), label->width(), label->alignment(), label->text());
    if (needed.width() > label->width() || needed.height() > label->height())
        return false;
    // Nothing in front of it hides a line.
    const QWidget* parent = label->parentWidget();
    if (!parent)
        return true;
    const QList<QObject*>& siblings = parent->children();
    const auto own = siblings.indexOf(const_cast<QLabel*>(label));
    for (auto index = own + 1; index < siblings.size(); ++index) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings[index]);
        if (sibling && sibling->isVisibleTo(parent) && sibling->geometry().intersects(label->geometry()) &&
            !sibling->testAttribute(Qt::WA_TransparentForMouseEvents) && qobject_cast<const QLabel*>(sibling) &&
            !static_cast<const QLabel*>(sibling)->text().isEmpty())
            return false;
    }
    return true;
}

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
