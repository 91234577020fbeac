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
        // Return is awaited as the end of the typed line; the letters are read from the log only
        // after it.
        QVERIFY2(Eventually([&] { return browser.Keys().contains(QStringLiteral("Return")); }, 8000),
                 qPrintable(browser.Keys().join(u' ') + app.Errors()));

        // The letters of the line: down and up in turn, each held and then spaced by the pace.
        std::vector<PeerWindow::KeyTime> letters;
        for (const PeerWindow::KeyTime& key : browser.KeyTimes()) {
            // Single lowercase keysyms pass; a name such as "Return" is longer than one character
            // and drops out.
            if (key.keysym.size() == 1 && key.keysym.front().isLower())
                letters.push_back(key);
        }
        // Eight letters, each pressed and released. Sixteen entries also mean eight holds and
        // seven gaps below, so min_element has a value to point at.
        QCOMPARE(letters.size(), std::size_t{16});
        std::vector<qint64> holds;
        std::vector<qint64> gaps;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            QCOMPARE(letters[i].down, i % 2 == 0);
            // A release ends a hold and a press ends a gap: entry 1 minus entry 0 is the first
            // hold, entry 2 minus entry 1 the first gap.
            if (i > 0)
                (letters[i].down ? gaps : holds).push_back(letters[i].ms - letters[i - 1].ms);
        }
        // The server counts whole milliseconds; a busy machine only makes the pauses longer.
        const QString seen = QStringLiteral("holds %1, gaps %2").arg(Median(holds)).arg(Median(gaps));
        // The shortest pause must reach the pace, less 1 ms for the whole-millisecond times. The
        // upper limits look at the median instead, so that one late stroke does not fail the test.
        // For 25 and 40 ms this asks for at least 24 and 39, and medians of at most 60 and 90.
        QVERIFY2(*std::min_element(holds.begin(), holds.end()) >= holdMs - 1, qPrintable(seen));
        QVERIFY2(*std::min_element(gaps.begin(), gaps.end()) >= gapMs - 1, qPrintable(seen));
        QVERIFY2(Median(holds) <= 2 * holdMs + 10, qPrintable(seen));
        QVERIFY2(Median(gaps) <= 2 * gapMs + 10, qPrintable(seen));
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
        // Key strokes go to the focused window, so nothing is sent until the peer has the focus.
        QVERIFY(Eventually([&] { return probe.HasFocus(browser.Window()); }));
        // The % holds Alt for c alone, so d comes plain; the + covers {UP 2}, and each of the two
        // Ups gets a Shift of its own.
        QVERIFY(SendKeyString(keys, QStringLiteral("AB%cd+{UP 2}"), true));

        QStringList strokes;
        for (const PeerWindow::KeyTime& key : browser.KeyTimes())
            strokes << (key.down ? u'+' : u'-') + key.keysym;
        // KeyTimes() names the letter key without its Shift: a capital A shows as "a" between two
        // Shift_L strokes, while Keys() below folds them into "A".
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
