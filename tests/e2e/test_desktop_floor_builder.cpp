// The Floor Builder in the real main window, on an Xvfb of its own, against the test peer.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QTest>

using namespace varno;
using namespace varno::e2e;

namespace {

QStringList Copy(const QString& arrow, int size)
{
    return QStringList{QStringLiteral("Insert"), QStringLiteral("Down")} + Repeat(arrow, size);
}

} // namespace

class TestDesktopFloorBuilder final : public DesktopTest {
    Q_OBJECT

private:
    void OpenPanel(const QString& depth, const QString& width, const QString& size)
    {
        case_.desktop->Click(QStringLiteral("FlButton"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("FBDepth"), depth);
        case_.desktop->SetText(QStringLiteral("FBWidth"), width);
        case_.desktop->SetText(QStringLiteral("FBOBSize"), size);
    }

private Q_SLOTS:
    void floorOfTwoRowsIsBuiltRightThenLeft()
    {
        OpenPanel(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("3"));
        case_.desktop->Click(QStringLiteral("Command7"));
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList expected = Copy(QStringLiteral("Right"), 3) + Copy(QStringLiteral("Down"), 3)
                                     + Copy(QStringLiteral("Left"), 3) + Copy(QStringLiteral("Down"), 3)
                                     + QStringList{QStringLiteral("Delete")};
        QCOMPARE(case_.browser->Keys(), expected);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status1")), QStringLiteral("Ready...."));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Command7")), QStringLiteral("Start"));
        QVERIFY(case_.probe.HasFocus(case_.desktop->Window().winId()));
    }

    void stopDuringTheThirdCellMakesNoFurtherCopy()
    {
        OpenPanel(QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"));
        // Three key strings a cell: the ninth ends the third cell of the first right pass.
        case_.desktop->ClickAfterSend(9, QStringLiteral("Command7"));
        case_.desktop->Click(QStringLiteral("Command7"));
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList cell = Copy(QStringLiteral("Right"), 2);
        const QStringList expected = cell + cell + cell;
        QCOMPARE(case_.browser->Keys(), expected);
        // No advance, and no closing Delete: after a Stop the last copy is a cell of the floor.
        QCOMPARE(case_.desktop->Keys().sent.mid(9), QStringList());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status1")), QStringLiteral("Stopped at row 1 of 2, 3 of 10 copies"));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Command7")), QStringLiteral("Start"));
        QVERIFY(case_.desktop->LastReturnTime() - case_.desktop->LastClickTime() < std::chrono::milliseconds(1500));
    }
};

QTEST_MAIN(TestDesktopFloorBuilder)
#include "test_desktop_floor_builder.moc"
