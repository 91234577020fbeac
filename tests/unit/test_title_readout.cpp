/*
 * Checks how a browser window title is taken apart into position, north-south part, east-west part
 * and facing, and how a single coordinate token gives its letter and number. The title rows fix
 * the exact handling of blanks, upper and lower case and repeated words, odd results included, so
 * they describe the cutting rules and not only well-formed titles. The token rows then cover
 * pieces that such cutting can produce, for instance " 2E" or "GROUND".
 */
#include "browser_link/TitleReadout.h"

#include <QTest>

using namespace varno;

// The two tests do not depend on each other: readsTitle covers ReadTitle, readsToken covers
// HemisphereLetter and Magnitude. They work on plain strings and need no browser window.
class TestTitleReadout final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows with reads set to false leave the other columns empty, and the test does not look at
    // them.
    void readsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("northSouth");
        QTest::addColumn<QString>("eastWest");
        QTest::addColumn<QString>("facing");
        const QString prefix = QStringLiteral("Active Worlds - AW");

        QTest::newRow("worked example")
            << prefix + QStringLiteral(" at 32034N 32485E facing NW") << true
            << QStringLiteral("32034N 32485E") << QStringLiteral("32034N")
            << QStringLiteral("32485E") << QStringLiteral("NW");
        QTest::newRow("facing N")
            << prefix + QStringLiteral(" at 32034N 32485E facing N") << true
            << QStringLiteral("32034N 32485E") << QStringLiteral("32034N")
            << QStringLiteral("32485E") << QStringLiteral("N");
        // Blanks at the end of the title are dropped, so the facing is "SE" and not "SE   ".
        QTest::newRow("trailing blanks of the title")
            << prefix + QStringLiteral(" at 1S 2W facing SE   ") << true << QStringLiteral("1S 2W")
            << QStringLiteral("1S") << QStringLiteral("2W") << QStringLiteral("SE");
        QTest::newRow("origin in capitals")
            << prefix + QStringLiteral(" at GROUND ZERO facing E") << true
            << QStringLiteral("GROUND ZERO") << QStringLiteral("0N") << QStringLiteral("0W")
            << QStringLiteral("E");
        // The words are recognised in any case and give 0N and 0W, but the position text keeps the
        // spelling of the title.
        QTest::newRow("origin in any case keeps its words")
            << prefix + QStringLiteral(" at Ground Zero facing E") << true
            << QStringLiteral("Ground Zero") << QStringLiteral("0N") << QStringLiteral("0W")
            << QStringLiteral("E");
        // Without a blank to split at, the whole text goes to the east-west part and the
        // north-south part stays empty.
        QTest::newRow("single word GROUND is no origin")
            << prefix + QStringLiteral(" at GROUND facing E") << true << QStringLiteral("GROUND")
            << QString() << QStringLiteral("GROUND") << QStringLiteral("E");
        // Only one blank belongs to "at"; the second stays in the position. The split at the first
        // blank then leaves nothing for north-south and "1N 2E" for east-west.
        QTest::newRow("two blanks after at")
            << prefix + QStringLiteral(" at  1N 2E facing S") << true << QStringLiteral(" 1N 2E")
            << QString() << QStringLiteral("1N 2E") << QStringLiteral("S");
        // The split uses up one blank, so the second one stays in front of " 2E". Magnitude has to
        // cope with this form, see readsToken_data.
        QTest::newRow("two blanks between the tokens")
            << prefix + QStringLiteral(" at 1N  2E facing S") << true << QStringLiteral("1N  2E")
            << QStringLiteral("1N") << QStringLiteral(" 2E") << QStringLiteral("S");
        QTest::newRow("two blanks after facing stay in front")
            << prefix + QStringLiteral(" at 1N 2E facing  W") << true << QStringLiteral("1N 2E")
            << QStringLiteral("1N") << QStringLiteral("2E") << QStringLiteral(" W");
        // The character is dropped without being checked: the colon goes just as a blank would,
        // leaving "SW".
        QTest::newRow("one character after facing is skipped whatever it is")
            << prefix + QStringLiteral(" at 1N 2E facing:SW") << true << QStringLiteral("1N 2E")
            << QStringLiteral("1N") << QStringLiteral("2E") << QStringLiteral("SW");
        QTest::newRow("nothing after facing")
            << prefix + QStringLiteral(" at 1N 2E facing") << true << QStringLiteral("1N 2E")
            << QStringLiteral("1N") << QStringLiteral("2E") << QString();
        QTest::newRow("fraction and lower-case letters kept")
            << prefix + QStringLiteral(" at 32034.5n 7.25e facing N") << true
            << QStringLiteral("32034.5n 7.25e") << QStringLiteral("32034.5n")
            << QStringLiteral("7.25e") << QStringLiteral("N");
        // The position starts after the first separate "at", here the one before "home". Splitting
        // "home at 1N 2E" at its first blank gives "home" and "at 1N 2E". The "at" inside "Chat"
        // does not count.
        QTest::newRow("first at wins")
            << QStringLiteral("Chat at home at 1N 2E facing N") << true
            << QStringLiteral("home at 1N 2E") << QStringLiteral("home")
            << QStringLiteral("at 1N 2E") << QStringLiteral("N");
        // "facing" is looked for only behind "at", so an earlier one does not help and the title
        // is not read.
        QTest::newRow("facing before at is not seen")
            << QStringLiteral("facing x at 1N 2E") << false << QString() << QString() << QString()
            << QString();
        QTest::newRow("no at") << QStringLiteral("Active Worlds - AW 1N 2E facing N") << false
                               << QString() << QString() << QString() << QString();
        QTest::newRow("at inside a word") << QStringLiteral("Flat 1N 2E facing N") << false
                                          << QString() << QString() << QString() << QString();
        QTest::newRow("no facing") << prefix + QStringLiteral(" at 1N 2E") << false << QString()
                                   << QString() << QString() << QString();
        // Unlike the words for the origin, "facing" has to be in lower case.
        QTest::newRow("Facing in capitals") << prefix + QStringLiteral(" at 1N 2E Facing N")
                                            << false << QString() << QString() << QString()
                                            << QString();
        QTest::newRow("empty") << QString() << false << QString() << QString() << QString()
                               << QString();
    }
    void readsTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, reads);
        const auto readout = ReadTitle(title);
        QCOMPARE(readout.has_value(), reads);
        // Without a readout there is nothing to dereference, so rows that expect none end here.
        if (!reads)
            return;
        QFETCH(QString, position);
        QFETCH(QString, northSouth);
        QFETCH(QString, eastWest);
        QFETCH(QString, facing);
        QCOMPARE(readout->positionText, position);
        QCOMPARE(readout->northSouth, northSouth);
        QCOMPARE(readout->eastWest, eastWest);
        QCOMPARE(readout->facing, facing);
    }

    // The letter is the token's last character, whatever it is, and the number is what stands
    // before it. Text without a number gives 0, so "GROUND" yields "D" and 0.
    void readsToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<double>("magnitude");

        QTest::newRow("north") << QStringLiteral("32034N") << QStringLiteral("N") << 32034.0;
        QTest::newRow("fraction") << QStringLiteral("32034.5N") << QStringLiteral("N") << 32034.5;
        QTest::newRow("leading blank") << QStringLiteral(" 2E") << QStringLiteral("E") << 2.0;
        QTest::newRow("origin") << QStringLiteral("0W") << QStringLiteral("W") << 0.0;
        QTest::newRow("lower case kept") << QStringLiteral("5n") << QStringLiteral("n") << 5.0;
        QTest::newRow("no number") << QStringLiteral("GROUND") << QStringLiteral("D") << 0.0;
        QTest::newRow("letter only") << QStringLiteral("S") << QStringLiteral("S") << 0.0;
        // An empty token must give an empty letter and 0, although there is no last character to
        // take.
        QTest::newRow("empty") << QString() << QString() << 0.0;
    }
    void readsToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, letter);
        QFETCH(double, magnitude);
        QCOMPARE(HemisphereLetter(token), letter);
        // QCOMPARE allows doubles a tiny relative difference. Against 0.0 that leaves no room, so
        // the rows without a number need an exact zero.
        QCOMPARE(Magnitude(token), magnitude);
    }
};

// No window system is needed, since the tests work on strings alone.
QTEST_GUILESS_MAIN(TestTitleReadout)
#include "test_title_readout.moc"
