#include "browser_link/KeyNotation.h"
#include "platform/files/FileIniStore.h"
#include "text/NumberValue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;

// Inputs on which the parsers once failed, found by the fuzz targets under fuzz/.
class TestParserRegressions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Leading zeros of an exponent once counted towards its twelve-digit limit, so that
    // "1e0000000000005" lost its 5 and read as 1.
    void exponentWithLeadingZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("thirteen digits") << "1e0000000000005" << 1e5;
        QTest::newRow("negative, many zeros") << "2.5e-00000000000000000001" << 0.25;
        QTest::newRow("only zeros") << "7E+0000000000000000" << 7.0;
        QTest::newRow("zeros then a large exponent") << "1e0000000000000400" << qInf();
    }

    void exponentWithLeadingZeros()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumberValue(text), value);
    }

    // Every "(" once took a level of recursion, so a long run of them overflowed the stack.
    void deeplyNestedGroups_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a few levels") << 3 << true;
        QTest::newRow("32 levels") << 32 << true;
        QTest::newRow("33 levels") << 33 << false;
        QTest::newRow("200000 levels") << 200000 << false;
    }

    void deeplyNestedGroups()
    {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        const QString keys = QString(depth, u'(') + u'a' + QString(depth, u')');
        const auto actions = ParseKeyString(u'+' + keys);
        QCOMPARE(actions.has_value(), accepted);
        if (accepted) {
            QCOMPARE(actions->size(), std::size_t(1));
            QCOMPARE(actions->front().modifiers, unsigned(Shift));
        }
    }

    // A new entry once took the first line's end; a lone CR before an empty LF line then
    // merged the two into one CRLF, and the empty line vanished.
    void newEntryBeforeEmptyLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("CR file, LF section")
            << QByteArray("[A]\rb=1\n\n[B]\r\n") << QByteArray("[A]\rb=1\nc=2\n\n[B]\r\n");
        QTest::newRow("CR first line, LF header")
            << QByteArray("[x]\r[A]\n\n") << QByteArray("[x]\r[A]\nc=2\n\n");
    }

    void newEntryBeforeEmptyLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, after);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("varno.ini"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        FileIniStore store;
        QVERIFY(store.WriteEntry(path, QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("2")));
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), after);
        QCOMPARE(store.ReadEntry(path, QStringLiteral("A"), QStringLiteral("c")), QStringLiteral("2"));
    }

    // The UTF-8 decoder dropped a byte-order mark that opened a value, so the value read back
    // shorter than it was written.
    void valueOpeningWithByteOrderMark()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("varno.ini"));
        const QString value = QChar(0xFEFF) + QStringLiteral(" A=Dx");
        FileIniStore store;
        QVERIFY(store.WriteEntry(path, QStringLiteral("bba"), QStringLiteral("1B"), value));
        QCOMPARE(store.ReadEntry(path, QStringLiteral("bba"), QStringLiteral("1B")), value);
    }

    // A name set twice in one write, first to a blank and then to nothing, left "a= " when
    // written one by one (the file already read as empty) but "a=" in one write.
    void nameSetTwiceInOneWrite_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("blank, then empty") << QStringList{QStringLiteral(" "), QString()};
        QTest::newRow("empty, then a value, then empty") << QStringList{QString(), QStringLiteral("x"), QString()};
        QTest::newRow("a value twice") << QStringList{QStringLiteral("  x"), QStringLiteral("x")};
    }
    void nameSetTwiceInOneWrite()
    {
        QFETCH(QStringList, values);
        QTemporaryDir folder;
        const QString batch = folder.filePath(QStringLiteral("batch.ini"));
        const QString oneByOne = folder.filePath(QStringLiteral("one.ini"));
        FileIniStore store;
        IniStore::Entries entries;
        for (const QString& value : values) {
            entries.emplace_back(QStringLiteral("a"), value);
            QVERIFY(store.WriteEntry(oneByOne, QStringLiteral("A"), QStringLiteral("a"), value));
        }
        QVERIFY(store.WriteEntries(batch, QStringLiteral("A"), entries));
        QFile a(batch);
        QFile b(oneByOne);
        QCOMPARE(a.open(QIODevice::ReadOnly), b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }
};

QTEST_GUILESS_MAIN(TestParserRegressions)
#include "test_parser_regressions.moc"
