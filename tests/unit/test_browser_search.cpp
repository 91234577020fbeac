/*
 * Runs the browser search, LocateBrowser, against recorded fakes: each test gives the fixture a
 * list of window titles, runs one search variant and checks the title kept, the status line, the
 * messages, the activations and the keys sent. Most tests are table-driven, with a _data slot
 * supplying the rows for the slot of the same name. Time is measured in yields of the fake event
 * loop, whose callback also lets a test look at the state in the middle of a search. The fixtures
 * are local to a test or block, so no state passes from one case to the next.
 */
#include "fakes/RecordingLinkDisplay.h"

#include <QTest>

using namespace varno;
using namespace varno::test;

// Lets QTest::addColumn and QFETCH carry the variant, as test data is stored by meta-type.
Q_DECLARE_METATYPE(varno::SearchVariant)

namespace {

// Passes both title tests: it holds "Active Worlds -" for the name test, and "at" and "facing" for
// the position test.
const QString kBrowser = QStringLiteral("Active Worlds - AW at 32034N 32485E facing NW");
const QString kAwMessage = QStringLiteral("MUST have AW browser running!!");
const QString kScriptMessage = QStringLiteral("MUST have Active Worlds browser running!!");
const QString kNotInFrontMessage =
    QStringLiteral("Found the AW browser, but the desktop did not bring it to the front!!");

} // namespace

