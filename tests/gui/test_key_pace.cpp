#include "fakes/GuiFixture.h"
#include "settings/KeyPace.h"
#include "widgets/ClickLabel.h"

#include <QLabel>
#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::chrono::microseconds)

// Section "Keys" of the settings file sets how keys are paced; start-up reads it and hands it
// to the key sender before the first key, and a wrong value gets a message and the defaults.
class TestKeyPace final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpReadsThePace_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<std::chrono::microseconds>("hold");
        QTest::addColumn<std::chrono::microseconds>("gap");
        QTest::addColumn<QString>("named"); // the entry the message names; empty: no message

        QTest::newRow("no section: today's pace") << QByteArray() << 1000us << 4000us << QString();
        QTest::newRow("for a receiver that reads once a frame") << QByteArray("HoldMs=20\nGapMs=20\n") << 20000us << 20000us << QString();
        // Milliseconds become microseconds without rounding to whole ones: 0.5 gives 500us and
        // 2.25 gives 2250us.
        QTest::newRow("fractions, blanks, any case") << QByteArray("holdms= 0.5 \nGAPMS=2.25\n") << 500us << 2250us << QString();
        QTest::newRow("the limits") << QByteArray("HoldMs=200\nGapMs=1000\n") << 200000us << 1000000us << QString();
        QTest::newRow("none at all") << QByteArray("HoldMs=0\nGapMs=0\n") << 0us << 0us << QString();
        // An empty value counts as not given: hold falls back to 1000us without a message, while
        // the 30 ms gap beside it is still taken.
        QTest::newRow("one given, one empty") << QByteArray("HoldMs=\nGapMs=30\n") << 1000us << 30000us << QString();
        // One bad entry discards the section as a whole: GapMs=30 is valid, yet gap comes back as
        // 4000us and not 30000us.
        QTest::newRow("not a number") << QByteArray("HoldMs=fast\nGapMs=30\n") << 1000us << 4000us << QStringLiteral("HoldMs=fast");
        QTest::newRow("a unit after it") << QByteArray("GapMs=20ms\n") << 1000us << 4000us << QStringLiteral("GapMs=20ms");
        QTest::newRow("negative") << QByteArray("GapMs=-1\n") << 1000us << 4000us << QStringLiteral("GapMs=-1");
        QTest::newRow("held into the autorepeat") << QByteArray("HoldMs=600\nGapMs=30\n") << 1000us << 4000us << QStringLiteral("HoldMs=600");
        QTest::newRow("not a length") << QByteArray("HoldMs=nan\n") << 1000us << 4000us << QStringLiteral("HoldMs=nan");
        QTest::newRow("too long a gap") << QByteArray("GapMs=1e9\n") << 1000us << 4000us << QStringLiteral("GapMs=1e9");
    }

    void startUpReadsThePace()
    {
        QFETCH(QByteArray, section);
        QFETCH(std::chrono::microseconds, hold);
        QFETCH(std::chrono::microseconds, gap);
        QFETCH(QString, named);

        GuiFixture f(GuiFixture::TypicalFiles);
        QByteArray settings = "[Window]\nTop=1200\nLeft=1500\nAlwaysOnTop=NO\n";
        if (!section.isEmpty())
            settings += "\n[Keys]\n" + section;
        f.WriteSettings(settings);
        f.desktop.windows.AddWindow(QStringLiteral("AlphaWorld")); // the start-up search sends it a key
        std::vector<KeyPacing> handed;
        std::size_t sentBefore = 0;
        f.desktop.keys.onPacing = [&](const KeyPacing& pace) {
            handed.push_back(pace);
            sentBefore = f.desktop.keys.sent.size();
        };
        f.Create();
        QVERIFY(f.window->Load());

        QCOMPARE(handed.size(), std::size_t{1});
        QCOMPARE(handed.front().hold.count(), hold.count());
        QCOMPARE(handed.front().gap.count(), gap.count());
        QCOMPARE(sentBefore, std::size_t{0});
        QVERIFY(!f.desktop.keys.sent.empty());
        const QStringList& messages = f.desktop.messages.messages;
        if (named.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        } else {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.front().contains(named), qPrintable(messages.front()));
            QVERIFY2(messages.front().contains(QStringLiteral("default pace")), qPrintable(messages.front()));
        }
    }

    // The pace switch of the About panel: each click (or Space) the next pace, handed to the
    // key sender and the run owner at once, so that the next run types and estimates at it,
    // and written to [Keys] with every other byte of the file as it was.
    void paceSwitchSetsTheNextRunsPace_data()
    {
        QTest::addColumn<QByteArray>("keys"); // what section [Keys] holds besides the pace
        QTest::addColumn<QByteArray>("pace"); // the pace lines of the file at start-up
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<std::chrono::microseconds>("hold");
        QTest::addColumn<std::chrono::microseconds>("gap");
        QTest::addColumn<QByteArray>("written"); // the pace lines after; empty: the file untouched

        const QByteArray fast = "HoldMs=1\nGapMs=4\n";
        const QByteArray careful = "HoldMs=20\nGapMs=20\n";
        QTest::newRow("no pace: Fast") << QByteArray() << QByteArray() << 0 << "Pace:\nFast" << 1000us << 4000us << QByteArray();
        QTest::newRow("Fast, then Careful") << QByteArray() << fast << 1 << "Pace:\nCareful" << 20000us << 20000us << careful;
        QTest::newRow("Careful, then Fast again") << QByteArray() << careful << 1 << "Pace:\nFast" << 1000us << 4000us << fast;
        QTest::newRow("a pace of its own") << QByteArray() << QByteArray("HoldMs=3\nGapMs=7\n") << 0
                                           << "Pace:\nAs in varno.ini" << 3000us << 7000us << QByteArray();
        QTest::newRow("a pace of its own, then Fast") << QByteArray() << QByteArray("HoldMs=3\nGapMs=7\n") << 1
                                                      << "Pace:\nFast" << 1000us << 4000us << fast;
        QTest::newRow("a pace of its own, round to it again")
            << QByteArray("ConfirmLongerThanS=60\n") << QByteArray("HoldMs=3\nGapMs=7\n") << 3 << "Pace:\nAs in varno.ini"
            << 3000us << 7000us << QByteArray("HoldMs=3\nGapMs=7\n");
        QTest::newRow("no section: Careful, the section added") << QByteArray() << QByteArray() << 1 << "Pace:\nCareful"
                                                                 << 20000us << 20000us << careful;
    }
    void paceSwitchSetsTheNextRunsPace()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QByteArray, pace);
        QFETCH(int, clicks);
        QFETCH(QString, caption);
        QFETCH(std::chrono::microseconds, hold);
        QFETCH(std::chrono::microseconds, gap);
        QFETCH(QByteArray, written);

        GuiFixture f(GuiFixture::TypicalFiles);
        // A file as a user keeps it: a comment, blanks, an entry in another case.
        const QByteArray head = "; my floors\r\n[Window]\nTop = 1200\nLeft=1500\nalwaysontop=NO\n\n[TeleMatic]\n"
                                "NumberOfLocations=1\nLabel 1=Home  \nLocation 1=0N 0W\n";
        const bool section = !keys.isEmpty() || !pace.isEmpty();
        f.WriteSettings(section ? head + "\n[Keys]\n" + keys + pace : head);
        QVERIFY(f.Start());
        const QByteArray before = f.ReadSettings();

        auto* paceSwitch = f.Get<ClickLabel>("PaceSwitch");
        f.window->show();
        for (int i = 0; i < clicks; ++i) {
            // By keyboard as by mouse.
            if (i % 2 == 0) {
                QTest::mouseClick(paceSwitch, Qt::LeftButton);
            } else {
                paceSwitch->setFocus();
                QTest::keyClick(paceSwitch, Qt::Key_Space);
            }
        }
        QCOMPARE(paceSwitch->text(), caption);
        // The key sender's pace, set by the pace switch itself.
        QCOMPARE(f.desktop.keys.pacing.hold.count(), hold.count());
        QCOMPARE(f.desktop.keys.pacing.gap.count(), gap.count());
        QCOMPARE(f.Get<QLabel>("NoticePace")->text(), QString(caption).replace(u'\n', u' '));
        if (written.isEmpty())
            QCOMPARE(f.ReadSettings(), before);
        else if (section)
            QCOMPARE(f.ReadSettings(), head + "\n[Keys]\n" + keys + written);
        else // a new section, in the line ends the file starts with
            QCOMPARE(f.ReadSettings(), head + QByteArray(written).replace("\n", "\r\n").prepend("[Keys]\r\n"));
        QVERIFY2(f.desktop.messages.messages.isEmpty(), qPrintable(f.desktop.messages.messages.join(u'\n')));
    }

    // The long run's question reckons with the pace chosen: a floor of 10 by 10 takes about 11
    // seconds at Fast and asks nothing, and about a minute and a half at Careful, which asks.
    void theQuestionFollowsThePace()
    {
        GuiFixture f(GuiFixture::TypicalFiles);
        QVERIFY(f.Start());
        f.desktop.windows.SetTitles({QStringLiteral("Active Worlds - AW at 1N 2E facing N")});
        f.Click("FlButton");
        f.SetText(QStringLiteral("FBWidth"), QStringLiteral("10"));
        f.SetText(QStringLiteral("FBDepth"), QStringLiteral("10"));
        f.Click("Command7");
        QVERIFY(f.desktop.messages.questions.isEmpty());
        QCOMPARE(f.desktop.keys.Keys().size(), 301);

        f.Click("About");
        f.Get<ClickLabel>("PaceSwitch")->setFocus();
        QTest::keyClick(f.Get<ClickLabel>("PaceSwitch"), Qt::Key_Space);
        f.Click("FlButton");
        f.desktop.messages.nextAnswers.push_back(Answer::No);
        f.Click("Command7");
        QCOMPARE(f.desktop.messages.questions.size(), 1);
        QVERIFY2(f.desktop.messages.questions.front().contains(QStringLiteral("2201 keys")),
                 qPrintable(f.desktop.messages.questions.front()));
        QCOMPARE(f.desktop.keys.Keys().size(), 301);
    }
};

QTEST_MAIN(TestKeyPace)
#include "test_key_pace.moc"
