/*
 * Checks how FileIniStore reads and changes INI files by running it on real files in a temporary
 * folder. A typical test puts raw bytes at the shared path, calls the store, then compares the raw
 * bytes left on disk, so the store's own reader is not the sole judge of its writer. The path is
 * cleared before each test function and each data row, so no row depends on an earlier one. Data
 * tables fix the syntax, the line ends and the encodings, and the later tests cover refused
 * writes, which must leave the old bytes, and a process killed while writing.
 */
#include "text/NumberValue.h"
#include "fakes/SmallFileSystem.h"
#include "platform/files/FileIniStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varno;

namespace {

// The check macros return from this helper, not from the test that called it: a failure here is
// recorded, but the caller still runs on. The file is closed when the QFile goes out of scope, so
// the bytes are flushed before the store opens the path.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened gives a null array, and QCOMPARE treats that as equal to an empty
// one. A comparison with empty bytes therefore can't tell a missing file from an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text as a Windows editor saves it in "Unicode": a byte-order mark, then UTF-16LE, or
// UTF-16BE as "Unicode big endian".
QByteArray Utf16File(const QString& text, bool bigEndian = false)
{
    // The mark can go through the plain C string constructor because neither form holds a zero
    // byte, which would end the string early.
    QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    // Works on UTF-16 units, not on characters. U+00E9 becomes E9 00, or 00 E9 when big endian. A
    // character beyond the BMP is two units, each swapped by itself: U+1F600 gives D8 3D DE 00 in
    // big endian.
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    // A lone surrogate or an odd byte added by the caller passes through unchecked, which the
    // refusal rows rely on to build broken files.
    return bytes;
}

} // namespace

class TestIniStore final : public QObject {
    Q_OBJECT

private:
    // Its destructor removes the folder with everything in it, including temporary files that a
    // killed writer may leave behind.
    QTemporaryDir dir_;
    FileIniStore store_;
    QString path_;

private Q_SLOTS:
    // QtTest calls this before each row as well as each plain test, so a test that writes nothing
    // first starts with no file at all.
    void init() { path_ = dir_.filePath(QStringLiteral("varno.ini")); QFile::remove(path_); }

    // Each row holds a whole file, the names to look up and the expected value. QCOMPARE counts a
    // null and an empty QString as equal, so these rows don't tell a missing entry from one with
    // an empty value.
    void readsEntry_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");