class TestBrowserSearch final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pick and StartUp stand for the name test here, StraightLineStart for the position test. The
    // rows show that the two are independent: a title may pass either one without the other.
    void choosesByTitleTest_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<SearchVariant>("variant");
        QTest::addColumn<QString>("chosen"); // empty: nothing found

        const auto name = SearchVariant::Pick;
        const auto position = SearchVariant::StraightLineStart;
        const auto startUp = SearchVariant::StartUp;
        // The "at" is the one inside "Flat": the position test looks for the letters anywhere, not
        // for a separate word, so this title passes without telling any position.
        const QString unrelated = QStringLiteral("Flat for rent, facing the park");
        const QString lowerCase = QStringLiteral("active worlds - AW at 1N 2E facing N");

        QTest::newRow("name test") << QStringList{QStringLiteral("xterm"), kBrowser} << name << kBrowser;
        QTest::newRow("name alone passes the name test")
            << QStringList{QStringLiteral("Active Worlds -")} << name << QStringLiteral("Active Worlds -");
        QTest::newRow("lower-case name fails the name test") << QStringList{lowerCase} << name << QString();
        QTest::newRow("lower-case name passes the position test")
            << QStringList{lowerCase} << position << lowerCase;
        QTest::newRow("name without the dash fails")
            << QStringList{QStringLiteral("Active Worlds AW at 1N 2E facing N")} << name << QString();
        QTest::newRow("unrelated at and facing pass the position test")
            << QStringList{unrelated} << position << unrelated;
        QTest::newRow("unrelated title fails the name test") << QStringList{unrelated} << name << QString();
        QTest::newRow("position test is case-sensitive")
            << QStringList{QStringLiteral("AT home, Facing north")} << position << QString();
        QTest::newRow("position test needs both words")
            << QStringList{QStringLiteral("AW at 1N 2E")} << position << QString();
        QTest::newRow("start-up uses the name test")
            << QStringList{unrelated, kBrowser} << startUp << kBrowser;
        // The walk does not stop at the first match: each later one replaces it, so "two" is kept
        // although "one" matched as well.
        QTest::newRow("last match wins")
            << QStringList{QStringLiteral("Active Worlds - one"), QStringLiteral("xterm"),
                           QStringLiteral("Active Worlds - two")}
            << name << QStringLiteral("Active Worlds - two");
        // Both titles pass the position test, and being last counts for more than being the real
        // browser.
        QTest::newRow("last match wins for the position test")
            << QStringList{kBrowser, unrelated} << position << unrelated;
        // Blanks are cut at the end only; the next row keeps those in front. The test compares the
        // kept title, the status line and the activation with the same trimmed text.
        QTest::newRow("trailing blanks removed")
            << QStringList{QStringLiteral("Active Worlds - AW   ")} << name << QStringLiteral("Active Worlds - AW");
        QTest::newRow("leading blanks kept")
            << QStringList{QStringLiteral("  Active Worlds - AW")} << name << QStringLiteral("  Active Worlds - AW");
    }
    void choosesByTitleTest()
    {
        QFETCH(QStringList, titles);
        QFETCH(SearchVariant, variant);
        QFETCH(QString, chosen);
        LinkFixture h;
        // A marker that shows whether the search wrote the status line: a search without a match
        // must leave it as it was.
        h.display.status = QStringLiteral("before");
        h.desktop.windows.SetTitles(titles);

        const bool found = h.link.LocateBrowser(variant);

        QCOMPARE(h.link.BrowserTitle(), chosen);
        QCOMPARE(found, !chosen.isEmpty());
        QCOMPARE(h.display.status, chosen.isEmpty() ? QStringLiteral("before") : QStringLiteral("Found: ") + chosen);
        const QStringList activations = h.desktop.log.Only(QStringLiteral("activate "));
        // A match is activated exactly once, except by StartUp, which finds the browser without
        // bringing it forward. Only() is expected to give the titles without the "activate "
        // prefix, while All() further down keeps it.
        QCOMPARE(activations, chosen.isEmpty() || variant == SearchVariant::StartUp ? QStringList() : QStringList{chosen});
    }

    // A window nobody can see never wins over one that can be seen; alone it is still found.
    void withdrawnWindowLosesToAVisibleOne_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("withdrawn"); // index of the never-mapped window
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("activated");
        const QString other = QStringLiteral("Active Worlds - Other at 1N 1E facing N");
        // By the last-match rule index 1 would win, but it is withdrawn, so the visible window at
        // index 0 must be taken. The next row swaps the two, so that neither position is favoured.
        QTest::newRow("exact namesake behind the browser") << QStringList{kBrowser, kBrowser} << 1 << kBrowser << true;
        QTest::newRow("namesake in front of the browser") << QStringList{kBrowser, kBrowser} << 0 << kBrowser << true;
        QTest::newRow("other title behind the browser") << QStringList{kBrowser, other} << 1 << kBrowser << true;
        // It cannot take the focus, so the search reports no browser rather than typing blind.
        QTest::newRow("withdrawn alone") << QStringList{QStringLiteral("xterm"), other} << 1 << other << false;
    }
    void withdrawnWindowLosesToAVisibleOne()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, withdrawn);
        QFETCH(QString, chosen);
        QFETCH(bool, activated);
        LinkFixture h;
        h.desktop.windows.SetTitles(titles);
        h.desktop.windows.windows[static_cast<std::size_t>(withdrawn)].withdrawn = true;

        const bool found = h.link.LocateBrowser(SearchVariant::Pick);

        QCOMPARE(h.link.BrowserTitle(), chosen);
        QCOMPARE(h.display.status, QStringLiteral("Found: ") + chosen);
        QCOMPARE(found, activated);
        // Namesakes have equal titles, so the title alone cannot tell which window was taken; the
        // handle can.
        if (found)
            QVERIFY(h.desktop.windows.activeWindow != h.desktop.windows.windows[static_cast<std::size_t>(withdrawn)].handle);
    }

    // GetCoords is used because it neither activates a window nor waits after the walk, so the
    // yields counted are those of the walk alone.
    void listsTitledWindowsInWalkOrder()
    {
        LinkFixture h;
        // Hidden windows are windows like any other to the walk; duplicates each count.
        h.desktop.windows.SetTitles({QString(), QStringLiteral("xterm"), QString(),
                                     QStringLiteral("hidden helper"), QStringLiteral("xterm")});
        // Left from an earlier search: the list must be emptied before the walk fills it, not
        // added to.
        h.display.windowList << QStringLiteral("stale entry");
        h.link.LocateBrowser(SearchVariant::GetCoords);
        QCOMPARE(h.display.windowList, (QStringList{QStringLiteral("xterm"), QStringLiteral("hidden helper"),
                                               QStringLiteral("xterm")}));
        QCOMPARE(h.desktop.loop.yields, 5); // one per window walked, titled or not
    }

    // The title is asked for twice, and the length of the first answer limits the second. A window
    // may rename itself in between, as these rows play out.
    void listsTitleAsFirstQueried_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("listed");

        // The first title has 17 characters, and the first 17 of kBrowser are again "Active Worlds
        // - A", so the cut text equals the old title although it comes from the new one.
        QTest::newRow("grown title is cut to the first length")
            << QStringLiteral("Active Worlds - A") << kBrowser << QStringList{QStringLiteral("Active Worlds - A")};
        QTest::newRow("shorter title is taken as it is")
            << kBrowser << QStringLiteral("Active Worlds - B") << QStringList{QStringLiteral("Active Worlds - B")};
        QTest::newRow("title gone adds nothing") << kBrowser << QString() << QStringList();
    }
    void listsTitleAsFirstQueried()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, listed);
        LinkFixture h;
        h.desktop.windows.AddWindow(first);
        // The fake answers the first query with `first` and the second with this title.
        h.desktop.windows.windows.back().titleAtSecondQuery = second;
        h.link.ListTopLevelWindows();
        QCOMPARE(h.display.windowList, listed);
    }

    // Yields are counted from the end of the walk (one per window); `activatedAfter` is the
    // yield, counted the same way, that first sees the browser in front.
    void runsVariant_data()
    {
        QTest::addColumn<SearchVariant>("variant");
        QTest::addColumn<bool>("activates");
        QTest::addColumn<int>("yieldsWhenFound");
        QTest::addColumn<int>("activatedAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("yieldsWhenMissing");

        // 4001 yields after the walk, with the browser in front from the first one on: activation
        // comes before the wait, so the browser has that time to settle. Rotate fails without a
        // message.
        QTest::newRow("Rotate") << SearchVariant::Rotate << true << 4001 << 1 << QString() << 0;
        QTest::newRow("StraightLineStart") << SearchVariant::StraightLineStart << true << 4001 << 1 << kAwMessage << 0;
        QTest::newRow("MoveToCoordsStart") << SearchVariant::MoveToCoordsStart << true << 2001 << 1 << kAwMessage << 0;
        // One yield comes before the activation, so the browser is first seen in front at the
        // second. The same yield also runs when nothing matches, hence the 1 in the last column.
        QTest::newRow("ClosingTeleport") << SearchVariant::ClosingTeleport << true << 2 << 2 << QString() << 1;
        // The extra yield belongs to the match itself, so it is missing when no window matches,
        // unlike that of ClosingTeleport.
        QTest::newRow("FloorBuilderStart") << SearchVariant::FloorBuilderStart << true << 2002 << 2 << kAwMessage << 0;
        QTest::newRow("Pick") << SearchVariant::Pick << true << 2001 << 1 << kAwMessage << 0;
        // The single yield comes before the activation and none follows, so no yield sees the
        // browser in front: -1, although it is activated.
        QTest::newRow("Teleport") << SearchVariant::Teleport << true << 1 << -1 << kAwMessage << 1;
        QTest::newRow("GetCoords") << SearchVariant::GetCoords << false << 0 << -1 << QString() << 0;
        QTest::newRow("StartScript") << SearchVariant::StartScript << true << 2000 << 1 << kScriptMessage << 0;
        QTest::newRow("StartUp") << SearchVariant::StartUp << false << 0 << -1 << QString() << 0;
    }
    void runsVariant()
    {
        QFETCH(SearchVariant, variant);
        QFETCH(bool, activates);
        QFETCH(int, yieldsWhenFound);
        QFETCH(int, activatedAfter);
        QFETCH(QString, message);
        QFETCH(int, yieldsWhenMissing);
        const QStringList others{QStringLiteral("xterm"), QStringLiteral("Tolvane's Mavrion")};

        { // found
            LinkFixture h;
            h.desktop.windows.SetTitles(others + QStringList{kBrowser});
            // Two other windows and the browser make three walk yields. The count starts at 1, so
            // the fourth yield overall is number 1 in the table.
            const int walk = 3;
            int firstInFront = -1;
            h.desktop.loop.onYield = [&](int n) {
                // Keeps the first sighting only; -1 remains if no yield saw an active window.
                if (firstInFront < 0 && !h.desktop.windows.activeTitle.isEmpty())
                    firstInFront = n - walk;
            };
            QVERIFY(h.link.LocateBrowser(variant));
            QCOMPARE(h.desktop.windows.activeTitle, activates ? kBrowser : QString());
            QCOMPARE(h.desktop.loop.yields - walk, yieldsWhenFound);
            QCOMPARE(firstInFront, activatedAfter);
            QVERIFY(h.desktop.messages.messages.isEmpty());
            // Finding the browser must not type anything, whatever the variant.
            QVERIFY(h.desktop.keys.sent.empty());
        }
        { // nothing matches
            LinkFixture h;
            h.desktop.windows.SetTitles(others);
            QVERIFY(!h.link.LocateBrowser(variant));
            // The message is the variant's own; an empty string in the table stands for no message
            // box at all.
            QCOMPARE(h.desktop.messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
            QCOMPARE(h.desktop.loop.yields - 2, yieldsWhenMissing);
            QVERIFY(h.desktop.log.Only(QStringLiteral("activate ")).isEmpty());
        }
        // A refused activation must look like a browser that was not found: same result and same
        // message, and none of the long wait, so Rotate yields 0 times after the walk instead of
        // 4001.
        if (activates) { // the window vanished between the walk and the activation
            LinkFixture h;
            h.desktop.windows.SetTitles(others + QStringList{kBrowser});
            h.desktop.windows.refuseActivation << kBrowser;
            QVERIFY(!h.link.LocateBrowser(variant));
            QCOMPARE(h.desktop.messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
            // No settle delay; the Floor Builder's yield inside its match still runs.
            const int matchYield = variant == SearchVariant::FloorBuilderStart ? 1 : 0;
            QCOMPARE(h.desktop.loop.yields - 3, yieldsWhenMissing + matchYield);
        }
        // Here the activation is accepted but the window stays behind. Variants that report a
        // missing browser must name this different cause, and the silent ones stay silent. The
        // status line still tells which window was found.
        if (activates) { // the window is there, but the desktop leaves it behind
            LinkFixture h;
            h.desktop.windows.SetTitles(others + QStringList{kBrowser});
            h.desktop.windows.ignoreActivation << kBrowser;
            QVERIFY(!h.link.LocateBrowser(variant));
            QCOMPARE(h.desktop.messages.messages,
                     message.isEmpty() ? QStringList() : QStringList{kNotInFrontMessage});
            QCOMPARE(h.display.status, QStringLiteral("Found: ") + kBrowser);
            QVERIFY(h.desktop.keys.sent.empty());
        }
    }

    // Windows drops every key sent to a program of a higher integrity level (one run as
    // administrator) while the send reports success: such a browser is named, never activated.
    void elevatedBrowserIsNamedNotTypedInto_data()
    {
        QTest::addColumn<int>("browserLevel"); // -1: cannot be asked
        QTest::addColumn<int>("ownLevel");
        QTest::addColumn<bool>("refused");

        // Refusal needs a browser level strictly above varno's own: 0x3000 against 0x2000 is
        // refused, 0x3000 against 0x3000 is not. Varno running as administrator does not help
        // against 0x4000.
        QTest::newRow("browser as administrator") << 0x3000 << 0x2000 << true;
        QTest::newRow("browser at system level, varno as administrator") << 0x4000 << 0x3000 << true;
        QTest::newRow("both as administrator") << 0x3000 << 0x3000 << false;
        QTest::newRow("browser below varno") << 0x2000 << 0x3000 << false;
        // A level that cannot be read must not block the search, so the browser is activated as
        // usual.
        QTest::newRow("browser's level unknown") << -1 << 0x2000 << false;
    }

    void elevatedBrowserIsNamedNotTypedInto()
    {
        QFETCH(int, browserLevel);
        QFETCH(int, ownLevel);
        QFETCH(bool, refused);
        // One variant of each title test. Rotate gives no message when the browser is missing, so
        // this also shows that the administrator message appears even for a variant that is
        // otherwise silent.
        for (const SearchVariant variant : {SearchVariant::FloorBuilderStart, SearchVariant::Rotate}) {
            LinkFixture h;
            h.desktop.windows.SetTitles({QStringLiteral("xterm"), kBrowser});
            // The entry under handle 0 holds varno's own level; the browser's is stored under its
            // window handle, and left out when the row says -1.
            h.desktop.windows.integrityLevels[0] = static_cast<unsigned>(ownLevel);
            if (browserLevel >= 0)
                h.desktop.windows.integrityLevels[h.desktop.windows.HandleOf(kBrowser)] = static_cast<unsigned>(browserLevel);
            h.desktop.log.Clear();
            QCOMPARE(h.link.LocateBrowser(variant), !refused);
            QCOMPARE(h.desktop.messages.messages,
                     refused ? QStringList{QStringLiteral("The AW browser runs as administrator: start varno as "
                                                          "administrator too, or the browser without.")}
                             : QStringList());
            // Activated exactly when not refused: the level must be checked before the window is
            // brought forward, not after.
            QCOMPARE(h.desktop.log.Only(QStringLiteral("activate ")).isEmpty(), refused);
        }
    }

    // A browser whose title tells no position fails the position test with the usual message;
    // the status line says what the title lacks.
    void positionTestTellsWhatTheTitleLacks_data()
    {
        QTest::addColumn<SearchVariant>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("statusLine");

        const QString note = QStringLiteral("AW title shows no \"at 12N 34E facing N\"");
        // Passes the name test but has neither "at" nor "facing", so a position variant knows that
        // a browser is there and can explain the failure.
        const QString bare = QStringLiteral("Active Worlds - AlphaWorld");
        QTest::newRow("Straight Line beside a browser") << SearchVariant::StraightLineStart << bare
                                                        << QStringList{kAwMessage} << note;
        QTest::newRow("Object Mover beside a browser") << SearchVariant::MoveToCoordsStart << bare
                                                       << QStringList{kAwMessage} << note;
        QTest::newRow("CW beside a browser: no message, the note") << SearchVariant::Rotate << bare << QStringList{}
                                                                   << note;
        // Without any title that passes the name test there is no browser to explain, so the
        // status line stays empty.
        QTest::newRow("no browser at all: nothing more")
            << SearchVariant::StraightLineStart << QStringLiteral("xterm") << QStringList{kAwMessage} << QString();
        QTest::newRow("the name test needs no position")
            << SearchVariant::FloorBuilderStart << bare << QStringList{} << QStringLiteral("Found: ") + bare;
    }
    void positionTestTellsWhatTheTitleLacks()
    {
        QFETCH(SearchVariant, variant);
        QFETCH(QString, title);
        QFETCH(QStringList, messages);
        QFETCH(QString, statusLine);
        LinkFixture h;
        h.desktop.windows.SetTitles({QStringLiteral("Tolvane's Mavrion"), title});
        // FloorBuilderStart is the one variant in the table that uses the name test, so it alone
        // finds the bare title.
        QCOMPARE(h.link.LocateBrowser(variant), variant == SearchVariant::FloorBuilderStart);
        QCOMPARE(h.desktop.messages.messages, messages);
        QCOMPARE(h.display.status, statusLine);
    }

    // Fixes the order of steps within a match: the title is stored, then the loop yields, then the
    // status line is written. Code that runs during that yield sees the new title beside the old
    // status.
    void floorBuilderYieldsBeforeWritingLabel1()
    {
        LinkFixture h;
        h.desktop.windows.SetTitles({QStringLiteral("Active Worlds - one"), QStringLiteral("Active Worlds - two")});
        QStringList seen;
        h.desktop.loop.onYield = [&](int n) {
            // Yields 1 and 2 belong to the walk over two windows; 3 and 4 are those inside the
            // first and the second match. At the fourth the title is already "two" while the
            // status still names "one".
            if (n == 3 || n == 4)
                seen << h.link.BrowserTitle() + QStringLiteral(" | ") + h.display.status;
        };
        QVERIFY(h.link.LocateBrowser(SearchVariant::FloorBuilderStart));
        QCOMPARE(seen, (QStringList{QStringLiteral("Active Worlds - one | "),
                                    QStringLiteral("Active Worlds - two | Found: Active Worlds - one")}));
    }

    // After a failure the two outputs differ on purpose: the title is emptied, so callers cannot
    // use a stale browser, while the status line goes on showing the last one found. The window
    // list always belongs to the latest walk.
    void failedSearchKeepsLabel1ButEmptiesTitle()
    {
        LinkFixture h;
        h.desktop.windows.SetTitles({kBrowser});
        QVERIFY(h.link.LocateBrowser(SearchVariant::Pick));
        h.desktop.windows.SetTitles({QStringLiteral("xterm")});
        QVERIFY(!h.link.LocateBrowser(SearchVariant::Pick));
        QCOMPARE(h.link.BrowserTitle(), QString());
        QCOMPARE(h.display.status, QStringLiteral("Found: ") + kBrowser);
        QCOMPARE(h.display.windowList, QStringList{QStringLiteral("xterm")});
        QCOMPARE(h.desktop.messages.messages, QStringList{kAwMessage});
    }

    // A window titled exactly "AlphaWorld" is activated and sent F11 during the start-up search,
    // and the title found so far is emptied.
    void startUpSwitchesAlphaWorld_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("browserTitle");
        QTest::addColumn<QString>("statusLine");

        const QString alpha = QStringLiteral("AlphaWorld");
        QTest::newRow("alone") << QStringList{alpha} << QString() << QString();
        QTest::newRow("browser after it") << QStringList{alpha, kBrowser} << kBrowser << QStringLiteral("Found: ") + kBrowser;
        // The browser matched first, then AlphaWorld emptied the title, so the search reports
        // failure although the status line still says "Found". In the row above, the browser comes
        // later and sets the title again.
        QTest::newRow("browser before it") << QStringList{kBrowser, alpha} << QString() << QStringLiteral("Found: ") + kBrowser;
    }
    void startUpSwitchesAlphaWorld()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, browserTitle);
        QFETCH(QString, statusLine);
        LinkFixture h;
        h.desktop.windows.SetTitles(titles);
        // Differs from the empty string, so the check below fails both if no key was sent and if
        // the title was still set when F11 went out.
        QString titleAtF11 = QStringLiteral("unset");
        h.desktop.keys.onSend = [&](int) { titleAtF11 = h.link.BrowserTitle(); };

        QCOMPARE(h.link.LocateBrowser(SearchVariant::StartUp), !browserTitle.isEmpty());

        QCOMPARE(h.link.BrowserTitle(), browserTitle);
        QCOMPARE(h.display.status, statusLine);
        QCOMPARE(titleAtF11, QString());
        const QStringList expected{QStringLiteral("activate AlphaWorld"), QStringLiteral("keys! {F11}")};
        // Compares the whole log, so the order counts too: the window must be activated before F11
        // is sent, or the key would go to another program.
        QCOMPARE(h.desktop.log.All(), expected); // the start-up search activates nothing else
        // One yield per window walked and two more for the switch, in each row: 3 for AlphaWorld
        // alone, 4 with the browser.
        QCOMPARE(h.desktop.loop.yields, int(titles.size()) + 2);
    }

    // If the activation fails, F11 would land in whatever window has the focus, so the key must be
    // held back; no message is shown either.
    void startUpSendsNoF11WhenAlphaWorldIsGone()
    {
        LinkFixture h;
        h.desktop.windows.SetTitles({QStringLiteral("AlphaWorld")});
        h.desktop.windows.refuseActivation << QStringLiteral("AlphaWorld");
        QVERIFY(!h.link.LocateBrowser(SearchVariant::StartUp));
        QVERIFY(h.desktop.keys.sent.empty());
        QVERIFY(h.desktop.messages.messages.isEmpty());
        QCOMPARE(h.link.BrowserTitle(), QString());
    }

    // A trailing blank, another case and a longer title each fail the comparison. The blank
    // matters because titles kept by the search are trimmed at the end: this comparison must use
    // the untrimmed one.
    void startUpTakesOnlyTheExactAlphaWorld()
    {
        LinkFixture h;
        h.desktop.windows.SetTitles({QStringLiteral("AlphaWorld "), QStringLiteral("alphaworld"),
                                     QStringLiteral("AlphaWorld 2")});
        QVERIFY(!h.link.LocateBrowser(SearchVariant::StartUp));
        QVERIFY(h.desktop.log.All().isEmpty());
    }
};

// Runs without a GUI application object, so no display is needed. The moc include below must stay,
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBrowserSearch)
#include "test_browser_search.moc"
