// How each panel of the main window is drawn: its frame line clears its controls, no label or
// outline lies over a text box, button or list, and the labels' light grey is the panel's own.

#include "fakes/GuiFixture.h"
#include "widgets/Look.h"
#include "widgets/OutlineShape.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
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
};

QTEST_MAIN(TestPanelLook)
#include "test_panel_look.moc"
