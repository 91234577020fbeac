// The key pace of section "Keys" in the real program's settings file, as the browser sees it:
// the server's times of each press and release in the peer's log.

#include "browser_link/SendKeyString.h"
#include "FaultDesktop.h"
#include "PeerWindow.h"

#include <algorithm>

using namespace varno;
using namespace varno::e2e;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Pace at 1N 2E facing N");

// Works on a copy, so the caller's order survives the sort. An even count gives the upper of the
// two middle values: of eight holds, the fifth smallest. No values give -1.
qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

/// How long the peer saw each lower-case letter held, press to release, from the key at `from`.
std::vector<qint64> LetterHolds(const std::vector<PeerWindow::KeyTime>& keys, std::size_t from = 0)
{
    std::vector<qint64> holds;
    for (std::size_t i = from + 1; i < keys.size(); ++i) {
        const PeerWindow::KeyTime& key = keys[i];
        const PeerWindow::KeyTime& before = keys[i - 1];
        if (!key.down && before.down && key.keysym == before.keysym && key.keysym.size() == 1 && key.keysym.front().isLower())
            holds.push_back(key.ms - before.ms);
    }
    return holds;
}

// The About button and the pace switch beneath the on-top switch, in twips on the client area.
constexpr int kAboutButton[] = {4567, 847};
constexpr int kPaceSwitch[] = {682, 2205};

} // namespace

