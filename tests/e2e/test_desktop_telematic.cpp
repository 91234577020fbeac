// The TeleMatic list in the real main window, on an Xvfb of its own, against the test peer:
// a teleport by double-click on an entry of the settings file, and the peer's position stored.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QLineEdit>
#include <QTest>

using namespace varno;
using namespace varno::e2e;

namespace {

const QByteArray kTeleMatic = "[TeleMatic]\nNumberOfLocations= 2\nLabel 1=Home\nLocation 1=0N 0W\n"
                              "Label 2=Tower\nLocation 2=32040N 32480E 90\n";

} // namespace

class TestDesktopTeleMatic final : public DesktopTest {
    Q_OBJECT

public:
    TestDesktopTeleMatic()
        : DesktopTest(QStringLiteral("Active Worlds - Practice at 32034N 32485E facing NW"), SettingsWith(kTeleMatic))
    {
    }

private Q_SLOTS:
    void initTestCase()
    {
        DesktopTest::initTestCase();
        if (!Started())
            return;
        case_.desktop->Click(QStringLiteral("Command9"));
        QVERIFY(case_.desktop->WaitForClicks());
    }

    void doubleClickTeleportsToTheStoredLocation()
    {
        case_.desktop->DoubleClickRow(QStringLiteral("CoordsList"), 1);
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList expected = QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")}
                                     + Characters(QStringLiteral("32040N 32480E 90"))
                                     + QStringList{QStringLiteral("Return")};
        QCOMPARE(case_.browser->Keys(), expected);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("TMLabel")), QStringLiteral("Tower"));
        QCOMPARE(case_.desktop->ReadSettings(), SettingsWith(kTeleMatic));
    }

    void currentPositionIsStoredOnEnter()
    {
        case_.desktop->Click(QStringLiteral("GetCoords"));
        QVERIFY(case_.desktop->WaitForClicks());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("TMLocation")), QStringLiteral("32034N 32485E 45"));
        auto* label = case_.desktop->Find<QLineEdit>(QStringLiteral("TMLabel"));
        // The window's own focus: whether X has handed the window the input focus yet is the
        // window manager's business (without one it comes late).
        QCOMPARE(label->window()->focusWidget(), label);
        QTest::keyClicks(label, QStringLiteral("Practice"));
        QTest::keyClick(label, Qt::Key_Return);

        QCOMPARE(case_.desktop->ReadSettings(),
                 SettingsWith("[TeleMatic]\nNumberOfLocations= 3\nLabel 1=Home\nLocation 1=0N 0W\n"
                              "Label 2=Tower\nLocation 2=32040N 32480E 90\nLabel 3=Practice\n"
                              "Location 3=32034N 32485E 45\n"));
        QCOMPARE(case_.browser->Keys(), QStringList());
    }
};

QTEST_MAIN(TestDesktopTeleMatic)
#include "test_desktop_telematic.moc"