        const QByteArray window = "[Window]\nTop=1200\nLeft= 15\n";
        QTest::newRow("entry") << window << QStringLiteral("Window") << QStringLiteral("Top") << QStringLiteral("1200");
        QTest::newRow("leading blanks skipped") << window << QStringLiteral("Window") << QStringLiteral("Left") << QStringLiteral("15");
        QTest::newRow("missing entry") << window << QStringLiteral("Window") << QStringLiteral("AlwaysOnTop") << QString();
        QTest::newRow("missing section") << window << QStringLiteral("TeleMatic") << QStringLiteral("Top") << QString();
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("Window") << QStringLiteral("Top") << QString();
        QTest::newRow("names without regard to case")
            << window << QStringLiteral("WINDOW") << QStringLiteral("tOP") << QStringLiteral("1200");
        // Blanks inside a name count, both their presence and their number: "OB 2" must not find
        // "OB  2". Trimming at the ends is fine, but squeezing inner blanks would mix up these
        // entries.
        const QByteArray objects = "[ObjectList]\nOB1=wrong\nOB 1=floor01\nOB  2=two blanks\n";
        QTest::newRow("OB 1 is not OB1") << objects << QStringLiteral("ObjectList") << QStringLiteral("OB 1") << QStringLiteral("floor01");
        QTest::newRow("OB1 is not OB 1") << objects << QStringLiteral("ObjectList") << QStringLiteral("OB1") << QStringLiteral("wrong");
        QTest::newRow("one blank is not two") << objects << QStringLiteral("ObjectList") << QStringLiteral("OB 2") << QString();
        QTest::newRow("trailing blanks belong to the value")
            << QByteArray("[S]\nA=x  \n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("x  ");
        QTest::newRow("blanks and tabs around name, blanks after equals")
            << QByteArray("  [ S ]  \n\t A \t=  v\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("v");
        // After the equals only blanks are skipped, up to the first other character. In "= \tv"
        // the blank goes and the tab stays, although tabs around a name are dropped.
        QTest::newRow("tab after equals belongs to the value")
            << QByteArray("[S]\nA= \tv\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("\tv");
        QTest::newRow("equals in the value")
            << QByteArray("[S]\nA=b=c\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("b=c");
        QTest::newRow("CRLF leaves no CR in the value")
            << QByteArray("[S]\r\nA=v\r\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("v");
        // B stands on the last line, which has no line end, so this row also checks that an
        // unfinished line is still read.
        QTest::newRow("CR line ends") << QByteArray("[S]\rA=v\rB=w") << QStringLiteral("S") << QStringLiteral("B") << QStringLiteral("w");
        QTest::newRow("comment is no entry")
            << QByteArray("[S]\n;A=1\n#A=2\nA=3\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("3");
        QTest::newRow("header comment ignored")
            << QByteArray("[S] ; mine\nA=1\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("1");
        QTest::newRow("entry before any header is in no section")
            << QByteArray("A=1\n[S]\n") << QStringLiteral("S") << QStringLiteral("A") << QString();
        // The bare "A" matches the name but must not end the search with an empty value; the
        // lookup goes on to "A=2".
        QTest::newRow("line without equals is no entry")
            << QByteArray("[S]\nA\nA=2\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("2");
        // "[T" has no closing bracket, so it neither opens a section T nor closes S, and A still
        // belongs to S.
        QTest::newRow("header without bracket starts no section")
            << QByteArray("[S]\n[T\nA=1\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("1");
        // The first match wins. The writer has to change that same one, or a written value would
        // not be the one read back.
        QTest::newRow("first of two entries")
            << QByteArray("[S]\nA=1\nA=2\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("1");
        // The lookup runs on through later sections of the same name, here "[s]" for S, when the
        // first lacks the entry. B=0 in between belongs to T and must not be taken.
        QTest::newRow("entry of a repeated section")
            << QByteArray("[S]\nA=1\n[T]\nB=0\n[s]\nB=2\n") << QStringLiteral("S") << QStringLiteral("B") << QStringLiteral("2");
        QTest::newRow("UTF-8 value") << QByteArray("[S]\nA=caf\xC3\xA9 \xE2\x82\xAC\n") << QStringLiteral("S")
                                     << QStringLiteral("A") << QStringLiteral("café €");
        // E9 would start a three-byte sequence in UTF-8, but a line feed follows, so the file is
        // not valid UTF-8 and is read as one byte per character.
        QTest::newRow("Latin-1 value") << QByteArray("[S]\nA=caf\xE9\n") << QStringLiteral("S") << QStringLiteral("A")
                                       << QStringLiteral("café");
        // If the mark were left in the text, the first line would not start with a bracket and
        // section S would not be found.
        QTest::newRow("UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF[S]\nA=1\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("1");
        QTest::newRow("UTF-16LE file")
            << Utf16File(QStringLiteral("[S]\r\nA=caf\u00e9\r\n")) << QStringLiteral("S") << QStringLiteral("A")
            << QStringLiteral("caf\u00e9");
        QTest::newRow("UTF-16BE file")
            << Utf16File(QStringLiteral("[S]\nA=\U0001F600\n"), true) << QStringLiteral("S") << QStringLiteral("A")
            << QStringLiteral("\U0001F600");
        // Bytes 80, 93 and 94 are the euro sign and curly quotes in Windows-1252 but control
        // characters in Latin-1, so this row tells the two apart where the row with E9 can't.
        QTest::newRow("Windows-1252 value") << QByteArray("[S]\nA=\x80 \x93x\x94\n") << QStringLiteral("S")
                                            << QStringLiteral("A") << QStringLiteral("\u20ac \u201cx\u201d");
    }
    void readsEntry()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        // The row with an empty array still creates a file, of zero bytes. A path with no file
        // behind it is tested separately.
        WriteBytes(path_, file);
        QCOMPARE(store_.ReadEntry(path_, section, entry), expected);
    }

    // A read reports no error for a path it can't read, just an empty value. The last check makes
    // sure that looking up an entry doesn't create the file.
    void readsMissingFileAsEmpty()
    {
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("Window"), QStringLiteral("Top")), QString());
        // A folder given as the path exists but can't be read as a file, and counts as empty too.
        QCOMPARE(store_.ReadEntry(dir_.path(), QStringLiteral("Window"), QStringLiteral("Top")), QString());
        QVERIFY(!QFile::exists(path_));
    }

    // The values pass through the store before CountValue sees them, so the blank of " 3" is
    // already gone by then. This ties the form in which counts are written to the form in which
    // they are read.
    void readsStoredCounts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("written form with blank") << QByteArray(" 3") << 3;
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves up would
        // turn 2.5 into 3, and cutting off would turn 3.5 into 3, so the two rows together rule
        // out both.
        QTest::newRow("2.5 is 2") << QByteArray("2.5") << 2;
        QTest::newRow("3.5 is 4") << QByteArray("3.5") << 4;
        // A number that is too large counts as none at all; it is neither cut to a limit nor
        // wrapped round.
        QTest::newRow("out of range") << QByteArray("40000") << 0;
    }
    void readsStoredCounts()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, count);
        WriteBytes(path_, "[TeleMatic]\nNumberOfLocations=" + value + '\n');
        QCOMPARE(int(CountValue(store_.ReadEntry(path_, QStringLiteral("TeleMatic"),
                                                 QStringLiteral("NumberOfLocations")))),
                 count);
    }

    // Values that look like a comment, a header or another entry are harmless after the equals,
    // because the type of a line is decided by how it begins and by its first equals sign.
    void roundTrips_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        for (const QString& same : {QStringLiteral("Ground Zero"), QStringLiteral("32034N 32485E 45"),
                                    QStringLiteral("trailing  "), QStringLiteral("a=b=c"),
                                    QStringLiteral("; not a comment"), QStringLiteral("[Window]"),
                                    QStringLiteral("café € ß"), QStringLiteral("tab\tinside"), QString()})
            QTest::newRow(qPrintable(same.isEmpty() ? QStringLiteral("empty") : same)) << same << same;
        // The blanks are written, giving "Label 1=  3", and it is the reader that skips them. A
        // caller that needs leading blanks can't keep them this way.
        QTest::newRow("leading blanks are lost") << QStringLiteral("  3") << QStringLiteral("3");
        QTest::newRow("leading tab kept") << QStringLiteral("\tx") << QStringLiteral("\tx");
    }
    void roundTrips()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        // The label already exists and another entry follows it, so each row tests a change in
        // place and shows whether the new value disturbs its neighbour.
        WriteBytes(path_, "[TeleMatic]\nLabel 1=old\nLocation 1=here\n");
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 1"), value));
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 1")), readBack);
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Location 1")), QStringLiteral("here"));
        // Writing the same again leaves the file as it is: the value is found where it was put.
        const QByteArray once = ReadBytes(path_);
        // A change replaces all that follows the equals, old blanks included. If the old blanks
        // stayed, writing "  3" twice would leave four blanks before the 3.
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 1"), value));
        QCOMPARE(ReadBytes(path_), once);
    }

    // Here the whole file is compared byte for byte, since reading the entry back would not show a
    // lost comment, a changed line end or an entry put in the wrong place.
    void writesKeepingOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        const QString w = QStringLiteral("Window");
        // The line is kept up to and including its equals sign: "  Left =  2" becomes "  Left
        // =15". The blanks after the equals belong to the replaced part, those before it to the
        // kept part.
        QTest::newRow("comments, blank lines and odd spacing")
            << QByteArray("; varno\n\n[Window]\n# place\nTop=1\n\n  Left =  2\n\n[TeleMatic]\nLabel 1=x\n")
            << w << QStringLiteral("Left") << QStringLiteral("15")
            << QByteArray("; varno\n\n[Window]\n# place\nTop=1\n\n  Left =15\n\n[TeleMatic]\nLabel 1=x\n");
        // An added line takes the line end that the file already uses, so the file doesn't end up
        // with mixed ones.
        QTest::newRow("CRLF file gets a CRLF entry")
            << QByteArray("[Window]\r\nTop=1\r\nLeft=2\r\n") << w << QStringLiteral("AlwaysOnTop") << QStringLiteral("YES")
            << QByteArray("[Window]\r\nTop=1\r\nLeft=2\r\nAlwaysOnTop=YES\r\n");
        QTest::newRow("CRLF file changed in place")
            << QByteArray("[Window]\r\nTop=1\r\nLeft=2\r\n") << w << QStringLiteral("Top") << QStringLiteral("-30")
            << QByteArray("[Window]\r\nTop=-30\r\nLeft=2\r\n");
        QTest::newRow("CR-only file")
            << QByteArray("[Window]\rTop=1\r") << w << QStringLiteral("Left") << QStringLiteral("3")
            << QByteArray("[Window]\rTop=1\rLeft=3\r");
        // A change in place doesn't add the missing line end. An added line in the next row does
        // need one before it, or it would run on as "Top=1Left=3", and it gets its own as well.
        QTest::newRow("no final line end, changed in place")
            << QByteArray("[Window]\nTop=1") << w << QStringLiteral("Top") << QStringLiteral("2")
            << QByteArray("[Window]\nTop=2");
        QTest::newRow("no final line end, entry added")
            << QByteArray("[Window]\nTop=1") << w << QStringLiteral("Left") << QStringLiteral("3")
            << QByteArray("[Window]\nTop=1\nLeft=3\n");
        // A section that isn't there goes at the end of the file. The value's leading blank is
        // written as given, which leads to "= 3".
        QTest::newRow("no final line end, section added")
            << QByteArray("[Window]\nTop=1") << QStringLiteral("TeleMatic") << QStringLiteral("NumberOfLocations")
            << QStringLiteral(" 3") << QByteArray("[Window]\nTop=1\n[TeleMatic]\nNumberOfLocations= 3\n");
        // The new entry goes straight after Top=1, ahead of the comment and the blank line, so the
        // gap between the sections stays where it was.
        QTest::newRow("entry added after the section's last entry")
            << QByteArray("[Window]\nTop=1\n; end\n\n[TeleMatic]\nA=1\n") << w << QStringLiteral("Left") << QStringLiteral("2")
            << QByteArray("[Window]\nTop=1\nLeft=2\n; end\n\n[TeleMatic]\nA=1\n");
        // With no entry to follow, the header itself is the anchor, and the blank line moves below
        // the new entry.
        QTest::newRow("entry added to an empty section")
            << QByteArray("[Window]\n\n[Other]\n") << w << QStringLiteral("Top") << QStringLiteral("5")
            << QByteArray("[Window]\nTop=5\n\n[Other]\n");
        // The name's spelling in the file stays: the caller asks for "Top", the line remains
        // "top".
        QTest::newRow("names matched without regard to case")
            << QByteArray("[window]\ntop=1\n") << w << QStringLiteral("Top") << QStringLiteral("2")
            << QByteArray("[window]\ntop=2\n");
        QTest::newRow("OB 1 added beside OB1")
            << QByteArray("[ObjectList]\nOB1=a\n") << QStringLiteral("ObjectList") << QStringLiteral("OB 1") << QStringLiteral("b")
            << QByteArray("[ObjectList]\nOB1=a\nOB 1=b\n");
        QTest::newRow("first of two entries changed")
            << QByteArray("[S]\nA=1\nA=2\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("9")
            << QByteArray("[S]\nA=9\nA=2\n");
        QTest::newRow("entry found in a repeated section")
            << QByteArray("[S]\nA=1\n[S]\nB=2\n") << QStringLiteral("S") << QStringLiteral("B") << QStringLiteral("8")
            << QByteArray("[S]\nA=1\n[S]\nB=8\n");
        // C is in neither section S, so it is added, and the first of the two receives it. In the
        // row before, B is found in the second one and is changed there instead of being added to
        // the first.
        QTest::newRow("entry added to the first of repeated sections")
            << QByteArray("[S]\nA=1\n[S]\nB=2\n") << QStringLiteral("S") << QStringLiteral("C") << QStringLiteral("3")
            << QByteArray("[S]\nA=1\nC=3\n[S]\nB=2\n");
        // B stands below "[T" but still belongs to S, just as the reader sees it. Reader and
        // writer must agree on this, or the write would add a second B.
        QTest::newRow("header without bracket is an ordinary line")
            << QByteArray("[S]\nA=1\n[T\nB=2\n") << QStringLiteral("S") << QStringLiteral("B") << QStringLiteral("5")
            << QByteArray("[S]\nA=1\n[T\nB=5\n");
        QTest::newRow("byte-order mark kept")
            << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("2")
            << QByteArray("\xEF\xBB\xBF[S]\r\nA=2\r\n");
        // The lone E9 makes this a file of single bytes. Writing it back as UTF-8 would turn that
        // byte into two and alter a line nobody asked to change.
        QTest::newRow("Latin-1 line untouched")
            << QByteArray("[S]\nName=caf\xE9\nA=1\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("2")
            << QByteArray("[S]\nName=caf\xE9\nA=2\n");
        QTest::newRow("value stored as UTF-8")
            << QByteArray("[S]\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("é")
            << QByteArray("[S]\nA=\xC3\xA9\n");
        // A semicolon after the equals starts no comment, so "\tx ; y" is all value and is
        // replaced whole, together with its tab.
        QTest::newRow("tabs before the equals kept")
            << QByteArray("[S]\n\tA\t=\tx ; y\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("z")
            << QByteArray("[S]\n\tA\t=z\n");
        // The A above the first header is in no section and can't be read through S, so the write
        // has to add an A of its own below the header.
        QTest::newRow("entry before any header left alone")
            << QByteArray("A=1\n[S]\n") << QStringLiteral("S") << QStringLiteral("A") << QStringLiteral("2")
            << QByteArray("A=1\n[S]\nA=2\n");
        QTest::newRow("empty file")
            << QByteArray() << w << QStringLiteral("Top") << QStringLiteral("0") << QByteArray("[Window]\nTop=0\n");
    }
    void writesKeepingOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        WriteBytes(path_, before);
        QVERIFY(store_.WriteEntry(path_, section, entry, value));
        QCOMPARE(ReadBytes(path_), after);
    }

    // One write of several entries leaves the file exactly as the same entries written one by
    // one: changed in place, new ones after the section's last entry in their order, a name
    // given twice set twice.
    void writesSeveralEntriesAsOneByOne_data()
    {
        // The expected bytes follow from the fixed list of six entries in the test function. Its
        // last one, "LABEL 1", names the first label again, so "b" must replace "a" without adding
        // a line.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The null array stands for no file at all; the test checks for it with isNull before it
        // writes.
        QTest::newRow("new file") << QByteArray()
                                  << QByteArray("[TeleMatic]\nNumberOfLocations= 2\nLabel 1=b\nLocation 1=1N 1W\n"
                                                "Label 2=Pier\nLocation 2=5N 6E\n");
        // The new list has two places where the file has three. Writing entries deletes none, so
        // Label 3 and Location 3 stay, and the count of 2 is what marks them as left over.
        QTest::newRow("shorter list over a longer one, CRLF")
            << QByteArray("[Window]\r\nTop=0\r\n[TeleMatic]\r\nNumberOfLocations= 3\r\nLabel 1=x\r\n"
                          "Location 1=0N 0W\r\nLabel 2=y\r\nLocation 2=1N 1W\r\nLabel 3=z\r\nLocation 3=2N 2W\r\n"
                          "; end\r\n")
            << QByteArray("[Window]\r\nTop=0\r\n[TeleMatic]\r\nNumberOfLocations= 2\r\nLabel 1=b\r\n"
                          "Location 1=1N 1W\r\nLabel 2=Pier\r\nLocation 2=5N 6E\r\nLabel 3=z\r\nLocation 3=2N 2W\r\n"
                          "; end\r\n");
        // "label 1" is changed where it is and keeps its lower case; the others follow it in list
        // order, before the blank line. The file's last line, in another section, still ends
        // without a line feed.
        QTest::newRow("some there, some new, no final line end")
            << QByteArray("[TeleMatic]\nlabel 1=x\n\n[BOTScript]\nNumberOfLines=1")
            << QByteArray("[TeleMatic]\nlabel 1=b\nNumberOfLocations= 2\nLocation 1=1N 1W\nLabel 2=Pier\n"
                          "Location 2=5N 6E\n\n[BOTScript]\nNumberOfLines=1");
        // Label 2 is already there and stays first, so the result doesn't follow the list's order:
        // just the entries that are new are appended, in the order given.
        QTest::newRow("lone CR lines")
            << QByteArray("[TeleMatic]\rLabel 2=old\r")
            << QByteArray("[TeleMatic]\rLabel 2=Pier\rNumberOfLocations= 2\rLabel 1=b\rLocation 1=1N 1W\r"
                          "Location 2=5N 6E\r");
    }
    void writesSeveralEntriesAsOneByOne()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const IniStore::Entries entries = {
            {QStringLiteral("NumberOfLocations"), QStringLiteral(" 2")},
            {QStringLiteral("Label 1"), QStringLiteral("a")},
            {QStringLiteral("Location 1"), QStringLiteral("1N 1W")},
            {QStringLiteral("Label 2"), QStringLiteral("Pier")},
            {QStringLiteral("Location 2"), QStringLiteral("5N 6E")},
            {QStringLiteral("LABEL 1"), QStringLiteral("b")},
        };
        const QString section = QStringLiteral("TeleMatic");
        if (!before.isNull())
            WriteBytes(path_, before);
        QVERIFY(store_.WriteEntries(path_, section, entries));
        QCOMPARE(ReadBytes(path_), after);

        // The second pass must start from the same state as the first. Without the removal, the
        // row with no file would begin with the result of the first pass and prove nothing.
        QFile::remove(path_);
        if (!before.isNull())
            WriteBytes(path_, before);
        for (const auto& [entry, value] : entries)
            QVERIFY(store_.WriteEntry(path_, section, entry, value));
        QCOMPARE(ReadBytes(path_), after);
    }

    // Written back in the encoding read, every untouched line byte for byte.
    void keepsTheFileEncoding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // Chosen because its bytes differ by encoding: in Windows-1252 the first letter is DC and
        // the euro sign 80, in UTF-8 they take two and three bytes. The euro sign is not in
        // Latin-1, so a Latin-1 writer would fail here.
        const QString value = QStringLiteral("\u00dcber \u20ac");
        QTest::newRow("UTF-8 without a mark")
            << QByteArray("; caf\xC3\xA9\n[S]\nA=1\n") << "A" << value
            << QByteArray("; caf\xC3\xA9\n[S]\nA=") + value.toUtf8() + "\n";
        QTest::newRow("UTF-8 with a mark")
            << QByteArray("\xEF\xBB\xBF; x\r\n[S]\r\nA=1\r\n") << "B" << value
            << QByteArray("\xEF\xBB\xBF; x\r\n[S]\r\nA=1\r\nB=") + value.toUtf8() + "\r\n";
        QTest::newRow("UTF-16LE with a mark")
            << Utf16File(QStringLiteral("; caf\u00e9\r\n[S]\r\nA=1\r\n")) << "A" << value
            << Utf16File(QStringLiteral("; caf\u00e9\r\n[S]\r\nA=") + value + QStringLiteral("\r\n"));
        QTest::newRow("UTF-16BE with a mark, a pair kept")
            << Utf16File(QStringLiteral("; \U0001F600\n[S]\nA=1\n"), true) << "B" << value
            << Utf16File(QStringLiteral("; \U0001F600\n[S]\nA=1\nB=") + value + u'\n', true);
        // Just the first U+FEFF is the mark. The second is text in the comment line, and a decoder
        // that dropped both would change a line the write should not touch.
        QTest::newRow("UTF-16LE, a U+FEFF after the mark kept")
            << Utf16File(QStringLiteral("\ufeff; c\n[S]\nA=1\n")) << "A" << value
            << Utf16File(QStringLiteral("\ufeff; c\n[S]\nA=") + value + u'\n');
        // The expected literal is split after \xDC because a hex escape takes in as many hex
        // digits as follow, and the "be" of "ber" would be read as part of it.
        QTest::newRow("Windows-1252")
            << QByteArray("; caf\xE9 \x80\n[S]\nA=1\n") << "A" << value
            << QByteArray("; caf\xE9 \x80\n[S]\nA=\xDC" "ber \x80\n");
        // Windows-1252 gives 81, 8D, 8F, 90 and 9D no character. Decoding them to a replacement
        // character and encoding again would destroy them, so they must survive the trip as they
        // are.
        QTest::newRow("Windows-1252, its undefined bytes kept")
            << QByteArray("; \x81\x8D\x8F\x90\x9D\xFF\n[S]\nA=1\n") << "B" << QStringLiteral("ok")
            << QByteArray("; \x81\x8D\x8F\x90\x9D\xFF\n[S]\nA=1\nB=ok\n");
        QTest::newRow("a new file is UTF-8")
            << QByteArray() << "A" << value << QByteArray("[S]\nA=") + value.toUtf8() + "\n";
    }

    void keepsTheFileEncoding()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // The last row has an empty array and writes no file, so it tests the encoding chosen when
        // the store creates one.
        if (!file.isEmpty())
            WriteBytes(path_, file);
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("S"), entry, value));
        QCOMPARE(ReadBytes(path_), after);
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("S"), entry), value);
    }

    // The byte E9 makes the file Windows-1252, which lacks both characters of the new value. The
    // write has to fail as a whole: storing question marks would lose the value, and changing the
    // file's encoding would rewrite other lines.
    void refusesWhatTheEncodingCannotHold()
    {
        const QByteArray file("[S]\nA=caf\xE9\n");
        WriteBytes(path_, file);
        // The outcome is kept, not just tested as true or false, because the kind of failure and
        // the text for the user are checked too.
        const WriteOutcome outcome = store_.WriteEntry(path_, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("\u65e5\u672c"));
        QCOMPARE(outcome.failure, WriteOutcome::Failure::NotStorable);
        QVERIFY2(outcome.reason.contains(QStringLiteral("Windows-1252")), qPrintable(outcome.reason));
        QCOMPARE(ReadBytes(path_), file);
    }

    // Answers come back in the order of the names asked, one for each, even when a name is asked
    // twice. B gives 2, not the later b=3, and C gives an empty string because it is in section T,
    // not S.
    void readsSeveralEntriesAtOnce()
    {
        WriteBytes(path_, "[S]\nB=2\nA=1\nb=3\n[T]\nC=4\n");
        QCOMPARE(store_.ReadEntries(path_, QStringLiteral("s"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"),
                                                                 QStringLiteral("C")}),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QString()}));
    }

    // A folder that refuses a new file (no inode left, as a full disk does) fails the write;
    // the file is never written in place instead.
    void folderThatRefusesANewFile()
    {
        QTemporaryDir folder;
        // Of the two inodes, the mounted folder takes one and varno.ini the other, so no temporary
        // file can be created. The 64k leave room for data, so a write in place would succeed and
        // be noticed. Declared after the folder, this object is destroyed before the folder is
        // removed.
        test::SmallFileSystem disk(folder.path(), "size=64k,nr_inodes=2,mode=0755");
        if (!disk.IsMounted())
            QSKIP("mounting a small tmpfs needs root");
        const QString path = folder.filePath(QStringLiteral("varno.ini"));
        WriteBytes(path, "[S]\nA=1\n");
        const WriteOutcome outcome = store_.WriteEntry(path, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2"));
        QCOMPARE(outcome.failure, WriteOutcome::Failure::NoSpace);
        QCOMPARE(outcome.reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(ReadBytes(path), QByteArray("[S]\nA=1\n"));
        // Hidden files are listed as well, so a temporary file left behind under a name starting
        // with a dot would be found.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("varno.ini")});
    }

    // The first entry could be stored, the second has an equals sign in its name. All names have
    // to be accepted before the file is touched, so A keeps its 1.
    void writeOfSeveralRefusedWhole()
    {
        WriteBytes(path_, "[S]\nA=1\n");
        QVERIFY(!store_.WriteEntries(path_, QStringLiteral("S"),
                                     {{QStringLiteral("A"), QStringLiteral("2")}, {QStringLiteral("B=C"), QStringLiteral("3")}}));
        QCOMPARE(ReadBytes(path_), QByteArray("[S]\nA=1\n"));
    }

    // The first write creates both the file and the section, and the second finds them and appends
    // below. Without any earlier line to copy, the line end is a plain line feed.
    void writeCreatesTheFile()
    {
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("NumberOfLocations"), QStringLiteral(" 1")));
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 1"), QStringLiteral("Home")));
        QCOMPARE(ReadBytes(path_), QByteArray("[TeleMatic]\nNumberOfLocations= 1\nLabel 1=Home\n"));
    }

    // A value with line breaks would add lines of its own, here a second Window section with
    // another Top. Each CR and each LF becomes one blank, so the CRLF after "Home" leaves two and
    // the whole text stays on one line.
    void lineBreakCannotForgeLines()
    {
        WriteBytes(path_, "[TeleMatic]\nLabel 1=x\n[Window]\nTop=5\n");
        const QString forged = QStringLiteral("Home\r\n[Window]\nTop=9999\rLeft=1");
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 1"), forged));
        QCOMPARE(ReadBytes(path_), QByteArray("[TeleMatic]\nLabel 1=Home  [Window] Top=9999 Left=1\n[Window]\nTop=5\n"));
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("Window"), QStringLiteral("Top")), QStringLiteral("5"));
        // The value read back is compared with SafeIniValue, which ties that function to what the
        // writer stores.
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 1")), SafeIniValue(forged));
        // A NUL is dropped, not turned into a blank as a line break is: "a", NUL, "b" is read back
        // as "ab".
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 2"), QStringLiteral("a") + QChar(0) + u'b'));
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("TeleMatic"), QStringLiteral("Label 2")), QStringLiteral("ab"));
    }

    // Names are refused, where values are cleaned, because a changed name could hit another entry.
    // The names here would be read back as something else: "[S]x]" as section S, "A=B" as entry A,
    // ";A" as a comment, "[A]" as a header, and outer blanks would be trimmed away.
    void refusesWhatItCannotStore_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        const QByteArray plain = "[S]\nA=1\n";
        QTest::newRow("section with a line break") << plain << QStringLiteral("S\n[T") << QStringLiteral("A");
        QTest::newRow("section with a bracket") << plain << QStringLiteral("S]x") << QStringLiteral("A");
        QTest::newRow("section with outer blank") << plain << QStringLiteral(" S") << QStringLiteral("A");
        QTest::newRow("empty section") << plain << QString() << QStringLiteral("A");
        QTest::newRow("entry with equals") << plain << QStringLiteral("S") << QStringLiteral("A=B");
        QTest::newRow("entry with a line break") << plain << QStringLiteral("S") << QStringLiteral("A\nB");
        QTest::newRow("entry like a comment") << plain << QStringLiteral("S") << QStringLiteral(";A");
        QTest::newRow("entry like a header") << plain << QStringLiteral("S") << QStringLiteral("[A]");
        QTest::newRow("entry with outer blank") << plain << QStringLiteral("S") << QStringLiteral("A ");
        QTest::newRow("empty entry") << plain << QStringLiteral("S") << QString();
        // In this row and the next the names are fine and the file is at fault. Half a unit or an
        // unpaired surrogate can't be decoded and written back unchanged, so the store must not
        // rewrite such a file.
        QTest::newRow("UTF-16 file of an odd length")
            << Utf16File(QStringLiteral("[S]\nA=1\n")) + 'x' << QStringLiteral("S") << QStringLiteral("A");
        QTest::newRow("UTF-16 file with a lone surrogate")
            << Utf16File(QStringLiteral("[S]\nA=1\n") + QChar(0xD800)) << QStringLiteral("S") << QStringLiteral("A");
    }
    void refusesWhatItCannotStore()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, entry);
        WriteBytes(path_, file);
        // The value is a plain letter that each encoding here can hold, so a refusal can't come
        // from the value.
        QVERIFY(!store_.WriteEntry(path_, section, entry, QStringLiteral("v")));
        QCOMPARE(ReadBytes(path_), file);
    }

    void leavesUnreadableFileAlone()
    {
        // Root gets past the permission bits, so the file would be readable after all and the
        // write would succeed.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        WriteBytes(path_, "[S]\nA=1\n");
        // The file can be written but not read. A store that took the failed read for an empty
        // file would write B alone and lose A.
        QFile::setPermissions(path_, QFile::WriteOwner);
        QVERIFY(!store_.WriteEntry(path_, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2")));
        // Read permission has to return before the comparison, or ReadBytes would give an empty
        // array and the test would fail for the wrong reason.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadBytes(path_), QByteArray("[S]\nA=1\n"));
    }

    void keepsPermissions()
    {
        WriteBytes(path_, "[S]\nA=1\n");
        // Group read is the telling bit: a newly created temporary file that is private to its
        // owner lacks it, so a writer that swaps in such a file has to carry the old mode over.
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(path_, permissions));
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2")));
        // For a file owned by the current user Qt reports the User flags next to the Owner flags.
        // They are masked out because the expected set names just owner and group.
        QCOMPARE(QFile::permissions(path_) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
    }

    // A process killed in the middle of a burst of writes leaves the old file or the new one.
    void survivesKillDuringWrites()
    {
        // The 200 labels bring the file to about 7 KB, which gives each write more work to be
        // interrupted in. The two versions differ in length, so a cut or mixed file matches
        // neither.
        QByteArray body = "; kept\r\n[Window]\r\nTop=1200\r\n";
        for (int n = 1; n <= 200; ++n)
            body += "Label " + QByteArray::number(n) + "=Teleport place number " + QByteArray::number(n) + "\r\n";
        const QByteArray oldFile = body + "Value=old\r\n";
        const QByteArray newFile = body + "Value=new value that is longer\r\n";

        for (int round = 0; round < 6; ++round) {
            WriteBytes(path_, oldFile);
            const pid_t child = fork();
            QVERIFY(child >= 0);
            // The child loops until it is killed and must not leave this block, or it would go on
            // running the remaining tests as a second copy of the program. Even steps write the
            // new value, so the first write already changes the file.
            if (child == 0) {
                FileIniStore store;
                for (long i = 0;; ++i)
                    store.WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Value"),
                                     i % 2 ? QStringLiteral("old") : QStringLiteral("new value that is longer"));
            }
            // Each round waits longer, from 3000 microseconds in round 0 to 11500 in round 5, so
            // that the kill lands at different points of a write.
            usleep(static_cast<useconds_t>(3000 + round * 1700));
            QCOMPARE(kill(child, SIGKILL), 0);
            int status = 0;
            // Waiting does more than clean up the process: once it returns, the child can't write
            // any more, so the file read next stays still. The check below it confirms that the
            // child ended by a signal and not by leaving the loop.
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status));

            const QByteArray left = ReadBytes(path_);
            QVERIFY2(left == oldFile || left == newFile, qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(left.size())));
            const QString value = store_.ReadEntry(path_, QStringLiteral("Window"), QStringLiteral("Value"));
            QVERIFY(value == u"old" || value == u"new value that is longer");
        }
        // The next write still works beside whatever temporary file the killed one left.
        QVERIFY(store_.WriteEntry(path_, QStringLiteral("Window"), QStringLiteral("Value"), QStringLiteral("last")));
        QCOMPARE(store_.ReadEntry(path_, QStringLiteral("Window"), QStringLiteral("Value")), QStringLiteral("last"));
    }
};

// The tests need no window, so a QCoreApplication is enough and no display is required. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestIniStore)
#include "test_ini_store.moc"
