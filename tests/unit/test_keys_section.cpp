/*
 * Writes a small settings file for each data row, reads it back with ReadKeyPace and checks the
 * limit, the pace and the message together. An entry that cannot be used falls back to its default
 * and is named in the message, while a missing or empty one falls back silently. The second half
 * checks TimeOfKeys, pure arithmetic on a key count and a pace, with no file involved.
 */
#include "fakes/GuiFixture.h"
#include "platform/files/FileIniStore.h"
#include "settings/KeyPace.h"

#include <QTemporaryDir>
#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace std::chrono_literals;

// Section "Keys" beside the pace: how long a run may take before it asks first, and the time
// a number of keys takes at a pace.
class TestKeysSection final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void confirmLimitIsRead_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QStringList>("named"); // what the message names; empty: no message

        QTest::newRow("no entry: a minute") << QByteArray("HoldMs=1\n") << 60.0 << QStringList();
        QTest::newRow("empty: a minute") << QByteArray("ConfirmLongerThanS=\n") << 60.0 << QStringList();
        QTest::newRow("ten minutes") << QByteArray("ConfirmLongerThanS=600\n") << 600.0 << QStringList();
        // Zero is a valid setting and must come back as 0, not be taken for a missing entry and
        // turned into 60.
        QTest::newRow("never ask") << QByteArray("ConfirmLongerThanS=0\n") << 0.0 << QStringList();
        QTest::newRow("fractions, blanks, any case") << QByteArray("confirmlongerthans = 2.5 \n") << 2.5 << QStringList();
        QTest::newRow("a day, the most") << QByteArray("ConfirmLongerThanS=86400\n") << 86400.0 << QStringList();
        // 86400 is 24 * 3600 and still accepted. One second more is not cut down to the day but
        // replaced by the default of 60.
        QTest::newRow("longer than a day")
            << QByteArray("ConfirmLongerThanS=86401\n") << 60.0 << QStringList{QStringLiteral("ConfirmLongerThanS=86401")};
        QTest::newRow("negative") << QByteArray("ConfirmLongerThanS=-1\n") << 60.0 << QStringList{QStringLiteral("ConfirmLongerThanS=-1")};
        // The fallback equals the digits here, so the limit alone cannot show that the entry was
        // refused; the message has to.
        QTest::newRow("a unit after it")
            << QByteArray("ConfirmLongerThanS=60s\n") << 60.0 << QStringList{QStringLiteral("ConfirmLongerThanS=60s")};
        // A double can hold NaN, and comparisons with it are false, so a check for too small or
        // too large would let it through.
        QTest::newRow("not a number") << QByteArray("ConfirmLongerThanS=nan\n") << 60.0 << QStringList{QStringLiteral("ConfirmLongerThanS=nan")};
        // Each wrong entry is named, and a wrong limit leaves a good pace alone.
        QTest::newRow("a wrong pace and a wrong limit")
            << QByteArray("HoldMs=fast\nConfirmLongerThanS=soon\n") << 60.0
            << QStringList{QStringLiteral("HoldMs=fast"), QStringLiteral("ConfirmLongerThanS=soon"),
                           QStringLiteral("default pace")};
    }

    void confirmLimitIsRead()
    {
        QFETCH(QByteArray, section);
        QFETCH(double, limit);
        QFETCH(QStringList, named);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("varno.ini"));
        // The rows give only the lines below the header. The folder is new for each row and
        // removed with it, so no row reads another's entries.
        WriteWhole(path, "[Keys]\n" + section);
        FileIniStore ini;
        const KeyPaceReading reading = ReadKeyPace(ini, path);

        QCOMPARE(reading.confirmLongerThanS, limit);
        for (const QString& name : named)
            QVERIFY2(reading.problem.contains(name), qPrintable(reading.problem));
        // With nothing to name, the loop above checks nothing; this makes a stray message fail.
        if (named.isEmpty())
            QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        // The text "default pace" in the list doubles as the sign that the pace itself was wrong.
        // A wrong limit alone must not bring it into the message.
        const bool paceWrong = named.contains(QStringLiteral("default pace"));
        QCOMPARE(reading.problem.contains(QStringLiteral("default pace")), paceWrong);
        if (!paceWrong && section.startsWith("HoldMs=1"))
            QCOMPARE(reading.pace.hold, 1000us);
    }

    void timeOfKeys_data()
    {
        QTest::addColumn<qint64>("keys");
        QTest::addColumn<int>("holdUs");
        QTest::addColumn<int>("gapUs");
        QTest::addColumn<qint64>("expectedUs");

        QTest::newRow("a 100 x 100 floor at the default pace") << qint64(220001) << 1000 << 4000 << qint64(1100005000);
        // 220001 * (20000 + 20000) is 8800040000 microseconds, more than 32 bits hold, so the
        // product must be formed in 64 bits. The gap after the last key is counted too.
        QTest::newRow("the same at the slow pace") << qint64(220001) << 20000 << 20000 << qint64(8800040000);
        QTest::newRow("a walk of 1.29 million keys") << qint64(1290000) << 1000 << 4000 << qint64(6450000000);
        QTest::newRow("no keys") << qint64(0) << 1000 << 4000 << qint64(0);
        QTest::newRow("unpaced") << qint64(5000) << 0 << 0 << qint64(0);
    }

    void timeOfKeys()
    {
        QFETCH(qint64, keys);
        QFETCH(int, holdUs);
        QFETCH(int, gapUs);
        QFETCH(qint64, expectedUs);
        const KeyPacing pace{std::chrono::microseconds(holdUs), std::chrono::microseconds(gapUs)};
        QCOMPARE(TimeOfKeys(keys, pace).count(), expectedUs);
    }
};

QTEST_MAIN(TestKeysSection)
#include "test_keys_section.moc"
