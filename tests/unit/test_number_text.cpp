/*
 * Feeds pairs of a value and a scale to PlainDecimal and compares the exact text. The scale stands
 * for the size of the numbers the value was computed from, and it limits how many decimals are
 * believed.
 */
#include "text/NumberText.h"

#include <QTest>

#include <limits>

using namespace varno;
using namespace Qt::StringLiterals;

/// Numbers written out for the user: the Straight Line count after Inc and Dec, and the
/// counts of the working notice.
class TestNumberText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 8.0 << 7.0 << "8";
        QTest::newRow("decimals kept") << 3.5 << 2.5 << "3.5";
        // The sum carries rounding noise of the size usual for numbers near 1, which is large
        // beside 0.00001; judged by the value alone, it would show as extra digits.
        QTest::newRow("noise below the sum's digits dropped") << (-0.99999 + 1) << 1.0 << "0.00001";
        QTest::newRow("binary noise of a tenth") << (0.1 + 1) << 1.0 << "1.1";
        QTest::newRow("negative zero") << -0.0 << 1.0 << "0";
        QTest::newRow("large fraction") << -123456789011.5 << 123456789012.5 << "-123456789011.5";
        QTest::newRow("no exponent form") << -1e16 << 1e16 << "-10000000000000000";
        // The double nearest to 1e23 is 99999999999999991611392, so writing out all its digits
        // would not give this text.
        QTest::newRow("15 digits, then zeros") << -1e23 << 1e23 << "-100000000000000000000000";
        QTest::newRow("infinite scale leaves no decimals")
            << 100.0 << std::numeric_limits<double>::infinity() << "100";
    }
    void plainDecimal()
    {
        QFETCH(double, value);
        QFETCH(double, scale);
        QFETCH(QString, text);
        QCOMPARE(PlainDecimal(value, scale), text);
    }

};

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
