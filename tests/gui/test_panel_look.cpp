// How each panel of the main window is drawn: its frame line clears its controls, no label or
// outline lies over a text box, button or list, the labels' light grey is the panel's own, and
// every caption fits its control. The Windows build runs this at 96, 144 and 192 dpi too, on
// the windows platform with Wine's fonts (tests/CMakeLists.txt).

#include "fakes/GuiFixture.h"
#include "widgets/Look.h"
#include "widgets/OutlineShape.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

using namespace varno;
using namespace varno::test;

namespace {

// What lies on the frame itself, beneath the controls that take input.
bool DrawnOnFrame(const QWidget* control)
{
    return qobject_cast<const QLabel*>(control) != nullptr || qobject_cast<const OutlineShape*>(control) != nullptr;
}

// A caption that does not fit its control, with the sizes, or nothing. A button's caption must
// lie inside the part its bevel leaves, descenders too; a one-line label's inside the label.
QString CaptionMisfit(const QWidget* control)
{
    const auto misfit = [control](QSizeF needed, QSizeF room) -> QString {
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return {};
        return QStringLiteral("%1 needs %2 x %3 px, has %4 x %5")
            .arg(control->objectName())
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    };
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int bevel = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        const QRect room = button->rect().adjusted(bevel, bevel, -bevel, -bevel);
        const QFontMetricsF metrics(button->font());
        if (QString wide = misfit(metrics.size(Qt::TextShowMnemonic, button->text()), room.size()); !wide.isEmpty())
            return wide;
        // The style draws the caption into the part its bevel and margins leave and clips it
        // there: drawn so, unclipped, at the screen's scale and with its fonts, its ink must
        // lie inside that part, descenders and first letters too.
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const double scale = button->devicePixelRatioF();
        QImage ink((QSizeF(button->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        ink.setDevicePixelRatio(scale);
        ink.fill(Qt::transparent);
        QPainter painter(&ink);
        painter.setFont(button->font());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(contents), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip, button->text());
        painter.end();
        const QRectF inside(contents.left() * scale, contents.top() * scale, contents.width() * scale,
                            contents.height() * scale);
        for (int y = 0; y < ink.height(); ++y) {
            for (int x = 0; x < ink.width(); ++x) {
                if (qAlpha(ink.pixel(x, y)) != 0 && !inside.contains(QPointF(x + 0.5, y + 0.5)))
                    return QStringLiteral("%1's caption is cut at (%2, %3) px, outside (%4, %5) %6 x %7")
                        .arg(control->objectName())
                        .arg(x)
                        .arg(y)
                        .arg(inside.left())
                        .arg(inside.top())
                        .arg(inside.width())
                        .arg(inside.height());
            }
        }
        return {};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || label->text().contains(u'\n'))
            return {};
        const QFontMetricsF metrics(label->font());
        // Only the width: the design's labels are as tall as their letters, their descenders
        // may touch the foot.
        const QSizeF needed(metrics.horizontalAdvance(label->text()), 0);
        return misfit(needed, label->contentsRect().size());
    }
    return {};
}

} // namespace

class TestPanelLook final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelIsDrawnAsDesigned_data()
    {
        QTest::addColumn<QString>("button"); // empty: the About panel of the start
        QTest::addColumn<QString>("panel");
        QTest::newRow("About") << QString() << QStringLiteral("Frame3D3");
        QTest::newRow("Straight Line") << QStringLiteral("SLButton") << QStringLiteral("Frame3D1");
        QTest::newRow("Floor Builder") << QStringLiteral("FlButton") << QStringLiteral("Frame3D2");
        QTest::newRow("Object Mover") << QStringLiteral("Command6") << QStringLiteral("Frame3D5");
        QTest::newRow("TeleMatic") << QStringLiteral("Command9") << QStringLiteral("Frame3D4");
        QTest::newRow("script") << QStringLiteral("Command22") << QStringLiteral("Frame3D6");
    }
    void panelIsDrawnAsDesigned()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        if (!button.isEmpty())
            f.Get<QAbstractButton>(button)->click();
        auto* frame = f.Get<QGroupBox>(panel);
        QVERIFY(QTest::qWaitForWindowExposed(frame->window()));
        QVERIFY(frame->isVisible());

        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect line =
            frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
        const QWidgetList controls = [frame] {
            QWidgetList shown;
            for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child->isVisible())
                    shown << child;
            }
            return shown;
        }();
        const QObjectList stacking = frame->children();
        for (QWidget* control : controls) {
            // The frame's top line is two pixels high (grey and white).
            QVERIFY2(control->geometry().top() > line.top() + 1, qPrintable(control->objectName()));
            if (!DrawnOnFrame(control))
                continue;
            for (QWidget* other : controls) {
                if (DrawnOnFrame(other) || !other->geometry().intersects(control->geometry()))
                    continue;
                QVERIFY2(stacking.indexOf(control) < stacking.indexOf(other),
                         qPrintable(control->objectName() + QStringLiteral(" over ") + other->objectName()));
            }
        }

        // Inside the frame, where no control lies, the panel shows the window's light grey:
        // the colour every label with a ground of its own has.
        const QImage drawn = frame->grab().toImage();
        const QPoint inside(line.left() + 4, line.bottom() - 4);
        QCOMPARE(QColor(drawn.pixel(inside * drawn.devicePixelRatio())), colours::kLightGrey);
        for (QWidget* control : controls) {
            auto* label = qobject_cast<QLabel*>(control);
            if (label != nullptr && label->autoFillBackground())
                QCOMPARE(label->palette().color(QPalette::Window), colours::kLightGrey);
        }
    }

    // Every caption of a panel and of the buttons below it fits its control, at the screen's
    // scale: no first letter touched or cut, no descender cut off.
    void captionsFit_data() { panelIsDrawnAsDesigned_data(); }
    void captionsFit()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        if (!button.isEmpty())
            f.Get<QAbstractButton>(button)->click();
        auto* frame = f.Get<QGroupBox>(panel);
        QVERIFY(QTest::qWaitForWindowExposed(frame->window()));
        QStringList misfits;
        for (const QWidget* control : f.window->findChildren<QWidget*>()) {
            if (!control->isVisible())
                continue;
            if (const QString misfit = CaptionMisfit(control); !misfit.isEmpty())
                misfits << misfit;
        }
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("; "))
                                               + QStringLiteral(" (scale %1)").arg(frame->devicePixelRatioF())));
    }
};

QTEST_MAIN(TestPanelLook)
#include "test_panel_look.moc"
