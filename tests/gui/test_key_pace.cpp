#include "fakes/GuiFixture.h"
#include "settings/KeyPace.h"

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
        QTest::newRow("fractions, blanks, any case") << QByteArray("holdms= 0.5 \nGAPMS=2.25\n") << 500us << 2250us << QString();
        QTest::newRow("the limits") << QByteArray("HoldMs=200\nGapMs=1000\n") << 200000us << 1000000us << QString();
        QTest::newRow("none at all") << QByteArray("HoldMs=0\nGapMs=0\n") << 0us << 0us << QString();
        QTest::newRow("one given, one empty") << QByteArray("HoldMs=\nGapMs=30\n") << 1000us << 30000us << QString();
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
        std::vector<KeyPace> handed;
        std::size_t sentBefore = 0;
        f.desktop.keys.onPacing = [&](const KeyPace& pace) {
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
};

QTEST_MAIN(TestKeyPace)
#include "test_key_pace.moc"
