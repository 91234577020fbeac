// The script runner in the real main window, on an Xvfb of its own, against the test peer.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QListWidget>
#include <QTest>

using namespace varno;
using namespace varno::e2e;

namespace {

// Writes the settings section the script panel reads. Entries are numbered from 1 while the list
// counts from 0: {"SAY hi", "END "} becomes NumberOfLines=2, BSLine 1=SAY hi and BSLine 2=END with
// its trailing space kept.
QByteArray Script(const QList<QByteArray>& lines)
{
    QByteArray text = "[BOTScript]\nNumberOfLines=" + QByteArray::number(lines.size()) + '\n';
    for (qsizetype n = 1; n <= lines.size(); ++n)
        text += "BSLine " + QByteArray::number(n) + '=' + lines[n - 1] + '\n';
    return SettingsWith(text);
}

} // namespace

class TestDesktopScript final : public DesktopTest {
    Q_OBJECT

private:
    // Reads the script afresh: the panel loads it each time it opens.
    void OpenPanelWith(const QList<QByteArray>& lines)
    {
        // The settings have to be written before Command22 opens the panel, or it would show the
        // previous test's script. The row count below confirms that every line was loaded.
        case_.desktop->WriteSettings(Script(lines));
        case_.desktop->Click(QStringLiteral("Command22"));
        QVERIFY(case_.desktop->WaitForClicks());
        QCOMPARE(case_.desktop->Find<QListWidget>(QStringLiteral("ScriptList"))->count(), lines.size());
    }

private Q_SLOTS:
    void cleanup()
    {
        DesktopTest::cleanup();
        // After a failure the panel may be in any state, and checking it would only add a second
        // error to the real one. Otherwise each run, ended or stopped, must leave the panel idle
        // for the next test.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Label18")), QStringLiteral("Ready......"));
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Command19")), QStringLiteral("Start Script"));
    }

    void scriptSaysHiAndEnds()
    {
        OpenPanelWith({"SAY hi", "END "});
        case_.desktop->Click(QStringLiteral("Command19"));
        QVERIFY(case_.desktop->WaitForClicks());
        // SAY types its text and closes it with Return; END types nothing.
        const QStringList expected{QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("Return")};
        QCOMPARE(case_.browser->Keys(), expected);
    }

    void stopEndsAWaitAtOnce()
    {
        OpenPanelWith({"SAY hi", "WAIT 30", "SAY never"});
        // Command19 both starts and stops the script, so the conditional click is set up before
        // the one that starts the run.
        auto* list = case_.desktop->Find<QListWidget>(QStringLiteral("ScriptList"));
        // The run selects a line before it executes it: row 1 selected means inside the WAIT.
        case_.desktop->ClickWhen([list] { return list->currentRow() == 1; }, QStringLiteral("Command19"));
        case_.desktop->Click(QStringLiteral("Command19"));
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList expected{QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("Return")};
        QCOMPARE(case_.browser->Keys(), expected);
        // The selection still on the WAIT row shows that the run never went on to the third line.
        // The time limit then shows that Stop broke off the wait instead of letting it run out.
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(case_.desktop->LastReturnTime() - case_.desktop->LastClickTime() < std::chrono::milliseconds(500));
    }
};

QTEST_MAIN(TestDesktopScript)
#include "test_desktop_script.moc"
