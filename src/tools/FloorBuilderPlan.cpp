/*
 * Turns a floor's sides and object size into the key units that lay it, and into the cell order
 * its picture fills in. Both snake through the rows, so copy n lands on entry n of the cell order,
 * entry 0 being the object already there. Change one walk and the other must follow.
 */
#include "tools/FloorBuilderPlan.h"

#include "browser_link/KeyRuns.h"

#include <algorithm>

namespace varno {

QString FloorPlan::Place(const FloorCopy& copy) const
{
    return QStringLiteral("row %1 of %2, %3 of %4 copies")
        .arg(copy.row)
        .arg(depth)
        .arg(copy.number)
        .arg(static_cast<qsizetype>(copies.size()));
}

std::optional<FloorPlan> PlanFloor(int width, int depth, qint16 objectSize)
{
    const std::optional<QString> rightKeys = KeyRunString(QStringLiteral("RIGHT"), objectSize);
    const std::optional<QString> leftKeys = KeyRunString(QStringLiteral("LEFT"), objectSize);
    const std::optional<QString> downKeys = KeyRunString(QStringLiteral("DOWN"), objectSize);
    if (!rightKeys || !leftKeys || !downKeys)
        return std::nullopt;

    FloorPlan plan;
    plan.width = width;
    plan.depth = depth;
    // Negative sides count as 0, as a negative product cast to size_t would reserve a huge amount.
    plan.copies.reserve(static_cast<std::size_t>(std::max(0, width) * std::max(0, depth)));
    const auto add = [&plan](int row, int copy, bool advance, const QString& runKeys) {
        const int number = static_cast<int>(plan.copies.size()) + 1;
        FloorCopy made{row, copy, number, advance, {QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), runKeys}};
        // Counted before the move below, which may empty the keys.
        plan.totalKeys += made.keys.Presses();
        plan.copies.push_back(std::move(made));
    };
    for (int row = 1; row <= depth; ++row) {
        const QString& alongKeys = row % 2 == 1 ? *rightKeys : *leftKeys;
        for (int copy = 1; copy <= width - 1; ++copy)
            add(row, copy, false, alongKeys);
        // Steps into the next row: for 3 by 2, copy 3 opens row 2 and copy 6 falls outside the
        // floor, left for the closing delete.
        add(row, width, true, *downKeys);
    }
    plan.closing = KeyUnit{QStringLiteral("{DELETE}")};
    plan.totalKeys += plan.closing.Presses();
    return plan;
}

CellPlan FloorCells(int width, int depth)
{
    CellPlan cells;
    if (width < 1 || depth < 1)
        return cells;
    cells.columns = width;
    cells.rows = depth;
    cells.order.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(depth));
    for (int row = 0; row < depth; ++row) {
        // Width 3 gives columns 0, 1, 2, then 2, 1, 0.
        for (int i = 0; i < width; ++i)
            cells.order.emplace_back(row % 2 == 0 ? i : width - 1 - i, row);
    }
    return cells;
}

} // namespace varno
