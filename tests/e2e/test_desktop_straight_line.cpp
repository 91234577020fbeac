// The Straight Line tool in the real main window, on an Xvfb of its own, against the test peer.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QTest>

using namespace varno;
using namespace varno::e2e;

class TestDesktopStraightLine final : public DesktopTest {
    Q_OBJECT

private:
    void OpenPanel(const QString& mode, const QString& count, const QString& step, const QString& directionButton)
    {
        case_.desktop->Click(QStringLiteral("SLButton"));
        case_.desktop->Click(mode);
        case_.desktop->Click(directionButton);
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text1"), count);
        case_.desktop->SetText(QStringLiteral("StepSZsl"), step);
    }

private Q_SLOTS:
    void makeLineTypesItsCopiesIntoTheBrowser()
    {
        OpenPanel(QStringLiteral("MakeLine"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("Command5"));
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList copy{QStringLiteral("Insert"), QStringLiteral("Down")};
        const QStringList item = copy + Repeat(QStringLiteral("Down"), 5);
        const QStringList expected = item + item + item + copy + QStringList{QStringLiteral("Delete")};
        QCOMPARE(case_.browser->Keys(), expected);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Command_Ok")), QStringLiteral("Start"));
        // The run ends with our window back in front.
        QVERIFY(case_.probe.HasFocus(case_.desktop->Window().winId()));
    }

    void stopDuringItemThreeEndsTheRunAfterIt()
    {
        OpenPanel(QStringLiteral("MakeCopy"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("Command3"));
        // Sends: Insert, Down and the run of item 1, then one run per item: the fifth is item 3's.
        case_.desktop->ClickAfterSend(5, QStringLiteral("Command_Ok"));
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList run = Repeat(QStringLiteral("Right"), 2);
        const QStringList expected = QStringList{QStringLiteral("Insert"), QStringLiteral("Down")} + run + run + run;
        QCOMPARE(case_.browser->Keys(), expected);
        // The closing keys are still sent, into our window, which the Stop click brought in front.
        const QStringList closing{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{DELETE}")};
        QCOMPARE(case_.desktop->Keys().sent.mid(5), closing);
        // Our window takes them at once, so the run ends quickly after the Stop.
        QVERIFY(case_.desktop->LastReturnTime() - case_.desktop->LastClickTime() < std::chrono::milliseconds(1500));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Stopped at item 3 of 10"));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Command_Ok")), QStringLiteral("Start"));
    }
};

QTEST_MAIN(TestDesktopStraightLine)
#include "test_desktop_straight_line.moc"
