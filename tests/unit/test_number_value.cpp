/*
 * Checks the way from typed or stored text to a number in three stages: NumberValue reads the
 * leading number as a double, WholeNumber rounds a double to a qint16 or gives no value, and
 * CountValue goes from text to a count, with 0 where the number does not fit. Each stage has its
 * own table, so a failing row shows which one changed. One further test switches the process
 * locale and must put it back before it checks anything.
 */
#include "text/NumberValue.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace varno;

// Makes the optional known to Qt's meta-type system, through which addColumn and QFETCH carry the
// column.
Q_DECLARE_METATYPE(std::optional<qint16>)

class TestNumberValue final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix a small grammar: sign, digits, point, digits, exponent. Reading ends at the
    // first character that does not fit, and what was read so far counts; with no digits before
    // that point the result is 0.
    void readsLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();

        QTest::newRow("integer") << QStringLiteral("42") << 42.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("no digits") << QStringLiteral("abc") << 0.0;
        QTest::newRow("only a sign") << QStringLiteral("-") << 0.0;
        QTest::newRow("only a point") << QStringLiteral(".") << 0.0;
        QTest::newRow("minus") << QStringLiteral("-17") << -17.0;
        QTest::newRow("plus") << QStringLiteral("+17") << 17.0;
        QTest::newRow("two signs") << QStringLiteral("+-3") << 0.0;
        QTest::newRow("leading blank of a stored count") << QStringLiteral(" 3") << 3.0;
        QTest::newRow("blanks inside the digits") << QStringLiteral("1 2 3") << 123.0;
        // Blanks, tabs and line feeds are skipped wherever they stand, so this reads as "-12.5". A
        // carriage return is not among them and ends the number.
        QTest::newRow("tab and line feed anywhere") << QStringLiteral("\t-\n1\t2 .\n5") << -12.5;
        QTest::newRow("carriage return stops") << QStringLiteral("1\r2") << 1.0;
        QTest::newRow("fraction") << QStringLiteral("32034.5") << 32034.5;
        QTest::newRow("point first") << QStringLiteral(".25") << 0.25;
        QTest::newRow("point last") << QStringLiteral("7.") << 7.0;
        QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
        QTest::newRow("exponent") << QStringLiteral("1.5e3") << 1500.0;
        QTest::newRow("upper-case exponent with sign") << QStringLiteral("25E-1") << 2.5;
        QTest::newRow("exponent with plus") << QStringLiteral("2e+2") << 200.0;
        QTest::newRow("blanks inside the exponent") << QStringLiteral("1 e - 2") << 0.01;
        QTest::newRow("exponent leading zeros") << QStringLiteral("1e0000000000000005") << 1e5;
        // An exponent mark without digits after it is dropped and the mantissa stands.
        QTest::newRow("exponent without digits") << QStringLiteral("4e") << 4.0;
        QTest::newRow("exponent sign without digits") << QStringLiteral("4e-x") << 4.0;
        QTest::newRow("exponent without mantissa") << QStringLiteral("e5") << 0.0;
        QTest::newRow("point in exponent stops") << QStringLiteral("1e2.5") << 100.0;
        QTest::newRow("stops at a letter") << QStringLiteral("12abc34") << 12.0;
        QTest::newRow("hemisphere letter") << QStringLiteral("32034N") << 32034.0;
        QTest::newRow("comma stops") << QStringLiteral("1,5") << 1.0;
        // Reading ends at the x, leaving the 0 before it; strtod would take the text as
        // hexadecimal and give 31.
        QTest::newRow("no radix prefix") << QStringLiteral("0x1F") << 0.0;
        // U+0663 is the Arabic-Indic digit three, which QChar::isDigit accepts, so the reader must
        // test for 0 to 9 itself.
        QTest::newRow("non-ASCII digit stops") << QStringLiteral("1\u0663") << 1.0;
        QTest::newRow("1e400 overflows") << QStringLiteral("1e400") << inf;
        QTest::newRow("-1e400 overflows") << QStringLiteral("-1e400") << -inf;
        // This exponent is too large for a signed 64-bit integer; it has to end in infinity, not
        // wrap to a small or negative power.
        QTest::newRow("huge exponent") << QStringLiteral("9e99999999999999999999") << inf;
        QTest::newRow("1e-400 underflows") << QStringLiteral("1e-400") << 0.0;
        QTest::newRow("long digit string overflows") << QString(5000, u'9') << inf;
        // The value is 1e-401, below the smallest positive double of about 4.9e-324, so it becomes
        // 0.
        QTest::newRow("long fraction underflows")
            << QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1") << 0.0;
        // Length alone must not matter: the 2000 zeros here and the 3000 leading zeros in the next
        // row leave the value unchanged.
        QTest::newRow("long fraction stays exact")
            << QStringLiteral("0.5") + QString(2000, u'0') << 0.5;
        QTest::newRow("many leading zeros")
            << QString(3000, u'0') + QStringLiteral("12") << 12.0;
    }
    void readsLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a relative difference of about 1e-12, but an expected 0.0 must
        // be met exactly, and infinities must agree in sign.
        QCOMPARE(NumberValue(text), expected);
    }

    // A comma locale in the process (the Qt application sets the user's) must not change
    // the decimal point.
    void ignoresTheProcessLocale()
    {
        // The locale is built in a temporary folder, so the test does not depend on German being
        // installed.
        QTemporaryDir locales;
        const QString name = QStringLiteral("de_DE.UTF-8");
        const int built = QProcess::execute(
            QStringLiteral("localedef"),
            {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
             QStringLiteral("UTF-8"), locales.filePath(name)});
        // A missing localedef also lands here, since QProcess::execute returns a negative code
        // when the program cannot start.
        if (built != 0)
            QSKIP("localedef cannot build a German locale here");
        // The C library looks in LOCPATH when setlocale runs, so it has to be set first.
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        if (std::setlocale(LC_ALL, name.toLatin1().constData()) == nullptr)
            QSKIP("the German locale cannot be set");
        const bool comma = *std::localeconv()->decimal_point == ',';
        const double strtodValue = std::strtod("2.5", nullptr);
        const double value = NumberValue(QStringLiteral("2.5"));
        // All readings are taken by now. The locale goes back before the checks because a failing
        // QVERIFY or QCOMPARE returns at once and would leave the comma locale to the tests that
        // follow.
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
        QVERIFY(comma);
        QCOMPARE(strtodValue, 2.0); // the locale really bites a locale-aware reader
        QCOMPARE(value, 2.5);
    }

    // Halves go to the even neighbour, and the range is judged after rounding. So 32767.4 still
    // fits as 32767, 32767.5 becomes 32768 and gives no value, while -32768.5 becomes -32768 and
    // fits.
    void roundsToWholeNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<qint16>>("expected");
        const auto n = [](int v) { return std::optional<qint16>(static_cast<qint16>(v)); };

        QTest::newRow("2.5 to even 2") << 2.5 << n(2);
        QTest::newRow("3.5 to even 4") << 3.5 << n(4);
        QTest::newRow("-2.5 to even -2") << -2.5 << n(-2);
        QTest::newRow("-3.5 to even -4") << -3.5 << n(-4);
        QTest::newRow("0.5 to 0") << 0.5 << n(0);
        QTest::newRow("2.4999 down") << 2.4999 << n(2);
        QTest::newRow("2.5001 up") << 2.5001 << n(3);
        QTest::newRow("32767") << 32767.0 << n(32767);
        QTest::newRow("32767.4") << 32767.4 << n(32767);
        QTest::newRow("32767.5 rounds out of range") << 32767.5 << std::optional<qint16>();
        QTest::newRow("32768") << 32768.0 << std::optional<qint16>();
        QTest::newRow("-32768") << -32768.0 << n(-32768);
        QTest::newRow("-32768.5 to even -32768") << -32768.5 << n(-32768);
        QTest::newRow("-32769") << -32769.0 << std::optional<qint16>();
        QTest::newRow("1e300") << 1e300 << std::optional<qint16>();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::optional<qint16>();
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << std::optional<qint16>();
        // NaN compares false with both bounds, so a check that merely rejects values beyond them
        // would let it through.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << std::optional<qint16>();
    }
    void roundsToWholeNumber()
    {
        QFETCH(double, value);
        QFETCH(std::optional<qint16>, expected);
        QCOMPARE(WholeNumber(value), expected);
    }

    // A result of 0 can mean an empty text or a number outside the qint16 range; the caller cannot
    // tell them apart.
    void readsCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");

        QTest::newRow("stored count with blank") << QStringLiteral(" 3") << 3;
        QTest::newRow("2.5 is 2") << QStringLiteral("2.5") << 2;
        QTest::newRow("3.5 is 4") << QStringLiteral("3.5") << 4;
        QTest::newRow("-2.5 is -2") << QStringLiteral("-2.5") << -2;
        QTest::newRow("32767") << QStringLiteral("32767") << 32767;
        QTest::newRow("32768 is out of range") << QStringLiteral("32768") << 0;
        QTest::newRow("-32768") << QStringLiteral("-32768") << -32768;
        QTest::newRow("-32769 is out of range") << QStringLiteral("-32769") << 0;
        QTest::newRow("1e400 is out of range") << QStringLiteral("1e400") << 0;
        // 65537 is 65536 + 1, so cutting it to 16 bits would give a believable count of 1.
        QTest::newRow("65537 does not wrap to 1") << QStringLiteral("65537") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void readsCount()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(int(CountValue(text)), expected);
    }
};

QTEST_GUILESS_MAIN(TestNumberValue)
#include "test_number_value.moc"
