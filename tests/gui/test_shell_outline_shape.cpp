/*
 * Lays a green outline over a button and checks that a click at the button's centre still arrives
 * there, and that the outline is drawn only along its edge.
 */
#include "widgets/OutlineShape.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace varno;

// The outline drawn over controls: its colour shows, clicks reach the control beneath.
class TestShellOutlineShape final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickPassesThroughToTheControlBeneath()
    {
        QWidget panel;
        panel.resize(200, 100);
        auto* button = new QPushButton(QStringLiteral("Pick"), &panel);
        button->setGeometry(50, 30, 60, 30);
        // Created after the button, so it lies in front of it.
        auto* shape = new OutlineShape(Qt::green, &panel);
        shape->setGeometry(20, 10, 150, 80);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        QSignalSpy clicks(button, &QPushButton::clicked);
        // Sent to the window, not to the button, so that Qt itself finds the widget under the
        // point. The button's centre is 50 + 30 = 80 across and 30 + 15 = 45 down.
        QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, QPoint(80, 45));
        QCOMPARE(clicks.count(), 1);

        const QImage drawn = panel.grab().toImage();
        QCOMPARE(drawn.pixelColor(20, 50), QColor(Qt::green));
        // The last column of the shape, 20 + 150 - 1 = 169. The point at 30 lies inside the
        // outline but left of the button, which starts at 50.
        QCOMPARE(drawn.pixelColor(169, 50), QColor(Qt::green));
        QVERIFY(drawn.pixelColor(30, 50) != QColor(Qt::green)); // not filled
    }
};

QTEST_MAIN(TestShellOutlineShape)
#include "test_shell_outline_shape.moc"
