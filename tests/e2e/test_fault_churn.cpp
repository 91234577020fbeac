// Searches and key strings over the real X11 layer while windows appear, change their titles
// and vanish hundreds of times a second (FaultChurn.cpp): no crash, no hang, and no key in any
// window but the browser's. Under openbox every new window takes the focus.

#include "FaultDesktop.h"
#include "PeerWindow.h"

using namespace varno;
using namespace varno::e2e;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Churned at 1N 2E facing N");
const QString kDecoy = QStringLiteral("Notes - nothing to see"); // passes neither title test

} // namespace

class TestFaultChurn final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DesktopFixture> desktop_;
    std::unique_ptr<PeerWindow> decoy_;
    std::unique_ptr<PeerWindow> browser_;
    std::unique_ptr<FaultChurn> churn_;
    XProbe probe_;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        desktop_ = std::make_unique<DesktopFixture>(DesktopFixture::FakeTime);
        QVERIFY(desktop_->IsReady());
        desktop_->OpenHost();
        browser_ = std::make_unique<PeerWindow>(PeerWindow::Options{kBrowser});
        QVERIFY(browser_->IsReady());
        decoy_ = std::make_unique<PeerWindow>(PeerWindow::Options{kDecoy});
        QVERIFY(decoy_->IsReady());
        churn_ = std::make_unique<FaultChurn>();
        QVERIFY(churn_->IsReady());
    }

    void cleanup()
    {
        QVERIFY2(probe_.ModifiersDown().isEmpty(), qPrintable(probe_.ModifiersDown().join(u' ')));
        QCOMPARE(churn_->KeysReceived(), 0);
    }

    void cleanupTestCase()
    {
        if (churn_) {
            const QString summary = churn_->Stop();
            qInfo("churn: %s", qPrintable(summary));
            QVERIFY2(summary.endsWith(QStringLiteral(" keys 0")), qPrintable(summary));
        }
    }

    void searchesAndKeysAmongChurningWindows_data()
    {
        QTest::addColumn<SearchVariant>("variant");
        QTest::newRow("Pick: name test") << SearchVariant::Pick;
        QTest::newRow("Floor Builder: name test, a yield per match") << SearchVariant::FloorBuilderStart;
        QTest::newRow("closing teleport: no settle") << SearchVariant::ClosingTeleport;
        QTest::newRow("Rotate: position test, silent") << SearchVariant::Rotate;
    }

    void searchesAndKeysAmongChurningWindows()
    {
        QFETCH(SearchVariant, variant);
        BrowserLink& link = desktop_->Host().link;
        browser_->ClearLog();
        decoy_->ClearLog();
        desktop_->Messages().messages.clear();

        int searches = 0;
        int found = 0;
        qint64 longestSearchMs = 0;
        QElapsedTimer total;
        total.start();
        // At least 1.5 s of churn, and on a loaded machine (where new windows steal the focus
        // from most activations) until one string has reached the browser.
        const auto goOn = [&] {
            if (total.elapsed() < 1500)
                return true;
            return total.elapsed() < 20000 && (found == 0 || browser_->Keys().isEmpty());
        };
        while (goOn()) {
            QElapsedTimer search;
            search.start();
            const bool located = link.LocateBrowser(variant);
            longestSearchMs = std::max(longestSearchMs, search.elapsed());
            ++searches;
            if (!located)
                continue;
            ++found;
            QCOMPARE(link.BrowserTitle(), kBrowser);
            link.Send(QStringLiteral("{RIGHT 20}xyz"));
            link.ActivateMainWindow();
        }
        qInfo("%d searches, %d found, the longest %lld ms", searches, found, longestSearchMs);

        // A search walks and activates in bounded time however the windows change under it.
        QVERIFY2(longestSearchMs < 4000, qPrintable(QString::number(longestSearchMs)));
        QVERIFY(found > 0);
        // Only whole or cut strings, each in the window it was meant for; a cut one is where a
        // new window took the focus away.
        QTest::qWait(50);
        QCOMPARE(decoy_->Keys(), QStringList());
        const QStringList allowed{QStringLiteral("Right"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        const QStringList received = browser_->Keys();
        for (const QString& key : received)
            QVERIFY2(allowed.contains(key), qPrintable(key));
        QVERIFY(!received.isEmpty());
        // Churning windows may take the focus before the browser gets it.
        const QStringList expected{QStringLiteral("MUST have AW browser running!!"),
                                   QStringLiteral("Found the AW browser, but the desktop did not bring it to the front!!")};
        for (const QString& message : std::as_const(desktop_->Messages().messages))
            QVERIFY2(expected.contains(message), qPrintable(message));
    }
};

QTEST_MAIN(TestFaultChurn)
#include "test_fault_churn.moc"
