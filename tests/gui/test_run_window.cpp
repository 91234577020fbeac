// One window a run: a run types into the window it activated and no other, whatever that
// window's title becomes and whatever other window takes its title; clicks into varno do not
// stop it; a stop names what happened; every way out lets the unit in flight end whole.

#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
#include "run/RunOwner.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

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

QString Stopped(const char* why, const char* howFar)
{
    return QString::fromLatin1(why) + QStringLiteral(": stopped after ") + QString::fromLatin1(howFar) +
           QStringLiteral(". Nothing more was typed.");
}

} // namespace

class TestRunWindow final : public QObject {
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
            for (FakeWindow& window : desktop.windows.windows) {
                if (window.handle == browser)
                    return window;
            }
            qFatal("the browser's window is gone");
        }
        /// A click of the user's mouse: our window takes the focus first.
        void Click(const QString& name)
        {
            desktop.windows.UserFocuses(desktop.windows.OwnHandle());
            Get<QAbstractButton>(name)->click();
        }
        /// Opens the entry's panel and fills its fields.
        void Open(const QString& entry)
        {
            if (entry == u"Straight Line") {
                Click(QStringLiteral("SLButton"));
                SetText(QStringLiteral("Text1"), QStringLiteral("3"));
            } else if (entry == u"Move To Coords") {
                Click(QStringLiteral("Command6"));
                SetText(QStringLiteral("Text2"), QStringLiteral("32036N 32485E"));
            } else if (entry == u"Floor Builder") {
                Click(QStringLiteral("FlButton"));
                SetText(QStringLiteral("FBDepth"), QStringLiteral("1"));
                SetText(QStringLiteral("FBWidth"), QStringLiteral("3"));
            } else if (entry == u"Teleport") {
                Click(QStringLiteral("Command9"));
            } else if (entry == u"Script") {
                Click(QStringLiteral("Command22"));
            }
        }
        void StartEntry(const QString& entry)
        {
            if (entry == u"Teleport") {
                desktop.windows.UserFocuses(desktop.windows.OwnHandle());
                auto* list = Get<QListWidget>(QStringLiteral("CoordsList"));
                list->setCurrentRow(0);
                Q_EMIT list->itemDoubleClicked(list->item(0));
                return;
            }
            Click(ButtonOf(entry));
        }
        static QString ButtonOf(const QString& entry)
        {
            if (entry == u"Straight Line")
                return QStringLiteral("Command_Ok");
            if (entry == u"Move To Coords")
                return QStringLiteral("Command12");
            if (entry == u"Floor Builder")
                return QStringLiteral("Command7");
            return QStringLiteral("Command19");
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

        WindowHandle browser = 0;
    };

private Q_SLOTS:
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
                rig.desktop.windows.windows.insert(rig.desktop.windows.windows.begin(), FakeWindow{777, kBrowser});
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

    // A long Move It! run of 100 items of 60 keys; at key 1240 something happens to the browser.
    void stopsWithWhatReallyHappened_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // empty: the run goes on to its end
        QTest::newRow("unmapped, the focus falls to varno")
            << "unmapped" << Stopped("The browser window was minimised or hidden", "1240 of 6000 keys");
        QTest::newRow("gone after a click into varno")
            << "gone" << Stopped("The browser window went away", "1240 of 6000 keys");
        QTest::newRow("kept behind after a click into varno")
            << "behind" << Stopped("The desktop did not bring the browser back to the front", "1240 of 6000 keys");
        QTest::newRow("retitled") << "retitled" << QString();
        QTest::newRow("another window") << "other"
                                        << Stopped("The keyboard focus went to \"Notes\"", "1240 of 6000 keys");
    }
    void stopsWithWhatReallyHappened()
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
        ScriptedWindowService& windows = rig.desktop.windows;
        rig.desktop.keys.onPress = [&](int presses) {
            if (presses != 1240)
                return;
            if (fault == u"unmapped") {
                rig.Browser().withdrawn = true;
                windows.UserFocuses(windows.OwnHandle());
            } else if (fault == u"gone" || fault == u"behind") {
                (fault == u"gone" ? windows.refuseActivation : windows.ignoreActivation) << kBrowser;
                windows.UserFocuses(windows.OwnHandle());
            } else if (fault == u"retitled") {
                rig.Browser().title = kMoved;
            } else {
                windows.UserFocuses(windows.HandleOf(kNotes));
            }
        };
        rig.StartEntry(QStringLiteral("Straight Line"));

        QCOMPARE(rig.desktop.keys.presses, message.isEmpty() ? 6000 : 1240);
        QCOMPARE(rig.desktop.messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(rig.AllIntoTheBrowser());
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
        QCOMPARE(statusAfterRefusal, busy);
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
};

QTEST_MAIN(TestRunWindow)
#include "test_run_window.moc"
