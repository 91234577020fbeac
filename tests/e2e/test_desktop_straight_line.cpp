// The Straight Line tool in the real main window, on an Xvfb of its own, against the test peer.

#include "MainWindowDesktop.h"
#include "PeerWindow.h"

#include <QTest>

using namespace varno;
using namespace varno::e2e;

class TestDesktopStraightLine final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<MainWindowDesktop> desktop_;
    XProbe probe_;

    void OpenPanel(const QString& mode, const QString& count, const QString& step, const QString& directionButton)
    {
        desktop_->Click(QStringLiteral("SLButton"));
        desktop_->Click(mode);
        desktop_->Click(directionButton);
        QVERIFY(desktop_->WaitForClicks());
        desktop_->SetText(QStringLiteral("Text1"), count);
        desktop_->SetText(QStringLiteral("StepSZsl"), step);
    }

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
    }

    void init()
    {
        browser_->ClearLog();
        desktop_->ClearRecords();
    }

    void cleanup()
    {
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
        QCOMPARE(desktop_->Messages().messages, QStringList());
    }

    void makeLineTypesItsCopiesIntoTheBrowser()
    {
        OpenPanel(QStringLiteral("MakeLine"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("Command5"));
        desktop_->Click(QStringLiteral("Command_Ok"));
        QVERIFY(desktop_->WaitForClicks());

        const QStringList copy{QStringLiteral("Insert"), QStringLiteral("Down")};
        const QStringList item = copy + Repeat(QStringLiteral("Down"), 5);
        const QStringList expected = item + item + item + copy + QStringList{QStringLiteral("Delete")};
        QCOMPARE(browser_->Keys(), expected);
        QCOMPARE(desktop_->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Command_Ok")), QStringLiteral("Start"));
        // The run ends with our window back in front.
        QVERIFY(probe_.HasFocus(desktop_->Window().winId()));
    }

    void stopDuringItemThreeEndsTheRunAfterIt()
    {
        OpenPanel(QStringLiteral("MakeCopy"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("Command3"));
        // Sends: Insert, Down and the run of item 1, then one run per item: the fifth is item 3's.
        desktop_->ClickAfterSend(5, QStringLiteral("Command_Ok"));
        desktop_->Click(QStringLiteral("Command_Ok"));
        QVERIFY(desktop_->WaitForClicks());

        const QStringList run = Repeat(QStringLiteral("Right"), 2);
        const QStringList expected = QStringList{QStringLiteral("Insert"), QStringLiteral("Down")} + run + run + run;
        QCOMPARE(browser_->Keys(), expected);
        // The closing keys are still sent, into our window, which the Stop click brought in front.
        const QStringList closing{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{DELETE}")};
        QCOMPARE(desktop_->Keys().sent.mid(5), closing);
        // Our window takes them at once, so the run ends quickly after the Stop.
        QVERIFY(desktop_->LastReturnTime() - desktop_->LastClickTime() < std::chrono::milliseconds(1500));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Command_Ok")), QStringLiteral("Start"));
    }
};

QTEST_MAIN(TestDesktopStraightLine)
#include "test_desktop_straight_line.moc"
