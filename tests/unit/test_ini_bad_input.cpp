/*
 * Runs FileIniStore on damaged, huge and unreadable settings files and checks both the text it
 * returns and the bytes it leaves on disk. Most tests write raw bytes to one file in a temporary
 * folder, call ReadEntry or WriteEntry on a shared store, then read the file back raw. Counts go
 * one step further, from the stored text through CountValue. The common file is removed before
 * each data row, while the folder and the store last for the whole run.
 */
#include "text/NumberValue.h"
#include "platform/files/FileIniStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace varno;

// Settings files edited by hand or damaged: every read gives a defined answer, nothing hangs,
// and a write changes its own line and nothing else.
class TestIniBadInput final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    // One store serves all rows, so an answer kept from an earlier file at the same path could
    // show up as a wrong value.
    FileIniStore store_;

    QString Path() const { return folder_.filePath(QStringLiteral("varno.ini")); }

    // The file is opened without text mode, so CR, LF and NUL reach the disk as given, and it is
    // closed on return, before the store reads it. A failed check leaves only this helper; the
    // calling test is marked failed but runs on.
    void WriteFile(const QByteArray& bytes)
    {
        QFile file(Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray ReadFile() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The seed fixes the bytes, so a failing round can be repeated exactly.
    static QByteArray RandomBytes(qsizetype size, quint32 seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(seed);
        // Whole 32-bit words are filled, so size must be a multiple of 4 or the last bytes stay
        // uninitialised. 256 * 1024 bytes make 65536 words.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        return bytes;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row sees the file of
    // the one before.
    void init()
    {
        QFile::remove(Path());
    }

    void readsOddFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");

        // The length is given because the constructor would otherwise stop at the first NUL: 9
        // bytes of header, 9 for Top and 7 for Left make 25. Recount it when the text changes.
        const QByteArray withNul("[Window]\nTop=1\0 2\nLeft=5\n", 25);
        QTest::newRow("NUL inside a value is kept") << withNul << "Window" << "Top" << QString::fromUtf8("1\0 2", 4);
        QTest::newRow("NUL inside a value leaves the next line") << withNul << "Window" << "Left" << "5";
        QTest::newRow("NUL line between entries")
            << QByteArray("[Window]\n\0\nTop=3\n", 17) << "Window" << "Top" << "3";
        // If the NUL were dropped, the first header would read as [Window] and the answer would be
        // 1.
        QTest::newRow("NUL in a header names another section")
            << QByteArray("[Win\0dow]\nTop=1\n[Window]\nTop=2\n", 31) << "Window" << "Top" << "2";
        QTest::newRow("repeated section: its first entry wins")
            << QByteArray("[Window]\nTop=1\n[Window]\nTop=2\nLeft=7\n") << "Window" << "Top" << "1";
        // The first [Window] has no Left, so the search has to go on into the second one.
        QTest::newRow("repeated section: later entries are found")
            << QByteArray("[Window]\nTop=1\n[Window]\nTop=2\nLeft=7\n") << "Window" << "Left" << "7";
        QTest::newRow("repeated entry: the first wins")
            << QByteArray("[Window]\nTop=1\nTOP=2\n") << "Window" << "Top" << "1";
        // The broken header opens no section, so Top belongs to none and reads as empty.
        QTest::newRow("header without ] is no header")
            << QByteArray("[Window\nTop=5\n") << "Window" << "Top" << "";
        QTest::newRow("lines after a broken header stay in the section before")
            << QByteArray("[Other]\n[Window\nTop=5\n") << "Other" << "Top" << "5";
        QTest::newRow("a sound header after a broken one")
            << QByteArray("[Window\nTop=5\n[Window]\nTop=6\n") << "Window" << "Top" << "6";
        QTest::newRow("CR-only line ends")
            << QByteArray("[Window]\rTop=10\rLeft=20\r") << "Window" << "Left" << "20";
        QTest::newRow("entry before any section is in none")
            << QByteArray("Top=1\n[Window]\n") << "Window" << "Top" << "";
        // The byte E9 followed by a line end is not valid UTF-8; in Latin-1 it is é.
        QTest::newRow("value that is not UTF-8 reads as Latin-1")
            << QByteArray("[ObjectList]\nOB 1=caf\xe9\n") << "ObjectList" << "OB 1" << QStringLiteral("caf\u00e9");
    }

    void readsOddFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        WriteFile(file);
        QCOMPARE(store_.ReadEntry(Path(), section, entry), value);
        // Reading must leave even a damaged file byte for byte as it was.
        QCOMPARE(ReadFile(), file);
    }

    void writeTouchesOnlyItsLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("next to a NUL")
            << QByteArray("[Window]\nTop=1\0 2\nLeft=5\n", 25) << "Window" << "Left" << "9"
            << QByteArray("[Window]\nTop=1\0 2\nLeft=9\n", 25);
        QTest::newRow("repeated section: the first entry changes")
            << QByteArray("[Window]\nTop=1\n[Window]\nTop=2\n") << "Window" << "Top" << "3"
            << QByteArray("[Window]\nTop=3\n[Window]\nTop=2\n");
        // The new line goes after the last entry of the first [Window], not to the end of the
        // file.
        QTest::newRow("repeated section: a new entry joins the first")
            << QByteArray("[Window]\nTop=1\n[Window]\nTop=2\n") << "Window" << "Left" << "4"
            << QByteArray("[Window]\nTop=1\nLeft=4\n[Window]\nTop=2\n");
        QTest::newRow("repeated entry: the first changes")
            << QByteArray("[Window]\nTop=1\nTOP=2\n") << "Window" << "Top" << "3"
            << QByteArray("[Window]\nTop=3\nTOP=2\n");
        // The broken line does not count as the section, so a new [Window] is appended and both
        // old lines stay.
        QTest::newRow("broken header is kept and a sound one added")
            << QByteArray("[Window\nTop=5\n") << "Window" << "Top" << "6"
            << QByteArray("[Window\nTop=5\n[Window]\nTop=6\n");
        QTest::newRow("CR-only line ends stay CR")
            << QByteArray("[Window]\rTop=1\r") << "Window" << "Left" << "2"
            << QByteArray("[Window]\rTop=1\rLeft=2\r");
        // The last line has to be ended first, or the result would be "Top=1Left=2".
        QTest::newRow("missing last line end")
            << QByteArray("[Window]\nTop=1") << "Window" << "Left" << "2"
            << QByteArray("[Window]\nTop=1\nLeft=2\n");
        // Each CR or LF becomes one space, so x, CR, LF, [ turns into x, two spaces, [. The length
        // 19 takes in the written NUL and the literal's own terminator, and neither reaches the
        // file.
        QTest::newRow("a value cannot add lines")
            << QByteArray("[TeleMatic]\nLabel 1=a\n") << "TeleMatic" << "Label 1"
            << QString::fromUtf8("x\r\n[Window]\nTop=9\0", 19)
            << QByteArray("[TeleMatic]\nLabel 1=x  [Window] Top=9\n");
    }

    void writeTouchesOnlyItsLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        WriteFile(file);
        QVERIFY(store_.WriteEntry(Path(), section, entry, value));
        QCOMPARE(ReadFile(), after);
    }

    // A count is read as NumberValue taken to a whole number; what lies outside the 16-bit range
    // counts as 0, and a negative count is an empty list to every reader.
    void countsFromFile_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("count");

        // Out of range means 0, not a clamp to 32767 and not a wrap, which would give 16960.
        QTest::newRow("a million") << QByteArray("1000000") << 0;
        QTest::newRow("-5") << QByteArray("-5") << -5;
        // This is beyond the largest double, about 1.8e308, so an overflow while reading the
        // number must also end as 0.
        QTest::newRow("1e400") << QByteArray("1e400") << 0;
        QTest::newRow("-1e400") << QByteArray("-1e400") << 0;
        // The first value past the 16-bit maximum; a plain wrap would make it -32768.
        QTest::newRow("32768") << QByteArray("32768") << 0;
        QTest::newRow("blank and digits as written") << QByteArray(" 3") << 3;
        // Rounding half up would give 3 here.
        QTest::newRow("half to even") << QByteArray("2.5") << 2;
        QTest::newRow("digits then garbage") << QByteArray("12abc") << 12;
        QTest::newRow("garbage") << QByteArray("\xff\xfe") << 0;
        // The literal is split because "\02" would be a single octal escape. The bytes are 4, NUL,
        // 2, and the answer must be 4, not 42.
        QTest::newRow("NUL ends the number") << QByteArray("4\0" "2", 3) << 4;
    }

    void countsFromFile()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, count);
        // Joining byte arrays keeps a NUL inside stored, so that row reaches the file whole.
        WriteFile("[TeleMatic]\r\nNumberOfLocations=" + stored + "\r\n");
        const QString text = store_.ReadEntry(Path(), QStringLiteral("TeleMatic"), QStringLiteral("NumberOfLocations"));
        QCOMPARE(int(CountValue(text)), count);
    }

    void randomBytes()
    {
        // Each round truncates the file and starts from fresh bytes, so the entry written in the
        // round before is gone.
        for (quint32 seed = 1; seed <= 8; ++seed) {
            const QByteArray bytes = RandomBytes(256 * 1024, seed);
            WriteFile(bytes);
            QCOMPARE(store_.ReadEntry(Path(), QStringLiteral("Window"), QStringLiteral("Top")), QString());
            QVERIFY(store_.WriteEntry(Path(), QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("15")));
            QCOMPARE(store_.ReadEntry(Path(), QStringLiteral("Window"), QStringLiteral("Top")), QStringLiteral("15"));
            // No header of random bytes names "Window", so the section comes at the end.
            const QByteArray after = ReadFile();
            QCOMPARE(after.left(bytes.size()), bytes);
            // Random bytes hold CR, LF and CR LF alike, so any of the three is accepted as the
            // line end of the added section. Checking only the start and the end leaves room for a
            // line end put between them.
            QVERIFY(after.endsWith("[Window]\nTop=15\n") || after.endsWith("[Window]\rTop=15\r")
                    || after.endsWith("[Window]\r\nTop=15\r\n"));
        }
    }

    void longLine()
    {
        const QByteArray value(1024 * 1024, 'x');
        const QByteArray file = "[BOTScript]\nBSLine 1=" + value + "\nBSLine 2=SAY hi\n";
        WriteFile(file);
        // Only the length is compared here; the content of the long value is covered by the
        // whole-file comparison after the write.
        QCOMPARE(store_.ReadEntry(Path(), QStringLiteral("BOTScript"), QStringLiteral("BSLine 1")).size(), value.size());
        QCOMPARE(store_.ReadEntry(Path(), QStringLiteral("BOTScript"), QStringLiteral("BSLine 2")), QStringLiteral("SAY hi"));
        QVERIFY(store_.WriteEntry(Path(), QStringLiteral("BOTScript"), QStringLiteral("BSLine 2"), QStringLiteral("END")));
        QCOMPARE(ReadFile(), "[BOTScript]\nBSLine 1=" + value + "\nBSLine 2=END\n");
    }

    void fiftyMegabytes()
    {
        // Many sections of ordinary entries, the one asked for at the very end.
        QByteArray file = "[Window]\r\nTop=15\r\n";
        const QByteArray block = "[TeleMatic]\r\nLabel 1=Ground zero\r\nLocation 1=0N 0W\r\n; a comment\r\n\r\n";
        file.reserve(50 * 1024 * 1024 + 64);
        while (file.size() < 50 * 1024 * 1024)
            file += block;
        file += "[ObjectList]\r\nOB 1=wall01\r\n";
        WriteFile(file);

        QElapsedTimer timer;
        // Started after the file is built and written, so the time covers just the store's read
        // and write.
        timer.start();
        QCOMPARE(store_.ReadEntry(Path(), QStringLiteral("ObjectList"), QStringLiteral("OB 1")), QStringLiteral("wall01"));
        // The new entry belongs near the start, so the 9 bytes of "Left=30\r\n" shift almost the
        // whole file.
        QVERIFY(store_.WriteEntry(Path(), QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("30")));
        const qint64 took = timer.elapsed();
        // sizeof counts the terminating NUL, hence the - 1: at is 18, just behind the Top line.
        // The literal must match the opening text of file above.
        const qsizetype at = qsizetype(sizeof "[Window]\r\nTop=15\r\n") - 1;
        QCOMPARE(ReadFile(), file.left(at) + "Left=30\r\n" + file.mid(at));
        // The time is only printed; no limit is checked, so a slow machine does not fail the test.
        qInfo("50 MB: one read and one write took %lld ms", took);
    }

    void pathThatIsNoFile_data()
    {
        // The kind is both the name made inside the folder and the choice of branch below.
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("file without read permission") << "unreadable";
        QTest::newRow("inside a missing folder") << "missing";
    }

    // Reads give empty text, writes fail, and whatever is at the path stays as it was.
    void pathThatIsNoFile()
    {
        QFETCH(QString, kind);
        QString path = folder_.filePath(kind);
        const QByteArray content("[Window]\nTop=1\n");
        if (kind == u"folder") {
            QVERIFY(QDir(folder_.path()).mkdir(kind));
        } else if (kind == u"fifo") {
            // Opening a FIFO for reading normally blocks until a writer appears, so a store that
            // simply opened the path would hang in this row.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"unreadable") {
            // Permission bits do not stop root from reading, so the row could not show a refused
            // read.
            if (geteuid() == 0)
                QSKIP("root reads every file");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            // Writing stays allowed and only reading is denied, so the store must refuse the write
            // rather than replace content it could not read.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        } else {
            // The parent folder is not created here, and the last check makes sure that the write
            // did not create the file either.
            path = folder_.filePath(QStringLiteral("missing/varno.ini"));
        }

        QCOMPARE(store_.ReadEntry(path, QStringLiteral("Window"), QStringLiteral("Top")), QString());
        QVERIFY(!store_.WriteEntry(path, QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("2")));

        // Built after both calls, so it describes what they left at the path.
        const QFileInfo info(path);
        if (kind == u"folder") {
            QVERIFY(info.isDir());
        } else if (kind == u"fifo") {
            // The word struct is needed because a function has the same name. stat looks at the
            // type without opening the FIFO, so it cannot block.
            struct stat status {};
            QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        } else if (kind == u"unreadable") {
            // Read permission has to come back before the content can be compared.
            QVERIFY(QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        } else {
            QVERIFY(!info.exists());
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output is included below it.
QTEST_GUILESS_MAIN(TestIniBadInput)
#include "test_ini_bad_input.moc"
