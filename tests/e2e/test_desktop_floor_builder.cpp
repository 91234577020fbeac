// The Floor Builder in the real main window, on an Xvfb of its own, against the test peer.

#include "MainWindowDesktop.h"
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

class TestDesktopFloorBuilder final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<MainWindowDesktop> desktop_;
    XProbe probe_;

    void OpenPanel(const QString& depth, const QString& width, const QString& size)
    {
        desktop_->Click(QStringLiteral("FlButton"));
        QVERIFY(desktop_->WaitForClicks());
        desktop_->SetText(QStringLiteral("FBDepth"), depth);
        desktop_->SetText(QStringLiteral("FBWidth"), width);
        desktop_->SetText(QStringLiteral("FBOBSize"), size);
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

    void floorOfTwoRowsIsBuiltRightThenLeft()
    {
        OpenPanel(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("3"));
        desktop_->Click(QStringLiteral("Command7"));
        QVERIFY(desktop_->WaitForClicks());

        const QStringList expected = Copy(QStringLiteral("Right"), 3) + Copy(QStringLiteral("Down"), 3)
                                     + Copy(QStringLiteral("Left"), 3) + Copy(QStringLiteral("Down"), 3)
                                     + QStringList{QStringLiteral("Delete")};
        QCOMPARE(browser_->Keys(), expected);
        QCOMPARE(desktop_->TextOf(QStringLiteral("Status1")), QStringLiteral("Ready...."));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Command7")), QStringLiteral("Start"));
        QVERIFY(probe_.HasFocus(desktop_->Window().winId()));
    }

    void stopDuringTheThirdCellMakesNoFurtherCopy()
    {
        OpenPanel(QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"));
        // Three key strings a cell: the ninth ends the third cell of the first right pass.
        desktop_->ClickAfterSend(9, QStringLiteral("Command7"));
        desktop_->Click(QStringLiteral("Command7"));
        QVERIFY(desktop_->WaitForClicks());

        const QStringList cell = Copy(QStringLiteral("Right"), 2);
        const QStringList expected = cell + cell + cell;
        QCOMPARE(browser_->Keys(), expected);
        // No advance; the finish's single Delete goes to our window, in front since the Stop.
        QCOMPARE(desktop_->Keys().sent.mid(9), QStringList{QStringLiteral("{DELETE}")});
        QCOMPARE(desktop_->TextOf(QStringLiteral("Status1")), QStringLiteral("Ready...."));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Command7")), QStringLiteral("Start"));
        QVERIFY(desktop_->LastReturnTime() - desktop_->LastClickTime() < std::chrono::milliseconds(1500));
    }
};

QTEST_MAIN(TestDesktopFloorBuilder)
#include "test_desktop_floor_builder.moc"
