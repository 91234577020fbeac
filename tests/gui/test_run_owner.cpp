// Every entry that types, driven in the main window over the fakes: runs to the end, a Stop,
// the focus taken by another window, and another entry clicked in the middle of the run. One
// window a run: a run types into the window it activated and no other, whatever that window's
// title becomes and whatever other window takes its title; clicks into varno do not stop it;
// a stop names what happened; every way out lets the unit in flight end whole.

#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
#include "fakes/ToolControls.h"
#include "run/RunOwner.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace varno;
using namespace varno::test;

namespace {

const QString kBrowser = QStringLiteral("Active Worlds - Practice at 32034N 32485E facing N");
const QString kMoved = QStringLiteral("Active Worlds - Practice at 32035N 32485E facing E");
const QString kNotes = QStringLiteral("Notes");

const QString kIns = QStringLiteral("{INSERT}");
const QString kDown = QStringLiteral("{DOWN}");
const QString kDel = QStringLiteral("{DELETE}");
const QString kRight20 = QStringLiteral("{RIGHT 20}");
const QString kDown20 = QStringLiteral("{DOWN 20}");
const QString kUp20 = QStringLiteral("{UP 20}");
const QString kCw = QStringLiteral("{PGDN 6}");
const QString kEnter = QStringLiteral("{ENTER}");

QStringList Teleport(const QString& place)
{
    return {QStringLiteral("{F10}"), QStringLiteral("t"), QStringLiteral("t"), place, kEnter};
}

QString FocusMessage(const char* howFar)
{
    return QStringLiteral("The keyboard focus went to \"Notes\": stopped after ") + QString::fromLatin1(howFar) +
           QStringLiteral(". Nothing more was typed.");
}

QString Stopped(const char* why, const char* howFar)
{
    return QString::fromLatin1(why) + QStringLiteral(": stopped after ") + QString::fromLatin1(howFar) +
           QStringLiteral(". Nothing more was typed.");
}

QString Busy(const char* run)
{
    return QStringLiteral("varno is still typing for ") + QString::fromLatin1(run) +
           QStringLiteral(". Wait until it has finished, then try again.");
}

} // namespace

class TestRunOwner final : public QObject {
    Q_OBJECT

private:
    struct Rig : GuiFixture {
        Rig() : GuiFixture(TypicalFiles)
        {
            WriteSettings(kTypicalSettings + "\n[BOTScript]\nNumberOfLines=3\nBSLine 1=SAY hello\n"
                                             "BSLine 2=SAY again\nBSLine 3=END now\n");
            desktop.windows.SetTitles({kNotes, kBrowser});
            browser = desktop.windows.HandleOf(kBrowser);
        }
        FakeWindow& Browser()
        {
            for (FakeWindow& each : desktop.windows.windows) {
                if (each.handle == browser)
                    return each;
            }
            qFatal("the browser's window is gone");
        }
        /// Runs `action` at the first yield after `afterKey` key strings went out whole.
        void AtYieldAfter(int afterKey, std::function<void()> action)
        {
            auto pending = std::make_shared<std::function<void()>>(std::move(action));
            desktop.loop.onYield = [this, afterKey, pending](int) {
                if (*pending && static_cast<int>(desktop.keys.sent.size()) >= afterKey)
                    std::exchange(*pending, {})();
            };
        }
        /// Whether every key string went into the browser's own window.
        bool AllIntoTheBrowser() const
        {
            return std::all_of(desktop.keys.sent.begin(), desktop.keys.sent.end(),
                               [this](const RecordingKeySender::Sent& sent) { return sent.window == browser; });
        }

