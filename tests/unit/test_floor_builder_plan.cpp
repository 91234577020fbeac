/*
 * Checks PlanFloor by turning planned copies into lines of text and comparing them with lines
 * written out by hand. Described joins a copy's place, a mark when it advances to the next row,
 * and its keys as UnitKeys spells them. Small floors of different shapes are compared copy by
 * copy, a floor of 100 by 100 is sampled at a few places, and a last test asks which object sizes
 * get a plan at all.
 */
#include "fakes/UnitKeys.h"
#include "tools/FloorBuilderPlan.h"

#include <QTest>

using namespace varno;
using namespace varno::test;
using namespace Qt::StringLiterals;

namespace {

/// "row 1 of 2, 2 of 4 copies, advance: {INSERT} {DOWN} {DOWN 20}"
QString Described(const FloorPlan& plan, const FloorCopy& copy)
{
    // The mark comes from the copy's advance flag and not from its keys, so a flag that disagrees
    // with the last key run shows as a differing line.
    return plan.Place(copy) + (copy.advance ? QStringLiteral(", advance: ") : QStringLiteral(": ")) +
           UnitKeys(copy.keys);
}

} // namespace

/// The Floor Builder's plan, made before the first key: every copy in order with its place,
/// and the key presses of the whole floor.
class TestFloorBuilderPlan final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("objectSize");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<int>("totalKeys");

        // A copy is one {INSERT}, one {DOWN} and 20 arrow presses, 22 keys; the closing {DELETE}
        // is the one key more, so the total is 4 * 22 + 1 = 89.
        QTest::newRow("2 by 2: right, advance, left, advance")
            << 2 << 2 << 20
            << QStringList{u"row 1 of 2, 1 of 4 copies: {INSERT} {DOWN} {RIGHT 20}"_s,
                           u"row 1 of 2, 2 of 4 copies, advance: {INSERT} {DOWN} {DOWN 20}"_s,
                           u"row 2 of 2, 3 of 4 copies: {INSERT} {DOWN} {LEFT 20}"_s,
                           u"row 2 of 2, 4 of 4 copies, advance: {INSERT} {DOWN} {DOWN 20}"_s}
            << 4 * 22 + 1;
        // Two rows could not tell a direction that alternates from one that stays left after the
        // first turn; the third row can. Size 5 makes 7 keys a copy, 43 in all.
        QTest::newRow("third row goes right again")
            << 2 << 3 << 5
            << QStringList{u"row 1 of 3, 1 of 6 copies: {INSERT} {DOWN} {RIGHT 5}"_s,
                           u"row 1 of 3, 2 of 6 copies, advance: {INSERT} {DOWN} {DOWN 5}"_s,
                           u"row 2 of 3, 3 of 6 copies: {INSERT} {DOWN} {LEFT 5}"_s,
                           u"row 2 of 3, 4 of 6 copies, advance: {INSERT} {DOWN} {DOWN 5}"_s,
                           u"row 3 of 3, 5 of 6 copies: {INSERT} {DOWN} {RIGHT 5}"_s,
                           u"row 3 of 3, 6 of 6 copies, advance: {INSERT} {DOWN} {DOWN 5}"_s}
            << 6 * 7 + 1;
        // With one column each copy ends its row, so there is no sideways run. {DOWN} without a
        // count is still one press: 3 keys a copy, 10 in all.
        QTest::newRow("one wide: advances only, size 1 without a count")
            << 1 << 3 << 1
            << QStringList{u"row 1 of 3, 1 of 3 copies, advance: {INSERT} {DOWN} {DOWN}"_s,
                           u"row 2 of 3, 2 of 3 copies, advance: {INSERT} {DOWN} {DOWN}"_s,
                           u"row 3 of 3, 3 of 3 copies, advance: {INSERT} {DOWN} {DOWN}"_s}
            << 3 * 3 + 1;
        QTest::newRow("one deep")
            << 3 << 1 << 50
            << QStringList{u"row 1 of 1, 1 of 3 copies: {INSERT} {DOWN} {RIGHT 50}"_s,
                           u"row 1 of 1, 2 of 3 copies: {INSERT} {DOWN} {RIGHT 50}"_s,
                           u"row 1 of 1, 3 of 3 copies, advance: {INSERT} {DOWN} {DOWN 50}"_s}
            << 3 * 52 + 1;
    }
    void plan()
    {
        QFETCH(int, width);
        QFETCH(int, depth);
        QFETCH(int, objectSize);
        QFETCH(QStringList, copies);
        QFETCH(int, totalKeys);

        // The size is an int in the table, since QFETCH must name the column's own type, and is
        // narrowed only here.
        const std::optional<FloorPlan> plan = PlanFloor(width, depth, static_cast<qint16>(objectSize));
        QVERIFY(plan);
        QStringList described;
        for (const FloorCopy& copy : plan->copies)
            described << Described(*plan, copy);
        QCOMPARE(described, copies);
        QCOMPARE(UnitKeys(plan->closing), QStringLiteral("{DELETE}"));
        QCOMPARE(plan->totalKeys, totalKeys);
    }

    void largestFloor()
    {
        const std::optional<FloorPlan> plan = PlanFloor(100, 100, 50);
        QVERIFY(plan);
        QCOMPARE(plan->copies.size(), std::size_t(10000));
        // Indexes count from 0: copy 99 is the last but one of its row and still goes right, while
        // index 199 is copy 200, which ends row 2 and advances.
        QCOMPARE(Described(*plan, plan->copies[98]), QStringLiteral("row 1 of 100, 99 of 10000 copies: {INSERT} {DOWN} {RIGHT 50}"));
        QCOMPARE(Described(*plan, plan->copies[199]), QStringLiteral("row 2 of 100, 200 of 10000 copies, advance: {INSERT} {DOWN} {DOWN 50}"));
        QCOMPARE(Described(*plan, plan->copies.back()), QStringLiteral("row 100 of 100, 10000 of 10000 copies, advance: {INSERT} {DOWN} {DOWN 50}"));
        QCOMPARE(plan->totalKeys, 10000 * 52 + 1);
    }

    void objectSizesTheKeyRunsTake_data()
    {
        QTest::addColumn<int>("objectSize");
        QTest::addColumn<bool>("planned");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("50") << 50 << true;
        // 51 is refused although 60 is planned, so the accepted sizes are not one unbroken range
        // and a single upper bound would not describe them.
        QTest::newRow("51") << 51 << false;
        QTest::newRow("60") << 60 << true;
        QTest::newRow("negative") << -20 << false;
    }
    void objectSizesTheKeyRunsTake()
    {
        QFETCH(int, objectSize);
        QFETCH(bool, planned);
        QCOMPARE(PlanFloor(2, 2, static_cast<qint16>(objectSize)).has_value(), planned);
    }
};

QTEST_GUILESS_MAIN(TestFloorBuilderPlan)
#include "test_floor_builder_plan.moc"
