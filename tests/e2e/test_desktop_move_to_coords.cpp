// Move To Coords in the real main window, on an Xvfb of its own, against the test peer whose
// title holds the avatar's position.

#include "MainWindowDesktop.h"
#include "PeerWindow.h"

#include <QTest>

using namespace varno;
using namespace varno::e2e;

class TestDesktopMoveToCoords final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<MainWindowDesktop> desktop_;
    XProbe probe_;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        browser_ = std::make_unique<PeerWindow>(
            PeerWindow::Options{QStringLiteral("Active Worlds - Practice at 32034N 32485E facing N")});
        QVERIFY(browser_->IsReady());
        desktop_ = std::make_unique<MainWindowDesktop>(SettingsWith({}));
        QVERIFY(desktop_->Start());
        browser_->ClearLog();
        desktop_->ClearRecords();
    }

    void cleanup()
    {
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
    }

    void walksFromTheTitlesPositionThenTeleports()
    {
        desktop_->Click(QStringLiteral("Command6"));
        QVERIFY(desktop_->WaitForClicks());
        desktop_->SetText(QStringLiteral("Text2"), QStringLiteral("32036n 32484e"));
        desktop_->Click(QStringLiteral("Command12"));
        QVERIFY(desktop_->WaitForClicks());

        // Two units north and one west, 20 presses a unit; then the teleport prompt.
        const QStringList expected = Repeat(QStringLiteral("Up"), 40) + Repeat(QStringLiteral("Left"), 20)
                                     + QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")}
                                     + Characters(QStringLiteral("32036N 32484E"))
                                     + QStringList{QStringLiteral("Return")};
        QCOMPARE(browser_->Keys(), expected);
        QCOMPARE(desktop_->TextOf(QStringLiteral("MVStatus")), QStringLiteral("Done"));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Command12")), QStringLiteral("Start"));
        QCOMPARE(desktop_->Messages().messages, QStringList());
        QVERIFY(probe_.HasFocus(desktop_->Window().winId()));
    }

    void stopDuringTheWalkStillTeleportsTheAvatar()
    {
        browser_->ClearLog();
        desktop_->ClearRecords();
        desktop_->SetText(QStringLiteral("Text2"), QStringLiteral("32037N 32485E"));
        desktop_->ClickAfterSend(1, QStringLiteral("Command12"));
        desktop_->Click(QStringLiteral("Command12"));
        QVERIFY(desktop_->WaitForClicks());

        // The Stop brought our window in front; the teleport finds the browser again.
        const QStringList expected = Repeat(QStringLiteral("Up"), 20)
                                     + QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")}
                                     + Characters(QStringLiteral("32037N 32485E"))
                                     + QStringList{QStringLiteral("Return")};
        QCOMPARE(browser_->Keys(), expected);
        QCOMPARE(desktop_->TextOf(QStringLiteral("MVStatus")), QStringLiteral("Done"));
        QCOMPARE(desktop_->Messages().messages, QStringList());
    }
};

QTEST_MAIN(TestDesktopMoveToCoords)
#include "test_desktop_move_to_coords.moc"
