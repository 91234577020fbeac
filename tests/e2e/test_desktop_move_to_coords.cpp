// Move To Coords in the real main window, on an Xvfb of its own, against the test peer whose
// title holds the avatar's position.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QTest>

using namespace varno;
using namespace varno::e2e;

class TestDesktopMoveToCoords final : public DesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void walksFromTheTitlesPositionThenTeleports()
    {
        case_.desktop->Click(QStringLiteral("Command6"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text2"), QStringLiteral("32036n 32484e"));
        case_.desktop->Click(QStringLiteral("Command12"));
        QVERIFY(case_.desktop->WaitForClicks());

        // Two units north and one west, 20 presses a unit; then the teleport prompt.
        const QStringList expected = Repeat(QStringLiteral("Up"), 40) + Repeat(QStringLiteral("Left"), 20)
                                     + QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")}
                                     + Characters(QStringLiteral("32036N 32484E"))
                                     + QStringList{QStringLiteral("Return")};
        QCOMPARE(case_.browser->Keys(), expected);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("MVStatus")), QStringLiteral("Done"));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Command12")), QStringLiteral("Start"));
        QCOMPARE(case_.desktop->Messages().messages, QStringList());
        QVERIFY(case_.probe.HasFocus(case_.desktop->Window().winId()));
    }

    void stopDuringTheWalkStillTeleportsTheAvatar()
    {
        case_.desktop->SetText(QStringLiteral("Text2"), QStringLiteral("32037N 32485E"));
        case_.desktop->ClickAfterSend(1, QStringLiteral("Command12"));
        case_.desktop->Click(QStringLiteral("Command12"));
        QVERIFY(case_.desktop->WaitForClicks());

        // The Stop brought our window in front; the teleport finds the browser again.
        const QStringList expected = Repeat(QStringLiteral("Up"), 20)
                                     + QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")}
                                     + Characters(QStringLiteral("32037N 32485E"))
                                     + QStringList{QStringLiteral("Return")};
        QCOMPARE(case_.browser->Keys(), expected);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("MVStatus")), QStringLiteral("Stopped at 1 of 3 steps north"));
        QCOMPARE(case_.desktop->Messages().messages, QStringList());
    }
};

QTEST_MAIN(TestDesktopMoveToCoords)
#include "test_desktop_move_to_coords.moc"
