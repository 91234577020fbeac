// The real program ended by a signal in the middle of a script run: whatever it had pressed
// or borrowed on the X server is given back first, so no key stays held (XQueryKeymap).

#include "FaultDesktop.h"
#include "PeerWindow.h"

#include <csignal>

using namespace varno;
using namespace varno::e2e;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Script at 1N 2E facing N");

} // namespace

class TestFaultSigterm final : public QObject {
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
        // A key left held would spoil every case after it.
        for (const QString& name : probe_.ModifiersDown())
            probe_.UserKey(qPrintable(name), false);
    }

    void signalInTheMiddleOfARunHoldsNothing_data()
    {
        QTest::addColumn<QByteArray>("say");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("betweenStrings"); // in the pause after the line's {ENTER}
        const QByteArray shifted = "+(" + QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(5) + ")";
        const QByteArray borrowed = QByteArray("\xc3\xa9\xc3\xbc\xc3\xa7 ").repeated(30); // é ü ç
        QTest::newRow("Shift held through a group, SIGTERM") << shifted << SIGTERM << false;
        QTest::newRow("Ctrl and Alt on every key, SIGINT") << QByteArray("^(%(abcdefghij))").repeated(6) << SIGINT << false;
        QTest::newRow("borrowed keycodes, SIGHUP") << borrowed << SIGHUP << false;
        QTest::newRow("between two key strings, SIGTERM") << QByteArray("+(short)") << SIGTERM << true;
    }

    void signalInTheMiddleOfARunHoldsNothing()
    {
        QFETCH(QByteArray, say);
        QFETCH(int, signal);
        QFETCH(bool, betweenStrings);
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());
        FaultApp app(AppSettingsWithScript(say));
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        app.ClickTwips(kScriptPanelButton[0], kScriptPanelButton[1]);
        QTest::qWait(200);
        app.ClickTwips(kScriptStartButton[0], kScriptStartButton[1]);

        const auto inTheMiddle = [&] {
            return betweenStrings ? browser.Keys().contains(QStringLiteral("Return")) : browser.Keys().size() >= 5;
        };
        QVERIFY2(Eventually(inTheMiddle, 8000), qPrintable(browser.Keys().join(u' ') + app.Errors()));
        ::kill(static_cast<pid_t>(app.Process().processId()), signal);
        QVERIFY(app.Process().waitForFinished(3000));
        QCOMPARE(app.Process().exitStatus(), QProcess::CrashExit); // ended by the signal itself

        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
        QVERIFY(!probe_.KeyboardMapHas("eacute"));
        const auto received = browser.Keys().size();
        if (!betweenStrings)
            QVERIFY2(received < 100, qPrintable(QString::number(received))); // cut short, not finished
        QTest::qWait(50);
        QCOMPARE(browser.Keys().size(), received);
        // What arrived carried the modifiers the string asked for: none went missing midway.
        if (say.startsWith("+(")) {
            for (const QString& key : browser.Keys()) {
                if (key != u"Return")
                    QVERIFY2(key == key.toUpper(), qPrintable(key));
            }
        }
    }
};

QTEST_MAIN(TestFaultSigterm)
#include "test_fault_sigterm.moc"