class TestDesktopKeyPace final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
    }

    void keysKeepThePaceOfTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("keysSection");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("gapMs");
        QTest::newRow("a slow receiver's pace") << QByteArray("[Keys]\nHoldMs=25\nGapMs=40\n") << 25 << 40;
        // The empty section appends nothing to the settings, so 1 and 4 ms must come from the
        // program itself.
        QTest::newRow("the default pace") << QByteArray() << 1 << 4;
    }

    void keysKeepThePaceOfTheSettingsFile()
    {
        QFETCH(QByteArray, keysSection);
        QFETCH(int, holdMs);
        QFETCH(int, gapMs);
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());
        FaultApp app(AppSettingsWithScript("abcdefgh") + '\n' + keysSection);
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        app.StartScript();
        QVERIFY2(Eventually([&] { return browser.Keys().contains(QStringLiteral("Return")); }, 8000),
                 qPrintable(browser.Keys().join(u' ') + app.Errors()));

        // The letters of the line: down and up in turn, each held and then spaced by the pace.
        std::vector<PeerWindow::KeyTime> letters;
        for (const PeerWindow::KeyTime& key : browser.KeyTimes()) {
            if (key.keysym.size() == 1 && key.keysym.front().isLower())
                letters.push_back(key);
        }
        QCOMPARE(letters.size(), std::size_t{16});
        std::vector<qint64> holds;
        std::vector<qint64> gaps;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            QCOMPARE(letters[i].down, i % 2 == 0);
            if (i > 0)
                (letters[i].down ? gaps : holds).push_back(letters[i].ms - letters[i - 1].ms);
        }
        // The server counts whole milliseconds. A busy machine makes a pause longer, but a
        // release the server reads late also shortens the gap after it: from a press to the
        // next one the whole pace is kept, whenever the release came between.
        std::vector<qint64> cycles;
        for (std::size_t i = 0; i < gaps.size(); ++i)
            cycles.push_back(holds[i] + gaps[i]);
        const QString seen = QStringLiteral("holds %1, gaps %2").arg(Median(holds)).arg(Median(gaps));
        QVERIFY2(*std::min_element(holds.begin(), holds.end()) >= holdMs - 1, qPrintable(seen));
        QVERIFY2(*std::min_element(cycles.begin(), cycles.end()) >= holdMs + gapMs - 1, qPrintable(seen));
        QVERIFY2(Median(gaps) >= gapMs - 1, qPrintable(seen));
        QVERIFY2(Median(holds) <= 2 * holdMs + 10, qPrintable(seen));
        QVERIFY2(Median(gaps) <= 2 * gapMs + 10, qPrintable(seen));
    }

    // The pace switch of the About panel changes the pace of the very next run, in the same
    // program: the peer sees the letters held 1 ms, then 20 ms.
    void thePaceSwitchActsAtTheNextRun()
    {
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());
        // The line once, then the script ends.
        QByteArray settings = AppSettingsWithScript("abcdefgh") + "BSLine 2=END now\n\n[Keys]\nHoldMs=1\nGapMs=4\n";
        settings.replace("NumberOfLines=1", "NumberOfLines=2");
        FaultApp app(settings);
        QVERIFY2(app.WaitForMainWindow(), qPrintable(app.Errors()));
        app.StartScript();
        QVERIFY2(Eventually([&] { return browser.Keys().count(QStringLiteral("Return")) == 1; }, 8000),
                 qPrintable(browser.Keys().join(u' ') + app.Errors()));
        const std::vector<qint64> fast = LetterHolds(browser.KeyTimes());
        QCOMPARE(fast.size(), std::size_t{8});
        QVERIFY2(Median(fast) < 15, qPrintable(QString::number(Median(fast))));

        // The script ends at its END line; it leaves the browser in front.
        QTest::qWait(1000);
        auto connection = X11Connection::Open();
        QVERIFY(connection);
        X11WindowService windows(*connection);
        QVERIFY(windows.ActivateWindow(app.MainWindow()));
        QTest::qWait(200);
        app.ClickTwips(kAboutButton[0], kAboutButton[1]);
        QTest::qWait(200);
        app.ClickTwips(kPaceSwitch[0], kPaceSwitch[1]);
        QVERIFY2(Eventually([&] { return app.Settings().contains("HoldMs=20\nGapMs=20\n"); }, 4000),
                 app.Settings().constData());
        const std::size_t before = browser.KeyTimes().size();
        // Without a restart: the same program runs the script again.
        QCOMPARE(app.Process().state(), QProcess::Running);
        app.StartScript();
        QVERIFY2(Eventually([&] { return browser.Keys().count(QStringLiteral("Return")) == 2; }, 8000),
                 qPrintable(browser.Keys().join(u' ') + app.Errors()));
        const std::vector<qint64> careful = LetterHolds(browser.KeyTimes(), before);
        QCOMPARE(careful.size(), std::size_t{8});
        const QString seen = QStringLiteral("holds %1 at Fast, %2 at Careful").arg(Median(fast)).arg(Median(careful));
        QVERIFY2(*std::min_element(careful.begin(), careful.end()) >= 19, qPrintable(seen));
        // The program ends with this test: not before its last Return is up, which would leave
        // that key down on the server for the next test.
        const auto returnsUp = [&] {
            const std::vector<PeerWindow::KeyTime> times = browser.KeyTimes();
            return std::count_if(times.begin(), times.end(), [](const PeerWindow::KeyTime& key) {
                return !key.down && key.keysym == u"Return";
            });
        };
        QVERIFY(Eventually([&] { return returnsUp() == 2; }, 4000));
    }

    void aModifierIsDownAroundItsOwnKeyAlone()
    {
        PeerWindow browser({kBrowser});
        QVERIFY(browser.IsReady());
        auto connection = X11Connection::Open();
        QVERIFY(connection);
        X11WindowService windows(*connection);
        X11KeySender keys(*connection);
        QVERIFY(windows.ActivateByTitle(kBrowser));
        XProbe probe;
        QVERIFY(Eventually([&] { return probe.HasFocus(browser.Window()); }));
        // No key of an earlier test's program is still down: the sender would give way to it.
        QVERIFY2(Eventually([&] { return probe.KeysDown().isEmpty(); }), qPrintable(probe.KeysDown().join(u' ')));
        QVERIFY(SendKeyString(keys, QStringLiteral("AB%cd+{UP 2}"), true));

        QStringList strokes;
        for (const PeerWindow::KeyTime& key : browser.KeyTimes())
            strokes << (key.down ? u'+' : u'-') + key.keysym;
        const QStringList shifted = {QStringLiteral("+Shift_L"), QStringLiteral("+a"), QStringLiteral("-a"),
                                     QStringLiteral("-Shift_L"), QStringLiteral("+Shift_L"), QStringLiteral("+b"),
                                     QStringLiteral("-b"), QStringLiteral("-Shift_L")};
        const QStringList alt = {QStringLiteral("+Alt_L"), QStringLiteral("+c"), QStringLiteral("-c"), QStringLiteral("-Alt_L")};
        const QStringList up = {QStringLiteral("+Shift_L"), QStringLiteral("+Up"), QStringLiteral("-Up"), QStringLiteral("-Shift_L")};
        const QStringList plain = {QStringLiteral("+d"), QStringLiteral("-d")};
        QCOMPARE(strokes, shifted + alt + plain + up + up);
        QCOMPARE(browser.Keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Alt+c"),
                                              QStringLiteral("d"), QStringLiteral("Shift+Up"), QStringLiteral("Shift+Up")}));
    }
};

QTEST_MAIN(TestDesktopKeyPace)
#include "test_desktop_key_pace.moc"
