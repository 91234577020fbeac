// Every entry that types, driven in the main window over the fakes: runs to the end, a Stop,
// the focus taken by another window, and another entry clicked in the middle of the run.

#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"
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
            if (entry == u"Straight Line" || entry == u"CW") {
                Click(QStringLiteral("SLButton"));
                SetText(QStringLiteral("Text1"), QStringLiteral("3"));
            } else if (entry == u"Move To Coords") {
                Click(QStringLiteral("Command6"));
                SetText(QStringLiteral("Text2"), QStringLiteral("32036N 32485E"));
            } else if (entry == u"Floor Builder" || entry == u"Pick") {
                Click(QStringLiteral("FlButton"));
                SetText(QStringLiteral("FBDepth"), QStringLiteral("1"));
                SetText(QStringLiteral("FBWidth"), QStringLiteral("3"));
            } else if (entry == u"Teleport") {
                Click(QStringLiteral("Command9"));
            } else if (entry == u"Script") {
                Click(QStringLiteral("Command22"));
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
        static QString ButtonOf(const QString& entry)
        {
            if (entry == u"Straight Line")
                return QStringLiteral("Command_Ok");
            if (entry == u"Move To Coords")
                return QStringLiteral("Command12");
            if (entry == u"Floor Builder")
                return QStringLiteral("Command7");
            if (entry == u"Script")
                return QStringLiteral("Command19");
            if (entry == u"Pick")
                return QStringLiteral("PickIt");
            return QStringLiteral("CW");
        }
        static QString StatusOf(const QString& entry)
        {
            if (entry == u"Straight Line")
                return QStringLiteral("Status");
            if (entry == u"Move To Coords")
                return QStringLiteral("MVStatus");
            if (entry == u"Floor Builder")
                return QStringLiteral("Status1");
            if (entry == u"Script")
                return QStringLiteral("Label18");
            return {};
        }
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
            << "Straight Line" << "stop" << 1 << 1 << item + closing << "Done" << "";
        QTest::newRow("Straight Line: focus taken mid-run")
            << "Straight Line" << "focus" << 1 << 1 << item << "Stopped" << FocusMessage("22 of 69 keys");
        QTest::newRow("Straight Line: CW clicked mid-run")
            << "Straight Line" << "CW" << 1 << 1 << item + QStringList{kCw} + item + item + closing << "Done" << "";

        const QStringList teleport = Teleport(QStringLiteral("32036N 32485E"));
        QTest::newRow("Move To Coords: runs to the end")
            << "Move To Coords" << "" << 0 << 0 << QStringList{kUp20, kUp20} + teleport << "Done" << "";
        QTest::newRow("Move To Coords: Stop mid-run")
            << "Move To Coords" << "stop" << 1 << 1 << QStringList{kUp20} + teleport << "Done" << "";
        QTest::newRow("Move To Coords: focus taken mid-run")
            << "Move To Coords" << "focus" << 1 << 1 << QStringList{kUp20} << "Stopped"
            << FocusMessage("20 of 57 keys");
        QTest::newRow("Move To Coords: CW clicked mid-run")
            << "Move To Coords" << "CW" << 1 << 1 << QStringList{kUp20, kCw, kUp20} + teleport << "Done" << "";
        QTest::newRow("Move To Coords: CW clicked inside the teleport")
            << "Move To Coords" << "CW" << 3 << 1 << QStringList{kUp20, kUp20} + teleport + QStringList{kCw} << "Done" << "";

        const QStringList cell{kIns, kDown, kRight20};
        const QStringList advance{kIns, kDown, kDown20};
        QTest::newRow("Floor Builder: runs to the end")
            << "Floor Builder" << "" << 0 << 0 << cell + cell + advance + QStringList{kDel} << "Ready...." << "";
        QTest::newRow("Floor Builder: Stop mid-run")
            << "Floor Builder" << "stop" << 1 << 1 << cell << "Ready...." << "";
        QTest::newRow("Floor Builder: focus taken mid-run")
            << "Floor Builder" << "focus" << 1 << 1 << cell << "Stopped" << FocusMessage("22 of 67 keys");
        QTest::newRow("Floor Builder: Pick clicked mid-run")
            << "Floor Builder" << "Pick" << 1 << 1 << cell + advance + cell + advance + QStringList{kDel} << "Ready...." << "";

        const QStringList hello{QStringLiteral("hello"), kEnter};
        const QStringList again{QStringLiteral("again"), kEnter};
        QTest::newRow("Script: runs to the end") << "Script" << "" << 0 << 0 << hello + again << "Ready......" << "";
        QTest::newRow("Script: Stop mid-run") << "Script" << "stop" << 1 << 1 << hello << "Ready......" << "";
        QTest::newRow("Script: focus taken mid-run")
            << "Script" << "focus" << 1 << 1 << hello << "Stopped" << FocusMessage("6 keys");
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
            QCOMPARE(TextColour(rig.Get<QLabel>(label)), status == u"Stopped" ? colours::kRed : colours::kGreen);
        }
        // A run cut short does not take the focus back from the user's window.
        if (status == u"Stopped" || message.startsWith(u"The keyboard"))
            QCOMPARE(rig.desktop.windows.activeTitle, kNotes);
    }

    // A long Move It! run of 100 items of 60 keys; the keys stop getting through after 1240.
    void stopsAtTheKeyInFlight_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("another window takes the focus")
            << "focus" << FocusMessage("1240 of 6000 keys");
        QTest::newRow("a modifier stays held")
            << "modifier"
            << "A Shift, Ctrl or Alt key stayed held down: stopped after 1240 of 6000 keys. Nothing more was typed.";
        QTest::newRow("the browser goes away")
            << "gone" << "The browser window went away: stopped after 1240 of 6000 keys. Nothing more was typed.";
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
            if (fault == u"focus")
                rig.desktop.windows.UserFocuses(rig.desktop.windows.HandleOf(kNotes));
            else if (fault == u"modifier")
                rig.desktop.keys.userHoldsModifier = true;
            else
                rig.desktop.windows.windows.pop_back();
        };
        rig.StartEntry(QStringLiteral("Straight Line"));

        QCOMPARE(rig.desktop.keys.presses, 1240);
        QCOMPARE(rig.desktop.keys.Keys(), QStringList(20, QStringLiteral("{RIGHT 60}")));
        QCOMPARE(rig.desktop.keys.cut, QStringList{QStringLiteral("{RIGHT 60} 40 of 60")});
        QCOMPARE(rig.desktop.messages.messages, QStringList{message});
        QCOMPARE(rig.Get<QLabel>(QStringLiteral("Status"))->text(), QStringLiteral("Stopped"));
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
        QTest::newRow("Floor Builder: keys of the planned keys, and the time left")
            << "Floor Builder" << R"(^\d+ / 2\x{202F}201 keys\n\d+:\d\d left$)";
        QTest::newRow("script: lines done of the lines")
            << "Script" << R"(^2 / 4 lines\n\d+:\d\d left$)";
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
            if (texts.isEmpty() || texts.constLast() != text->text())
                texts.append(text->text());
        };
        rig.StartEntry(entry);

        const QRegularExpression pattern(shown);
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&pattern](const QString& t) { return pattern.match(t).hasMatch(); }),
                 qPrintable(texts.join(u'|')));
        // The notice forgets the run once it is over.
        QCOMPARE(text->text(), QString());
    }
};

QTEST_MAIN(TestRunOwner)
#include "test_run_owner.moc"
