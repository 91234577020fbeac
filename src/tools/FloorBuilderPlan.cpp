/*
 * Lays a floor out as a snake: odd rows run right, even rows left, and each row ends in a unit
 * that steps down, so no keys go into returning to the row's start. The key total grows with each
 * stored unit and includes the closing delete.
 */
#include "tools/FloorBuilderPlan.h"

#include "browser_link/KeyRuns.h"

#include <algorithm>

namespace varno {

QString FloorCopy::Place() const
{
    return QStringLiteral("row %1, copy %2").arg(row).arg(copy);
}

std::optional<FloorPlan> PlanFloor(int width, int depth, qint16 objectSize)
{
    const std::optional<QString> rightKeys = KeyRunString(QStringLiteral("RIGHT"), objectSize);
    const std::optional<QString> leftKeys = KeyRunString(QStringLiteral("LEFT"), objectSize);
    const std::optional<QString> downKeys = KeyRunString(QStringLiteral("DOWN"), objectSize);
    if (!rightKeys || !leftKeys || !downKeys)
        return std::nullopt;

    FloorPlan plan;
    plan.copies.reserve(static_cast<std::size_t>(std::max(0, width) * std::max(0, depth)));
    const auto add = [&plan](int row, int copy, bool advance, const QString& runKeys) {
        FloorCopy made{row, copy, advance, {QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), runKeys}};
        plan.totalKeys += made.keys.Presses();
        plan.copies.push_back(std::move(made));
    };
    for (int row = 1; row <= depth; ++row) {
        const QString& alongKeys = row % 2 == 1 ? *rightKeys : *leftKeys;
        // Width 3 and depth 2 give two units right, one down, two left, one down: six in all. With
        // width 1 this loop is skipped and each row is just its advance.
        for (int copy = 1; copy <= width - 1; ++copy)
            add(row, copy, false, alongKeys);
        add(row, width, true, *downKeys);
    }
    plan.closing = KeyUnit{QStringLiteral("{DELETE}")};
    plan.totalKeys += plan.closing.Presses();
    return plan;
}

} // namespace varno