        /// A click of the user's mouse: our window takes the focus first.
        void Click(const QString& name)
        {
            desktop.windows.UserFocuses(desktop.windows.OwnHandle());
            Get<QAbstractButton>(name)->click();
        }
        void DoubleClickEntry()
        {
            desktop.windows.UserFocuses(desktop.windows.OwnHandle());
            auto* list = Get<QListView>(QStringLiteral("CoordsList"));
            const QModelIndex first = list->model()->index(0, 0);
            list->setCurrentIndex(first);
            Q_EMIT list->doubleClicked(first);
        }
        /// Opens the entry's panel and fills its fields.
        void Open(const QString& entry)
        {
            Click(ToolOf(entry).panelButton);
            if (entry == u"Straight Line" || entry == u"CW") {
                SetText(QStringLiteral("Text1"), QStringLiteral("3"));
            } else if (entry == u"Move To Coords") {
                SetText(QStringLiteral("Text2"), QStringLiteral("32036N 32485E"));
            } else if (entry == u"Floor Builder" || entry == u"Pick") {
                SetText(QStringLiteral("FBDepth"), QStringLiteral("1"));
                SetText(QStringLiteral("FBWidth"), QStringLiteral("3"));
            }
        }
        /// The entry's Start button, or the click that makes it act.
        void StartEntry(const QString& entry)
        {
            if (entry == u"Teleport")
                DoubleClickEntry();
            else
                Click(ButtonOf(entry));
        }
        /// The tool an entry belongs to: CW is Straight Line's, Pick the Floor Builder's.
        static ToolControls ToolOf(const QString& entry)
        {
            if (entry == u"CW")
                return ControlsOf(u"Straight Line");
            if (entry == u"Pick")
                return ControlsOf(u"Floor Builder");
            if (entry == u"Teleport")
                return ControlsOf(u"TeleMatic");
            return ControlsOf(entry);
        }
        static QString ButtonOf(const QString& entry)
        {
            if (entry == u"Pick")
                return QStringLiteral("PickIt");
            const QString start = ToolOf(entry).start;
            return entry == u"CW" || start.isEmpty() ? QStringLiteral("CW") : start;
        }
        static QString StatusOf(const QString& entry) { return ControlsOf(entry).status; }

        WindowHandle browser = 0;
    };

private Q_SLOTS:
    void everyEntryPoint_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("midRun"); // nothing, stop, focus, CW, Pick or Straight Line
        QTest::addColumn<int>("afterKey");   // the action comes at the yield after that many strings
        QTest::addColumn<int>("atYield");    // ... and that many yields
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");

        const QStringList item{kIns, kDown, kRight20};
        const QStringList closing{kIns, kDown, kDel};
        QTest::newRow("Straight Line: runs to the end")
            << "Straight Line" << "" << 0 << 0 << item + item + item + closing << "Done" << "";
        QTest::newRow("Straight Line: Stop mid-run")
            << "Straight Line" << "stop" << 1 << 1 << item + closing << "Stopped at 1 of 3 copies" << "";
        QTest::newRow("Straight Line: focus taken mid-run")
            << "Straight Line" << "focus" << 1 << 1 << item << "Stopped at 1 of 3 copies" << FocusMessage("22 of 69 keys (1 of 3 copies)");
        QTest::newRow("Straight Line: CW clicked mid-run")
            << "Straight Line" << "CW" << 1 << 1 << item + QStringList{kCw} + item + item + closing << "Done" << "";

        const QStringList teleport = Teleport(QStringLiteral("32036N 32485E"));
        QTest::newRow("Move To Coords: runs to the end")
            << "Move To Coords" << "" << 0 << 0 << QStringList{kUp20, kUp20} + teleport << "Done" << "";
        QTest::newRow("Move To Coords: Stop mid-run")
            << "Move To Coords" << "stop" << 1 << 1 << QStringList{kUp20} + teleport << "Stopped at 1 of 2 steps north" << "";
        QTest::newRow("Move To Coords: focus taken mid-run")
            << "Move To Coords" << "focus" << 1 << 1 << QStringList{kUp20} << "Stopped at 1 of 2 steps north"
            << FocusMessage("20 of 57 keys (1 of 2 steps north)");
        QTest::newRow("Move To Coords: CW clicked mid-run")
            << "Move To Coords" << "CW" << 1 << 1 << QStringList{kUp20, kCw, kUp20} + teleport << "Done" << "";
        QTest::newRow("Move To Coords: CW clicked inside the teleport")
            << "Move To Coords" << "CW" << 3 << 1 << QStringList{kUp20, kUp20} + teleport + QStringList{kCw} << "Done" << "";

