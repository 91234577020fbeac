/*
 * Checks that a stopped key run can be taken up again without losing or repeating a press. Units
 * go through a PlanProgress in order: Next once for each unit, then Delivered after each press.
 * The test does this once to the end, once up to a chosen press, and once more from the
 * StoppedPlace which that second run gave. The two partial lists joined must equal the full one.
 */
#include "browser_link/KeyNotation.h"
#include "run/PlanProgress.h"

#include <QTest>

using namespace varno;

namespace {

/// A small floor's worth of units: copies moved right, each at its place.
std::vector<std::pair<KeyUnit, QString>> Units()
{
    std::vector<std::pair<KeyUnit, QString>> units;
    for (int copy = 1; copy <= 4; ++copy)
        units.emplace_back(KeyUnit{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{RIGHT 5}")},
                           QStringLiteral("row 1, copy %1").arg(copy));
    KeyUnit teleport;
    teleport.Teleport(QStringLiteral("10N 20W"));
    units.emplace_back(teleport, QStringLiteral("the teleport"));
    return units;
}

/// Every press the unit types, one key string each ("{DOWN}", "t").
QStringList Presses(const KeyUnit& unit)
{
    QStringList presses;
    for (const KeyUnit::Step& step : unit.Steps()) {
        if (step.kind != KeyUnit::Step::Kind::Keys)
            continue;
        // A key string that does not parse adds no presses here.
        const std::vector<KeyStroke> strokes = ParseKeyString(step.keys).value_or(std::vector<KeyStroke>{});
        for (KeyStroke stroke : strokes) {
            const int repeat = stroke.repeat;
            stroke.repeat = 1;
            // A repeat is spread into single presses, so {RIGHT 5} gives five entries and a stop
            // can fall between them.
            for (int n = 0; n < repeat; ++n)
                presses << KeyStringOf({stroke});
        }
    }
    return presses;
}

/// Runs the units through `progress`, stopping once `stopAfter` presses went out (inside a unit
/// too; -1: never); gives each press typed with its place.
QStringList RunUnits(PlanProgress& progress, int stopAfter)
{
    QStringList typed;
    for (const auto& [unit, place] : Units()) {
        int skipped = 0;
        for (const QString& press : Presses(progress.Next(unit, place, skipped))) {
            // Tested before the press goes out, so a unit has already been through Next when the
            // stop falls on its first press.
            if (typed.size() == stopAfter)
                return typed;
            typed << place + u' ' + press;
            progress.Delivered(1);
        }
    }
    return typed;
}

} // namespace

// A run that goes on from where one stopped types exactly what that one did not.
class TestPlanProgress final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goingOnTypesTheRest_data()
    {
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<QString>("place");

        QTest::newRow("before the first key") << 0 << QString();
        // A copy is 7 presses (INSERT, DOWN, five RIGHT). Copy 2 has been asked for by then, but
        // the place must stay that of the last press delivered.
        QTest::newRow("between two copies") << 7 << QStringLiteral("row 1, copy 1");
        // 7 presses for copy 1, then INSERT, DOWN and one of the five RIGHT of copy 2.
        QTest::newRow("inside a copy's move") << 10 << QStringLiteral("row 1, copy 2");
        QTest::newRow("after the copy keys") << 16 << QStringLiteral("row 1, copy 3");
        // The four copies take 28 presses, so this stop is five presses into the teleport.
        QTest::newRow("inside the teleport's place") << 33 << QStringLiteral("the teleport");
        QTest::newRow("one key before the end") << 39 << QStringLiteral("the teleport");
    }

    void goingOnTypesTheRest()
    {
        QFETCH(int, stopAfter);
        QFETCH(QString, place);

        int whole = 0;
        for (const auto& unit : Units())
            whole += unit.first.Presses();
        PlanProgress uninterrupted;
        const QStringList all = RunUnits(uninterrupted, -1);
        QCOMPARE(all.size(), whole);

        const PlanSummary plan{QStringLiteral("Lay 4 copies"), whole, QStringLiteral("4x1 size 5")};
        PlanProgress first;
        const QStringList before = RunUnits(first, stopAfter);
        const StoppedPlace stopped = first.Stopped(QStringLiteral("Floor Builder"), plan);
        QCOMPARE(stopped.keysSent, stopAfter);
        QCOMPARE(stopped.place, place);

        PlanProgress second;
        second.ResumeFrom(stopped);
        const QStringList after = RunUnits(second, -1);
        QCOMPARE(before + after, all);
        // The count goes on from the first run's: stopped after 10, the second run types whole -
        // 10 presses and still reports whole.
        QCOMPARE(second.KeysDelivered(), whole);
    }
};

QTEST_GUILESS_MAIN(TestPlanProgress)
#include "test_plan_progress.moc"
