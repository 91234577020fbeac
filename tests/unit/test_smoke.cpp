#include "fakes/GuiFixture.h"

#include <QTest>

using namespace varno;
using namespace varno::test;

// Checks that the fakes and the browser link meet: a search finds the scripted browser.
class TestSmoke final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsScriptedBrowser()
    {
        GuiFixture h;
        h.desktop.windows.SetTitles({QStringLiteral("xterm"), QStringLiteral("Active Worlds - AW at 1N 2E facing N")});
        QVERIFY(h.link.LocateBrowser(SearchVariant::Pick));
        QCOMPARE(h.statusLine->text(), QStringLiteral("Found: Active Worlds - AW at 1N 2E facing N"));
        QCOMPARE(h.desktop.windows.activeTitle, QStringLiteral("Active Worlds - AW at 1N 2E facing N"));
    }
};

QTEST_MAIN(TestSmoke)
#include "test_smoke.moc"
