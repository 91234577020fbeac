// The TeleMatic list in the real main window, on an Xvfb of its own, against the test peer:
// a teleport by double-click on an entry of the settings file, and the peer's position stored.

#include "MainWindowDesktop.h"
#include "PeerWindow.h"

#include <QLineEdit>
#include <QTest>

using namespace varno;
using namespace varno::e2e;

namespace {

const QByteArray kTeleMatic = "[TeleMatic]\nNumberOfLocations= 2\nLabel 1=Home\nLocation 1=0N 0W\n"
                              "Label 2=Tower\nLocation 2=32040N 32480E 90\n";

} // namespace

class TestDesktopTeleMatic final : public QObject {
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
            PeerWindow::Options{QStringLiteral("Active Worlds - Practice at 32034N 32485E facing NW")});
        QVERIFY(browser_->IsReady());
        desktop_ = std::make_unique<MainWindowDesktop>(SettingsWith(kTeleMatic));
        QVERIFY(desktop_->Start());
        desktop_->Click(QStringLiteral("Command9"));
        QVERIFY(desktop_->WaitForClicks());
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

    void doubleClickTeleportsToTheStoredLocation()
    {
        desktop_->DoubleClickRow(QStringLiteral("CoordsList"), 1);
        QVERIFY(desktop_->WaitForClicks());

        const QStringList expected = QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")}
                                     + Characters(QStringLiteral("32040N 32480E 90"))
                                     + QStringList{QStringLiteral("Return")};
        QCOMPARE(browser_->Keys(), expected);
        QCOMPARE(desktop_->TextOf(QStringLiteral("TMLabel")), QStringLiteral("Tower"));
        QCOMPARE(desktop_->ReadSettings(), SettingsWith(kTeleMatic));
    }

    void currentPositionIsStoredOnEnter()
    {
        desktop_->Click(QStringLiteral("GetCoords"));
        QVERIFY(desktop_->WaitForClicks());
        QCOMPARE(desktop_->TextOf(QStringLiteral("TMLocation")), QStringLiteral("32034N 32485E 45"));
        auto* label = desktop_->Find<QLineEdit>(QStringLiteral("TMLabel"));
        QVERIFY(label->hasFocus());
        QTest::keyClicks(label, QStringLiteral("Practice"));
        QTest::keyClick(label, Qt::Key_Return);

        QCOMPARE(desktop_->ReadSettings(),
                 SettingsWith("[TeleMatic]\nNumberOfLocations= 3\nLabel 1=Home\nLocation 1=0N 0W\n"
                              "Label 2=Tower\nLocation 2=32040N 32480E 90\nLabel 3=Practice\n"
                              "Location 3=32034N 32485E 45\n"));
        QCOMPARE(browser_->Keys(), QStringList());
    }
};

QTEST_MAIN(TestDesktopTeleMatic)
#include "test_desktop_telematic.moc"
