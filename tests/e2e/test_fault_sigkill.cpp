// The real program killed outright (SIGKILL: no handler runs) while Shift is down for a capital:
// the key stays held in the X server, and the next start of the program lets go of it, so the
// user's next key arrives unmodified.

#include "FaultDesktop.h"
#include "PeerWindow.h"

#include <csignal>

using namespace varno;
using namespace varno::e2e;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Capitals at 1N 2E facing N");

} // namespace

class TestFaultSigkill final : public QObject {
    Q_OBJECT

private:
    XProbe probe_;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
    }

    void cleanup()
    {
        for (const QString& name : probe_.ModifiersDown())
            probe_.UserKey(qPrintable(name), false);
    }

    void nextStartReleasesTheShiftOfAKilledRun()
    {
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());
        // Held long, so that Shift is down at nearly every moment of the string.
        const QByteArray settings = AppSettingsWithScript(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(2))
                                    + "\n[Keys]\nHoldMs=150\nGapMs=0\n";
        for (int attempt = 0; attempt < 3 && !probe_.ModifiersDown().contains(QStringLiteral("Shift_L")); ++attempt) {
            browser.ClearLog();
            FaultApp app(settings);
            QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
            app.ClickTwips(kScriptPanelButton[0], kScriptPanelButton[1]);
            QTest::qWait(200);
            app.ClickTwips(kScriptStartButton[0], kScriptStartButton[1]);
            QVERIFY2(Eventually([&] { return browser.Keys().size() >= 2; }, 8000),
                     qPrintable(browser.Keys().join(u' ') + app.Errors()));
            ::kill(static_cast<pid_t>(app.Process().processId()), SIGKILL);
            QVERIFY(app.Process().waitForFinished(3000));
            const QStringList received = browser.Keys();
            QVERIFY2(received.size() < 52, qPrintable(received.join(u' '))); // cut short, not finished
            for (const QString& key : received)
                QVERIFY2(key == key.toUpper(), qPrintable(key));
        }
        QVERIFY2(probe_.ModifiersDown().contains(QStringLiteral("Shift_L")), qPrintable(probe_.ModifiersDown().join(u' ')));

        FaultApp again(AppSettingsWithScript("x"));
        QVERIFY2(again.WaitForMainWindow(), qPrintable(again.Errors()));
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
        QVERIFY2(again.Errors().contains(QStringLiteral("left held")), qPrintable(again.Errors()));

        browser.ClearLog();
        FocusWindow(browser.Window());
        QVERIFY(Eventually([&] { return probe_.HasFocus(browser.Window()); }));
        probe_.UserKey("a", true);
        probe_.UserKey("a", false);
        QCOMPARE(browser.WaitForKeys(1), QStringList{QStringLiteral("a")});
    }
};

QTEST_MAIN(TestFaultSigkill)
#include "test_fault_sigkill.moc"
