/*
 * Checks how a script line is split into command and argument, and where a chat text too long for
 * one piece is cut. The split takes the first blank as the border and puts only the command in
 * upper case. The cut is asked for with a limit of 200 characters and must move back when that
 * point falls inside something that has to stay whole.
 */
#include "navigation/ScriptLine.h"

#include <QTest>

using namespace varno;
using namespace Qt::StringLiterals;

// The script line grammar: the word ends at the first blank, and only there.
class TestScriptLine final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsAtFirstBlank_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("argument");

        QTest::newRow("lower-case word") << u"wait 2.5"_s << u"WAIT"_s << u"2.5"_s;
        QTest::newRow("mixed case") << u"GoTo 100N 200E"_s << u"GOTO"_s << u"100N 200E"_s;
        // Only the first blank is dropped; the second belongs to the argument.
        QTest::newRow("two blanks keep one") << u"SAY  hello"_s << u"SAY"_s << u" hello"_s;
        QTest::newRow("trailing blanks stay in argument") << u"SAY hi  "_s << u"SAY"_s << u"hi  "_s;
        // Without a blank after it, END is handed over as argument and the command stays empty.
        QTest::newRow("bare END is no word") << u"END"_s << u""_s << u"END"_s;
        QTest::newRow("END with blank") << u"END "_s << u"END"_s << u""_s;
        QTest::newRow("END with text") << u"END now"_s << u"END"_s << u"now"_s;
        QTest::newRow("leading blank") << u" SAY hi"_s << u""_s << u"SAY hi"_s;
        QTest::newRow("tab is no blank") << u"SAY\thi there"_s << u"SAY\tHI"_s << u"there"_s;
        QTest::newRow("empty line") << u""_s << u""_s << u""_s;
    }
    void splitsAtFirstBlank()
    {
        QFETCH(QString, line);
        QFETCH(QString, command);
        QFETCH(QString, argument);
        const ScriptLine read = ReadScriptLine(line);
        QCOMPARE(read.command, command);
        QCOMPARE(read.argument, argument);
    }

    // A long chat text goes as two pieces; the cut never leaves a piece that cannot be typed.
    void chatCut_data()
    {
        QTest::addColumn<QString>("text");
        // Test data is matched by exact type, so the rows wrap their numbers in qsizetype; a plain
        // int would not fit the column.
        QTest::addColumn<qsizetype>("cut");

        const QString a198 = QString(198, u'a');
        QTest::newRow("plain text") << QString(450, u'a') << qsizetype(200);
        // The {+} fills positions 198 to 200, so a cut at 200 would part it from its closing
        // brace.
        QTest::newRow("escaped plus across the cut") << a198 + u"{+}"_s + QString(50, u'b') << qsizetype(198);
        QTest::newRow("brace name across the cut") << a198 + u"{ENTER 2}b"_s << qsizetype(198);
        // The emoji is two UTF-16 units, at 199 and 200; a cut at 200 would halve it.
        QTest::newRow("pair of surrogates across the cut") << QString(199, u'a') + u"\U0001F600b"_s
                                                           << qsizetype(199);
        // The + at 199 applies to the b at 200, so both go into the second piece.
        QTest::newRow("held key before the cut") << QString(199, u'a') + u"+bc"_s << qsizetype(199);
        // The group starts with the + at 190 and closes at 204, so all of it moves to the second
        // piece.
        QTest::newRow("held group across the cut") << QString(190, u'a') + u"+(abcdefghijkl)"_s
                                                   << qsizetype(190);
        // The brace at 150 is never closed: wherever the cut falls, one piece holds it, so the
        // answer is -1.
        QTest::newRow("nothing typeable") << QString(150, u'a') + u"{"_s + QString(150, u'b') << qsizetype(-1);
    }
    void chatCut()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, cut);
        QCOMPARE(ChatCut(text, 200), cut);
    }
};

QTEST_GUILESS_MAIN(TestScriptLine)
#include "test_script_line.moc"
