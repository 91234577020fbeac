// The run owner in the real main window, on an Xvfb of its own: the user's pointer clicks into
// a run, another window takes the focus in the middle of one, and the searches and walks whose
// edge cases a fake desktop does not show.

#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QTest>

#include <memory>

using namespace varno;
using namespace varno::e2e;

namespace {

// Builds the whole expected message, so the tests compare it exactly. The title in it is that of
// the notes_ window, the one the tests give the focus to.
QString FocusMessage(int sent, int planned, const QString& place)
{
    return QStringLiteral("The keyboard focus went to \"Notes\": stopped after %1 of %2 keys (%3). Nothing "
                          "more was typed.")
        .arg(sent)
        .arg(planned)
        .arg(place);
}

} // namespace

// The tests share one desktop, one browser peer and one Notes window. A test fills in a panel,
// hangs a hook on onSent to act at a chosen point of the run, clicks the start button and waits,
// then compares what the browser received with what the status line and messages say. What one
// test leaves behind would reach the next, hence init() and cleanup().
class TestDesktopRunOwner final : public QObject {
    Q_OBJECT

private:
    DesktopCase case_;
    // A pointer because the window can be created only once initTestCase() has found a display.
    std::unique_ptr<PeerWindow> notes_;

    // The panel must be open before its fields are set, so the clicks are waited for first.
    // Command3 selects the direction that arrives in the browser as Right.
    void OpenStraightLine(const QString& mode, const QString& count, const QString& step)
    {
        case_.desktop->Click(QStringLiteral("SLButton"));
        case_.desktop->Click(mode);
        case_.desktop->Click(QStringLiteral("Command3"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text1"), count);
        case_.desktop->SetText(QStringLiteral("StepSZsl"), step);
    }
    // Sets the target only; the walk's start comes from the position in the browser's title.
    void OpenMover(const QString& target)
    {
        case_.desktop->Click(QStringLiteral("Command6"));
        QVERIFY(case_.desktop->WaitForClicks());
        case_.desktop->SetText(QStringLiteral("Text2"), target);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips every test of the class.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run through run_on_xvfb.sh");
        // Beside our window, as the user keeps them, so that pointer clicks land on ours.
        QVERIFY(case_.Start(PeerWindow::Options{PracticeBrowserTitle(), QStringLiteral("both"), false, 0,
                                                QStringLiteral("300x200+600+40")},
                            SettingsWith({})));
        // Below the browser, which ends at y 240, so the two peers do not cover each other.
        notes_ = std::make_unique<PeerWindow>(
            PeerWindow::Options{QStringLiteral("Notes"), QStringLiteral("both"), false, 0, QStringLiteral("300x200+600+400")});
        QVERIFY(notes_->IsReady());
    }

    void init()
    {
        case_.Clear();
        notes_->ClearLog();
        // walksAcrossTheZeroLines() changes the title, and the other walks count their steps from
        // the position in it.
        QVERIFY(case_.RetitleBrowser(PracticeBrowserTitle()));
    }

    void cleanup()
    {
        // The hook captures this test's state and would otherwise fire on the next test's keys.
        case_.desktop->Keys().onSent = nullptr;
        QCOMPARE(case_.Leftovers(), QString());
    }

    void straightLineStopsWhenAnotherWindowTakesTheFocus()
    {
        // Ten items of 20 presses make 200 planned keys, each item sent as one string.
        OpenStraightLine(QStringLiteral("MakeMove"), QStringLiteral("10"), QStringLiteral("20"));
        // Counts strings sent, not keys: after the third, 3 x 20 = 60 keys are out and item 3 is
        // complete.
        case_.desktop->Keys().onSent = [this](int sends) {
            if (sends == 3)
                case_.probe.UserFocuses(notes_->Window());
        };
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());

        QCOMPARE(case_.browser->Keys(), Repeat(QStringLiteral("Right"), 60));
        QVERIFY(notes_->Keys().isEmpty());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Stopped at item 3 of 10"));
        QCOMPARE(case_.desktop->Messages().messages, QStringList{FocusMessage(60, 200, QStringLiteral("item 3 of 10"))});
        // The focus stays where the user put it.
        QVERIFY(case_.probe.HasFocus(notes_->Window()));
        // An expected message is removed once checked, before cleanup() looks for leftovers.
        case_.desktop->Messages().messages.clear();
    }

    void moveToCoordsWalkStopsWhenAnotherWindowTakesTheFocus()
    {
        // Six units north of the title's position and none east or west: 6 x 20 = 120 presses of
        // Up, a string of 20 for each step. The focus moves after the second, at 40.
        OpenMover(QStringLiteral("32040N 32485E"));
        case_.desktop->Keys().onSent = [this](int sends) {
            if (sends == 2)
                case_.probe.UserFocuses(notes_->Window());
        };
        case_.desktop->Click(QStringLiteral("Command12"));
        QVERIFY(case_.desktop->WaitForClicks());

        // No teleport after the walk was cut short, and none into the other window.
        QCOMPARE(case_.browser->Keys(), Repeat(QStringLiteral("Up"), 40));
        QVERIFY(notes_->Keys().isEmpty());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("MVStatus")), QStringLiteral("Stopped at 2 of 6 steps north"));
        // The plan includes the closing teleport: F10, t, t, the 13 characters of the target and
        // Return make 17, so 137 keys in all.
        QCOMPARE(case_.desktop->Messages().messages,
                 QStringList{FocusMessage(40, 120 + 17, QStringLiteral("2 of 6 steps north"))});
        QVERIFY(case_.probe.HasFocus(notes_->Window()));
        case_.desktop->Messages().messages.clear();
    }

    // Stop clicked in the walk; in the closing teleport the Straight Line panel opened and CW
    // clicked, all with the pointer: the turn waits until the teleport has been typed.
    void cwClickedDuringTheTeleportWaitsForIt()
    {
        OpenMover(QStringLiteral("32040N 32485E"));
        // A key string given back to the browser after a click on our window is sent again, so
        // the clicks follow what was sent, not how often.
        auto clicked = std::make_shared<QStringList>();
        // Reads the last string sent to tell where the run is. The list is shared so that the hook
        // can add to it and keep it alive for as long as it is installed.
        case_.desktop->Keys().onSent = [this, clicked](int) {
            const QString last = case_.desktop->Keys().sent.last();
            const auto once = [&](const QString& button) {
                if (!clicked->contains(button)) {
                    *clicked << button;
                    case_.PointerClick(button);
                }
            };
            // The clicks form a chain: the first walk string brings Stop, the F10 that opens the
            // teleport brings the panel, and the next t brings CW, which needs that panel open.
            if (last == u"{UP 20}")
                once(QStringLiteral("Command12")); // Stop
            else if (last == u"{F10}")
                once(QStringLiteral("SLButton"));
            else if (last == u"t" && clicked->contains(QStringLiteral("SLButton")))
                once(QStringLiteral("CW"));
        };
        case_.desktop->Click(QStringLiteral("Command12"));
        QVERIFY(case_.desktop->WaitForClicks());
        // The turn is sent after the teleport, so the wait for the clicks may end before it; this
        // waits for its string.
        QTRY_COMPARE_WITH_TIMEOUT(case_.desktop->Keys().sent.last(), QStringLiteral("{PGDN 6}"), 8000);

        const QStringList teleport = QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")} +
                                     Characters(QStringLiteral("32040N 32485E")) + QStringList{QStringLiteral("Return")};
        const QStringList keys = case_.browser->WaitForKeys(0);
        // The walk stopped early; the teleport is whole, and the turn comes after it.
        const qsizetype walked = keys.indexOf(QStringLiteral("F10"));
        // A pointer click lands at no fixed step, so any whole number of steps from 1 to 5 passes.
        // A missing F10 gives -1 and fails here too.
        QVERIFY2(walked >= 20 && walked < 120 && walked % 20 == 0, qPrintable(keys.join(u' ')));
        QCOMPARE(keys.mid(0, walked), Repeat(QStringLiteral("Up"), static_cast<int>(walked)));
        // {PGDN 6} reaches the browser as six Next keys. Comparing the entire tail shows that no
        // turn key fell among the teleport's.
        QCOMPARE(keys.mid(walked), teleport + Repeat(QStringLiteral("Next"), 6));
        // With 40 presses walked, for example, this expects 2 of 6 steps.
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("MVStatus")),
                 QStringLiteral("Stopped at %1 of 6 steps north").arg(walked / 20));
    }

    // At 20 presses a unit, crossing a zero line adds the two distances: 5S to 5N is 10 units, so
    // 200 Up, and 5E to 5W is 200 Left. GROUND ZERO counts as 0 on both axes, so 3S 4E takes 60
    // Down and 80 Right. North or south is walked first.
    void walksAcrossTheZeroLines_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("walk");
        QTest::newRow("5S to 5N 10W") << "5S 10W" << "5N 10W" << Repeat(QStringLiteral("Up"), 200);
        QTest::newRow("10N 5E to 12N 5W")
            << "10N 5E" << "12N 5W" << Repeat(QStringLiteral("Up"), 40) + Repeat(QStringLiteral("Left"), 200);
        QTest::newRow("GROUND ZERO to 3S 4E")
            << "GROUND ZERO" << "3S 4E" << Repeat(QStringLiteral("Down"), 60) + Repeat(QStringLiteral("Right"), 80);
    }
    void walksAcrossTheZeroLines()
    {
        QFETCH(QString, position);
        QFETCH(QString, target);
        QFETCH(QStringList, walk);
        // Must come before the start click, as the walk is reckoned from this title.
        QVERIFY(case_.RetitleBrowser(QStringLiteral("Active Worlds - Practice at %1 facing N").arg(position)));
        OpenMover(target);
        case_.desktop->Click(QStringLiteral("Command12"));
        QVERIFY(case_.desktop->WaitForClicks());

        const QStringList teleport = QStringList{QStringLiteral("F10"), QStringLiteral("t"), QStringLiteral("t")} +
                                     Characters(target) + QStringList{QStringLiteral("Return")};
        QCOMPARE(case_.browser->Keys(), walk + teleport);
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("MVStatus")), QStringLiteral("Done"));
    }

    void stepThatMovesNothingIsRefused()
    {
        // 55 lies in the gap between 50 and 60, the steps the message names as allowed.
        OpenStraightLine(QStringLiteral("MakeLine"), QStringLiteral("3"), QStringLiteral("55"));
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());

        QVERIFY(case_.browser->Keys().isEmpty());
        // An empty browser log alone would not rule out keys typed into some other window.
        QCOMPARE(case_.desktop->Keys().sends, 0);
        QCOMPARE(case_.desktop->Messages().messages,
                 QStringList{QStringLiteral("How far apart? must be a step from 1 to 50, or 60: the key "
                                            "runs take no other. Nothing was sent.")});
        QVERIFY(case_.desktop->TextOf(QStringLiteral("Command_Ok")).endsWith(u"Start"));
        case_.desktop->Messages().messages.clear();
    }

    void visibleBrowserWinsOverANeverMappedNamesake()
    {
        // Has the browser's exact title but is never mapped, so the title cannot tell the two
        // apart and visibility must decide.
        PeerWindow namesake({PracticeBrowserTitle(), QStringLiteral("both"), true});
        QVERIFY(namesake.IsReady());
        OpenStraightLine(QStringLiteral("MakeMove"), QStringLiteral("2"), QStringLiteral("3"));
        case_.desktop->Click(QStringLiteral("Command_Ok"));
        QVERIFY(case_.desktop->WaitForClicks());

        // Two items of 3 presses, all in the visible window.
        QCOMPARE(case_.browser->Keys(), Repeat(QStringLiteral("Right"), 6));
        QVERIFY(namesake.Keys().isEmpty());
        QCOMPARE(case_.desktop->TextOf(QStringLiteral("Status")), QStringLiteral("Done"));
    }
};

QTEST_MAIN(TestDesktopRunOwner)
#include "test_desktop_run_owner.moc"