        const QStringList cell{kIns, kDown, kRight20};
        const QStringList advance{kIns, kDown, kDown20};
        QTest::newRow("Floor Builder: runs to the end")
            << "Floor Builder" << "" << 0 << 0 << cell + cell + advance + QStringList{kDel} << "Ready...." << "";
        QTest::newRow("Floor Builder: Stop mid-run")
            << "Floor Builder" << "stop" << 1 << 1 << cell << "Stopped at row 1 of 1, 1 of 3 copies" << "";
        QTest::newRow("Floor Builder: focus taken mid-run")
            << "Floor Builder" << "focus" << 1 << 1 << cell << "Stopped at row 1 of 1, 1 of 3 copies" << FocusMessage("22 of 67 keys (row 1 of 1, 1 of 3 copies)");
        QTest::newRow("Floor Builder: Pick clicked mid-run")
            << "Floor Builder" << "Pick" << 1 << 1 << cell + advance + cell + advance + QStringList{kDel} << "Ready...." << "";

        const QStringList hello{QStringLiteral("hello"), kEnter};
        const QStringList again{QStringLiteral("again"), kEnter};
        QTest::newRow("Script: runs to the end") << "Script" << "" << 0 << 0 << hello + again << "Ready......" << "";
        QTest::newRow("Script: Stop mid-run") << "Script" << "stop" << 1 << 1 << hello << "Ready......" << "";
        QTest::newRow("Script: focus taken mid-run")
            << "Script" << "focus" << 1 << 1 << hello << "Stopped at line 1" << FocusMessage("6 keys (line 1)");
        QTest::newRow("Script: CW clicked mid-run") << "Script" << "CW" << 1 << 1 << hello + QStringList{kCw} + again << "Ready......" << "";

        // The one-go entries have no Stop; the focus is taken during their settle delay.
        QTest::newRow("CW: runs to the end") << "CW" << "" << 0 << 0 << QStringList{kCw} << "" << "";
        QTest::newRow("CW: focus taken mid-run")
            << "CW" << "focus" << 0 << 100 << QStringList{} << "" << FocusMessage("0 of 6 keys");
        QTest::newRow("CW: Straight Line Start clicked mid-run")
            << "CW" << "Straight Line" << 0 << 100 << QStringList{kCw} << "" << Busy("CW");

        QTest::newRow("Pick: runs to the end") << "Pick" << "" << 0 << 0 << advance << "" << "";
        QTest::newRow("Pick: focus taken mid-run")
            << "Pick" << "focus" << 0 << 100 << QStringList{} << "" << FocusMessage("0 of 22 keys");
        QTest::newRow("Pick: CW clicked mid-run") << "Pick" << "CW" << 0 << 100 << advance + QStringList{kCw} << "" << "";

