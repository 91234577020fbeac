// The script runner in the real main window, on an Xvfb of its own, against the test peer.

#include "MainWindowDesktop.h"
#include "PeerWindow.h"

#include <QListWidget>
#include <QTest>

using namespace varno;
using namespace varno::e2e;

namespace {

QByteArray Script(const QList<QByteArray>& lines)
{
    QByteArray text = "[BOTScript]\nNumberOfLines=" + QByteArray::number(lines.size()) + '\n';
    for (qsizetype n = 1; n <= lines.size(); ++n)
        text += "BSLine " + QByteArray::number(n) + '=' + lines[n - 1] + '\n';
    return SettingsWith(text);
}

} // namespace

class TestDesktopScript final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<MainWindowDesktop> desktop_;
    XProbe probe_;

    // Reads the script afresh: the panel loads it each time it opens.
    void OpenPanelWith(const QList<QByteArray>& lines)
    {
        desktop_->WriteSettings(Script(lines));
        desktop_->Click(QStringLiteral("Command22"));
        QVERIFY(desktop_->WaitForClicks());
        QCOMPARE(desktop_->Find<QListWidget>(QStringLiteral("ScriptList"))->count(), lines.size());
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
        QCOMPARE(desktop_->TextOf(QStringLiteral("Label18")), QStringLiteral("Ready......"));
        QCOMPARE(desktop_->TextOf(QStringLiteral("Command19")), QStringLiteral("Start Script"));
    }

    void scriptSaysHiAndEnds()
    {
        OpenPanelWith({"SAY hi", "END "});
        desktop_->Click(QStringLiteral("Command19"));
        QVERIFY(desktop_->WaitForClicks());
        const QStringList expected{QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("Return")};
        QCOMPARE(browser_->Keys(), expected);
    }

    void stopEndsAWaitAtOnce()
    {
        OpenPanelWith({"SAY hi", "WAIT 30", "SAY never"});
        auto* list = desktop_->Find<QListWidget>(QStringLiteral("ScriptList"));
        // The run selects a line before it executes it: row 1 selected means inside the WAIT.
        desktop_->ClickWhen([list] { return list->currentRow() == 1; }, QStringLiteral("Command19"));
        desktop_->Click(QStringLiteral("Command19"));
        QVERIFY(desktop_->WaitForClicks());

        const QStringList expected{QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("Return")};
        QCOMPARE(browser_->Keys(), expected);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(desktop_->LastReturnTime() - desktop_->LastClickTime() < std::chrono::milliseconds(500));
    }
};

QTEST_MAIN(TestDesktopScript)
#include "test_desktop_script.moc"
