#include "widgets/PanelFrame.h"

#include "widgets/Look.h"
#include "widgets/OutlineShape.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace varno {

namespace {

// The desktop style draws a group box's caption above its frame, with a tinted ground inside:
// the line then runs through controls placed just below the caption, and every label shows
// as a lighter patch. This style draws the frame as the design has it and leaves the rest of
// the desktop style alone.
class PanelFrameStyle final : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || box == nullptr)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QFontMetrics& metrics = box->fontMetrics;
        const QRect caption =
            box->text.isEmpty()
                ? QRect()
                : QRect(metrics.averageCharWidth(), 0,
                        metrics.horizontalAdvance(QString(box->text).remove(u'&')) + 2 * kCaptionPadding,
                        metrics.height());
        const QRect frame = option->rect.adjusted(0, caption.isEmpty() ? 0 : metrics.height() / 2, 0, 0);
        switch (part) {
        case SC_GroupBoxLabel:
            return caption;
        case SC_GroupBoxFrame:
            return frame;
        case SC_GroupBoxContents:
            return frame.adjusted(2, 2, -2, -2);
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || box == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        // An etched line: grey with white beside it, the 3D frame of the design.
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget).adjusted(0, 0, -2, -2);
        painter->setPen(colours::kWhite);
        painter->drawRect(frame.translated(1, 1));
        painter->setPen(colours::kGrey);
        painter->drawRect(frame);
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (!caption.isEmpty()) {
            painter->fillRect(caption, option->palette.window());
            drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, option->palette,
                         option->state & State_Enabled, box->text, QPalette::WindowText);
        }
        painter->restore();
    }

    // Called for the panel frame before it is first shown, when all its controls are there.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (qobject_cast<QGroupBox*>(widget) == nullptr)
            return;
        // Labels, pictures and outlines are drawn on the frame, beneath every text box, button
        // and list, in their own order among themselves (a caption over its outline stays so).
        QWidgetList drawnOnFrame;
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel*>(child) != nullptr || qobject_cast<OutlineShape*>(child) != nullptr)
                drawnOnFrame << child;
        }
        for (auto control = drawnOnFrame.rbegin(); control != drawnOnFrame.rend(); ++control)
            (*control)->lower();
    }

    using QProxyStyle::polish;

private:
    static constexpr int kCaptionPadding = 2;
};

} // namespace

void GivePanelFrameLook(QGroupBox* panel)
{
    // One style for all panels, kept until the application ends.
    static PanelFrameStyle* style = [] {
        auto* made = new PanelFrameStyle;
        made->setParent(qApp);
        return made;
    }();
    panel->setStyle(style);
}

} // namespace varno
