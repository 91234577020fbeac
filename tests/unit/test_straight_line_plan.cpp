/*
 * Checks the key presses planned for moving or copying objects in a row, without sending any. Each
 * row of plan_data gives PlanLine a mode, a number of items, the keys of one step and the item to
 * start from. Described turns the planned items into text for comparison, while the closing keys
 * and the total are checked separately. The totals are written as sums so that their parts can be
 * followed.
 */
#include "fakes/UnitKeys.h"
#include "tools/StraightLinePlan.h"

#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

// Joins place and keys into one string, such as "item 2 of 3: {UP 5}", so a single list comparison
// covers number, order, wording and keys of the items.
QStringList Described(const LinePlan& plan)
{
    QStringList described;
    for (const LineItem& item : plan.items)
        described << item.Place() + QStringLiteral(": ") + UnitKeys(item.keys);
    return described;
}

} // namespace

// Lets QTest keep a LineMode in its table and QFETCH read it back. The macro belongs outside every
// namespace and before the first use of the type in addColumn.
Q_DECLARE_METATYPE(varno::LineMode)

/// The Straight Line's plan: every item in order with its place, the closing keys, and the
/// key presses of them all; from a later item on for a mode changed during the run.
class TestStraightLinePlan final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data()
    {
        QTest::addColumn<LineMode>("mode");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("stepKeys");
        // Counts from 1. A value one above the number of items means that no item is left.
        QTest::addColumn<int>("fromItem");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("totalKeys");

        const QString copyOff = QStringLiteral("{INSERT} {DOWN} {DELETE}");
        // Each item costs INSERT, DOWN and 20 times RIGHT, 22 presses. Three items and the 3
        // closing keys make 69.
        QTest::newRow("Make Line copies before every step")
            << LineMode::MakeLine << 3 << "{RIGHT 20}" << 1
            << QStringList{u"1 of 3 copies: {INSERT} {DOWN} {RIGHT 20}"_s, u"2 of 3 copies: {INSERT} {DOWN} {RIGHT 20}"_s,
                           u"3 of 3 copies: {INSERT} {DOWN} {RIGHT 20}"_s}
            << copyOff << 3 * 22 + 3;
        // The 2 copy keys come once, before the first step: 2 + 15 + 3 = 20.
        QTest::newRow("Copy It! copies before the first step only")
            << LineMode::MakeCopy << 3 << "{UP 5}" << 1
            << QStringList{u"item 1 of 3: {INSERT} {DOWN} {UP 5}"_s, u"item 2 of 3: {UP 5}"_s, u"item 3 of 3: {UP 5}"_s}
            << copyOff << 2 + 3 * 5 + 3;
        QTest::newRow("Move It! copies nothing and deletes nothing")
            << LineMode::MakeMove << 2 << "{LEFT}" << 1
            << QStringList{u"item 1 of 2: {LEFT}"_s, u"item 2 of 2: {LEFT}"_s} << QString() << 2;
        // Starting at item 2 leaves out the copy keys, which belong to item 1, but the closing
        // keys stay: 120 + 3 = 123.
        QTest::newRow("Copy It! from the second item on: its copy is made")
            << LineMode::MakeCopy << 3 << "{DOWN 60}" << 2
            << QStringList{u"item 2 of 3: {DOWN 60}"_s, u"item 3 of 3: {DOWN 60}"_s} << copyOff << 2 * 60 + 3;
        QTest::newRow("Make Line from the last item")
            << LineMode::MakeLine << 100 << "{RIGHT 50}" << 100
            << QStringList{u"100 of 100 copies: {INSERT} {DOWN} {RIGHT 50}"_s} << copyOff << 52 + 3;
        // Item 5 of 4 does not exist, so the item list is empty and only the 3 closing keys count.
        QTest::newRow("after the last item: the closing keys alone")
            << LineMode::MakeLine << 4 << "{RIGHT 2}" << 5 << QStringList{} << copyOff << 3;
        QTest::newRow("Move It! after the last item: nothing at all")
            << LineMode::MakeMove << 4 << "{RIGHT 2}" << 5 << QStringList{} << QString() << 0;
    }
    void plan()
    {
        QFETCH(LineMode, mode);
        QFETCH(int, items);
        QFETCH(QString, stepKeys);
        QFETCH(int, fromItem);
        QFETCH(QStringList, units);
        QFETCH(QString, closing);
        QFETCH(int, totalKeys);

        const LinePlan plan = PlanLine(mode, items, stepKeys, fromItem);
        QCOMPARE(Described(plan), units);
        // A plan without closing keys is compared as an empty string. The next check asks
        // LineClosing for the same mode, so that both agree on whether there are closing keys at
        // all.
        QCOMPARE(plan.closing ? UnitKeys(*plan.closing) : QString(), closing);
        QCOMPARE(LineClosing(mode).has_value(), plan.closing.has_value());
        QCOMPARE(plan.totalKeys, totalKeys);
    }

    // Leaves out the start item, which then is the first, as the front place shows. Each of the
    // 100 items takes 2 + 60 presses, so the total is 6203.
    void longestLine()
    {
        const LinePlan plan = PlanLine(LineMode::MakeLine, 100, QStringLiteral("{RIGHT 60}"));
        QCOMPARE(plan.items.size(), std::size_t(100));
        QCOMPARE(plan.items.front().Place(), QStringLiteral("1 of 100 copies"));
        QCOMPARE(plan.items.back().Place(), QStringLiteral("100 of 100 copies"));
        QCOMPARE(plan.totalKeys, 100 * 62 + 3);
    }
};

QTEST_GUILESS_MAIN(TestStraightLinePlan)
#include "test_straight_line_plan.moc"