        const QStringList home = Teleport(QStringLiteral("0N 0W"));
        QTest::newRow("Teleport: runs to the end") << "Teleport" << "" << 0 << 0 << home << "" << "";
        QTest::newRow("Teleport: focus taken mid-run")
            << "Teleport" << "focus" << 1 << 1 << home.mid(0, 1) << "" << FocusMessage("1 of 9 keys");
        QTest::newRow("Teleport: CW clicked mid-run") << "Teleport" << "CW" << 1 << 1 << home + QStringList{kCw} << "" << "";
        QTest::newRow("Teleport: Straight Line Start clicked mid-run")
            << "Teleport" << "Straight Line" << 1 << 1 << home << "" << Busy("the teleport");
    }
    void everyEntryPoint()
    {
        QFETCH(QString, entry);
        QFETCH(QString, midRun);
        QFETCH(int, afterKey);
        QFETCH(int, atYield);
        QFETCH(QStringList, keys);
        QFETCH(QString, status);
        QFETCH(QString, message);

        Rig rig;
        QVERIFY(rig.Start());
        // The clicks mid-run reach controls of panels that are not open.
        rig.BuildPanels();
        rig.Open(entry);
        rig.desktop.messages.messages.clear();
        rig.desktop.keys.sent.clear();

        bool done = midRun.isEmpty();
        int yieldsSinceKey = 0;
        rig.desktop.keys.onSend = [&](int) { yieldsSinceKey = 0; };
        rig.desktop.loop.onYield = [&](int) {
            ++yieldsSinceKey;
            if (done || static_cast<int>(rig.desktop.keys.sent.size()) < afterKey || yieldsSinceKey < atYield)
                return;
            done = true;
            if (midRun == u"focus")
                rig.desktop.windows.UserFocuses(rig.desktop.windows.HandleOf(kNotes));
            else // Stop is the entry's own button; the others are the buttons of those entries
                rig.Click(Rig::ButtonOf(midRun == u"stop" ? entry : midRun));
        };
        rig.StartEntry(entry);

        QVERIFY(done);
        QVERIFY(!rig.window->Runs().Busy());
        QCOMPARE(rig.desktop.keys.Keys(), keys);
        QCOMPARE(rig.desktop.messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (const QString label = Rig::StatusOf(entry); !label.isEmpty()) {
            QCOMPARE(rig.Get<QLabel>(label)->text(), status);
            QCOMPARE(TextColour(rig.Get<QLabel>(label)), status.startsWith(u"Stopped") ? colours::kRed : colours::kGreen);
        }
        // A run cut short does not take the focus back from the user's window.
        if ((status.startsWith(u"Stopped") && !message.isEmpty()) || message.startsWith(u"The keyboard"))
            QCOMPARE(rig.desktop.windows.activeTitle, kNotes);
    }

    // A long Move It! run of 100 items of 60 keys; the keys stop getting through after 1240.
    void stopsAtTheKeyInFlight_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("another window takes the focus")
            << "focus" << FocusMessage("1240 of 6000 keys (item 21 of 100)");
        QTest::newRow("a modifier stays held")
            << "modifier"
            << "A Shift, Ctrl or Alt key stayed held down: stopped after 1240 of 6000 keys (item 21 of 100). Nothing more was typed.";
        QTest::newRow("the browser goes away")
            << "gone" << "The browser window went away: stopped after 1240 of 6000 keys (item 21 of 100). Nothing more was typed.";
        QTest::newRow("another program takes the keyboard")
            << "grab"
            << "Another program took the keyboard (a menu, a window switcher or the screen lock): stopped after 1240 of "
               "6000 keys (item 21 of 100). Nothing more was typed.";
        // The focus falls into varno, but the browser cannot have it back: the stop says why.
        QTest::newRow("the browser unmapped, the focus falls to varno")
            << "unmapped" << Stopped("The browser window was minimised or hidden", "1240 of 6000 keys (item 21 of 100)");
        QTest::newRow("a click into varno, and the browser gone meanwhile")
            << "gone after a click" << Stopped("The browser window went away", "1240 of 6000 keys (item 21 of 100)");
        QTest::newRow("a click into varno, and the desktop keeps the browser behind")
            << "behind" << Stopped("The desktop did not bring the browser back to the front", "1240 of 6000 keys (item 21 of 100)");
    }
    void stopsAtTheKeyInFlight()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.Start());
        rig.Open(QStringLiteral("Straight Line"));
        rig.Click(QStringLiteral("MakeMove"));
        rig.SetText(QStringLiteral("Text1"), QStringLiteral("100"));
        rig.SetText(QStringLiteral("StepSZsl"), QStringLiteral("60"));
        rig.desktop.messages.messages.clear();
        QList<std::pair<int, int>> progress;
        connect(&rig.window->Runs(), &RunOwner::Progress, this,
                [&progress](qint64 sent, qint64 planned, const QString& unit) {
                    QCOMPARE(unit, QStringLiteral("keys"));
                    progress.append({static_cast<int>(sent), static_cast<int>(planned)});
                });
        rig.desktop.keys.onPress = [&rig, &fault](int presses) {
            if (presses != 1240)
                return;
            ScriptedWindowService& windows = rig.desktop.windows;
            if (fault == u"focus") {
                windows.UserFocuses(windows.HandleOf(kNotes));
            } else if (fault == u"modifier") {
                rig.desktop.keys.userHoldsModifier = true;
            } else if (fault == u"grab") {
                rig.desktop.keys.keyboardTaken = true;
            } else if (fault == u"gone") {
                windows.windows.pop_back();
            } else {
                if (fault == u"unmapped")
                    rig.Browser().withdrawn = true;
                else
                    (fault == u"behind" ? windows.ignoreActivation : windows.refuseActivation) << kBrowser;
                windows.UserFocuses(windows.OwnHandle());
            }
        };
        rig.StartEntry(QStringLiteral("Straight Line"));

        QCOMPARE(rig.desktop.keys.presses, 1240);
        QCOMPARE(rig.desktop.keys.Keys(), QStringList(20, QStringLiteral("{RIGHT 60}")));
        QCOMPARE(rig.desktop.keys.cut, QStringList{QStringLiteral("{RIGHT 60} 40 of 60")});
        QCOMPARE(rig.desktop.messages.messages, QStringList{message});
        QCOMPARE(rig.Get<QLabel>(QStringLiteral("Status"))->text(), QStringLiteral("Stopped at item 21 of 100"));
        QCOMPARE(rig.Get<QPushButton>(QStringLiteral("Command_Ok"))->text(), QStringLiteral("Start"));
        QVERIFY(!rig.desktop.log.All().contains(QStringLiteral("activate ") + MainWindowCaption()));
        // The progress told along the way: the plan known from the start, the last count the true one.
        QCOMPARE(progress.first(), (std::pair<int, int>{0, 6000}));
        QCOMPARE(progress.last(), (std::pair<int, int>{1240, 6000}));
    }

    void theNoticeShowsHowFarTheRunIs_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown"); // a pattern for one of the texts the notice showed

        // 10 by 10 cells of Insert, Down and 20 arrows, and the closing Delete.
        QTest::newRow("Floor Builder: copies of the copies, keys of the planned keys, and the time left")
            << "Floor Builder" << R"(^\d+ / 100 copies \x{00B7} \d+ / 2201 keys \x{00B7} \d+:\d\d left$)";
        QTest::newRow("script: lines done of the lines")
            << "Script" << R"(^2 / 4 lines \x{00B7} \d+:\d\d left$)";
    }
    void theNoticeShowsHowFarTheRunIs()
    {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        Rig rig;
        rig.WriteSettings("[BOTScript]\nNumberOfLines=4\nBSLine 1=SAY one\nBSLine 2=SAY two\n"
                          "BSLine 3=SAY three\nBSLine 4=END now\n");
        QVERIFY(rig.Start());
        rig.Open(entry);
        if (entry == u"Floor Builder") {
            rig.SetText(QStringLiteral("FBDepth"), QStringLiteral("10"));
            rig.SetText(QStringLiteral("FBWidth"), QStringLiteral("10"));
        }
        auto* text = rig.Get<QLabel>(QStringLiteral("NoticeProgress"));
        QStringList texts;
        // Each key press takes 0.4 s of the fake clock, so that the notice shows up in a few.
        rig.desktop.keys.onPress = [&](int) {
            rig.desktop.clock.now = rig.desktop.clock.now.addMSecs(400);
            if (texts.isEmpty() || texts.constLast() != text->accessibleName())
                texts.append(text->accessibleName());
        };
        rig.StartEntry(entry);

        const QRegularExpression pattern(shown);
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&pattern](const QString& t) { return pattern.match(t).hasMatch(); }),
                 qPrintable(texts.join(u'|')));
        // The notice forgets the run once it is over.
        QCOMPARE(text->text(), QString());
    }

    // A namesake raised mid-run, or the browser's own title changed, and then a click into
    // varno: the run takes the focus back to its window by its handle and goes on there.
    void typesOnlyIntoTheWindowItActivated_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("midRun"); // namesake (and a click into varno) or retitled (and CW)
        QTest::addColumn<QStringList>("keys");

        const QStringList item{kIns, kDown, kRight20};
        const QStringList closing{kIns, kDown, kDel};
        const QStringList cell{kIns, kDown, kRight20};
        const QStringList advance{kIns, kDown, kDown20};
        const QStringList teleport = Teleport(QStringLiteral("32036N 32485E"));
        const QStringList hello{QStringLiteral("hello"), kEnter};
        const QStringList again{QStringLiteral("again"), kEnter};
        QTest::newRow("Straight Line, namesake in front") << "Straight Line" << "namesake" << item + item + item + closing;
        QTest::newRow("Straight Line, retitled, CW") << "Straight Line" << "retitled" << item + QStringList{kCw} + item + item + closing;
        QTest::newRow("Move To Coords, namesake in front") << "Move To Coords" << "namesake" << QStringList{kUp20, kUp20} + teleport;
        QTest::newRow("Move To Coords, retitled, CW") << "Move To Coords" << "retitled" << QStringList{kUp20, kCw, kUp20} + teleport;
        QTest::newRow("Floor Builder, namesake in front") << "Floor Builder" << "namesake" << cell + cell + advance + QStringList{kDel};
        QTest::newRow("Script, namesake in front") << "Script" << "namesake" << hello + again;
        QTest::newRow("Script, retitled, CW") << "Script" << "retitled" << hello + QStringList{kCw} + again;
    }
    void typesOnlyIntoTheWindowItActivated()
    {
        QFETCH(QString, entry);
        QFETCH(QString, midRun);
        QFETCH(QStringList, keys);
        Rig rig;
        QVERIFY(rig.Start());
        rig.BuildPanels();
        rig.Open(entry);
        rig.desktop.messages.messages.clear();
        rig.desktop.keys.sent.clear();
        bool acted = false;
        rig.AtYieldAfter(1, [&] {
            acted = true;
            if (midRun == u"namesake") {
                // A second window of the browser's very title, in front of everything.
                rig.desktop.windows.windows.insert(rig.desktop.windows.windows.begin(), FakeWindow{777, kBrowser, std::nullopt, false});
                rig.desktop.windows.UserFocuses(rig.desktop.windows.OwnHandle());
            } else {
                rig.Browser().title = kMoved;
                rig.Click(QStringLiteral("CW"));
            }
        });
        rig.StartEntry(entry);

        QVERIFY(acted);
        QCOMPARE(rig.desktop.keys.Keys(), keys);
        QVERIFY(rig.AllIntoTheBrowser());
        QCOMPARE(rig.desktop.messages.messages, QStringList());
    }

    // The walked window gets the closing teleport while it still passes the name test; a
    // window that now has the browser's name does not.
    void closingTeleportGoesToTheWalkedWindow_data()
    {
        QTest::addColumn<QString>("walkedBecomes");
        QTest::addColumn<bool>("teleported");
        QTest::newRow("the walked window still a browser") << "Active Worlds - Elsewhere at 1N 1E facing N" << true;
        QTest::newRow("the walked window renamed, another loading") << "Loading" << false;
    }
    void closingTeleportGoesToTheWalkedWindow()
    {
        QFETCH(QString, walkedBecomes);
        QFETCH(bool, teleported);
        Rig rig;
        QVERIFY(rig.Start());
        rig.Open(QStringLiteral("Move To Coords"));
        rig.desktop.keys.sent.clear();
        rig.AtYieldAfter(2, [&] {
            rig.Browser().title = walkedBecomes;
            rig.desktop.windows.AddWindow(QStringLiteral("Active Worlds - Loading"));
        });
        rig.StartEntry(QStringLiteral("Move To Coords"));

        const QStringList walk{kUp20, kUp20};
        QCOMPARE(rig.desktop.keys.Keys(), teleported ? walk + Teleport(QStringLiteral("32036N 32485E")) : walk);
        QVERIFY(rig.AllIntoTheBrowser());
        QCOMPARE(rig.Get<QLabel>(QStringLiteral("MVStatus"))->text(),
                 teleported ? QStringLiteral("Done") : QStringLiteral("No browser: teleport skipped"));
        QCOMPARE(rig.desktop.messages.messages, QStringList());
    }

    // A click into varno every 25 keys of a long chat line: the line goes out whole, with its
    // Enter, into the browser.
    void clicksIntoVarnoDoNotStopARun()
    {
        Rig rig;
        const QByteArray line(150, 'a');
        rig.WriteSettings(GuiFixture::kTypicalSettings + "\n[BOTScript]\nNumberOfLines=2\nBSLine 1=SAY " + line +
                          "\nBSLine 2=END now\n");
        QVERIFY(rig.Start());
        rig.Open(QStringLiteral("Script"));
        rig.desktop.keys.sent.clear();
        int clicks = 0;
        int lastClickAt = 0;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses > lastClickAt && presses % 25 == 0 && presses < 150) {
                ++clicks;
                lastClickAt = presses;
                rig.desktop.windows.UserFocuses(rig.desktop.windows.OwnHandle());
            }
        };
        rig.StartEntry(QStringLiteral("Script"));

        QCOMPARE(clicks, 5); // at keys 25, 50, 75, 100 and 125
        QCOMPARE(rig.desktop.keys.cut.size(), 5);
        QCOMPARE(rig.desktop.keys.presses, 151);
        QCOMPARE(rig.desktop.keys.Keys().constLast(), kEnter);
        QVERIFY(rig.AllIntoTheBrowser());
        QCOMPARE(rig.desktop.messages.messages, QStringList());
        QCOMPARE(rig.Get<QLabel>(QStringLiteral("Label18"))->text(), QStringLiteral("Ready......"));
    }

    // Straight Line's Start clicked during a Floor Builder run is refused in the status line at
    // once; its box comes after the run, which it did not hold up.
    void aRefusalHoldsNoRunUp()
    {
        Rig rig;
        QVERIFY(rig.Start());
        rig.BuildPanels();
        rig.Open(QStringLiteral("Floor Builder"));
        rig.desktop.messages.messages.clear();
        QStringList messagesDuringRun;
        QString statusAfterRefusal;
        rig.AtYieldAfter(1, [&] {
            rig.Click(QStringLiteral("Command_Ok"));
            statusAfterRefusal = rig.Get<QLabel>(QStringLiteral("Label1"))->text();
            messagesDuringRun = rig.desktop.messages.messages;
        });
        rig.StartEntry(QStringLiteral("Floor Builder"));

        const QString busy = QStringLiteral("varno is still typing for Floor Builder. Wait until it has finished, "
                                            "then try again.");
        // The status line says it short, so that it fits; the box says it at length.
        QCOMPARE(statusAfterRefusal, QStringLiteral("Still typing for Floor Builder: wait for it to end."));
        QCOMPARE(messagesDuringRun, QStringList());
        QCOMPARE(rig.desktop.keys.Keys().constLast(), kDel); // the run went on to its end
        QCOMPARE(rig.desktop.messages.messages, QStringList{busy});
    }

    // Quit Program, the window's close, a terminating signal and Stop, each inside the second
    // key press of a unit: the unit goes out whole, and then nothing more.
    void waysOutLetTheUnitEndWhole_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("way"); // quit, close, signal or stop
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("ends");

        const QStringList teleport = Teleport(QStringLiteral("0N 0W"));
        const QStringList hello{QStringLiteral("hello"), kEnter};
        const QStringList cell{kIns, kDown, kRight20};
        for (const char* way : {"quit", "close", "signal", "stop"}) {
            const int ends = QByteArray(way) == "stop" ? 0 : 1;
            if (QByteArray(way) != "stop")
                QTest::addRow("teleport, %s", way) << "Teleport" << way << teleport << ends;
            // A Stop click takes the focus into varno; the line goes on from the key it was cut at.
            const QStringList rest{QStringLiteral("{e}{l}{l}{o}"), kEnter};
            QTest::addRow("chat line, %s", way) << "Script" << way << (ends == 0 ? rest : hello) << ends;
            QTest::addRow("Floor Builder copy, %s", way) << "Floor Builder" << way << cell << ends;
        }
    }
    void waysOutLetTheUnitEndWhole()
    {
        QFETCH(QString, entry);
        QFETCH(QString, way);
        QFETCH(QStringList, keys);
        QFETCH(int, ends);
        Rig rig;
        QVERIFY(rig.Start());
        rig.Open(entry);
        rig.desktop.keys.sent.clear();
        rig.desktop.messages.messages.clear();
        bool signalled = false;
        bool wentOut = false;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses != 1 || std::exchange(wentOut, true))
                return;
            if (way == u"quit")
                rig.window->Context().QuitProgram();
            else if (way == u"close")
                rig.window->close();
            else if (way == u"signal")
                rig.window->Runs().EndAfterUnit([&] {
                    signalled = true;
                    rig.desktop.programEnd.EndNow();
                });
            else
                rig.Click(Rig::ButtonOf(entry));
            // Nothing ends inside the unit.
            QCOMPARE(rig.desktop.programEnd.ends, 0);
        };
        const int before = rig.desktop.keys.presses;
        rig.StartEntry(entry);

        QVERIFY(rig.desktop.keys.presses > before + 1);
        QCOMPARE(rig.desktop.keys.Keys(), keys);
        QCOMPARE(rig.desktop.programEnd.ends, ends);
        QCOMPARE(signalled, way == u"signal");
        QCOMPARE(rig.desktop.messages.messages, QStringList());
        if (way == u"close") // as every close: the window's place written
            QVERIFY(rig.ReadSettings().contains("AlwaysOnTop"));
    }

    // The hook for the user's own key or button: the run stops at once, inside a teleport
    // too, without the rest of it and without taking the focus back.
    void theUserTakingOverStopsAtOnce()
    {
        Rig rig;
        QVERIFY(rig.Start());
        rig.Open(QStringLiteral("Teleport"));
        rig.desktop.keys.sent.clear();
        rig.desktop.messages.messages.clear();
        bool told = false;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses == 1 && !std::exchange(told, true))
                rig.window->Runs().UserTookOver();
        };
        rig.StartEntry(QStringLiteral("Teleport"));

        QCOMPARE(rig.desktop.keys.Keys(), Teleport(QStringLiteral("0N 0W")).mid(0, 2));
        QCOMPARE(rig.desktop.messages.messages, QStringList{Stopped("You pressed a key or button", "2 of 9 keys")});
        QVERIFY(!rig.desktop.log.All().contains(QStringLiteral("activate ") + MainWindowCaption()));
    }
};

QTEST_MAIN(TestRunOwner)
#include "test_run_owner.moc"
